#pragma once

#include <QTreeWidget>

// The tree control of the template catalog and the control list. Each tree carries its
// control identifier; a double-click in the catalog's tree (identifier 4) opens the
// selected template through the catalog pane.
class CViewTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kCatalogTreeId = 4;
    static constexpr int kControlTreeId = 2;
    // The value of an item's data (0: root or group, 1: template).
    static constexpr int kItemDataRole = Qt::UserRole;

    CViewTree(int controlId, QWidget* parent = nullptr);
    int controlId() const { return m_nId; }

    static int ItemData(const QTreeWidgetItem* item);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_nId;
};
