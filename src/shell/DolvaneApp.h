#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CMainFrame;

// The application: sets the program up, creates the one document with its frame and view,
// carries out the command line and handles the application commands (about, new, open,
// print setup). The QApplication itself is made by main().
class CDolvaneApp : public QObject
{
    Q_OBJECT
public:
    explicit CDolvaneApp(const QString& programFolder, QObject* parent = nullptr);
    ~CDolvaneApp() override;

    // What the command line asks for.
    struct CommandLine
    {
        enum class Action { New, Open, Print, PrintTo };
        Action action = Action::New;
        QString file;
        QString printer;
    };
    static CommandLine ParseCommandLine(const QStringList& arguments);

    // Names, settings store, fonts and icons of the QApplication; before any window exists.
    static void InitApplication();

    // Creates the main window and carries out the command line (arguments without the
    // program name). False when start-up ends the process; exitCode() then says how.
    bool InitInstance(const QStringList& arguments, bool showWindow = true);
    int exitCode() const { return m_nExitCode; }

    CMainFrame* mainFrame() const { return m_pFrame.get(); }
    QString programFolder() const { return m_strProgramFolder; }

    // Loads a waybill file into the one document; on success it enters the recent-file list.
    bool OpenDocumentFile(const QString& path);

    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();

private:
    void RegisterCommands();
    void UpdateRecentFiles();
    // Prints a waybill file without showing the window; an error text, empty on success.
    QString PrintFile(const QString& path, const QString& printer);

    QString m_strProgramFolder;
    std::unique_ptr<CMainFrame> m_pFrame;
    int m_nExitCode = 0;
};
