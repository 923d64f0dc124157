/*
 * Lets the operator move a waybill's fields on the view while the coordinate editor runs. The view
 * passes its mouse and key events to MousePress, MouseMove, MouseRelease and KeyPress, and does
 * its own handling whenever these return false. Positions live in the document's m_arrOffsets as
 * (x, y) pairs counted from the end of the array. Every change goes through MoveTo, which writes
 * the pair back, has all views redraw and emits fieldMoved. Hover, selection and drag state are
 * kept here, and Paint draws them over the page.
 */
#include "document/CoordinateDrag.h"

#include "document/DolvaneDoc.h"
#include "document/DolvaneView.h"
#include "document/WaybillPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

CCoordinateDrag::CCoordinateDrag(CDolvaneView* view) : QObject(view), m_pView(view) {}

void CCoordinateDrag::SetEnabled(bool enabled)
{
    // Turning the editor on or off clears the drag, the hover and the selection, so no stale index
    // outlives a session; the cleared selection is not signalled.
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    m_bDragging = false;
    m_nHover = -1;
    m_nSelected = -1;
    m_pView->viewport()->unsetCursor();
    Repaint();
}

int CCoordinateDrag::FieldCount() const
{
    const CDolvaneDoc* doc = m_pView->document();
    if (!doc)
        return 0;
    // Fields are the complete offset pairs or the values, whichever are fewer: 7 offsets and 4
    // values give min(3, 4) = 3.
    return int(std::min<qsizetype>(doc->m_arrOffsets.size() / 2, doc->m_arrValues.size()));
}

QPoint CCoordinateDrag::Position(int field) const
{
    const QVector<qint32>& offsets = m_pView->document()->m_arrOffsets;
    const qsizetype n = offsets.size();
    // Field 0 is the last pair: with 6 offsets, field 1 reads x from [3] and y from [2]. There is
    // no range check, so callers keep field below FieldCount.
    return QPoint(offsets[n - 1 - 2 * field], offsets[n - 2 - 2 * field]);
}

QRectF CCoordinateDrag::FieldRect(int field) const
{
    // An out-of-range field gets an empty box, which contains no point.
    if (field < 0 || field >= FieldCount())
        return {};
    const QPoint at = Position(field);
    // The box is measured with the view's current font, so changing the font also changes the area
    // that can be hit.
    return WaybillPainter::FieldBounds(WaybillPainter::MakeFont(m_pView->m_font),
                                       m_pView->viewport(), m_pView->document()->m_arrValues[field],
                                       at.x(), at.y());
}

int CCoordinateDrag::FieldAt(QPointF units) const
{
    const CDolvaneDoc* doc = m_pView->document();
    // Without a template image no field can be picked.
    if (!doc || doc->m_imgBackground.isNull())
        return -1;
    // Searching from the highest index down makes the highest index win where boxes overlap.
    for (int k = FieldCount() - 1; k >= 0; --k) {
        // A field at (0, 0) is unplaced and cannot be hit.
        if (Position(k).isNull())
            continue;
        if (FieldRect(k).contains(units))
            return k;
    }
    return -1;
}

void CCoordinateDrag::SelectField(int field)
{
    // Any index outside the fields becomes −1. Nothing is emitted here; MousePress sends
    // fieldSelected itself.
    if (field < -1 || field >= FieldCount())
        field = -1;
    if (field == m_nSelected)
        return;
    m_nSelected = field;
    Repaint();
}

bool CCoordinateDrag::MoveTo(int field, QPoint position)
{
    // Both axes are clamped to 0..1000, so (−5, 1200) becomes (0, 1000).
    position.setX(std::clamp(position.x(), kMinimum, kMaximum));
    position.setY(std::clamp(position.y(), kMinimum, kMaximum));
    const QPoint before = Position(field);
    // (0, 0) means "not placed": the field would vanish from the view and the paper.
    if (position.isNull())
        position = before.x() != 0 ? QPoint(1, 0) : QPoint(0, 1);
    // No change means no redraw and no fieldMoved.
    if (position == before)
        return false;
    CDolvaneDoc* doc = m_pView->document();
    const qsizetype n = doc->m_arrOffsets.size();
    doc->m_arrOffsets[n - 1 - 2 * field] = position.x();
    doc->m_arrOffsets[n - 2 - 2 * field] = position.y();
    // UpdateAllViews emits contentsChanged, on which the view recalculates its scroll range and
    // repaints.
    doc->UpdateAllViews();
    emit fieldMoved(field);
    return true;
}

