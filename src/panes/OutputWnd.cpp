#include "panes/OutputWnd.h"

COutputWnd::COutputWnd(QWidget* parent) : QWidget(parent)
{
}
