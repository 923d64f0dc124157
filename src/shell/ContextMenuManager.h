#pragma once

#include <QString>

class QMenu;
class QPoint;
class QWidget;

// The popup menus the panes show, by name: "编辑" (cut, copy, paste) and "资源管理器" (the
// template catalog's menu). Each item runs its command through the command registry and is
// enabled as the registry says when the menu is built.
class CContextMenuManager
{
public:
    // A new menu owned by parent, or null for an unknown name.
    static QMenu* CreatePopupMenu(const QString& name, QWidget* parent);
    // Builds the menu and shows it at a global position; false for an unknown name.
    static bool ShowPopupMenu(const QString& name, const QPoint& globalPos, QWidget* parent);
};
