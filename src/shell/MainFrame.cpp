#include "shell/MainFrame.h"

#include "document/ApplicationPrinter.h"
#include "document/CoordinateDrag.h"
#include "document/DolvaneDoc.h"
#include "document/DolvaneView.h"
#include "panes/ClassView.h"
#include "panes/FileView.h"
#include "panes/HistoryLists.h"
#include "panes/OutputWnd.h"
#include "panes/PropertiesWnd.h"
#include "shell/CalibrationCommands.h"
#include "shell/CaptionBar.h"
#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/Looks.h"
#include "shell/ProgramIcon.h"
#include "shell/UpdateCheckCommands.h"
#include "shell/WbxConfig.h"
#include "shell/ribbon/RibbonBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

CMainFrame* g_pFrame = nullptr;

const QString kProgramTitle = QStringLiteral("Quillmere快递单打印");

QSettings Store()
{
    return QSettings(QStringLiteral("Quillmere"), QStringLiteral("Dolvane"));
}

// Bumped when the set of docks changes, so an old saved layout is not applied to new docks.
constexpr int kLayoutVersion = 1;

} // namespace

CMainFrame::CMainFrame(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), m_strProgramFolder(programFolder)
{
    // Panes look the frame up while they are created.
    g_pFrame = this;
    m_nLookCommand = Store().value(QStringLiteral("ApplicationLook"), Looks::kDefault).toInt();

    setWindowIcon(ProgramIcon());
    SetDocumentTitle({});
    setAcceptDrops(false);

    m_pDoc = new CDolvaneDoc(programFolder, this);
    m_pPrinter = std::make_unique<CApplicationPrinter>();
    m_pView = new CDolvaneView(m_pDoc, m_pPrinter.get(), this);
    setCentralWidget(m_pView);
    new CCalibrationCommands(this, m_pDoc, m_pPrinter.get());

    RegisterCommands();
    Looks::Apply(m_nLookCommand);

    // The ribbon replaces the menu bar; the caption bar sits right under it.
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    m_pRibbon = new CRibbonBar(top);
    topLayout->addWidget(m_pRibbon);
    setMenuWidget(top);
    BuildRibbon();

    CreateStatusBar();
    m_pCaptionBar = new CCaptionBar(top);
    topLayout->addWidget(m_pCaptionBar);

    CreateDockingWindows();
    // Update check, upgrade, technical support and the tools menu.
    new CUpdateCheckCommands(this);
    ApplyDefaultLayout();
    RestoreLayout();

    // Every command's shortcut works anywhere in the window, also over the keys that text
    // boxes take for themselves (Ctrl+E in a line edit moves to the end of the line).
    addActions(Commands().actions());
    qApp->installEventFilter(this);
    connect(&Commands(), &CCommandRegistry::actionCreated, this,
            [this](QAction* act) { addAction(act); });

    m_pClock = new QTimer(this);
    m_pClock->setObjectName(QStringLiteral("Clock"));
    m_pClock->setInterval(1000);
    connect(m_pClock, &QTimer::timeout, this, &CMainFrame::OnClockTimer);
    m_pClock->start();

    // Enabled and checked states also follow changes made outside commands.
    m_pIdle = new QTimer(this);
    m_pIdle->setInterval(300);
    connect(m_pIdle, &QTimer::timeout, &Commands(), &CCommandRegistry::refreshStates);
    m_pIdle->start();
    Commands().refreshStates();
}

CMainFrame::~CMainFrame()
{
    // The update handlers read the bars and docks, which go before this object does.
    Commands().removeOwner(this);
    disconnect(&Commands(), nullptr, this, nullptr);
    for (QDockWidget* dock : {m_pFileDock, m_pClassDock, m_pOutputDock, m_pPropertiesDock})
        disconnect(dock, nullptr, &Commands(), nullptr);
    if (g_pFrame == this)
        g_pFrame = nullptr;
}

CMainFrame* CMainFrame::instance()
{
    return g_pFrame;
}

