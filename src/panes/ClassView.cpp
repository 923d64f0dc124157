/*
 * Builds the control-list pane: a toolbar with one drop-down button holding four sort choices,
 * above a tree of the template's fields under three group headings. The sort choices are
 * registered as checkable commands. OnRebuild derives the element path from the document's import
 * name and refills the tree; Reset empties the path so only the root and headings remain. Choosing
 * a sort only records the command id and swaps the button icon; the tree is never reordered. The
 * pane's context menu is the same sort menu.
 */
#include "panes/ClassView.h"

#include "document/DolvaneDoc.h"
#include "panes/PaneIcons.h"
#include "panes/ViewTree.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/MainFrame.h"
#include "templates/TemplateLayout.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One sort command: its command id, the menu text with its accelerator marker, and the colour its
// field icon is drawn in.
struct SortChoice
{
    int id;
    const char* text;
    QColor colour;
};

const SortChoice kSortChoices[] = {
    {Cmd::SortAlphabetic, "按字母顺序排序(&S)", QColor(0x40, 0x90, 0x40)},
    {Cmd::SortByType, "按类型排序(&T)", QColor(0x30, 0x70, 0xC0)},
    {Cmd::SortByAccess, "按访问排序(&E)", QColor(0xC0, 0x80, 0x20)},
    {Cmd::SortGroupByType, "按类型分组(&Y)", QColor(0x80, 0x50, 0xB0)},
};

// Finds the choice by a linear search on the command id; an id not among the four gives an empty
// icon.
QIcon SortImage(int id)
{
    for (const SortChoice& c : kSortChoices)
        if (c.id == id)
            return PaneIcons::Field(c.colour);
    return {};
}

} // namespace

// m_nCurrSort starts at group-by-type, so that choice's icon is on the button and its menu entry
// is the one checked.
CClassView::CClassView(QWidget* parent) : QWidget(parent), m_nCurrSort(Cmd::SortGroupByType)
{
    m_pSortMenu = new QMenu(QStringLiteral("排序"), this);
    for (const SortChoice& c : kSortChoices) {
        QAction* act = Commands().action(c.id);
        act->setText(QString::fromUtf8(c.text));
        act->setIcon(SortImage(c.id));
        m_pSortMenu->addAction(act);
        Commands().setCheckable(c.id);
        const int id = c.id;
        // id is copied on each pass so every handler keeps its own choice; the update handler
        // checks only the entry equal to m_nCurrSort, so the four act as a radio group.
        Commands().setHandler(id, this, [this, id] { OnSort(id); });
        Commands().setUpdateHandler(id, this,
                                    [this, id](CCmdUI& ui) { ui.checked = m_nCurrSort == id; });
    }

    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_pSortButton = new QToolButton(m_wndToolBar);
    m_pSortButton->setMenu(m_pSortMenu);
    m_pSortButton->setPopupMode(QToolButton::InstantPopup);
    m_pSortButton->setToolTip(QStringLiteral("排序"));
    m_pSortButton->setIcon(SortImage(m_nCurrSort));
    m_wndToolBar->addWidget(m_pSortButton);

    m_wndClassView = new CViewTree(CViewTree::kControlTreeId, this);
    m_wndClassView->setIconSize(QSize(16, 16));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_wndToolBar);
    layout->addWidget(m_wndClassView, 1);
    setFocusProxy(m_wndClassView);

    // The first fill runs while m_strElementPath is still empty, so only the root and the three
    // headings appear.
    FillClassView();
}

void CClassView::OnRebuild()
{
    CMainFrame* frame = CMainFrame::instance();
    if (!frame)
        return;
    CDolvaneDoc* doc = frame->document();
    // The document's layout file name is set here, so later steps of opening a template that read
    // it depend on this running first.
    doc->m_strLayoutFile = TemplateLayout::LayoutFileName(doc->m_strImport);
    m_strElementPath = TemplateLayout::ElementPath(frame->programFolder(), doc->m_strLayoutFile);
    // The tree is cleared before refilling because FillClassView always adds a new root rather
    // than replacing the old one.
    m_wndClassView->clear();
    FillClassView();
}

void CClassView::Reset()
{
    m_strElementPath.clear();
    m_wndClassView->clear();
    FillClassView();
}

void CClassView::FillClassView()
{
    // The icons are built once on the first fill and shared by every later fill.
    static const QIcon rootImage = PaneIcons::Folder(QColor(0x50, 0x80, 0xC0));
    static const QIcon headingImage = PaneIcons::Folder(QColor(0xF0, 0xC8, 0x50));
    static const QIcon fieldImage = PaneIcons::Field(QColor(0x30, 0x90, 0x50));
    static const QIcon universalImage = PaneIcons::Field(QColor(0xB0, 0x60, 0x30));

    auto* root = new QTreeWidgetItem(m_wndClassView, {QStringLiteral("资料填写控件")});
    root->setIcon(0, rootImage);
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    QTreeWidgetItem* headings[] = {
        new QTreeWidgetItem(root, {QStringLiteral("收件人控件")}),
        new QTreeWidgetItem(root, {QStringLiteral("寄件人控件")}),
        new QTreeWidgetItem(root, {QStringLiteral("通用控件")}),
    };
    const QList<TemplateField> fields = m_strElementPath.isEmpty()
                                            ? QList<TemplateField>()
                                            : TemplateLayout::ReadFieldList(m_strElementPath);
    for (const TemplateField& field : fields) {
        // The heading is picked by using the group's value as an index into headings, so
        // recipient, sender and general must map to 0, 1 and 2 in that order.
        auto* item = new QTreeWidgetItem(headings[static_cast<int>(field.group)], {field.label});
        item->setIcon(0, field.group == FieldGroup::Universal ? universalImage : fieldImage);
    }
    for (QTreeWidgetItem* heading : headings) {
        heading->setIcon(0, headingImage);
        heading->setExpanded(true);
    }
    root->setExpanded(true);
}

void CClassView::OnSort(int id)
{
    // Only the choice changes; the tree keeps the element file's order.
    m_nCurrSort = id;
    m_pSortButton->setIcon(SortImage(id));
    m_wndToolBar->update();
}

void CClassView::contextMenuEvent(QContextMenuEvent* event)
{
    // Right-clicks outside the tree, such as on the toolbar, go to the base handler; only the tree
    // area shows the sort menu.
    if (!m_wndClassView->geometry().contains(event->pos())) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // A mouse click first selects the item under the pointer, mapped into viewport coordinates as
    // itemAt expects; a keyboard-invoked menu leaves the current item alone.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QPoint at = m_wndClassView->viewport()->mapFromGlobal(event->globalPos());
        if (QTreeWidgetItem* item = m_wndClassView->itemAt(at))
            m_wndClassView->setCurrentItem(item);
    }
    m_wndClassView->setFocus();
    // States are refreshed just before showing, so the check mark follows m_nCurrSort.
    Commands().refreshStates();
    m_pSortMenu->exec(event->globalPos());
}
