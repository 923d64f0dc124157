/*
 * Keeps a two-column entry tree in a QStandardItemModel, shown through a locale-aware sort proxy
 * in a tree view with a description label below. Each entry is a name cell and a value cell in one
 * row; the value lives in ValueRole, and ShowValue derives the shown text and the bold mark from
 * it. An editor writes ValueRole through the proxy, the model's itemChanged reaches OnItemChanged,
 * and that emits propertyChanged; the m_nQuiet counter shuts this path while the grid changes
 * cells itself. Alphabetical mode lifts the group rows out of the model and puts their entries at
 * the top level, and Unflatten rebuilds the tree from the recorded order.
 */
#include "panes/PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The roles start above Qt::UserRole so they never meet Qt's own; KindRole sits on both cells so
// the delegate, which gets value-cell indices, can choose an editor.
enum Role {
    KindRole = Qt::UserRole + 1, // both cells
    ValueRole,                   // value cell: QString, bool or int
    OriginalRole,                // value cell: the value the entry was added with
    DescriptionRole,             // name cell
    DataNumberRole,              // name cell
    MinimumRole,                 // value cell of numbers
    MaximumRole,
};

// Shown text of yes/no values and the two drop-down items; index 0 means true throughout the
// delegate.
const char* const kTrue = "True";
const char* const kFalse = "False";

using Kind = CPropertyGrid::Kind;

// Works on proxy indices too, since the proxy passes roles through; an index without KindRole
// reads 0, which is Kind::Group.
Kind KindOf(const QModelIndex& index)
{
    return static_cast<Kind>(index.data(KindRole).toInt());
}

// One editor per kind; spin boxes and drop-downs hand every change over at once, so that
// whoever listens sees the value while the operator is still choosing.
class CPropertyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        switch (KindOf(index)) {
        case Kind::YesNo: {
            auto* box = new QComboBox(parent);
            box->addItems({kTrue, kFalse});
            // activated fires only on the operator's choice, so setEditorData's setCurrentIndex
            // does not commit by itself.
            connect(box, &QComboBox::activated, this,
                    [this, box] { emit const_cast<CPropertyDelegate*>(this)->commitData(box); });
            return box;
        }
        case Kind::Number: {
            auto* spin = new QSpinBox(parent);
            // A value placed outside the range by other means is kept until it is changed.
            const int current = index.data(ValueRole).toInt();
            // Example: a range of 0..100 with a stored 150 gives 0..150, so opening the editor
            // neither clamps the value to 100 nor writes it back.
            spin->setRange(std::min(index.data(MinimumRole).toInt(), current),
                           std::max(index.data(MaximumRole).toInt(), current));
            spin->setFrame(false);
            // Each step of the arrows or the wheel is committed, reaching setModelData and so
            // propertyChanged once per step.
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, spin] { emit const_cast<CPropertyDelegate*>(this)->commitData(spin); });
            return spin;
        }
        case Kind::Text: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            return edit;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant value = index.data(ValueRole);
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(value.toBool() ? 0 : 1);
        else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            // Without the blocker the first setValue would emit valueChanged and commit a value
            // the operator never touched.
            const QSignalBlocker block(spin);
            spin->setValue(value.toInt());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(value.toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        QVariant value;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            value = box->currentIndex() == 0;
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            value = spin->value();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            value = edit->text();
        // Writing only a changed value keeps itemChanged, and with it propertyChanged, from firing
        // when an editor closes untouched; the write passes through the proxy to the source cell.
        if (value.isValid() && value != index.data(ValueRole))
            model->setData(index, value, ValueRole);
    }
};

} // namespace

