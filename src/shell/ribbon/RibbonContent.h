#pragma once

#include <QColor>
#include <QList>
#include <QString>

class CRibbonBar;
class QWidget;

// The program's ribbon: the application button and menu, the categories "主页(&H)" and
// "选项(&O)", the hidden batch-print context category, the buttons at the right of the tab
// row and the quick-access toolbar. Also gives the commands their texts, tooltips,
// descriptions, check marks and keyboard accelerators.
namespace RibbonContent {
// `owner` parents the drop-down menus; `printer` is selected in the printer list. The three
// lists receive the font colour button's palette.
void Build(CRibbonBar* ribbon, QWidget* owner, const QString& printer, QList<QColor>& mainColours,
           QList<QColor>& additionalColours, QList<QColor>& standardColours);
} // namespace RibbonContent
