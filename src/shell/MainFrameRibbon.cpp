#include "shell/MainFrame.h"
#include "shell/WbxConfig.h"
#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonContent.h"

// Builds the whole ribbon once, while the window is created, and reads the "Setup" values.
void CMainFrame::BuildRibbon()
{
    // The analysis mode, prefix switch and printer; without a "Setup" element they keep
    // their initial values.
    if (const std::optional<WbxSetup> setup = WbxConfig::ReadSetup(m_strProgramFolder)) {
        m_nPatternMenu = setup->nPatternMenu;
        m_nSuffix = setup->nSuffix;
        m_strPrinter = setup->strPrinters;
    }
    RibbonContent::Build(m_pRibbon, this, m_strPrinter, m_lstMainColors, m_lstAdditionalColors,
                         m_lstStandardColors);
}
