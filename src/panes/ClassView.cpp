#include "panes/ClassView.h"

CClassView::CClassView(QWidget* parent) : QWidget(parent)
{
}
