#include "shell/ribbon/RibbonBar.h"

CRibbonBar::CRibbonBar(QWidget* parent) : QWidget(parent)
{
}

CRibbonBar::~CRibbonBar() = default;

bool CRibbonBar::GetElementText(int, QString*) const
{
    return false;
}

bool CRibbonBar::SetElementText(int, const QString&)
{
    return false;
}

bool CRibbonBar::GetElementColour(int, QColor*) const
{
    return false;
}

QWidget* CRibbonBar::FindByID(int) const
{
    return nullptr;
}

void CRibbonBar::ShowContextCategory(int, bool)
{
}

bool CRibbonBar::IsContextCategoryVisible(int) const
{
    return false;
}

void CRibbonBar::SetRecentFiles(const QStringList&)
{
}