CPropertyGrid::CPropertyGrid(QWidget* parent) : QWidget(parent)
{
    // Column 0 holds the name cell and column 1 the value cell, which ValueCell finds as the row's
    // sibling.
    m_pModel = new QStandardItemModel(0, 2, this);
    m_pProxy = new QSortFilterProxyModel(this);
    m_pProxy->setSourceModel(m_pModel);
    // Sorting stays off until SetAlphabeticMode calls sort(0).
    m_pProxy->setSortLocaleAware(true);

    m_pTree = new QTreeView(this);
    m_pTree->setModel(m_pProxy);
    m_pTree->setHeaderHidden(true);
    m_pTree->setItemDelegate(new CPropertyDelegate(m_pTree));
    m_pTree->setAlternatingRowColors(false);
    m_pTree->setUniformRowHeights(true);
    // With CurrentChanged an editable value cell opens its editor as soon as it becomes current.
    m_pTree->setEditTriggers(QAbstractItemView::CurrentChanged |
                             QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    m_pTree->header()->setStretchLastSection(true);
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_pTree->header()->resizeSection(0, 110);

    m_pDescription = new QLabel(this);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the name line plus two lines of description.
    m_pDescription->setMinimumHeight(3 * fontMetrics().height());
    m_pDescription->setFrameShape(QFrame::StyledPanel);
    m_pDescription->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_pTree, 1);
    layout->addWidget(m_pDescription);

    // itemChanged fires for every data change of any cell, text and font included; OnItemChanged
    // filters them.
    connect(m_pModel, &QStandardItemModel::itemChanged, this, &CPropertyGrid::OnItemChanged);
    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CPropertyGrid::OnCurrentChanged);
}

