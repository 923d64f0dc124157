#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QToolButton>

class QMenu;
class CRibbonColourPalette;

// The colour button: the main part applies the current colour, the arrow opens the palette
// (automatic entry, theme colours, their tints and shades, standard colours, "more colours").
// It runs its command whenever a colour is chosen.
class CRibbonColourButton : public QToolButton
{
    Q_OBJECT
public:
    CRibbonColourButton(int id, QWidget* parent = nullptr);

    int id() const { return m_nId; }
    QColor colour() const { return m_colour; }
    // Shows the colour without running the command.
    void setColour(const QColor& colour);

    void SetAutomaticColour(const QColor& colour, const QString& label);
    void SetOtherButton(const QString& label, const QString& toolTip);
    void SetColumns(int columns, int boxSize);
    // Groups of boxes; a group with an empty caption has no caption row. `contiguous` lays
    // the boxes out without gaps between rows.
    void AddColourGroup(const QString& caption, const QList<QColor>& colours, bool contiguous);

    // Colour names shown as the boxes' tooltips; shared by every colour button.
    static void SetColorName(const QColor& colour, const QString& name);
    static QString ColorName(const QColor& colour);

    // The palette popup (for tests and key handling).
    QMenu* paletteMenu() const { return m_pMenu; }
    CRibbonColourPalette* colourPalette() const { return m_pPalette; }

signals:
    void commandRequested(int id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Choose(const QColor& colour);
    void ChooseOther();
    void UpdateIcon();

    int m_nId;
    QColor m_colour;
    QMenu* m_pMenu;
    CRibbonColourPalette* m_pPalette;
};

// The popup content of a colour button.
class CRibbonColourPalette : public QWidget
{
    Q_OBJECT
public:
    explicit CRibbonColourPalette(QWidget* parent = nullptr);

    void SetAutomatic(const QColor& colour, const QString& label);
    void SetOther(const QString& label, const QString& toolTip);
    void SetColumns(int columns, int boxSize);
    void AddGroup(const QString& caption, const QList<QColor>& colours, bool contiguous);
    void SetCurrent(const QColor& colour);

    // The box under a point, or an invalid colour.
    QColor ColourAt(const QPoint& pos) const;
    QList<QColor> Colours() const;

    QSize sizeHint() const override;

signals:
    void colourChosen(const QColor& colour);
    void otherRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Box
    {
        QRect rect;
        QColor colour;
    };
    struct Group
    {
        QString caption;
        QList<QColor> colours;
        bool contiguous = false;
    };
    void Layout();
    int HitBox(const QPoint& pos) const;
    QRect AutomaticRect() const;
    QRect OtherRect() const;

    QColor m_automatic;
    QString m_strAutomatic;
    QString m_strOther;
    QString m_strOtherTip;
    int m_nColumns = 10;
    int m_nBox = 17;
    QList<Group> m_groups;
    QList<Box> m_boxes;
    QList<QPair<QRect, QString>> m_captions;
    QColor m_current;
    int m_nHot = -1; // box index, -2 automatic, -3 other
    QSize m_size;
};
