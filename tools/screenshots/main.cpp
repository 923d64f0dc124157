// Draws the screenshots of the user guide: the workstation on a copy of the sample data, taken
// through a template, a pasted order, the history, the smart mode and the maintenance dialogs.
// Run by scripts/screenshots.

#include "panes/FileView.h"
#include "panes/OutputWnd.h"
#include "panes/ViewTree.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/DolvaneApp.h"
#include "shell/MainFrame.h"
#include "shell/ProgramFolder.h"
#include "shell/PromptService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLibrary>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItem>
#include <cstdio>

namespace {

void Settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool Shoot(QWidget* window, const QString& file)
{
    Settle();
    const QImage image = window->grab().toImage();
    // Highest compression: the images live in the repository.
    if (!image.save(file, "PNG", 0)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qUtf8Printable(file));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(file));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // the operator's own settings stay untouched
    QApplication qapp(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots SAMPLE-FOLDER OUT-DIR\n");
        return 2;
    }
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings(QStringLiteral("Quillmere"), QStringLiteral("Dolvane")).clear();
    CPromptService::setScripted(true);
    CFileDialogService::setScripted(true);

    QTemporaryDir data;
    if (!SeedDataFolder(QString::fromLocal8Bit(argv[1]), data.path())) {
        std::fprintf(stderr, "screenshots: cannot copy the sample data\n");
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    CDolvaneApp::InitApplication();
    CDolvaneApp app(data.path());
    if (!app.InitInstance({}))
        return 1;
    CMainFrame* frame = app.mainFrame();
    frame->resize(1270, 760);
    bool ok = true;

    // A template opened from the catalog.
    const auto items = frame->fileView()->tree()->findItems(QStringLiteral("示例顺达快递"),
                                                            Qt::MatchExactly | Qt::MatchRecursive);
    if (items.isEmpty())
        return 1;
    frame->fileView()->tree()->setCurrentItem(items.first());
    frame->fileView()->OnTreeDoubleClick();
    ok = Shoot(frame, out + "/template.png") && ok;

    // A buyer's address pasted from a shop order, analysed and shown over the form.
    QApplication::clipboard()->setText(QStringLiteral(
        "收货信息：收货地址：王小明 ，13912345678 ，057188886666 ，浙江省 杭州市 西湖区 "
        "文三路90号东部软件园3号楼 ，310012"));
    Commands().execute(Cmd::AnalyseClipboard);
    Commands().execute(Cmd::ShowData);
    ok = Shoot(frame, out + "/order.png") && ok;

    // The print preview shows only the text, where it lands on the pre-printed form.
    QTimer::singleShot(1500, [&ok, out] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            preview->resize(1000, 720);
            ok = Shoot(preview, out + "/preview.png") && ok;
            preview->close();
        }
    });
    // Any printer will do for the preview (the script starts a PDF queue).
    if (frame->m_strPrinter.isEmpty())
        frame->m_strPrinter = QPrinterInfo::availablePrinterNames().value(0);
    CPromptService::setScripted(false); // the preview opens only for an operator
    if (!Commands().execute(Cmd::FilePrintPreview))
        std::fprintf(stderr, "screenshots: no print preview\n");
    CPromptService::setScripted(true);

    // Saved, then found again in the history lists (with the batch-print tab).
    Commands().execute(Cmd::FileSave);
    Commands().execute(Cmd::History);
    frame->outputWnd()->tabs()->setCurrentWidget(frame->outputWnd()->unprintedList());
    ok = Shoot(frame, out + "/history.png") && ok;

    // The smart mode reads an order copied in today's labelled form.
    frame->fileView()->OnTreeDoubleClick(); // a fresh waybill of the same template
    frame->outputWnd()->tabs()->setCurrentIndex(0);
    Commands().execute(Cmd::PatternSmart);
    QApplication::clipboard()->setText(
        QStringLiteral("收货人：李华\n手机号码：138****"
                       "0000\n所在地区：浙江杭州西湖区\n详细地址：文三路90号3号楼"));
    Commands().execute(Cmd::AnalyseClipboard);
    Commands().execute(Cmd::ShowData);
    ok = Shoot(frame, out + "/smart.png") && ok;

    // The template maintenance dialogs of the Auxiliary library beside the program: the
    // package import wizard and the display manager, each shot and closed unused.
    QLibrary auxiliary(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Auxiliary.so"));
    const struct
    {
        const char* symbol;
        const char* file;
    } dialogs[] = {{"ShowDecompress", "/import.png"}, {"ShowFileListViewDlg", "/display.png"}};
    for (const auto& dialog : dialogs) {
        auto show = reinterpret_cast<void (*)()>(auxiliary.resolve(dialog.symbol));
        if (!show) {
            std::fprintf(stderr, "screenshots: no %s in Auxiliary.so\n", dialog.symbol);
            ok = false;
            continue;
        }
        QTimer::singleShot(800, [&ok, out, file = QString::fromLatin1(dialog.file)] {
            if (QWidget* shown = QApplication::activeModalWidget()) {
                ok = Shoot(shown, out + file) && ok;
                shown->close();
            }
        });
        show();
    }

    frame->close();
    return ok ? 0 : 1;
}
