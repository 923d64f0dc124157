#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class CDolvaneView;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// Moving fields on the view while the coordinate editor is open: the field under the mouse
// is outlined, a click selects a field, dragging moves it, the arrow keys move the selected
// one by one drawing unit (with Shift by ten). Only the document's positions in memory
// change; the editor saves or discards them.
class CCoordinateDrag : public QObject
{
    Q_OBJECT
public:
    explicit CCoordinateDrag(CDolvaneView* view);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }

    // Field indexes; −1 for none.
    int HoverField() const { return m_nHover; }
    int SelectedField() const { return m_nSelected; }
    void SelectField(int field);

    // The placed field whose text covers that point of the image (drawing units); the one
    // drawn last wins where texts overlap.
    int FieldAt(QPointF units) const;
    // The box a field's text covers, in drawing units.
    QRectF FieldRect(int field) const;

    // The view's events while enabled; true when the event was used here.
    bool MousePress(QMouseEvent* event);
    bool MouseMove(QMouseEvent* event);
    bool MouseRelease(QMouseEvent* event);
    bool KeyPress(QKeyEvent* event);
    // Outlines of the hovered and the selected field, over the drawing (painter in drawing
    // units, origin at the image's corner).
    void Paint(QPainter& painter) const;

    // Positions the editor accepts.
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 1000;

signals:
    // The field's position in the document changed.
    void fieldMoved(int field);
    // The operator selected a field on the view (−1: none).
    void fieldSelected(int field);

private:
    int FieldCount() const;
    QPoint Position(int field) const;
    // Sets the position, kept within the editor's range and off (0, 0), which would unplace
    // the field; false when nothing changed.
    bool MoveTo(int field, QPoint position);
    void SetHover(int field);
    void Repaint() const;

    CDolvaneView* m_pView;
    bool m_bEnabled = false;
    int m_nHover = -1;
    int m_nSelected = -1;
    bool m_bDragging = false;
    QPointF m_ptPressUnits; // where the drag started, drawing units of the image
    QPoint m_ptStart;       // the field's position then
};
