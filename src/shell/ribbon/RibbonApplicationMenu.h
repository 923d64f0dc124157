#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QStringList>

class QAction;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// One entry of the application menu: icon, text with its mnemonic, an optional description
// under the text, and an arrow when it has sub-items.
class CRibbonMenuItem : public QAbstractButton
{
    Q_OBJECT
public:
    CRibbonMenuItem(const QString& text, const QIcon& icon, int iconSize, QWidget* parent);

    void setDescription(const QString& description) { m_strDescription = description; }
    QString description() const { return m_strDescription; }
    void setArrow(bool arrow) { m_bArrow = arrow; }
    void setHot(bool hot);
    // The key that selects the entry while the menu is open ("" for none).
    void setKeyTip(const QString& key) { m_strKeyTip = key.toUpper(); }
    QString keyTip() const;
    // The key that shows the entry's sub-items ("" for none).
    void setMenuKeyTip(const QString& key) { m_strMenuKeyTip = key.toUpper(); }
    QString menuKeyTip() const { return m_strMenuKeyTip; }
    // Whether the entry shows its keys (the menu was opened from the keyboard).
    void setShowKeyTips(bool show);
    // The command the entry runs (null for recent files).
    QAction* action() const { return m_pAction; }
    void setAction(QAction* action) { m_pAction = action; }

    QSize sizeHint() const override;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_strDescription;
    QString m_strKeyTip;
    QString m_strMenuKeyTip;
    bool m_bShowKeyTips = false;
    int m_nIconSize;
    bool m_bArrow = false;
    bool m_bHot = false;
    QAction* m_pAction = nullptr;
};

// The application menu: commands at the left, the recent-documents list (or the sub-items
// of the entry under the mouse) at the right, and buttons at the bottom.
class CRibbonApplicationMenu : public QFrame
{
    Q_OBJECT
public:
    struct SubItem
    {
        QAction* action;
        QString text;
        QString description;
        QIcon icon;
    };

    explicit CRibbonApplicationMenu(QWidget* parent);

    CRibbonMenuItem* AddCommand(QAction* action, const QString& text, const QIcon& icon);
    void AddSubItems(CRibbonMenuItem* item, const QString& label, const QList<SubItem>& items);
    void AddSeparator();
    void SetRecentFilesCaption(const QString& caption, int width);
    void SetRecentFiles(const QStringList& paths);
    QStringList recentFiles() const { return m_recent; }
    CRibbonMenuItem* AddBottomButton(QAction* action, const QString& text, const QIcon& icon);

    // Shows the menu with its top-left corner at a global position.
    // With key tips, each entry shows the key that selects it.
    void Popup(const QPoint& globalPos, bool keyTips = false);
    QList<CRibbonMenuItem*> items() const { return m_items; }

signals:
    void aboutToShow();
    void recentFileActivated(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Run(CRibbonMenuItem* item);
    void ShowPage(QWidget* page);

    QVBoxLayout* m_pCommands;
    QStackedWidget* m_pPages;
    QWidget* m_pRecentPage;
    QLabel* m_pRecentCaption;
    QVBoxLayout* m_pRecentList;
    QHBoxLayout* m_pBottom;
    QStringList m_recent;
    QList<CRibbonMenuItem*> m_items;
    QList<CRibbonMenuItem*> m_recentItems;
};
