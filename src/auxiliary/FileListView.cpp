/*
 * Lists every catalog entry in a read-only, four-column table and saves which entries are shown.
 * FillList rebuilds the rows from TemplateCatalog::ListAll, so row i stands for the i-th entry.
 * OnSave sends each row's tick, keyed by row number, to TemplateCatalog::SetVisibility, then
 * refills the table so that it shows what the catalog now holds. The constructor builds all
 * widgets before it calls FillList, because FillList writes into m_pList.
 */
#include "auxiliary/FileListView.h"

#include "auxiliary/DialogUnits.h"
#include "templates/TemplateCatalog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Any Properties value other than exactly "Hot" or "Other", including an empty one, reads as
// hidden. FillList uses the same test for the tick, so the tick and the group column always agree.
QString GroupText(const QString& properties)
{
    if (properties == u"Hot")
        return QStringLiteral("热门快递");
    if (properties == u"Other")
        return QStringLiteral("其他快递");
    return QStringLiteral("隐藏");
}

// Cells can be selected but not edited. FillList adds the user-checkable flag to the first
// column's cell only.
QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

CFileListView::CFileListView(const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_strProgramFolder(programFolder)
{
    setWindowTitle(QStringLiteral("快递模板显示管理"));

    m_pList = new QTableWidget(0, 4, this);
    m_pList->setObjectName(QStringLiteral("12013"));
    m_pList->setHorizontalHeaderLabels({QStringLiteral("显示"), QStringLiteral("模板名称"),
                                        QStringLiteral("所属目录"), QStringLiteral("视图文件")});
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->verticalHeader()->hide();
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 6);
    m_pList->setShowGrid(true);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These are starting widths in pixels. The last column then stretches to fill the dialog, and
    // FillList widens column 0 again once it holds its cells.
    const int widths[] = {40, 80, 66, 80};
    for (int column = 0; column < 4; ++column)
        m_pList->setColumnWidth(column, widths[column]);
    m_pList->horizontalHeader()->setStretchLastSection(true);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("12012"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    // The stretch factors 44, 50, 16, 50 and 45 keep the two buttons near the centre with a gap
    // between them, in the same proportions at any dialog width.
    buttons->addStretch(44);
    buttons->addWidget(save, 50);
    buttons->addStretch(16);
    buttons->addWidget(cancel, 50);
    buttons->addStretch(45);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    resize(DialogUnits(this, 205, 172));

    connect(save, &QPushButton::clicked, this, &CFileListView::OnSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FillList();
}

void CFileListView::FillList()
{
    const QList<CatalogEntry> entries = TemplateCatalog::ListAll(m_strProgramFolder);
    // Dropping to zero rows first deletes every old item, so nothing from an earlier, longer
    // listing survives a refill.
    m_pList->setRowCount(0);
    m_pList->setRowCount(int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const CatalogEntry& e = entries[i];
        const bool shown = e.properties == u"Hot" || e.properties == u"Other";
        QTableWidgetItem* box = Cell(shown ? QStringLiteral("是") : QStringLiteral("否"));
        box->setFlags(box->flags() | Qt::ItemIsUserCheckable);
        box->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        m_pList->setItem(i, 0, box);
        m_pList->setItem(i, 1, Cell(e.name));
        m_pList->setItem(i, 2, Cell(GroupText(e.properties)));
        m_pList->setItem(i, 3, Cell(e.import));
    }
    // The box and its text must fit the first column whatever the style draws the box with.
    m_pList->resizeColumnToContents(0);
    // Column 0 is never narrower than the 40 pixels set in the constructor.
    m_pList->setColumnWidth(0, std::max(40, m_pList->columnWidth(0)));
}

void CFileListView::OnSave()
{
    // The catalog is read afresh; one that cannot be read is left as it is.
    QList<QPair<int, bool>> rows;
    // The row number stands in for the catalog entry. This holds because the rows cannot be edited
    // and FillList was the last to set them.
    for (int i = 0; i < m_pList->rowCount(); ++i)
        rows.append({i, m_pList->item(i, 0)->checkState() == Qt::Checked});
    TemplateCatalog::SetVisibility(m_strProgramFolder, rows);
    // Refilling reads the stored Properties back, so the ticks and group texts show what was
    // actually saved.
    FillList();
    m_pList->setFocus();
}