void CCoordinateDrag::SetHover(int field)
{
    // Skipped when unchanged, so a mouse move within one field neither resets the cursor nor
    // repaints.
    if (field == m_nHover)
        return;
    m_nHover = field;
    if (field >= 0)
        m_pView->viewport()->setCursor(Qt::OpenHandCursor);
    else
        m_pView->viewport()->unsetCursor();
    Repaint();
}

bool CCoordinateDrag::MousePress(QMouseEvent* event)
{
    if (!m_bEnabled || event->button() != Qt::LeftButton)
        return false;
    const QPointF units = m_pView->ToDrawingUnits(event->position());
    const int field = FieldAt(units);
    // The focus lets the arrow keys reach KeyPress afterwards.
    m_pView->setFocus(Qt::MouseFocusReason);
    // A click on empty space clears the selection and emits −1.
    if (field != m_nSelected) {
        SelectField(field);
        emit fieldSelected(field);
    }
    if (field < 0)
        return true;
    m_bDragging = true;
    m_ptPressUnits = units;
    // The start position is the base for every drag step and where Escape puts the field back.
    m_ptStart = Position(field);
    m_pView->viewport()->setCursor(Qt::ClosedHandCursor);
    return true;
}

bool CCoordinateDrag::MouseMove(QMouseEvent* event)
{
    if (!m_bEnabled)
        return false;
    const QPointF units = m_pView->ToDrawingUnits(event->position());
    if (!m_bDragging) {
        SetHover(FieldAt(units));
        // Returning false lets the scroll area still handle the move.
        return false;
    }
    // Measured from where the drag began, so that rounding never adds up.
    const QPointF delta = units - m_ptPressUnits;
    // Press at x 100.3 with the field at 50, mouse now at 112.8: the delta is 12.5, qRound gives
    // 13, and the field goes to 63.
    MoveTo(m_nSelected, m_ptStart + QPoint(qRound(delta.x()), qRound(delta.y())));
    return false;
}

bool CCoordinateDrag::MouseRelease(QMouseEvent* event)
{
    if (!m_bEnabled || !m_bDragging || event->button() != Qt::LeftButton)
        return false;
    m_bDragging = false;
    // Hover is reset first so SetHover cannot skip on an equal index, and the closed hand is
    // replaced.
    m_nHover = -1;
    SetHover(FieldAt(m_pView->ToDrawingUnits(event->position())));
    return true;
}

bool CCoordinateDrag::KeyPress(QKeyEvent* event)
{
    // Without a valid selection the keys go to the scroll area's own handling.
    if (!m_bEnabled || m_nSelected < 0 || m_nSelected >= FieldCount())
        return false;
    if (event->key() == Qt::Key_Escape && m_bDragging) {
        // The drag is called off: the field goes back to where it was picked up.
        m_bDragging = false;
        MoveTo(m_nSelected, m_ptStart);
        return true;
    }
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        by = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        by = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        by = QPoint(0, step);
        break;
    default:
        return false;
    }
    // During a mouse drag the arrows are taken but ignored, since the next mouse move would set
    // the position from m_ptStart anyway.
    if (!m_bDragging)
        MoveTo(m_nSelected, Position(m_nSelected) + by);
    return true;
}

void CCoordinateDrag::Paint(QPainter& painter) const
{
    if (!m_bEnabled)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Hairlines: one screen pixel whatever the scale.
    if (m_nHover >= 0 && m_nHover != m_nSelected) {
        QPen pen(QColor(0, 120, 215), 0, Qt::DashLine);
        painter.setPen(pen);
        painter.drawRect(FieldRect(m_nHover));
    }
    // The range check is needed because a selection can outlive the fields, for example after the
    // document was emptied.
    if (m_nSelected >= 0 && m_nSelected < FieldCount()) {
        const QRectF box = FieldRect(m_nSelected);
        painter.fillRect(box, QColor(0, 120, 215, 40));
        painter.setPen(QPen(QColor(0, 120, 215), 0));
        painter.drawRect(box);
        // The print origin of the field: the corner its text starts from.
        painter.setPen(QPen(QColor(220, 0, 0), 0));
        const QPointF o = box.topLeft();
        // The arms reach 4 drawing units to each side, so they scale with the page.
        painter.drawLine(o - QPointF(4, 0), o + QPointF(4, 0));
        painter.drawLine(o - QPointF(0, 4), o + QPointF(0, 4));
    }
    painter.restore();
}

void CCoordinateDrag::Repaint() const
{
    m_pView->viewport()->update();
}
