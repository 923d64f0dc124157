/*
 * Sets up a headerless single-column tree and, only for the tree created with kCatalogTreeId,
 * hands a double-click to the nearest enclosing CFileView.
 */
#include "panes/ViewTree.h"

#include "panes/FileView.h"

CViewTree::CViewTree(int controlId, QWidget* parent) : QTreeWidget(parent), m_nId(controlId)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
}

int CViewTree::ItemData(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kItemDataRole).toInt() : 0;
}

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (m_nId != kCatalogTreeId)
        return;
    // Walks up the parent chain so the pane is found at any nesting depth; with no CFileView
    // ancestor, nothing is opened.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* pane = qobject_cast<CFileView*>(w)) {
            pane->OnTreeDoubleClick();
            return;
        }
    }
}
