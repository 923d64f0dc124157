/*
 * Builds a fixed-size about dialog with the program icon on the left across three rows and, beside
 * it, the name and version, the build time and the edition. One OK button accepts the dialog. The
 * build time comes from the compiler's __DATE__ and __TIME__ macros, reformatted by BuildTime.
 */
#include "shell/AboutDlg.h"

#include "shell/ProgramIcon.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The compiler's "Dec  5 2026" and "14:03:09" as a Chinese reader writes a date and time.
QString BuildTime()
{
    // __DATE__ pads a one-digit day with a second space, so simplified() collapses it to fit "MMM
    // d yyyy"; the C locale supplies the English month abbreviations the macro uses.
    const QDate date = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(),
                                           QStringLiteral("MMM d yyyy"));
    const QString time = QStringLiteral(__TIME__);
    // If parsing fails, the raw compiler strings are shown unchanged.
    if (!date.isValid())
        return QStringLiteral(__DATE__ " ") + time;
    return QStringLiteral("%1年%2月%3日 %4")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 Dolvane"));
    setWindowIcon(ProgramIcon());

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    grid->addWidget(icon, 0, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dolvane，1.3 版"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("构建时间：%1").arg(BuildTime()), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("标准版"), this), 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
