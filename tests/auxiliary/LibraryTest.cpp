/*
 * Drives the copied auxiliary library through its exports the way the host program does, answering
 * each modal dialog with an Operator and then checking the files those dialogs changed. CallExport
 * loads the copy, calls one export synchronously and unloads it. While the export sits in a modal
 * event loop, the Operator's timer tries its steps in order, each acting on the active modal
 * widget and reporting when it is done. Steps click through queued calls, so each step returns
 * before the next dialog opens. A final Finished() call tells whether every step ran before the
 * export returned.
 */
#include "AuxiliaryFixture.h"
#include "templates/TemplateCatalog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

using namespace aux_test;

namespace {

// Plays the operator while an export runs its modal dialogs: each step waits for its moment
// and acts once. Clicks are queued, so a dialog they open runs outside the driver's timer.
class Operator
{
public:
    using Step = std::function<bool(QWidget* modal)>;
    // Only the front step is tried on a tick, and it is removed once it returns true; a step that
    // returns false is simply tried again 20 ms later.
    explicit Operator(QList<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // After 120000 ms, two minutes, the operator gives up: it marks itself stuck and
            // rejects whatever modal is up on every following tick, so a blocked export returns
            // and Finished reports false instead of the test hanging.
            if (m_clock.elapsed() > 120000) { // a step that never came: get out of every dialog
                m_stuck = true;
                if (modal)
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                return;
            }
            if (!m_steps.isEmpty() && m_steps.front()(modal))
                m_steps.removeFirst();
        });
        m_clock.start();
        // The timer fires only while an event loop runs, which during a synchronous export means
        // inside a modal dialog's own loop.
        m_timer.start(20);
    }
    // Whether every step was taken; a step whose moment came as the export returned is taken now.
    bool Finished()
    {
        // Once stuck, no step is tried; otherwise steps are taken as long as they succeed against
        // the current modal, which after the export returned is usually none.
        while (!m_stuck && !m_steps.isEmpty() && m_steps.front()(QApplication::activeModalWidget()))
            m_steps.removeFirst();
        return m_steps.isEmpty() && !m_stuck;
    }

private:
    QList<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_stuck = false;
};

// Calls one export as Dolvane does: the library loaded by name from the folder, the export
// looked up by name, text handed over as zero-terminated UTF-16, the library unloaded again.
bool CallExport(const QString& folder, const char* name, const QString* text = nullptr)
{
    // The library is loaded from the test's copy of the program folder, so the export works on the
    // copied data next to it.
    QLibrary library(folder + QStringLiteral("/Auxiliary.so"));
    if (!library.load()) {
        // A load failure is recorded as a test failure and returned as false, like an export that
        // cannot be found.
        ADD_FAILURE() << library.errorString().toStdString();
        return false;
    }
    QFunctionPointer function = library.resolve(name);
    if (function && text) {
        // The UTF-16 copy must outlive the call, since the export receives only a pointer to its
        // zero-terminated buffer.
        const std::u16string argument = text->toStdU16String();
        reinterpret_cast<void (*)(const char16_t*)>(function)(argument.c_str());
    } else if (function) {
        function();
    }
    library.unload();
    // The result tells only whether the export was found; the library is already unloaded by now.
    return function != nullptr;
}

// Lets callers pass a temporary string by forwarding its address.
bool CallExport(const QString& folder, const char* name, const QString& text)
{
    return CallExport(folder, name, &text);
}

void Click(QWidget* dialog, const char* id)
{
    // The button is looked up by object name, given as the id strings the tests use.
    QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(QLatin1String(id)), "click",
                              Qt::QueuedConnection);
}

// Types the path into the file dialog and accepts it, again on every tick until the dialog has
// gone: while the dialog is still reading its folder it may clear what was typed.
Operator::Step ChooseFile(const QString& path, QString* suggested = nullptr)
{
    // The lambda's call operator is const, so the seen flag lives behind a shared pointer, and
    // every copy of the step shares it.
    auto seen = std::make_shared<bool>(false);
    return [path, suggested, seen](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        if (!files)
            return *seen;
        // The suggestion is taken once, before anything is typed: the first preselected file name
        // and the name filters, e.g. "示例金桥速递模板包.wbp|快递模板包 (*.wbp)" in the export test.
        if (suggested && !*seen)
            *suggested = QFileInfo(files->selectedFiles().value(0)).fileName() + '|' +
                         files->nameFilters().join(';');
        *seen = true;
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        // Returning false keeps the step in front, so it retypes and re-accepts on each tick until
        // the dialog is gone.
        return false;
    };
}

