/*
 * Builds the message bar: a fixed light-yellow palette, a 16-pixel information icon, a plain-text
 * label and a text-only tool button bound to the registry's update-check action, followed by a
 * stretch. SetText keeps the full text and shows a shortened one-line copy of it.
 */
#include "shell/CaptionBar.h"

#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

CCaptionBar::CCaptionBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CaptionBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The message bar keeps the tooltip colours in every look.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 251, 215));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Button, QColor(250, 246, 222));
    pal.setColor(QPalette::ButtonText, Qt::black);
    // Disabled button text turns grey, so the check button still looks unavailable while its
    // command is disabled.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    setPalette(pal);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(8);

    m_pImage = new QLabel(this);
    // Uses the theme's information icon when the theme has one, otherwise the style's standard
    // icon.
    const QIcon info = QIcon::fromTheme(QStringLiteral("dialog-information"),
                                        style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_pImage->setPixmap(info.pixmap(16, 16));
    m_pImage->setToolTip(QStringLiteral("更新信息"));
    m_pImage->setStatusTip(QStringLiteral("自动检测当前版本是否为最新,并进行提示以保证程序稳定."));
    layout->addWidget(m_pImage);

    m_pText = new QLabel(this);
    m_pText->setTextFormat(Qt::PlainText);
    // A long text is cut off rather than widening the window.
    m_pText->setMinimumWidth(1);
    layout->addWidget(m_pText);

    m_pButton = new QToolButton(this);
    // The action is the registry's shared one, so the text set here also shows wherever the same
    // command appears.
    QAction* check = Commands().action(Cmd::UpdateCheck);
    check->setText(QStringLiteral("检测..."));
    // A tool button shows the icon text, which would drop the dots.
    check->setIconText(QStringLiteral("检测..."));
    check->setToolTip(QStringLiteral("检测当前程序是否为最新版本新检测"));
    m_pButton->setDefaultAction(check);
    m_pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_pButton);
    layout->addStretch(1);

    SetText(QStringLiteral("建议您每过一段时间检测一下程序是否需要更新，已保证程序处于最佳状态。"));
}

void CCaptionBar::SetText(const QString& text)
{
    m_strText = text;
    constexpr qsizetype kShown = 200;
    // simplified() folds line breaks and runs of whitespace into single spaces. Beyond 200
    // characters the rest becomes an ellipsis, so a 250-character line shows its first 200 plus
    // "…".
    QString line = text.simplified();
    if (line.size() > kShown)
        line = line.left(kShown) + QStringLiteral("…");
    m_pText->setText(line);
    // A tooltip appears only when the shown line differs from the stored text, and it is capped at
    // 4096 characters.
    m_pText->setToolTip(line == text ? QString() : text.left(4096));
}

QString CCaptionBar::Text() const
{
    return m_strText;
}
