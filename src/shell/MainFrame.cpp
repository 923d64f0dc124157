#include "shell/MainFrame.h"

#include "document/DolvaneDoc.h"
#include "document/DolvaneView.h"
#include "panes/ClassView.h"
#include "panes/FileView.h"
#include "panes/OutputWnd.h"
#include "panes/PropertiesWnd.h"

namespace {
CMainFrame* g_pFrame = nullptr;
}

CMainFrame::CMainFrame(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), m_strProgramFolder(programFolder)
{
    g_pFrame = this;
    m_pDoc = new CDolvaneDoc(programFolder, this);
    m_pView = new CDolvaneView(m_pDoc, this);
    setCentralWidget(m_pView);
    m_pClassView = new CClassView(this);
    m_pFileView = new CFileView(this);
    m_pOutputWnd = new COutputWnd(this);
    m_pPropertiesWnd = new CPropertiesWnd(this);
}

CMainFrame::~CMainFrame()
{
    if (g_pFrame == this)
        g_pFrame = nullptr;
}

CMainFrame* CMainFrame::instance()
{
    return g_pFrame;
}

bool CMainFrame::GetRibbonText(int, QString*) const
{
    return false;
}

bool CMainFrame::SetRibbonText(int, const QString&)
{
    return false;
}

bool CMainFrame::GetRibbonColour(int, QColor*) const
{
    return false;
}

void CMainFrame::ShowContextCategory(int, bool)
{
}

void CMainFrame::SetPaneText(int, const QString&)
{
}

QString CMainFrame::PaneText(int) const
{
    return {};
}
