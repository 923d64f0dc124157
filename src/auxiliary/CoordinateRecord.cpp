/*
 * Builds the batch offset dialog and, on "修改", passes the template name and the two whole-number
 * shifts to TemplateLayout::ShiftPositions, then closes. Both boxes are checked before anything is
 * written, so the shift is applied with both amounts or not at all.
 */
#include "auxiliary/CoordinateRecord.h"

#include "auxiliary/DialogUnits.h"
#include "shell/PromptService.h"
#include "templates/TemplateLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCoordinateRecord::CCoordinateRecord(const QString& programFolder, const QString& templateName,
                                     QWidget* parent)
    : QDialog(parent), m_strProgramFolder(programFolder)
{
    setWindowTitle(QStringLiteral("偏移坐标批量修改"));

    // The read-only template box, the two shift boxes and the two buttons share one grid; columns
    // 1 and 3 take all extra width, so the boxes grow with the dialog while labels and buttons
    // keep their size.
    auto* operation = new QGroupBox(QStringLiteral("操作"), this);
    auto* grid = new QGridLayout(operation);
    m_pTemplate = new QLineEdit(templateName, operation);
    m_pTemplate->setObjectName(QStringLiteral("12001"));
    m_pTemplate->setReadOnly(true);
    // m_pShiftX sits beside the "纵坐标" label and m_pShiftY beside "横坐标"; OnApply passes them to
    // ShiftPositions in that order.
    m_pShiftX = new QLineEdit(QStringLiteral("0"), operation);
    m_pShiftX->setObjectName(QStringLiteral("12002"));
    m_pShiftY = new QLineEdit(QStringLiteral("0"), operation);
    m_pShiftY->setObjectName(QStringLiteral("12003"));
    auto* apply = new QPushButton(QStringLiteral("修改"), operation);
    apply->setObjectName(QStringLiteral("12004"));
    apply->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), operation);
    cancel->setObjectName(QStringLiteral("2"));
    grid->addWidget(new QLabel(QStringLiteral("待被修改模板:"), operation), 0, 0);
    grid->addWidget(m_pTemplate, 0, 1, 1, 3);
    grid->addWidget(apply, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("纵坐标:"), operation), 1, 0);
    grid->addWidget(m_pShiftX, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("横坐标:"), operation), 1, 2);
    grid->addWidget(m_pShiftY, 1, 3);
    grid->addWidget(cancel, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* notes = new QGroupBox(QStringLiteral("说明"), this);
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->addWidget(new QLabel(QStringLiteral("此设置适合修改字体设置后使用.\n"
                                                     "纵坐标如为负数表示向右移动,正数向左移动.\n"
                                                     "横坐标如为负数表示向上移动,正数向下移动."),
                                      notes));

    auto* layout = new QVBoxLayout(this);
    // The two groups share extra height in the ratio 46 to 37.
    layout->addWidget(operation, 46);
    layout->addWidget(notes, 37);
    resize(DialogUnits(this, 204, 97));

    connect(apply, &QPushButton::clicked, this, &CCoordinateRecord::OnApply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CCoordinateRecord::OnApply()
{
    // A box that holds no integer is pointed out and nothing is applied: the operator fixes
    // it and presses "修改" again, rather than having half of the shift applied.
    int shifts[2] = {0, 0};
    QLineEdit* edits[2] = {m_pShiftX, m_pShiftY};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        // The text is trimmed before toInt, so " -3 " gives -3, while "1.5" or an empty box fails
        // and stops the loop at that box.
        shifts[i] = edits[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            CPromptService::warn(this, QStringLiteral("请输入一个整数。"));
            edits[i]->setFocus();
            edits[i]->selectAll();
            return;
        }
    }
    // The dialog closes through reject() even after a shift, so exec() returns Rejected whichever
    // button was pressed; ShowCoordinateDlg does not look at the result.
    TemplateLayout::ShiftPositions(m_strProgramFolder, m_pTemplate->text(), shifts[0], shifts[1]);
    reject();
}
