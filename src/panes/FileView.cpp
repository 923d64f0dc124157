/*
 * Builds the template-chooser pane: a toolbar of three catalog commands above a tree with a root,
 * a hot group and an other group, each listing template names from the catalog. Item data 0 marks
 * the root and group nodes and 1 marks templates; SetCurrentItem turns that into m_bTemplateItem,
 * which enables the commands registered as needing a template. Opening looks the selected name up
 * in the catalog, stores the template name and import on the document, then runs LoadTemplate,
 * whose steps depend on their order. Delete, hide and move act on m_hCurrentItem and update the
 * catalog by name; import and display manager run library exports and reload the tree.
 */
#include "panes/FileView.h"

#include "document/DolvaneDoc.h"
#include "panes/AuxiliaryCall.h"
#include "panes/ClassView.h"
#include "panes/OutputWnd.h"
#include "panes/PaneIcons.h"
#include "panes/PropertiesWnd.h"
#include "panes/ViewTree.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/ContextMenuManager.h"
#include "shell/MainFrame.h"
#include "shell/PromptService.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These values index the icon array in TreeImage, so the enumerators must stay in the same order
// as that array.
enum Image { ImageFolder, ImageHot, ImageOther };

QIcon TreeImage(Image image)
{
    static const QIcon images[] = {PaneIcons::Folder(QColor(0xF0, 0xC8, 0x50)),
                                   PaneIcons::Document(QColor(0xD0, 0x40, 0x30)),
                                   PaneIcons::Document(QColor(0x30, 0x70, 0xC0))};
    return images[image];
}

// OnAddTemplate shows this with kSupportAccount appended directly after its last line.
const char kAddTemplateNotice[] =
    "如果您需要添加自己的快递模板,请将扫描件发送给客服.\n我们将在2个工作日内制作完成专业的模板.\n"
    "为了让模板底图格式尽可能的统一此功能稍后开放.\n谢谢您的理解!\n\n客服QQ:";
const char kSupportAccount[] = "800095188";

// Empty when there is no main frame; catalog calls then receive an empty folder.
QString ProgramFolder()
{
    return CMainFrame::instance() ? CMainFrame::instance()->programFolder() : QString();
}

} // namespace

CFileView::CFileView(QWidget* parent) : QWidget(parent)
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setFloatable(false);
    m_wndToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    struct Button
    {
        int id;
        const char* tooltip;
        const char* prompt;
        QIcon icon;
    };
    const Button buttons[] = {
        {Cmd::TemplateImport, "导入模板", "启动快递单模板导入向导",
         PaneIcons::Folder(QColor(0x60, 0xA0, 0x40))},
        {Cmd::TemplateAdd, "添加模板", "启动添加自定义模板向导",
         PaneIcons::Document(QColor(0x60, 0xA0, 0x40))},
        {Cmd::TemplateDisplayManager, "显示管理", "启动管理模板调整是否显示",
         PaneIcons::Field(QColor(0x50, 0x80, 0xC0))},
    };
    // The toolbar buttons are the registry's own actions for these ids, so they trigger the
    // handlers set in RegisterCommands.
    for (const Button& b : buttons) {
        QAction* act = Commands().action(b.id);
        act->setText(QString::fromUtf8(b.tooltip));
        act->setToolTip(QString::fromUtf8(b.tooltip));
        act->setStatusTip(QString::fromUtf8(b.prompt));
        act->setIcon(b.icon);
        m_wndToolBar->addAction(act);
    }

    m_wndFileView = new CViewTree(CViewTree::kCatalogTreeId, this);
    m_wndFileView->setIconSize(QSize(16, 16));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_wndToolBar);
    layout->addWidget(m_wndFileView, 1);
    setFocusProxy(m_wndFileView);

    // Handlers are registered before the first fill, and the fill leaves the root selected.
    RegisterCommands();
    FillFileView();
}