// A copy of the sample program folder with the staged library beside its data.
struct LibraryTest : ::testing::Test
{
    // Each test gets a fresh copy of the sample folder; SetUp adds the library to it because
    // CallExport loads it from there.
    testing_support::SampleFolder folder;
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(DOLVANE_PROGRAM_DIR "/Auxiliary.so"),
                                folder.file("Auxiliary.so")));
    }
};

TEST_F(LibraryTest, BatchOffsetAndDisplayManagerRunFromTheLoadedLibrary)
{
    const QString name = QStringLiteral("示例顺达快递");
    testing_support::WriteAll(
        folder.file("Coordinate/SampleShunda.xml"),
        "<R><Move X=\"100\" Y=\"200\"/><Move X=\"0\" Y=\"50\"/><Move X=\"0\" Y=\"0\"/></R>");
    QString shown;
    // Waits for the dialog with field 12002, records its title and the name shown in 12001, enters
    // 10 and -5 and confirms with 12004.
    Operator offset({[&](QWidget* modal) {
        if (!modal || !modal->findChild<QLineEdit*>(QStringLiteral("12002")))
            return false;
        shown = modal->windowTitle() + '|' +
                modal->findChild<QLineEdit*>(QStringLiteral("12001"))->text();
        modal->findChild<QLineEdit*>(QStringLiteral("12002"))->setText(QStringLiteral("10"));
        modal->findChild<QLineEdit*>(QStringLiteral("12003"))->setText(QStringLiteral("-5"));
        Click(modal, "12004");
        return true;
    }});
    ASSERT_TRUE(CallExport(folder.path(), "ShowCoordinateDlg", name));
    EXPECT_TRUE(offset.Finished());
    EXPECT_EQ(shown, QStringLiteral("偏移坐标批量修改|") + name);
    // Nonzero coordinates move by the entered shift, 100 to 110, 200 to 195 and 50 to 45, while a
    // coordinate of 0 stays 0.
    EXPECT_EQ(testing_support::ReadAll(folder.file("Coordinate/SampleShunda.xml")),
              "<R><Move X=\"110\" Y=\"195\"/><Move X=\"0\" Y=\"45\"/><Move X=\"0\" Y=\"0\"/></R>");

    Operator manager({[&](QWidget* modal) {
                          auto* list =
                              modal ? modal->findChild<QTableWidget*>(QStringLiteral("12013"))
                                    : nullptr;
                          if (!list)
                              return false;
                          // After row 8 is checked and confirmed, the final expectation finds that
                          // entry in the Other group.
                          list->item(8, 0)->setCheckState(Qt::Checked); // the hidden 示例海鸥速递
                          Click(modal, "12012");
                          return true;
                      },
                      [&](QWidget* modal) {
                          // Then the button named "2" is clicked on the next active modal.
                          Click(modal, "2");
                          return true;
                      }});
    ASSERT_TRUE(CallExport(folder.path(), "ShowFileListViewDlg"));
    EXPECT_TRUE(manager.Finished());
    EXPECT_TRUE(TemplateCatalog::ListGroup(folder.path(), QStringLiteral("Other"))
                    .contains(QStringLiteral("示例海鸥速递")));
}

