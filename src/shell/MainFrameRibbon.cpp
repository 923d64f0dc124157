#include "shell/MainFrame.h"

#include "shell/ribbon/RibbonBar.h"

// Builds the whole ribbon once, while the window is created, and reads the "Setup" values.
void CMainFrame::BuildRibbon()
{
}
