#pragma once

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class CApplicationPrinter;
class CDolvaneDoc;
class CDolvaneView;
class CFileView;
class CClassView;
class CPropertiesWnd;
class COutputWnd;
class CRibbonBar;
class CCaptionBar;
class QDockWidget;
class QLabel;
class QTimer;

// The one top-level window: ribbon, status bar, caption bar, the four panes and the view.
// It also keeps the program-wide state that several panes read.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(const QString& programFolder, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The main window of the running program (the last one created), or null.
    static CMainFrame* instance();

    QString programFolder() const { return m_strProgramFolder; }
    CDolvaneDoc* document() const { return m_pDoc; }
    CDolvaneView* view() const { return m_pView; }
    // The application's current printer settings, shared by every way of printing.
    CApplicationPrinter* applicationPrinter() const { return m_pPrinter.get(); }
    CFileView* fileView() const { return m_pFileView; }
    CClassView* classView() const { return m_pClassView; }
    CPropertiesWnd* propertiesWnd() const { return m_pPropertiesWnd; }
    COutputWnd* outputWnd() const { return m_pOutputWnd; }

    // Ribbon edits and combo boxes by command identifier, among the visible elements
    // (a hidden context tab's are not found). False when missing or of another kind.
    bool GetRibbonText(int id, QString* text) const;
    bool SetRibbonText(int id, const QString& text);
    // The colour of the font colour button (32821).
    bool GetRibbonColour(int id, QColor* colour) const;
    // Shows or hides a context category of the ribbon (1: batch printing).
    void ShowContextCategory(int contextId, bool show);

    // Status bar panes: 120 the clock, 121 the cursor position.
    void SetPaneText(int id, const QString& text);
    QString PaneText(int id) const;

    CRibbonBar* ribbon() const { return m_pRibbon; }
    // The message bar under the ribbon (update information).
    CCaptionBar* captionBar() const { return m_pCaptionBar; }
    // The dock that holds a pane (CFileView, CClassView, COutputWnd, CPropertiesWnd).
    QDockWidget* paneDock(int commandId) const;

    // The window title: the document's name ("无标题" when empty) and the program's title.
    void SetDocumentTitle(const QString& documentName);

    // How a waybill file is opened as the current waybill: the application's open-document
    // operation once the application has set it, the document's own open until then.
    void SetOpenDocument(std::function<bool(const QString& path)> open);
    bool OpenDocumentFile(const QString& path);
    // Opens a waybill file and prints it with the direct-print command (57608), as history and
    // batch printing do. Empty when the job was accepted, else why it was not printed;
    // `printerFault`: the printer cannot take jobs, so any further waybill would fail too.
    QString PrintWaybillDirect(const QString& path, bool* printerFault = nullptr);

    // 32801: fills both history lists and opens the batch-print tab with its template list.
    void OnHistory();
    // 32839: the batch over the filter of the batch-print tab, with its progress.
    void OnBatchPrint();

    // Set by the view while its print preview replaces it: the pane switches are disabled.
    void SetPrintPreview(bool shown);
    bool IsPrintPreview() const { return m_bPrintPreview; }

    // Looks 210 to 218: applies the look and stores it as "ApplicationLook".
    void OnApplicationLook(int lookCommand);
    int m_nLookCommand = 215;

    // Timer 1: the status bar clock.
    void OnClockTimer();

    // Window and dock layout in the per-user settings store.
    void SaveLayout();
    bool RestoreLayout();

    int m_bTemplateOpen = 0;
    QString m_strAnalysisText;
    int m_nPatternMenu = 0;
    int m_nSuffix = 0;
    QString m_strPrinter;

    // The font colour button's palette: theme colours, their tints and shades, standard colours.
    QList<QColor> m_lstMainColors;
    QList<QColor> m_lstAdditionalColors;
    QList<QColor> m_lstStandardColors;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRibbon();
    void RegisterCommands();
    void CreateStatusBar();
    void CreateDockingWindows();
    void ApplyDefaultLayout();
    void TogglePane(int commandId);
    void ActivateNextPane(bool previous);
    void WriteSetup(const QString& name, const QString& value);
    void OnShowData();
    void OnPrinterChosen();
    void RegisterHistoryCommands();
    void OpenBatchTab();

    CRibbonBar* m_pRibbon = nullptr;
    CCaptionBar* m_pCaptionBar = nullptr;
    QLabel* m_pClockPane = nullptr;
    QLabel* m_pCoordinatePane = nullptr;
    QTimer* m_pClock = nullptr;
    QTimer* m_pIdle = nullptr;
    QDockWidget* m_pFileDock = nullptr;
    QDockWidget* m_pClassDock = nullptr;
    QDockWidget* m_pOutputDock = nullptr;
    QDockWidget* m_pPropertiesDock = nullptr;
    std::function<bool(const QString&)> m_fnOpenDocument;
    bool m_bPrintPreview = false;
    bool m_bRaiseCatalog = false;
    QString m_strProgramFolder;
    std::unique_ptr<CApplicationPrinter> m_pPrinter;
    CDolvaneDoc* m_pDoc = nullptr;
    CDolvaneView* m_pView = nullptr;
    CFileView* m_pFileView = nullptr;
    CClassView* m_pClassView = nullptr;
    CPropertiesWnd* m_pPropertiesWnd = nullptr;
    COutputWnd* m_pOutputWnd = nullptr;
};
