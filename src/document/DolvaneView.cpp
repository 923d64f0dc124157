#include "document/DolvaneView.h"

CDolvaneView::CDolvaneView(CDolvaneDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), m_pDoc(doc)
{
}