void CMainFrame::RegisterCommands()
{
    CCommandRegistry& reg = Commands();

    for (int id = Cmd::LookWin2000; id <= Cmd::LookOffice2007Aqua; ++id) {
        reg.setCheckable(id);
        reg.setHandler(id, this, [this, id] { OnApplicationLook(id); });
        reg.setUpdateHandler(id, this,
                             [this, id](CCmdUI& ui) { ui.checked = m_nLookCommand == id; });
    }

    // The ribbon's own controls stay enabled; the analysis commands belong to the form's
    // owner, and the batch filter may already be taken by its owner.
    for (int id = Cmd::RibbonFirst; id <= Cmd::RibbonLast; ++id) {
        if (id == Cmd::AnalyseFillArea || id == Cmd::AnalyseClipboard || reg.hasHandler(id))
            continue;
        reg.setHandler(id, this, [] {});
    }
    reg.setHandler(Cmd::PrinterList, this, [this] { OnPrinterChosen(); });

    for (int id :
         {Cmd::ShowFileView, Cmd::ShowClassView, Cmd::ShowPropertiesWnd, Cmd::ShowOutputWnd}) {
        reg.setCheckable(id);
        reg.setHandler(id, this, [this, id] { TogglePane(id); });
        reg.setUpdateHandler(id, this, [this, id](CCmdUI& ui) {
            QDockWidget* dock = paneDock(id);
            ui.checked = dock && !dock->isHidden();
            ui.enabled = !m_bPrintPreview;
        });
    }

    reg.setHandler(Cmd::ShowData, this, [this] { OnShowData(); });

    // The preview's check mark shows whether the preview is open (the view opens it).
    reg.setUpdateHandler(Cmd::FilePrintPreview, this,
                         [this](CCmdUI& ui) { ui.checked = m_bPrintPreview; });

    // Indexed by PatternMenu.
    const int modes[] = {Cmd::PatternTaobao, Cmd::PatternPaipai, Cmd::PatternYoua, Cmd::PatternYiqu,
                         Cmd::PatternSmart};
    for (int mode = 0; mode < int(std::size(modes)); ++mode) {
        const int id = modes[mode];
        reg.setCheckable(id);
        reg.setHandler(id, this, [this, mode] {
            m_nPatternMenu = mode;
            WriteSetup(QStringLiteral("PatternMenu"), QString::number(mode));
        });
        reg.setUpdateHandler(id, this,
                             [this, mode](CCmdUI& ui) { ui.checked = m_nPatternMenu == mode; });
    }

    reg.setCheckable(Cmd::FullNameSwitch);
    reg.setHandler(Cmd::FullNameSwitch, this, [this] {
        m_nSuffix = m_nSuffix == 1 ? 0 : 1;
        WriteSetup(QStringLiteral("Suffix"), QString::number(m_nSuffix));
    });
    reg.setUpdateHandler(Cmd::FullNameSwitch, this,
                         [this](CCmdUI& ui) { ui.checked = m_nSuffix == 1; });

    reg.setHandler(Cmd::ClearFillArea, this, [this] { SetRibbonText(Cmd::FillArea, QString()); });

    reg.setCheckable(Cmd::UpdateBar);
    reg.setHandler(Cmd::UpdateBar, this,
                   [this] { m_pCaptionBar->setVisible(m_pCaptionBar->isHidden()); });
    reg.setUpdateHandler(Cmd::UpdateBar, this, [this](CCmdUI& ui) {
        ui.checked = m_pCaptionBar && !m_pCaptionBar->isHidden();
    });

    reg.setCheckable(Cmd::ViewStatusBar);
    reg.setHandler(Cmd::ViewStatusBar, this,
                   [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    reg.setUpdateHandler(Cmd::ViewStatusBar, this,
                         [this](CCmdUI& ui) { ui.checked = !statusBar()->isHidden(); });

    RegisterHistoryCommands();

    reg.setHandler(Cmd::AppExit, this, [this] { close(); });
    reg.setHandler(Cmd::NextPane, this, [this] { ActivateNextPane(false); });
    reg.setHandler(Cmd::PrevPane, this, [this] { ActivateNextPane(true); });
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_pClockPane = new QLabel(QStringLiteral("00:00:00"), bar);
    m_pClockPane->setToolTip(QStringLiteral("时间"));
    m_pClockPane->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pClockPane);
    m_pCoordinatePane = new QLabel(QStringLiteral("X:000 Y:000"), bar);
    m_pCoordinatePane->setToolTip(QStringLiteral("坐标"));
    m_pCoordinatePane->setContentsMargins(4, 0, 4, 0);
    bar->addPermanentWidget(m_pCoordinatePane);
}

void CMainFrame::CreateDockingWindows()
{
    auto makeDock = [this](QWidget* pane, const QString& title, const QString& name,
                           const QString& icon) {
        auto* dock = new QDockWidget(title, this);
        dock->setObjectName(name);
        dock->setWindowIcon(QIcon::fromTheme(icon));
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        dock->setWidget(pane);
        // The check boxes of the ribbon follow the panes.
        connect(dock, &QDockWidget::visibilityChanged, &Commands(),
                &CCommandRegistry::refreshStates);
        return dock;
    };

    m_pClassView = new CClassView(this);
    m_pClassDock = makeDock(m_pClassView, QStringLiteral("控件列表"), QStringLiteral("ClassView"),
                            QStringLiteral("view-list-tree"));
    m_pFileView = new CFileView(this);
    m_pFileDock = makeDock(m_pFileView, QStringLiteral("快递模板"), QStringLiteral("FileView"),
                           QStringLiteral("folder"));
    m_pOutputWnd = new COutputWnd(this);
    m_pOutputWnd->history()->SetHost(
        {m_strProgramFolder, [this](const QString& path) { return OpenDocumentFile(path); },
         [this](const QString& path) { return PrintWaybillDirect(path); }});
    m_pOutputDock = makeDock(m_pOutputWnd, QStringLiteral("信息输出"), QStringLiteral("OutputWnd"),
                             QStringLiteral("dialog-information"));
    m_pPropertiesWnd = new CPropertiesWnd(this);
    m_pPropertiesDock =
        makeDock(m_pPropertiesWnd, QStringLiteral("控件属性"), QStringLiteral("PropertiesWnd"),
                 QStringLiteral("document-properties"));

    // While the form edits positions, fields are also moved on the view; both show the same.
    CCoordinateDrag* drag = m_pView->coordinateDrag();
    connect(m_pPropertiesWnd, &CPropertiesWnd::coordinateModeChanged, drag,
            &CCoordinateDrag::SetEnabled);
    connect(m_pPropertiesWnd, &CPropertiesWnd::fieldChosen, drag, &CCoordinateDrag::SelectField);
    connect(drag, &CCoordinateDrag::fieldMoved, m_pPropertiesWnd, &CPropertiesWnd::ShowPositions);
    connect(drag, &CCoordinateDrag::fieldSelected, m_pPropertiesWnd, &CPropertiesWnd::ShowField);
}

void CMainFrame::ApplyDefaultLayout()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    addDockWidget(Qt::LeftDockWidgetArea, m_pFileDock);
    // The control list is a tab behind the catalog; the catalog is brought to the front when
    // the tab bar exists, on the first show.
    tabifyDockWidget(m_pFileDock, m_pClassDock);
    addDockWidget(Qt::BottomDockWidgetArea, m_pOutputDock);
    addDockWidget(Qt::RightDockWidgetArea, m_pPropertiesDock);
    m_bRaiseCatalog = true;

    const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize size(qMin(1200, avail.width() * 9 / 10), qMin(780, avail.height() * 9 / 10));
    resize(size);
    move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
    resizeDocks({m_pFileDock, m_pPropertiesDock}, {200, 240}, Qt::Horizontal);
    resizeDocks({m_pOutputDock}, {130}, Qt::Vertical);
}