// Creates and tags both cells, then inserts the row; the returned name cell addresses the entry
// from then on.
QStandardItem* CPropertyGrid::AddEntry(QStandardItem* parent, const QString& name, Kind kind,
                                       const QVariant& value, const QString& description)
{
    auto* nameCell = new QStandardItem(name);
    auto* valueCell = new QStandardItem;
    nameCell->setData(static_cast<int>(kind), KindRole);
    valueCell->setData(static_cast<int>(kind), KindRole);
    nameCell->setData(description, DescriptionRole);
    // Every entry starts with data number 0 until SetDataNumber changes it.
    nameCell->setData(0, DataNumberRole);
    nameCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Groups and value lists get no editable value cell; value lists are moreover shown disabled.
    const bool editable = kind == Kind::Text || kind == Kind::YesNo || kind == Kind::Number;
    valueCell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                        (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    if (kind == Kind::ValueList) {
        nameCell->setEnabled(false);
        valueCell->setEnabled(false);
    }
    ++m_nQuiet;
    valueCell->setData(value, ValueRole);
    // OriginalRole keeps the starting value; ShowValue bolds the cell while ValueRole differs from
    // it.
    valueCell->setData(value, OriginalRole);
    // Example in alphabetical mode: AddGroup("A") is recorded in m_lstTopOrder and held aside,
    // then AddText(A, "x", …) goes to the top level and is recorded as A's entry, so Unflatten
    // later puts x under A.
    if (m_bAlphabetic && !parent) {
        // The flat list: a group is kept aside, any other entry joins the list.
        m_lstTopOrder.append(nameCell);
        if (kind == Kind::Group) {
            m_mapGroupRows.insert(nameCell, {nameCell, valueCell});
            m_mapGroupEntries.insert(nameCell, {});
            // The early return skips appendRow and the styling below; the held-aside group row
            // reaches the model only through Unflatten.
            --m_nQuiet;
            return nameCell;
        }
    } else if (m_bAlphabetic && m_mapGroupRows.contains(parent)) {
        m_mapGroupEntries[parent].append(nameCell);
        // Only a held-aside group is redirected; any other parent, such as a value list, keeps its
        // entry as a child.
        parent = nullptr;
    }
    (parent ? parent : m_pModel->invisibleRootItem())->appendRow({nameCell, valueCell});
    // Runs after appendRow because ValueCell finds the value cell through the entry's row in its
    // parent.
    ShowValue(nameCell);
    --m_nQuiet;

    if (kind == Kind::Group) {
        QFont bold = nameCell->font();
        bold.setBold(true);
        nameCell->setFont(bold);
        // Spanning and expanding work on proxy rows, so the source index is mapped first.
        const QModelIndex proxy = m_pProxy->mapFromSource(nameCell->index());
        m_pTree->setFirstColumnSpanned(proxy.row(), proxy.parent(), true);
        m_pTree->expand(proxy);
    }
    return nameCell;
}

QStandardItem* CPropertyGrid::AddGroup(const QString& name, QStandardItem* parent)
{
    return AddEntry(parent, name, Kind::Group, {}, {});
}

QStandardItem* CPropertyGrid::AddText(QStandardItem* parent, const QString& name,
                                      const QString& value, const QString& description)
{
    return AddEntry(parent, name, Kind::Text, value, description);
}

QStandardItem* CPropertyGrid::AddYesNo(QStandardItem* parent, const QString& name, bool value,
                                       const QString& description)
{
    return AddEntry(parent, name, Kind::YesNo, value, description);
}

QStandardItem* CPropertyGrid::AddNumber(QStandardItem* parent, const QString& name, int value,
                                        int minimum, int maximum, const QString& description)
{
    // The bounds are stored after insertion and read only by the spin box; SetValue and
    // ChangeValue do not hold a value to them.
    QStandardItem* entry = AddEntry(parent, name, Kind::Number, value, description);
    ++m_nQuiet;
    ValueCell(entry)->setData(minimum, MinimumRole);
    ValueCell(entry)->setData(maximum, MaximumRole);
    --m_nQuiet;
    return entry;
}

QStandardItem* CPropertyGrid::AddValueList(QStandardItem* parent, const QString& name,
                                           const QString& description)
{
    return AddEntry(parent, name, Kind::ValueList, {}, description);
}

// In alphabetical mode the held-aside group rows are outside the model, so removeRows cannot free
// them and they are deleted here; the mode itself stays.
void CPropertyGrid::RemoveAll()
{
    ++m_nQuiet;
    // Removing rows destroys their items, so any pointer to a former entry dangles afterwards.
    m_pModel->removeRows(0, m_pModel->rowCount());
    for (const QList<QStandardItem*>& row : std::as_const(m_mapGroupRows))
        qDeleteAll(row);
    m_mapGroupRows.clear();
    m_mapGroupEntries.clear();
    m_lstTopOrder.clear();
    m_pDescription->clear();
    --m_nQuiet;
}

QStandardItem* CPropertyGrid::ValueCell(const QStandardItem* entry) const
{
    if (!entry)
        return nullptr;
    const QStandardItem* parent = entry->parent() ? entry->parent() : m_pModel->invisibleRootItem();
    return parent->child(entry->row(), 1);
}

CPropertyGrid::Kind CPropertyGrid::kind(const QStandardItem* entry) const
{
    // A null entry reads as Kind::Group, which every kind switch here treats as having no value.
    return entry ? static_cast<Kind>(entry->data(KindRole).toInt()) : Kind::Group;
}

QVariant CPropertyGrid::Value(const QStandardItem* entry) const
{
    const QStandardItem* cell = ValueCell(entry);
    return cell ? cell->data(ValueRole) : QVariant();
}

QString CPropertyGrid::ValueText(const QStandardItem* entry) const
{
    const QVariant value = Value(entry);
    switch (kind(entry)) {
    case Kind::YesNo:
        // Example: a yes/no entry holding true gives "-1" and false gives "0"; groups and value
        // lists give an empty string.
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case Kind::Number:
        return QString::number(value.toInt());
    case Kind::Text:
        return value.toString();
    default:
        return {};
    }
}

bool CPropertyGrid::SetValue(QStandardItem* entry, const QVariant& value)
{
    QStandardItem* cell = ValueCell(entry);
    if (!cell)
        return false;
    const Kind k = kind(entry);
    // Text and yes/no need exactly a QString or a bool; a number takes anything QVariant can
    // convert, so QString("7") is stored as the int 7.
    const bool fits = (k == Kind::Text && value.typeId() == QMetaType::QString) ||
                      (k == Kind::YesNo && value.typeId() == QMetaType::Bool) ||
                      (k == Kind::Number && value.canConvert<int>());
    if (!fits)
        return false;
    ++m_nQuiet;
    cell->setData(k == Kind::Number ? QVariant(value.toInt()) : value, ValueRole);
    ShowValue(entry);
    --m_nQuiet;
    return true;
}

bool CPropertyGrid::ChangeValue(QStandardItem* entry, const QVariant& value)
{
    // A refused value emits nothing.
    if (!SetValue(entry, value))
        return false;
    emit propertyChanged(entry);
    return true;
}

void CPropertyGrid::CommitEdit()
{
    // Only an editor open in the value cell of the current row is handed over; an editor elsewhere
    // is left alone.
    const QModelIndex value = m_pTree->currentIndex().siblingAtColumn(1);
    // The QPointer turns null if the editor is destroyed while its value is committed.
    const QPointer<QWidget> editor = m_pTree->indexWidget(value);
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = m_pTree->itemDelegateForIndex(value);
    // commitData makes the view call setModelData, which may emit propertyChanged before this call
    // returns.
    emit delegate->commitData(editor);
    // The change notification may have rebuilt the grid, and the editor with it.
    if (editor)
        emit delegate->closeEditor(editor);
}

int CPropertyGrid::DataNumber(const QStandardItem* entry) const
{
    return entry ? entry->data(DataNumberRole).toInt() : 0;
}

void CPropertyGrid::SetDataNumber(QStandardItem* entry, int number)
{
    if (entry)
        entry->setData(number, DataNumberRole);
}

QString CPropertyGrid::Description(const QStandardItem* entry) const
{
    return entry ? entry->data(DescriptionRole).toString() : QString();
}

// Refreshes the shown text and the bold state from ValueRole; called after each value write.
void CPropertyGrid::ShowValue(QStandardItem* entry)
{
    QStandardItem* cell = ValueCell(entry);
    if (!cell)
        return;
    ++m_nQuiet;
    const QVariant value = cell->data(ValueRole);
    switch (kind(entry)) {
    case Kind::YesNo:
        cell->setText(value.toBool() ? kTrue : kFalse);
        break;
    case Kind::Number:
        cell->setText(QString::number(value.toInt()));
        break;
    case Kind::Text:
        cell->setText(value.toString());
        break;
    case Kind::ValueList: {
        QStringList parts;
        // Example: a value list whose sub-entries hold 3 and true shows "3, True", read from each
        // sub-entry's value cell.
        for (int row = 0; row < entry->rowCount(); ++row)
            parts << entry->child(row, 1)->text();
        cell->setText(parts.join(QStringLiteral(", ")));
        break;
    }
    case Kind::Group:
        break;
    }
    QFont font = cell->font();
    // Value lists are never bold; an entry set back to its original value loses the bold again.
    font.setBold(kind(entry) != Kind::ValueList && value != cell->data(OriginalRole));
    cell->setFont(font);
    // A value list shows its sub-entries together.
    if (entry->parent() && kind(entry->parent()) == Kind::ValueList)
        ShowValue(entry->parent());
    --m_nQuiet;
}

void CPropertyGrid::OnItemChanged(QStandardItem* cell)
{
    // Changes made while quiet and changes to name cells are ignored, so only editor writes to
    // value cells get through.
    if (m_nQuiet > 0 || cell->column() != 1)
        return;
    const QStandardItem* parent = cell->parent() ? cell->parent() : m_pModel->invisibleRootItem();
    QStandardItem* entry = parent->child(cell->row(), 0);
    ShowValue(entry);
    emit propertyChanged(entry);
}

QStandardItem* CPropertyGrid::CurrentEntry() const
{
    // The tree's index belongs to the proxy and may be either cell of the row, so it is mapped
    // back and moved to column 0.
    const QModelIndex current = m_pProxy->mapToSource(m_pTree->currentIndex());
    return m_pModel->itemFromIndex(current.siblingAtColumn(0));
}

void CPropertyGrid::SetCurrentEntry(QStandardItem* entry)
{
    // A null entry clears the current row.
    const QModelIndex index = entry ? m_pProxy->mapFromSource(entry->index()) : QModelIndex();
    m_pTree->setCurrentIndex(index);
    if (index.isValid())
        m_pTree->scrollTo(index);
}

void CPropertyGrid::OnCurrentChanged()
{
    QStandardItem* entry = CurrentEntry();
    // Emitted on each change of the current index, also when it moves between the two cells of one
    // row, and before the description is updated.
    emit currentEntryChanged(entry);
    if (!entry || kind(entry) == Kind::Group) {
        m_pDescription->setText(entry ? entry->text() : QString());
        return;
    }
    // Example: an entry "Name" with description "Full name" shows the two on separate lines; a
    // group shows only its name, no current row shows nothing.
    m_pDescription->setText(entry->text() + QLatin1Char('\n') + Description(entry));
}

void CPropertyGrid::SetAlphabeticMode(bool alphabetic)
{
    if (alphabetic == m_bAlphabetic)
        return;
    // Clearing the current row first commits and closes any open editor before its row is moved.
    m_pTree->setCurrentIndex({});
    ++m_nQuiet;
    if (alphabetic) {
        Flatten();
        // The proxy orders the flat list by name; the source model keeps its insertion order.
        m_pProxy->sort(0);
    } else {
        // The groups' rows are spanned in the order they are shown.
        m_pProxy->sort(-1);
        Unflatten();
    }
    --m_nQuiet;
    m_bAlphabetic = alphabetic;
}

// Only one level is flattened: a group nested in a group comes to the top with its own entries
// still under it.
void CPropertyGrid::Flatten()
{
    QStandardItem* root = m_pModel->invisibleRootItem();
    QList<QList<QStandardItem*>> rows;
    // Every top-level row is taken out first so the order can be rebuilt in one pass.
    while (root->rowCount() > 0)
        rows.append(root->takeRow(0));
    m_lstTopOrder.clear();
    for (const QList<QStandardItem*>& row : std::as_const(rows)) {
        QStandardItem* entry = row.first();
        // The order is recorded afresh each time, groups and plain entries alike, for Unflatten to
        // replay.
        m_lstTopOrder.append(entry);
        if (kind(entry) != Kind::Group) {
            root->appendRow(row);
            continue;
        }
        QList<QStandardItem*>& entries = m_mapGroupEntries[entry];
        while (entry->rowCount() > 0) {
            const QList<QStandardItem*> child = entry->takeRow(0);
            entries.append(child.first());
            root->appendRow(child);
        }
        // The group's row, both cells, stays here outside the model until Unflatten or RemoveAll.
        m_mapGroupRows.insert(entry, row);
    }
}

void CPropertyGrid::Unflatten()
{
    QStandardItem* root = m_pModel->invisibleRootItem();
    QHash<QStandardItem*, QList<QStandardItem*>> rows;
    while (root->rowCount() > 0) {
        const QList<QStandardItem*> row = root->takeRow(0);
        rows.insert(row.first(), row);
    }
    // Replays the recorded order: plain entries return to the top level, each group with its
    // entries in recorded order, including those added while alphabetical.
    for (QStandardItem* entry : std::as_const(m_lstTopOrder)) {
        if (!m_mapGroupRows.contains(entry)) {
            if (rows.contains(entry))
                root->appendRow(rows.take(entry));
            continue;
        }
        root->appendRow(m_mapGroupRows.take(entry));
        for (QStandardItem* child : m_mapGroupEntries.take(entry)) {
            if (rows.contains(child))
                entry->appendRow(rows.take(child));
        }
        // The proxy is unsorted by now, so proxy rows follow the order just built; each group is
        // expanded again whatever its earlier state.
        const QModelIndex proxy = m_pProxy->mapFromSource(entry->index());
        m_pTree->setFirstColumnSpanned(proxy.row(), proxy.parent(), true);
        m_pTree->expand(proxy);
    }
    // Flatten records the order anew at the next switch.
    m_lstTopOrder.clear();
}

void CPropertyGrid::ExpandAllGroups(bool expand)
{
    // std::function lets the lambda call itself; only Kind::Group rows are expanded and descended
    // into, so value lists keep their state.
    std::function<void(const QStandardItem*)> walk = [&](const QStandardItem* parent) {
        for (int row = 0; row < parent->rowCount(); ++row) {
            const QStandardItem* child = parent->child(row, 0);
            if (kind(child) != Kind::Group)
                continue;
            m_pTree->setExpanded(m_pProxy->mapFromSource(child->index()), expand);
            walk(child);
        }
    };
    // In alphabetical mode the held-aside groups are outside the model, so only groups that were
    // nested inside another group are reached.
    walk(m_pModel->invisibleRootItem());
}

bool CPropertyGrid::IsExpanded(const QStandardItem* entry) const
{
    // A null entry, or one outside the model, counts as collapsed.
    return entry && m_pTree->isExpanded(m_pProxy->mapFromSource(entry->index()));
}