void CFileView::RegisterCommands()
{
    struct Command
    {
        int id;
        void (CFileView::*handler)();
        bool needsTemplate;
    };
    const Command commands[] = {
        {Cmd::TemplateOpen, &CFileView::OnOpen, true},
        {Cmd::TemplateRefresh, &CFileView::OnRefresh, false},
        {Cmd::TemplateDelete, &CFileView::OnDelete, true},
        {Cmd::TemplateHide, &CFileView::OnHide, true},
        {Cmd::TemplateMoveUp, &CFileView::OnMoveUp, true},
        {Cmd::TemplateMoveDown, &CFileView::OnMoveDown, true},
        {Cmd::TemplateExport, &CFileView::OnExport, true},
        {Cmd::TemplateImport, &CFileView::OnImport, false},
        {Cmd::TemplateAdd, &CFileView::OnAddTemplate, false},
        {Cmd::TemplateDisplayManager, &CFileView::OnDisplayManager, false},
    };
    // Each handler calls its member through a pointer captured by value. Commands marked
    // needsTemplate are enabled only while m_bTemplateItem is true; refresh, import, add and
    // display manager get no update handler.
    for (const Command& c : commands) {
        const auto handler = c.handler;
        Commands().setHandler(c.id, this, [this, handler] { (this->*handler)(); });
        if (c.needsTemplate)
            Commands().setUpdateHandler(c.id, this,
                                        [this](CCmdUI& ui) { ui.enabled = m_bTemplateItem; });
    }
}

void CFileView::FillFileView()
{
    const QString folder = ProgramFolder();
    auto* root = new QTreeWidgetItem(m_wndFileView, {QStringLiteral("快递模板选择")});
    root->setIcon(0, TreeImage(ImageFolder));
    root->setData(0, CViewTree::kItemDataRole, 0);
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);

    // Records the last template item added across both groups; it becomes m_hCurrentItem, so with
    // both groups filled that is the last template of the other group, and null when neither group
    // has one.
    QTreeWidgetItem* lastTemplate = nullptr;
    const auto addGroup = [&](const QString& text, const QString& group, Image image) {
        auto* node = new QTreeWidgetItem(root, {text});
        node->setIcon(0, TreeImage(ImageFolder));
        node->setData(0, CViewTree::kItemDataRole, 0);
        for (const QString& name : TemplateCatalog::ListGroup(folder, group)) {
            auto* item = new QTreeWidgetItem(node, {name});
            item->setIcon(0, TreeImage(image));
            item->setData(0, CViewTree::kItemDataRole, 1);
            lastTemplate = item;
        }
        return node;
    };
    QTreeWidgetItem* hot = addGroup(QStringLiteral("热门快递"), QStringLiteral("Hot"), ImageHot);
    addGroup(QStringLiteral("其他快递"), QStringLiteral("Other"), ImageOther);

    m_hCurrentItem = lastTemplate;
    m_wndFileView->setCurrentItem(root);
    root->setExpanded(true);
    hot->setExpanded(true);
}

void CFileView::OnRefresh()
{
    // The pointer is dropped before clear() deletes every item, so no pointer to a deleted item is
    // kept; FillFileView then sets it again.
    m_hCurrentItem = nullptr;
    m_wndFileView->clear();
    FillFileView();
}

void CFileView::SetCurrentItem(QTreeWidgetItem* item)
{
    if (item)
        m_wndFileView->setCurrentItem(item);
    // The current item is read back from the tree rather than taken from the argument, so a null
    // argument keeps whatever is already current. Item data 0 (root or group) disables the
    // template commands and 1 enables them.
    m_hCurrentItem = m_wndFileView->currentItem();
    m_bTemplateItem = CViewTree::ItemData(m_hCurrentItem) != 0;
    Commands().refreshStates();
}

void CFileView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_wndFileView->geometry().contains(event->pos())) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QTreeWidgetItem* item = nullptr;
    if (event->reason() == QContextMenuEvent::Mouse)
        item = m_wndFileView->itemAt(m_wndFileView->viewport()->mapFromGlobal(event->globalPos()));
    m_wndFileView->setFocus();
    // The commands of the menu act on this item; their states follow from it.
    SetCurrentItem(item);
    CContextMenuManager::ShowPopupMenu(QStringLiteral("资源管理器"), event->globalPos(), this);
}

void CFileView::OnTreeDoubleClick()
{
    // Passing null makes SetCurrentItem adopt the tree's current item instead of changing it, and
    // refreshes the command states before opening.
    SetCurrentItem(nullptr);
    OnOpen();
}

void CFileView::OnOpen()
{
    CMainFrame* frame = CMainFrame::instance();
    if (!frame || !m_hCurrentItem)
        return;
    const QString folder = frame->programFolder();
    const auto entry = TemplateCatalog::FindByName(folder, m_hCurrentItem->text(0));
    if (!entry)
        return;
    const QString imagePath = TemplateLayout::ImagePath(folder, entry->import);
    // The image file must exist before the document is touched; otherwise a message is shown and
    // the document keeps its previous template.
    if (!QFileInfo(imagePath).isFile()) {
        frame->outputWnd()->AddMessage(QStringLiteral("对应的视图文件不存在,请确保程序的完整性!"),
                                       1);
        return;
    }
    CDolvaneDoc* doc = frame->document();
    // The name and import are stored before LoadTemplate, because the control list derives the
    // layout file name from m_strImport.
    doc->m_strTemplateName = entry->name;
    doc->m_strImport = entry->import;
    LoadTemplate(imagePath);
}

