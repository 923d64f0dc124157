#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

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
    bool SetElementText(int id, const QString& text);
    // The colour of a colour button.
    bool GetElementColour(int id, QColor* colour) const;
    // The widget of an element, visible elements only (null when there is none).
    QWidget* FindByID(int id) const;

    void ShowContextCategory(int contextId, bool show);
    bool IsContextCategoryVisible(int contextId) const;

    // The application menu's recent-documents list.
    void SetRecentFiles(const QStringList& paths);

signals:
    void recentFileActivated(const QString& path);
};
