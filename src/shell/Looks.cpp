#include "shell/Looks.h"

#include "shell/CommandIds.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct LookColours
{
    QColor window;    // frame, bars and pane captions
    QColor button;    // buttons and tabs
    QColor text;      // text on window and buttons
    QColor highlight; // selection
    QColor highlightedText;
    QColor base = QColor(255, 255, 255);
    QColor alternateBase = QColor(245, 245, 245);
    QColor toolTip = QColor(255, 255, 225);
};

LookColours Colours(int look)
{
    switch (look) {
    case Cmd::LookWin2000:
        return {QColor(212, 208, 200), QColor(212, 208, 200), Qt::black, QColor(10, 36, 106),
                Qt::white};
    case Cmd::LookOfficeXP:
        return {QColor(236, 233, 216), QColor(246, 244, 236), Qt::black, QColor(182, 189, 210),
                Qt::black};
    case Cmd::LookWinXP:
        return {QColor(236, 233, 216), QColor(244, 243, 238), Qt::black, QColor(49, 106, 197),
                Qt::white};
    case Cmd::LookOffice2003:
        return {QColor(195, 218, 249),
                QColor(221, 236, 254),
                Qt::black,
                QColor(255, 238, 194),
                Qt::black,
                Qt::white,
                QColor(232, 241, 253)};
    case Cmd::LookVS2005:
        return {QColor(238, 237, 229), QColor(245, 244, 239), Qt::black, QColor(49, 105, 198),
                Qt::white};
    case Cmd::LookOffice2007Black:
        return {QColor(83, 83, 83),
                QColor(110, 110, 110),
                QColor(240, 240, 240),
                QColor(255, 213, 77),
                Qt::black,
                Qt::white,
                QColor(235, 235, 235)};
    case Cmd::LookOffice2007Silver:
        return {QColor(221, 226, 233),
                QColor(238, 241, 245),
                QColor(40, 40, 40),
                QColor(160, 180, 205),
                Qt::black,
                Qt::white,
                QColor(241, 243, 246)};
    case Cmd::LookOffice2007Aqua:
        return {QColor(202, 222, 226),
                QColor(225, 238, 240),
                QColor(23, 50, 60),
                QColor(95, 158, 170),
                Qt::white,
                Qt::white,
                QColor(236, 245, 246)};
    case Cmd::LookOffice2007Blue:
    default:
        return {QColor(213, 228, 242),
                QColor(227, 239, 255),
                QColor(21, 66, 139),
                QColor(255, 213, 77),
                Qt::black,
                Qt::white,
                QColor(237, 244, 252)};
    }
}

} // namespace

QPalette Looks::Palette(int lookCommand)
{
    const LookColours c = Colours(lookCommand);
    QPalette p(c.button, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::ButtonText, c.text);
    // Editors and lists stay black on white whatever the frame's colour.
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::ToolTipBase, c.toolTip);
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    p.setColor(QPalette::Link, QColor(0, 102, 204));
    const QColor grey(150, 150, 150);
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               c.text.lightness() > 128 ? QColor(160, 160, 160) : grey);
    p.setColor(QPalette::Disabled, QPalette::ButtonText,
               c.text.lightness() > 128 ? QColor(160, 160, 160) : grey);
    p.setColor(QPalette::Disabled, QPalette::Text, grey);
    return p;
}

void Looks::Apply(int lookCommand)
{
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette palette = Palette(lookCommand);
    QApplication::setPalette(palette);
    // Lists and trees stay black on white, but their expand arrows and headers take the
    // frame's text and button colours: a light text (the dark look) would vanish on white.
    QPalette lists = palette;
    if (palette.color(QPalette::WindowText).lightness() > 128) {
        lists.setColor(QPalette::WindowText, Qt::black);
        lists.setColor(QPalette::ButtonText, Qt::black);
        lists.setColor(QPalette::Button, palette.color(QPalette::AlternateBase));
    }
    QApplication::setPalette(lists, "QAbstractItemView");
}