QDockWidget* CMainFrame::paneDock(int commandId) const
{
    switch (commandId) {
    case Cmd::ShowFileView:
        return m_pFileDock;
    case Cmd::ShowClassView:
        return m_pClassDock;
    case Cmd::ShowPropertiesWnd:
        return m_pPropertiesDock;
    case Cmd::ShowOutputWnd:
        return m_pOutputDock;
    default:
        return nullptr;
    }
}

void CMainFrame::TogglePane(int commandId)
{
    QDockWidget* dock = paneDock(commandId);
    if (!dock)
        return;
    // A pane behind another tab counts as shown, as its tab is there.
    if (dock->isHidden()) {
        dock->show();
        dock->raise();
    } else {
        dock->hide();
    }
}

void CMainFrame::ActivateNextPane(bool previous)
{
    QList<QWidget*> ring = {m_pView};
    for (QDockWidget* dock : {m_pFileDock, m_pClassDock, m_pOutputDock, m_pPropertiesDock}) {
        if (!dock->isHidden())
            ring.append(dock->widget());
    }
    int current = 0;
    for (int i = 0; i < ring.size(); ++i) {
        if (ring[i]->isAncestorOf(QApplication::focusWidget()) ||
            ring[i] == QApplication::focusWidget())
            current = i;
    }
    const int next = (current + (previous ? ring.size() - 1 : 1)) % ring.size();
    QWidget* target = ring[next];
    if (auto* dock = qobject_cast<QDockWidget*>(target->parentWidget()))
        dock->raise();
    // A pane that takes no focus itself passes it to its first control that does.
    if (target->focusPolicy() == Qt::NoFocus) {
        for (QWidget* child : target->findChildren<QWidget*>()) {
            if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) {
                target = child;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::SetDocumentTitle(const QString& documentName)
{
    const QString name = documentName.isEmpty() ? QStringLiteral("无标题") : documentName;
    setWindowTitle(name + QStringLiteral(" - ") + kProgramTitle);
}

void CMainFrame::SetPrintPreview(bool shown)
{
    m_bPrintPreview = shown;
    Commands().refreshStates();
}

void CMainFrame::OnApplicationLook(int lookCommand)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_nLookCommand = lookCommand;
    Looks::Apply(lookCommand);
    update();
    Store().setValue(QStringLiteral("ApplicationLook"), m_nLookCommand);
    QApplication::restoreOverrideCursor();
}

void CMainFrame::OnClockTimer()
{
    SetPaneText(Cmd::StatusClock, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void CMainFrame::WriteSetup(const QString& name, const QString& value)
{
    // The value stays in force for this run even when the file cannot take it.
    if (!WbxConfig::WriteSetupAttribute(m_strProgramFolder, name, value) && m_pOutputWnd)
        m_pOutputWnd->AddMessage(
            QStringLiteral("配置文件 WbxConfig.xml 无法写入,该设置只在本次运行中有效."), 1);
}

void CMainFrame::OnShowData()
{
    // The form commits its values into the document, which redraws the view.
    if (m_bTemplateOpen)
        m_pPropertiesWnd->CommitValues();
}

void CMainFrame::OnPrinterChosen()
{
    QString printer;
    if (!GetRibbonText(Cmd::PrinterList, &printer))
        return;
    m_strPrinter = printer;
    WriteSetup(QStringLiteral("Printers"), printer);
}

bool CMainFrame::GetRibbonText(int id, QString* text) const
{
    return m_pRibbon && m_pRibbon->GetElementText(id, text);
}

bool CMainFrame::SetRibbonText(int id, const QString& text)
{
    return m_pRibbon && m_pRibbon->SetElementText(id, text);
}

bool CMainFrame::GetRibbonColour(int id, QColor* colour) const
{
    return m_pRibbon && m_pRibbon->GetElementColour(id, colour);
}

void CMainFrame::ShowContextCategory(int contextId, bool show)
{
    if (m_pRibbon)
        m_pRibbon->ShowContextCategory(contextId, show);
}

void CMainFrame::SetPaneText(int id, const QString& text)
{
    if (id == Cmd::StatusClock && m_pClockPane)
        m_pClockPane->setText(text);
    else if (id == Cmd::StatusCoordinates && m_pCoordinatePane)
        m_pCoordinatePane->setText(text);
}

QString CMainFrame::PaneText(int id) const
{
    if (id == Cmd::StatusClock && m_pClockPane)
        return m_pClockPane->text();
    if (id == Cmd::StatusCoordinates && m_pCoordinatePane)
        return m_pCoordinatePane->text();
    return {};
}

void CMainFrame::SaveLayout()
{
    QSettings store = Store();
    store.beginGroup(QStringLiteral("MainFrame"));
    store.setValue(QStringLiteral("Geometry"), saveGeometry());
    store.setValue(QStringLiteral("State"), saveState(kLayoutVersion));
    store.setValue(QStringLiteral("CaptionBar"), !m_pCaptionBar->isHidden());
    store.setValue(QStringLiteral("StatusBar"), !statusBar()->isHidden());
    store.endGroup();
}

bool CMainFrame::RestoreLayout()
{
    QSettings store = Store();
    store.beginGroup(QStringLiteral("MainFrame"));
    const QByteArray geometry = store.value(QStringLiteral("Geometry")).toByteArray();
    const QByteArray state = store.value(QStringLiteral("State")).toByteArray();
    m_pCaptionBar->setVisible(store.value(QStringLiteral("CaptionBar"), true).toBool());
    statusBar()->setVisible(store.value(QStringLiteral("StatusBar"), true).toBool());
    store.endGroup();
    // A damaged entry leaves the default layout in place.
    bool restored = false;
    if (!geometry.isEmpty())
        restored = restoreGeometry(geometry);
    if (!state.isEmpty() && restoreState(state, kLayoutVersion))
        m_bRaiseCatalog = false;
    else
        restored = false;
    return restored;
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_bRaiseCatalog) {
        m_bRaiseCatalog = false;
        m_pFileDock->raise();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    SaveLayout();
    QMainWindow::closeEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* act : actions()) {
            if (act->isEnabled() && act->shortcuts().contains(pressed)) {
                // Not taken by the focus widget: the command's shortcut runs, after a ribbon
                // box that was typed into has handed its text over.
                m_pRibbon->CommitFocusedBox();
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
