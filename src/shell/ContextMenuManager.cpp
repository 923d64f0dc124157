/*
 * Builds popup menus from static item tables: an id of 0 becomes a separator, and any other item
 * becomes a new action carrying the table's text whose trigger calls the registry's execute.
 * ShowPopupMenu runs the menu modally and deletes it afterwards.
 */
#include "shell/ContextMenuManager.h"

#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"

#include <QMenu>
#include <memory>

namespace {

struct Item
{
    int id; // 0: separator
    const char* text;
};

const Item kEditMenu[] = {
    {Cmd::EditCut, "剪切(&T)\tCtrl+X"},
    {Cmd::EditCopy, "复制(&C)\tCtrl+C"},
    {Cmd::EditPaste, "粘贴(&P)\tCtrl+V"},
};

const Item kExplorerMenu[] = {
    {Cmd::TemplateOpen, "打开(&O)"},         {Cmd::TemplateRefresh, "刷新(&A)"},      {0, nullptr},
    {Cmd::TemplateDelete, "删除(&R)"},       {Cmd::TemplateHide, "隐藏(&H)"},         {0, nullptr},
    {Cmd::TemplateMoveUp, "向上移动(&U)"},   {Cmd::TemplateMoveDown, "向下移动(&D)"}, {0, nullptr},
    {Cmd::TemplateExport, "导出此模板(&E)"},
};

template <size_t N> QMenu* Build(const Item (&items)[N], QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const Item& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        // The menu's own action: the shared one keeps the ribbon's text and shortcut.
        QAction* act = menu->addAction(QString::fromUtf8(item.text));
        const int id = item.id;
        act->setData(id);
        // The enabled state is read once, when the menu is built; execute checks it again when the
        // item is chosen.
        act->setEnabled(Commands().isEnabled(id));
        // The action is the connection's context, so the connection ends when the menu and its
        // actions are deleted.
        QObject::connect(act, &QAction::triggered, act, [id] { Commands().execute(id); });
    }
    return menu;
}

} // namespace

QMenu* CContextMenuManager::CreatePopupMenu(const QString& name, QWidget* parent)
{
    if (name == QStringLiteral("编辑"))
        return Build(kEditMenu, parent);
    if (name == QStringLiteral("资源管理器"))
        return Build(kExplorerMenu, parent);
    return nullptr;
}

bool CContextMenuManager::ShowPopupMenu(const QString& name, const QPoint& globalPos,
                                        QWidget* parent)
{
    // The unique_ptr deletes the menu after exec returns, although parent also owns it; deleting a
    // child removes it from its parent.
    std::unique_ptr<QMenu> menu(CreatePopupMenu(name, parent));
    if (!menu)
        return false;
    menu->exec(globalPos);
    return true;
}
