#include "panes/OutputWnd.h"

COutputWnd::COutputWnd(QWidget* parent) : QWidget(parent)
{
}

void COutputWnd::AddMessage(const QString&, int)
{
}
