// Moving fields on the view while the coordinate editor is open: the drag and the arrow keys
// change the positions in memory, the editor's numbers follow, "放弃" puts them back and
// only "保存" writes. The same program runs again on a 120-dpi screen (tests/workflow
// CMakeLists.txt), where one drawing unit is 1.25 screen pixels.

#include "document/CoordinateDrag.h"

#include "WorkflowFixture.h"
#include "document/DolvaneView.h"
#include "document/WaybillPainter.h"
#include "support/TestFolder.h"
#include "templates/TemplateLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

class CoordinateDrag : public WorkflowTest
{
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        frame->resize(1280, 960);
        frame->show();
        QApplication::processEvents();
        if (const QByteArray dpi = qgetenv("DOLVANE_EXPECT_DPI"); !dpi.isEmpty()) {
            ASSERT_EQ(View()->viewport()->logicalDpiX(), dpi.toInt());
        }
        scale = WaybillPainter::UnitScale(View()->viewport()->logicalDpiX());
        coordinates = folder.file("Coordinate/SampleShunda.xml");
        OpenTemplate(kShunda);
        Type(QStringLiteral("收件人姓名"), QStringLiteral("张三"));
        stored = doc()->m_arrOffsets;
        file = testing_support::ReadAll(coordinates);
    }

    CDolvaneView* View() const { return frame->view(); }
    CCoordinateDrag* Drag() const { return View()->coordinateDrag(); }
    void EnterEditor()
    {
        CPromptService::queueAnswer(false); // keep editing though some fields are empty
        ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
        ASSERT_TRUE(Drag()->IsEnabled());
    }
    QPoint Position(int field) const
    {
        const qsizetype n = doc()->m_arrOffsets.size();
        return {doc()->m_arrOffsets[n - 1 - 2 * field], doc()->m_arrOffsets[n - 2 - 2 * field]};
    }
    // The editor's two numbers for the field (its entries follow the fields in order).
    QPoint Shown(int field) const
    {
        return {grid()->Value(Entry(QStringLiteral("横坐标"), field)).toInt(),
                grid()->Value(Entry(QStringLiteral("纵坐标"), field)).toInt()};
    }
    // A point of the viewport over the field's text.
    QPointF OnField(int field) const
    {
        const QPointF units = Drag()->FieldRect(field).center();
        return {units.x() * scale - View()->horizontalScrollBar()->value(),
                units.y() * scale - View()->verticalScrollBar()->value()};
    }
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, View()->viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &event);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(View(), &event);
    }

    qreal scale = 1;
    QString coordinates;
    QVector<qint32> stored;
    QByteArray file;
};

TEST_F(CoordinateDrag, DragMovesByTheScreenDistanceInDrawingUnitsAndTheEditorFollows)
{
    EnterEditor();
    const int field = 0; // 收件人姓名
    const QPoint start = Position(field);
    ASSERT_FALSE(start.isNull());

    const QPointF press = OnField(field);
    Mouse(QEvent::MouseMove, press, Qt::NoButton);
    EXPECT_EQ(Drag()->HoverField(), field);
    Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    EXPECT_EQ(Drag()->SelectedField(), field);
    // The editor goes to the field's numbers.
    ASSERT_NE(grid()->CurrentEntry(), nullptr);
    ASSERT_NE(grid()->CurrentEntry()->parent(), nullptr);
    EXPECT_EQ(grid()->CurrentEntry()->parent()->text(), QStringLiteral("收件人姓名"));

    // Screen pixels from the press; the field follows by the same distance in drawing units.
    const struct
    {
        QPointF by;
    } steps[] = {{{50, 20}}, {{7, -13}}, {{-3, 0}}, {{125, 45}}, {{100, 4}}};
    for (const auto& s : steps) {
        Mouse(QEvent::MouseMove, press + s.by, Qt::LeftButton);
        const QPoint expected = start + QPoint(qRound(s.by.x() / scale), qRound(s.by.y() / scale));
        EXPECT_EQ(Position(field), expected) << s.by.x() << "," << s.by.y();
        EXPECT_EQ(Shown(field), expected);
    }
    if (const QString shots = qEnvironmentVariable("DOLVANE_SCREENSHOTS"); !shots.isEmpty())
        frame->grab().save(shots + QStringLiteral("/coordinate-drag.png"));
    Mouse(QEvent::MouseButtonRelease, press + QPointF(100, 4), Qt::NoButton);
    EXPECT_EQ(Position(field), start + QPoint(qRound(100 / scale), qRound(4 / scale)));
    EXPECT_EQ(Drag()->HoverField(), field); // the mouse is still over the moved text
    EXPECT_EQ(testing_support::ReadAll(coordinates), file);

    // The other fields stay where they were.
    for (int k = 1; k < doc()->m_arrOffsets.size() / 2; ++k)
        EXPECT_EQ(Position(k),
                  QPoint(stored[stored.size() - 1 - 2 * k], stored[stored.size() - 2 - 2 * k]));
}

