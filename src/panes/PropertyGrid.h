#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// A two-column property grid: names on the left, values on the right, entries under groups,
// a description area below. Values are edited in place with an editor per kind: a line edit
// for text, a two-item "True"/"False" drop-down for yes/no, a spin box for numbers. A value
// that differs from the one it was added with is shown in bold.
//
// An entry is addressed by its name cell (the QStandardItem of column 0).
class CPropertyGrid : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Group, Text, YesNo, Number, ValueList };

    explicit CPropertyGrid(QWidget* parent = nullptr);

    // parent null: the top level of the grid.
    QStandardItem* AddGroup(const QString& name, QStandardItem* parent = nullptr);
    QStandardItem* AddText(QStandardItem* parent, const QString& name, const QString& value,
                           const QString& description);
    QStandardItem* AddYesNo(QStandardItem* parent, const QString& name, bool value,
                            const QString& description);
    QStandardItem* AddNumber(QStandardItem* parent, const QString& name, int value, int minimum,
                             int maximum, const QString& description);
    // Disabled and collapsed; its value column shows its sub-entries' values together.
    QStandardItem* AddValueList(QStandardItem* parent, const QString& name,
                                const QString& description = {});
    void RemoveAll();

    Kind kind(const QStandardItem* entry) const;
    QVariant Value(const QStandardItem* entry) const;
    // The value as text: yes/no gives "-1" and "0", numbers in decimal.
    QString ValueText(const QStandardItem* entry) const;
    // Sets the value without a change notification. A value of another kind is refused.
    bool SetValue(QStandardItem* entry, const QVariant& value);
    // Sets the value as the operator would: the change is notified.
    bool ChangeValue(QStandardItem* entry, const QVariant& value);
    // Hands the text of an editor still open over to its entry, as Enter would, and closes
    // it: commands act on what the operator sees, and a value set afterwards is not
    // overwritten when the editor loses the focus.
    void CommitEdit();
    int DataNumber(const QStandardItem* entry) const;
    void SetDataNumber(QStandardItem* entry, int number);

    QString Description(const QStandardItem* entry) const;

    // Alphabetical: one flat list of every entry by name, without the group headings;
    // switching back puts the entries into their groups in their first order.
    void SetAlphabeticMode(bool alphabetic);
    bool IsAlphabeticMode() const { return m_bAlphabetic; }
    // Expands or collapses every group (value lists keep their state).
    void ExpandAllGroups(bool expand);
    bool IsExpanded(const QStandardItem* entry) const;

    // The entry of the grid's current row (none: nullptr).
    QStandardItem* CurrentEntry() const;
    void SetCurrentEntry(QStandardItem* entry);

    QTreeView* tree() const { return m_pTree; }
    QStandardItemModel* model() const { return m_pModel; }

signals:
    // After the operator changed a value (not after SetValue).
    void propertyChanged(QStandardItem* entry);
    // The current row moved to another entry.
    void currentEntryChanged(QStandardItem* entry);

private:
    QStandardItem* AddEntry(QStandardItem* parent, const QString& name, Kind kind,
                            const QVariant& value, const QString& description);
    QStandardItem* ValueCell(const QStandardItem* entry) const;
    void ShowValue(QStandardItem* entry);
    void OnItemChanged(QStandardItem* cell);
    void OnCurrentChanged();
    void Flatten();
    void Unflatten();

    QStandardItemModel* m_pModel = nullptr;
    QSortFilterProxyModel* m_pProxy = nullptr;
    QTreeView* m_pTree = nullptr;
    QLabel* m_pDescription = nullptr;
    bool m_bAlphabetic = false;
    int m_nQuiet = 0;
    // While alphabetical the groups are kept out of the grid: every top-level entry in its
    // first order, and per group its row and its entries.
    QList<QStandardItem*> m_lstTopOrder;
    QHash<QStandardItem*, QList<QStandardItem*>> m_mapGroupRows;
    QHash<QStandardItem*, QList<QStandardItem*>> m_mapGroupEntries;
};