TEST_F(LibraryTest, ExportThenImportThroughTheLibrary)
{
    REQUIRE_ARCHIVER();
    // The snapshot lets the unknown-name call show it changed nothing; no Operator runs yet, so
    // that call can only return if it opens no modal dialog.
    const auto before = Snapshot(folder.path());
    // A name that is not in the catalog does nothing and shows nothing.
    ASSERT_TRUE(CallExport(folder.path(), "ExportTemplates", QStringLiteral("没有这个模板")));
    EXPECT_EQ(Snapshot(folder.path()), before);

    QTemporaryDir outside;
    const QString package = outside.path() + QStringLiteral("/示例金桥速递模板包.wbp");
    QString suggested;
    // The package path lies outside the program folder; the step also records what the save dialog
    // suggested.
    Operator exporter({ChooseFile(package, &suggested)});
    ASSERT_TRUE(CallExport(folder.path(), "ExportTemplates", QStringLiteral("示例金桥速递")));
    EXPECT_TRUE(exporter.Finished());
    ASSERT_TRUE(QFileInfo::exists(package));
    EXPECT_EQ(suggested, QStringLiteral("示例金桥速递模板包.wbp|快递模板包 (*.wbp)"));

    // Into a second program folder that holds only the library and an empty catalog.
    CoreFolder second;
    second.write("ExpressCompany.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<E>\r\n</E>\r\n");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DOLVANE_PROGRAM_DIR "/Auxiliary.so"),
                            second.file("Auxiliary.so")));
    // QPointer becomes null if the wizard is destroyed, so the start steps stop matching instead
    // of touching a deleted widget.
    QPointer<QWidget> wizard;
    QStringList lines, questions;
    // Builds a step that clicks the wizard's 12010 button once it is enabled, shows the expected
    // caption and field 12007 is filled; the caption tells one wizard stage from the next.
    auto startReads = [&](const QString& text) {
        return [&, text](QWidget* modal) {
            auto* start = wizard && modal == wizard
                              ? wizard->findChild<QPushButton*>(QStringLiteral("12010"))
                              : nullptr;
            if (!start || !start->isEnabled() || start->text() != text ||
                wizard->findChild<QLineEdit*>(QStringLiteral("12007"))->text().isEmpty())
                return false;
            Click(wizard, "12010");
            return true;
        };
    };
    Operator importer(
        {[&](QWidget* modal) {
             // The first modal with a 12008 button is kept as the wizard for later steps; clicking
             // 12008 opens the file dialog that ChooseFile answers.
             if (!modal || !modal->findChild<QPushButton*>(QStringLiteral("12008")))
                 return false;
             wizard = modal;
             Click(modal, "12008");
             return true;
         },
         ChooseFile(package), startReads(QStringLiteral("开始")),
         [&](QWidget* modal) {
             // The confirmation box is recorded as title|text and answered Yes; exactly one such
             // question is expected.
             auto* box = qobject_cast<QMessageBox*>(modal);
             if (!box)
                 return false;
             questions << box->windowTitle() + '|' + box->text();
             QMetaObject::invokeMethod(box->button(QMessageBox::Yes), "click",
                                       Qt::QueuedConnection);
             return true;
         },
         startReads(QStringLiteral("下一步 (1/2)")), startReads(QStringLiteral("下一步 (2/2)")),
         [&](QWidget*) {
             // This step ignores the active modal and reads the wizard's log list until its last
             // line reports success; it relies on the first step having set wizard.
             auto* list = wizard->findChild<QListWidget*>(QStringLiteral("12009"));
             if (!list->count() ||
                 !list->item(list->count() - 1)->text().contains(QStringLiteral("已成功")))
                 return false;
             for (int i = 0; i < list->count(); ++i)
                 lines << list->item(i)->text().mid(9);
             Click(wizard, "2");
             return true;
         }});
    ASSERT_TRUE(CallExport(second.path(), "ShowDecompress"));
    EXPECT_TRUE(importer.Finished()) << lines.join('\n').toStdString();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral("提示|请确认是否准备添加\"示例金桥速递\"快递模板?")});
    EXPECT_EQ(lines, QStringList({"已选择一个快递模板,请点开始继续下一步.",
                                  "开始分析快递模板文件属性,请稍后...",
                                  "开始生成模板所需文件,请稍后...", "正在执行清理工作,请稍后...",
                                  "已成功添加快递模板[示例金桥速递],请继续操作."}));
    for (const QString& file : {QStringLiteral("ViewData/SampleJinqiao.png"),
                                QStringLiteral("Coordinate/SampleJinqiao.xml"),
                                QStringLiteral("Element/SampleJinqiao.xml")})
        EXPECT_EQ(second.read(file), testing_support::ReadAll(folder.file(file)))
            << file.toStdString();
    EXPECT_EQ(TemplateCatalog::ListGroup(second.path(), QStringLiteral("Other")),
              QStringList{"示例金桥速递"});
    EXPECT_TRUE(TempFilesLeft(second.path()).isEmpty());
}

TEST(RenovoTest, CleaningCanBeCalledAndTouchesNothing)
{
    // The cleaning export runs against the real program directory; the snapshot taken before and
    // compared after unloading shows three calls leave it unchanged.
    const auto before = Snapshot(QStringLiteral(DOLVANE_PROGRAM_DIR));
    QLibrary renovo(QStringLiteral(DOLVANE_PROGRAM_DIR "/Renovo.so"));
    ASSERT_TRUE(renovo.load()) << renovo.errorString().toStdString();
    auto cleaning = reinterpret_cast<void (*)()>(renovo.resolve("Cleaning"));
    ASSERT_NE(cleaning, nullptr);
    for (int i = 0; i < 3; ++i)
        cleaning();
    // RenovoVersion is a data symbol: the resolved address is the zero-terminated UTF-8 record
    // itself, not a function.
    const auto* version = reinterpret_cast<const char*>(renovo.resolve("RenovoVersion"));
    ASSERT_NE(version, nullptr);
    const QString record = QString::fromUtf8(version);
    EXPECT_TRUE(record.contains(QStringLiteral("FileVersion=1.0.0.1")));
    EXPECT_TRUE(record.contains(QStringLiteral("OriginalFilename=Renovo.so")));
    EXPECT_TRUE(record.contains(QStringLiteral("升级程序扩展组件")));
    renovo.unload();
    EXPECT_EQ(Snapshot(QStringLiteral(DOLVANE_PROGRAM_DIR)), before);
}

} // namespace
