#include "panes/FileView.h"

CFileView::CFileView(QWidget* parent) : QWidget(parent)
{
}
