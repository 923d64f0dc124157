#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class CRibbonCategory;
class CRibbonColourButton;
class CRibbonEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

// A group of controls with a caption under it. Large buttons take a column of their own;
// small elements stack in columns of three rows; a separator ends the current column.
// Buttons and check boxes are bound to the command registry's actions; edits, combo boxes
// and the colour button run their command when they change.
class CRibbonPanel : public QWidget
{
    Q_OBJECT
public:
    CRibbonPanel(CRibbonCategory* category, const QString& caption);

    QString caption() const { return m_strCaption; }

    QToolButton* AddLargeButton(int id, const QString& text, const QIcon& icon,
                                QMenu* menu = nullptr);
    // A small button with its text at the right; without text an icon-only button.
    QToolButton* AddSmallButton(int id, const QString& text, const QIcon& icon,
                                QMenu* menu = nullptr);
    CRibbonEdit* AddEdit(int id, const QString& label, int width);
    QComboBox* AddComboBox(int id, const QString& label, int width, bool editable);
    QCheckBox* AddCheckBox(int id, const QString& text);
    QLabel* AddLabel(const QString& text);
    // One row of elements made with the Make functions below.
    void AddRow(const QList<QWidget*>& widgets);
    void AddSeparator();

    // Elements created and registered but not placed (for AddRow).
    QToolButton* MakeIconButton(int id, const QIcon& icon, QMenu* menu = nullptr);
    QComboBox* MakeComboBox(int id, int width, bool editable);
    CRibbonColourButton* MakeColourButton(int id);

    // A panel too wide for the window folds into one button with its caption, which opens
    // the controls in a drop-down.
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const { return m_bCollapsed; }
    QToolButton* collapsedButton() const { return m_pCollapsedButton; }
    // The width with its controls shown, and folded.
    int FullWidth() const;
    int CollapsedWidth() const;
    // Opens the folded panel's controls under its button.
    void ShowDropDown();

    static constexpr int kRowHeight = 22;
    static constexpr int kRows = 3;
    static constexpr int kCaptionHeight = 17;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* MakeButton(int id, const QString& text, const QIcon& icon, QMenu* menu);
    void Register(int id, QWidget* widget);
    void AddSmallItem(QWidget* widget, QLabel* label = nullptr);
    void EndColumn();

    void TakeBackContent();

    CRibbonCategory* m_pCategory;
    QString m_strCaption;
    QWidget* m_pContent;
    QToolButton* m_pCollapsedButton;
    bool m_bCollapsed = false;
    QHBoxLayout* m_pColumns;
    QGridLayout* m_pColumn = nullptr;
    int m_nRowsInColumn = 0;
};