void CFileView::LoadTemplate(const QString& imagePath)
{
    CMainFrame* frame = CMainFrame::instance();
    if (!frame)
        return;
    CDolvaneDoc* doc = frame->document();
    // Each step relies on the ones before it: the control list fixes the layout file name,
    // the form sizes the value and position lists that the positions are read into.
    doc->LoadTemplateImage(imagePath);
    frame->classView()->OnRebuild();
    frame->propertiesWnd()->OnRebuild();
    // When the field offsets cannot be loaded, the template is not marked open and paper settings
    // are skipped, although the image, control list and form have already been rebuilt.
    if (!doc->LoadFieldOffsets())
        return;
    doc->LoadPaperSettings();
    frame->m_bTemplateOpen = 1;
    Commands().refreshStates();
}

// Reloads the template the document already names, from its stored import, without consulting the
// catalog or checking that the image exists.
void CFileView::OnReopen()
{
    CMainFrame* frame = CMainFrame::instance();
    if (!frame)
        return;
    LoadTemplate(TemplateLayout::ImagePath(frame->programFolder(), frame->document()->m_strImport));
}

void CFileView::OnDelete()
{
    if (!m_hCurrentItem)
        return;
    if (!CPromptService::ask(this, QStringLiteral("是否需要从列表中删除此行?")))
        return;
    // The catalog entry is removed first; OnHide then hides it by name and deletes the tree item.
    TemplateCatalog::RemoveByName(ProgramFolder(), m_hCurrentItem->text(0));
    OnHide();
}

void CFileView::OnHide()
{
    if (!m_hCurrentItem)
        return;
    TemplateCatalog::HideByName(ProgramFolder(), m_hCurrentItem->text(0));
    // The item is gone: nothing is current until the next click chooses again.
    delete m_hCurrentItem;
    m_hCurrentItem = nullptr;
    m_bTemplateItem = false;
    m_wndFileView->setFocus();
}

void CFileView::OnMoveUp()
{
    Move(true);
}

void CFileView::OnMoveDown()
{
    Move(false);
}

// Swaps the texts of the current item and its neighbour instead of moving items, then exchanges
// the two names in the catalog. m_lstMoveTexts holds the moved name and then the neighbour's name
// only during this call. For example, moving B up in A, B, C makes the items read B, A, C, with
// the first item, now named B, current.
void CFileView::Move(bool up)
{
    QTreeWidgetItem* moved = m_hCurrentItem;
    // Without a current item, or for the root, which has no parent, nothing moves.
    QTreeWidgetItem* group = moved ? moved->parent() : nullptr;
    if (!group)
        return;
    m_lstMoveTexts << moved->text(0);
    // At either end the index is -1 or one past the last child; child() returns null for those,
    // and the move is abandoned with the list emptied.
    QTreeWidgetItem* neighbour = group->child(group->indexOfChild(moved) + (up ? -1 : 1));
    if (!neighbour) {
        m_lstMoveTexts.clear();
        return;
    }
    m_hCurrentItem = neighbour;
    m_lstMoveTexts << neighbour->text(0);
    moved->setText(0, m_lstMoveTexts[1]);
    neighbour->setText(0, m_lstMoveTexts[0]);
    // The neighbour now carries the moved name, so the selection stays on that template.
    m_wndFileView->setCurrentItem(neighbour);
    TemplateCatalog::ExchangeByName(ProgramFolder(), m_lstMoveTexts[0], m_lstMoveTexts[1]);
    m_lstMoveTexts.clear();
}

void CFileView::OnExport()
{
    // The export receives the selected template's displayed name.
    if (m_hCurrentItem)
        AuxiliaryCall::Run("ExportTemplates", m_hCurrentItem->text(0));
}

void CFileView::OnImport()
{
    // True only means the library loaded, so the tree is reloaded even when the export was not
    // found.
    if (AuxiliaryCall::Run("ShowDecompress"))
        OnRefresh();
}

void CFileView::OnDisplayManager()
{
    if (AuxiliaryCall::Run("ShowFileListViewDlg"))
        OnRefresh();
}

void CFileView::OnAddTemplate()
{
    CPromptService::warn(this, QString::fromUtf8(kAddTemplateNotice) +
                                   QString::fromUtf8(kSupportAccount));
}
