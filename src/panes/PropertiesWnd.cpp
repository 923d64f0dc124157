#include "panes/PropertiesWnd.h"

CPropertiesWnd::CPropertiesWnd(QWidget* parent) : QWidget(parent)
{
}
