/*
 * Tests for the output pane: the welcome text and three tabs it starts with, how AddMessage sends
 * text to a list by its target number, and the message list's context menu. Target 1 adds a
 * time-stamped line to the message list and brings tab 0 forward, 2 and 3 add the text unchanged
 * to the printed and unprinted lists, and other targets are dropped. Each test gets a newly built
 * window from the fixture.
 */
#include "panes/OutputWnd.h"

#include "shell/CommandIds.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Collects the item texts in row order, so a whole list can be compared in one EXPECT_EQ.
QStringList Lines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Finds the action whose data() holds the command id; returns nullptr when there is none, which
// callers assert against before triggering.
QAction* MenuAction(QMenu* menu, int id)
{
    for (QAction* a : menu->actions()) {
        if (a->data().toInt() == id)
            return a;
    }
    return nullptr;
}

} // namespace

class OutputWndTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each TEST_F, so every test starts from the four welcome lines
    // and empty history lists.
    COutputWnd wnd;
};

TEST_F(OutputWndTest, StartsWithTheWelcomeTextAndEmptyHistoryLists)
{
    const QStringList welcome = Lines(wnd.messageList());
    // ASSERT rather than EXPECT, because the checks below index up to welcome[3].
    ASSERT_EQ(welcome.size(), 4);
    EXPECT_EQ(welcome[0], QStringLiteral("欢迎使用Quillmere快递单打印程序"));
    EXPECT_TRUE(welcome[2].startsWith(QStringLiteral("更多详细信息请访问 ")));
    EXPECT_TRUE(welcome[3].startsWith(QStringLiteral("技术与投诉QQ:")));
    EXPECT_EQ(wnd.printedList()->count(), 0);
    EXPECT_EQ(wnd.unprintedList()->count(), 0);
    EXPECT_EQ(wnd.tabs()->tabText(0), QStringLiteral("消息窗"));
    EXPECT_EQ(wnd.tabs()->tabText(1), QStringLiteral("已打印"));
    EXPECT_EQ(wnd.tabs()->tabText(2), QStringLiteral("未打印"));
}

TEST_F(OutputWndTest, AddMessageWritesToItsTarget)
{
    wnd.tabs()->setCurrentIndex(2);
    const QTime before = QTime::currentTime();
    wnd.AddMessage(QStringLiteral("保存成功"), 1);
    const QString line = Lines(wnd.messageList()).last();
    // Anchored on both ends: a HH:mm:ss stamp, one space and then the text, with nothing else on
    // the line.
    const QRegularExpression stamped(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d) 保存成功$"));
    const auto match = stamped.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    // qAbs because secsTo can come out negative; two seconds of slack covers a second boundary
    // passing between reading the clock and stamping the line.
    EXPECT_LE(qAbs(QTime::fromString(match.captured(1), QStringLiteral("HH:mm:ss")).secsTo(before)),
              2);
    // Target 1 brings the message tab (index 0) forward even though tab 2 was active.
    EXPECT_EQ(wnd.tabs()->currentIndex(), 0);

    // The history lines go in unchanged and leave the active tab alone.
    wnd.tabs()->setCurrentIndex(1);
    wnd.AddMessage(QStringLiteral("2024-05-01 顺丰 张三"), 2);
    wnd.AddMessage(QStringLiteral("2024-05-02 圆通 李四"), 3);
    wnd.AddMessage(QStringLiteral("2024-05-03 中通 王五"), 3);
    EXPECT_EQ(Lines(wnd.printedList()), QStringList{QStringLiteral("2024-05-01 顺丰 张三")});
    EXPECT_EQ(Lines(wnd.unprintedList()), (QStringList{QStringLiteral("2024-05-02 圆通 李四"),
                                                       QStringLiteral("2024-05-03 中通 王五")}));
    EXPECT_EQ(wnd.tabs()->currentIndex(), 1);

    // Out-of-range targets: the counts stay at 5 (four welcome lines plus the stamped one), 1 and
    // 2 after each one.
    for (int target : {0, 4, -1}) {
        wnd.AddMessage(QStringLiteral("无效"), target);
        EXPECT_EQ(wnd.messageList()->count(), 5);
        EXPECT_EQ(wnd.printedList()->count(), 1);
        EXPECT_EQ(wnd.unprintedList()->count(), 2);
    }
}

TEST_F(OutputWndTest, MessageMenuClearsTheSelectedLineOrEverything)
{
    std::unique_ptr<QMenu> menu(wnd.messageList()->CreateContextMenu(nullptr));
    ASSERT_NE(menu, nullptr);
    QAction* clear = MenuAction(menu.get(), Cmd::EditClear);
    QAction* clearAll = MenuAction(menu.get(), Cmd::OutputClearAll);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(clearAll, nullptr);
    EXPECT_EQ(clear->text(), QStringLiteral("清除(&D)"));
    EXPECT_EQ(clearAll->text(), QStringLiteral("清空(&A)"));

    // Nothing selected: nothing goes.
    wnd.messageList()->setCurrentRow(-1);
    // With no current row, clear removes nothing.
    clear->trigger();
    EXPECT_EQ(wnd.messageList()->count(), 4);

    // Row 1 is the second welcome line; the check below finds it gone by a fragment of its text.
    wnd.messageList()->setCurrentRow(1);
    clear->trigger();
    EXPECT_EQ(wnd.messageList()->count(), 3);
    EXPECT_FALSE(Lines(wnd.messageList()).join('\n').contains(QStringLiteral("如遇到问题")));

    // Clear all empties only the message list, so the line just added to the unprinted list stays
    // and its count is 1.
    wnd.AddMessage(QStringLiteral("x"), 3);
    clearAll->trigger();
    EXPECT_EQ(wnd.messageList()->count(), 0);
    EXPECT_EQ(wnd.unprintedList()->count(), 1);
}
