#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class CRibbonActionSink;
class CRibbonApplicationMenu;
class CRibbonCategory;
class CRibbonHeader;
class CRibbonKeyTips;
class QAbstractButton;
class QAction;
class QMenu;
class QStackedWidget;
class QToolButton;

// The ribbon: a tab row with the application button at its left and buttons at its right,
// categories of panels with large and small buttons, edits, combo boxes, the font box, the
// colour button, a hidden context category and the quick-access toolbar. Buttons are bound to
// the command registry's actions; edits and combo boxes run their command when changed.
class CRibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit CRibbonBar(QWidget* parent = nullptr);
    ~CRibbonBar() override;

    // Lookup by command identifier among the visible elements (a hidden context category's
    // elements are not found). Text of an edit or combo box; false when missing or of
    // another kind.
    bool GetElementText(int id, QString* text) const;
    // Sets an edit's text or a combo box's text (an editable box shows any text, selecting
    // the equal entry when there is one; a fixed list selects the equal entry only).
    // The element's command does not run.
    bool SetElementText(int id, const QString& text);
    // Selects the combo box entry equal to the text; a box without such an entry keeps its
    // selection and false is returned.
    bool SelectElementItem(int id, const QString& text);
    // The colour of a colour button.
    bool GetElementColour(int id, QColor* colour) const;
    bool SetElementColour(int id, const QColor& colour);
    // The widget of an element, visible elements only (null when there is none): a
    // CRibbonEdit, QComboBox, CRibbonColourButton, QToolButton or QCheckBox.
    QWidget* FindByID(int id) const;

    // Showing a context category also makes its tab the active one (unless the ribbon is
    // minimised); hiding it returns to the first category when it was active.
    void ShowContextCategory(int contextId, bool show);
    bool IsContextCategoryVisible(int contextId) const;

    // The application menu's recent-documents list.
    void SetRecentFiles(const QStringList& paths);

    // A ribbon edit or combo box that has the focus and was typed into runs its command now,
    // before a command from a button or a shortcut that would otherwise miss the typed text.
    void CommitFocusedBox();

    // Building.
    void SetApplicationButton(const QIcon& icon, const QString& keyTip, const QString& toolTip);
    CRibbonApplicationMenu* ApplicationMenu() const { return m_pAppMenu; }
    CRibbonCategory* AddCategory(const QString& name);
    CRibbonCategory* AddContextCategory(const QString& name, const QString& contextName,
                                        int contextId, const QColor& colour);
    // A button at the right of the tab row, in order of addition. A button with a menu only
    // opens it (`alignMenuRight` lines the menu's right edge up with the button's); one
    // without runs its command.
    QToolButton* AddTabButton(int id, const QString& text, const QIcon& icon, QMenu* menu = nullptr,
                              bool alignMenuRight = false);
    QToolButton* AddQuickAccessButton(int id, const QIcon& icon);
    // Binds a button or check box to a command's action: clicking triggers it, and the button
    // follows the action's enabled, checkable and checked states. It keeps its own text.
    void BindButton(QAbstractButton* button, QAction* action);
    // Tooltip of a ribbon control: bold title and description, from the command's action
    // (its tooltip and status tip) or from the texts given here.
    void AttachTip(QWidget* widget, int id);
    void AttachTip(QWidget* widget, const QString& title, const QString& description);

    QList<CRibbonCategory*> Categories() const { return m_categories; }
    // Categories whose tab is shown, in tab order.
    QList<CRibbonCategory*> VisibleCategories() const;
    CRibbonCategory* ActiveCategory() const;
    void SetActiveCategory(CRibbonCategory* category);
    bool IsMinimized() const;
    void SetMinimized(bool minimized);

    QToolButton* ApplicationButton() const { return m_pAppButton; }
    // The letters shown while Alt is held; tabs and the application button have theirs.
    CRibbonKeyTips* keyTips() const { return m_pKeyTips; }
    // From the keyboard the menu shows its entries' keys.
    void ShowApplicationMenu(bool keyTips = false);

signals:
    void recentFileActivated(const QString& path);
    // The application menu is about to open (refresh the recent files here).
    void applicationMenuAboutToShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddMnemonicShortcut(const QString& text, const std::function<void()>& run);
    void AddTabKeyTip(CRibbonCategory* category);

    CRibbonHeader* m_pHeader;
    QToolButton* m_pAppButton;
    CRibbonApplicationMenu* m_pAppMenu;
    QStackedWidget* m_pPages;
    CRibbonActionSink* m_pActionSink;
    CRibbonKeyTips* m_pKeyTips;
    QList<CRibbonCategory*> m_categories;
    QList<int> m_visibleContexts;
    bool m_bMinimized = false;
    friend class CRibbonHeader;
};
