/*
 * Turns a shift measured in millimetres on a calibration sheet into a new print offset in drawing
 * units and previews it before saving. The constructor builds two spin boxes, a result label and
 * Save/Cancel buttons. Each change of either box calls ShowResult, which adds the converted shift
 * to the current offset, writes the sum out as an equation, and disables Save whenever either
 * coordinate of the sum falls outside ±kOffsetLimit.
 */
#include "shell/OffsetFromMillimetresDlg.h"

#include "document/DrawingUnits.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A shift beyond a few centimetres is no printer's feed: it is a mismeasurement.
constexpr double kLimitMm = 100.0;

// Both boxes get the same ±kLimitMm range with 0.1 mm steps, so a shift is one decimal place of at
// most 100 mm each way.
QDoubleSpinBox* MakeShiftBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-kLimitMm, kLimitMm);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setAccelerated(true);
    return box;
}

// "+ 8" or "- 8": the term added to the current offset.
QString Term(int value)
{
    // The sign is written apart from the number so the label reads as a sum: Term(-8) gives "- 8",
    // and Term(0) gives "+ 0".
    return value < 0 ? QStringLiteral("- %1").arg(-value) : QStringLiteral("+ %1").arg(value);
}

} // namespace

COffsetFromMillimetresDlg::COffsetFromMillimetresDlg(QPoint current, QWidget* parent)
    : QDialog(parent), m_ptCurrent(current)
{
    setObjectName(QStringLiteral("OffsetFromMillimetres"));
    setWindowTitle(QStringLiteral("按毫米调整整体偏移"));

    auto* intro = new QLabel(
        QStringLiteral("把打印好的校准页叠在空白快递单上对着光看,量出单据方框相对校准页十字"
                       "的距离。\n方框在十字右边、下边为正,左边、上边为负。"),
        this);
    intro->setWordWrap(true);

    m_pShiftX = MakeShiftBox(this);
    m_pShiftY = MakeShiftBox(this);
    m_pResult = new QLabel(this);
    m_pResult->setObjectName(QStringLiteral("result"));
    m_pResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("向右移动(&X):"), m_pShiftX);
    form->addRow(QStringLiteral("向下移动(&Y):"), m_pShiftY);
    form->addRow(QStringLiteral("结果:"), m_pResult);

    auto* buttons = new QDialogButtonBox(this);
    m_pSave = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);

    for (QDoubleSpinBox* box : {m_pShiftX, m_pShiftY})
        connect(box, &QDoubleSpinBox::valueChanged, this, &COffsetFromMillimetresDlg::ShowResult);
    // Called once here so the label and the Save button's state are filled before either box has
    // changed.
    ShowResult();
}

QPoint COffsetFromMillimetresDlg::ShiftUnits() const
{
    return QPoint(DrawingUnits::FromMillimetres(m_pShiftX->value()),
                  DrawingUnits::FromMillimetres(m_pShiftY->value()));
}

void COffsetFromMillimetresDlg::ShowResult()
{
    // Each coordinate is converted separately by DrawingUnits::FromMillimetres; the label's own
    // figure is about 3.78 units per millimetre.
    const QPoint shift = ShiftUnits();
    const QPoint result = NewOffset();
    m_pResult->setText(QStringLiteral("整体偏移 横坐标 %1 %2 = %3,纵坐标 %4 %5 = %6\n"
                                      "(单位 1/96 英寸,1 毫米约 3.78)")
                           .arg(m_ptCurrent.x())
                           .arg(Term(shift.x()))
                           .arg(result.x())
                           .arg(m_ptCurrent.y())
                           .arg(Term(shift.y()))
                           .arg(result.y()));
    // The box range does not guard this on its own, because the current offset is added first: for
    // example, a current x of 490 plus a shift of 20 units gives 510, which is over 500, so Save
    // is disabled and the range note is appended.
    const bool fits = qAbs(result.x()) <= kOffsetLimit && qAbs(result.y()) <= kOffsetLimit;
    if (!fits)
        m_pResult->setText(m_pResult->text() +
                           QStringLiteral("\n整体偏移只能在 -%1 到 %1 之间.").arg(kOffsetLimit));
    m_pSave->setEnabled(fits);
}