TEST_F(CoordinateDrag, ArrowKeysMoveTheSelectedFieldByOneOrTenAndStayInRange)
{
    EnterEditor();
    const int field = 1; // 收件人电话
    Mouse(QEvent::MouseButtonPress, OnField(field), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, OnField(field), Qt::NoButton);
    ASSERT_EQ(Drag()->SelectedField(), field);
    QPoint at = Position(field);
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QPoint by;
    } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, {1, 0}},
        {Qt::Key_Down, Qt::NoModifier, {0, 1}},
        {Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
        {Qt::Key_Up, Qt::ShiftModifier, {0, -10}},
    };
    for (const auto& k : keys) {
        Key(k.key, k.modifiers);
        at += k.by;
        EXPECT_EQ(Position(field), at) << k.key;
        EXPECT_EQ(Shown(field), at);
    }

    // The editor's range ends at 0 and 1000; (0, 0) would unplace the field and is kept off.
    doc()->m_arrOffsets[doc()->m_arrOffsets.size() - 1 - 2 * field] = 3;
    doc()->m_arrOffsets[doc()->m_arrOffsets.size() - 2 - 2 * field] = 995;
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Position(field), QPoint(3, 1000));
    for (int i = 0; i < 2; ++i)
        Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Position(field), QPoint(0, 1000));
    for (int i = 0; i < 101; ++i)
        Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Position(field), QPoint(0, 1));

    // A click beside every text selects nothing; the arrows scroll the view again.
    QPointF beside;
    for (int y = 5; y < View()->viewport()->height() && beside.isNull(); y += 10)
        for (int x = 5; x < View()->viewport()->width() && beside.isNull(); x += 10)
            if (Drag()->FieldAt(View()->ToDrawingUnits(QPointF(x, y))) < 0)
                beside = QPointF(x, y);
    Mouse(QEvent::MouseButtonPress, beside, Qt::LeftButton);
    EXPECT_EQ(Drag()->SelectedField(), -1);
    const QPoint before = Position(field);
    Key(Qt::Key_Right);
    EXPECT_EQ(Position(field), before);
    EXPECT_EQ(testing_support::ReadAll(coordinates), file);
}

TEST_F(CoordinateDrag, DiscardRestoresSaveWritesAndOutsideTheEditorNothingMoves)
{
    const QPointF press = OnField(0);
    // Outside the editor the view moves nothing.
    Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    Mouse(QEvent::MouseMove, press + QPointF(40, 40), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, press + QPointF(40, 40), Qt::NoButton);
    Key(Qt::Key_Right);
    EXPECT_EQ(doc()->m_arrOffsets, stored);
    EXPECT_EQ(Drag()->SelectedField(), -1);

    for (const int command : {Cmd::FormDiscardCoordinates, Cmd::FormSaveCoordinates}) {
        EnterEditor();
        Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
        Mouse(QEvent::MouseMove, press + QPointF(40, 40), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, press + QPointF(40, 40), Qt::NoButton);
        Key(Qt::Key_Right);
        const QPoint moved = Position(0);
        ASSERT_NE(moved, QPoint(stored.last(), stored[stored.size() - 2]));
        EXPECT_EQ(testing_support::ReadAll(coordinates), file);

        ASSERT_TRUE(Commands().execute(command));
        EXPECT_FALSE(Drag()->IsEnabled());
        EXPECT_EQ(Drag()->SelectedField(), -1);
        QVector<qint32> reread(stored.size(), 0);
        ASSERT_TRUE(TemplateLayout::ReadPositions(coordinates, reread));
        if (command == Cmd::FormDiscardCoordinates) {
            EXPECT_EQ(doc()->m_arrOffsets, stored);
            EXPECT_EQ(reread, stored);
        } else {
            EXPECT_EQ(Position(0), moved);
            EXPECT_EQ(reread, doc()->m_arrOffsets);
        }
    }
}

} // namespace
