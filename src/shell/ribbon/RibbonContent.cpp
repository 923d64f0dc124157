/*
 * Builds the whole ribbon in one call. Build first fills the three colour lists from RibbonPalette
 * and records each colour's tooltip name. It then copies the static tables onto the registry's
 * actions as text, tooltip, status tip, checkability and shortcut. Only after that does it add the
 * application menu, the categories with their panels, the tab-row buttons and the quick-access
 * buttons. Controls made later read their captions back through Text() and statusTip(), so the
 * table loop must run before any control is created. Icons come from RibbonIcon, which prefers the
 * desktop icon theme and otherwise loads a bundled SVG from the resources registered at the start
 * of Build.
 */
#include "shell/ribbon/RibbonContent.h"

#include "shell/CommandIds.h"
#include "shell/CommandRegistry.h"
#include "shell/RecentFiles.h"
#include "shell/ribbon/RibbonApplicationMenu.h"
#include "shell/ribbon/RibbonBar.h"
#include "shell/ribbon/RibbonCategory.h"
#include "shell/ribbon/RibbonColourButton.h"
#include "shell/ribbon/RibbonEdit.h"
#include "shell/ribbon/RibbonKeyTips.h"
#include "shell/ribbon/RibbonPalette.h"
#include "shell/ribbon/RibbonPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QMenu>
#include <QPrinterInfo>
#include <QToolButton>

// Resources of a static library are registered by hand, outside any namespace.
static void InitRibbonResources()
{
    // Makes the ":/ribbon/" paths usable; Build calls this before the first RibbonIcon call, since
    // every fallback icon is loaded from there.
    Q_INIT_RESOURCE(ribbon);
}

namespace {

// Text, tooltip title and description of each command the ribbon shows.
struct CommandText
{
    int id;
    // Converted with QString::fromUtf8 and set as the action text, so an "&" in it marks the
    // mnemonic letter, and Text() returns it with that marker.
    const char* text;
    const char* tooltip;
    // Becomes the action's status tip, which the print sub-items of the application menu also read
    // back as their description; an empty string sets an empty status tip.
    const char* description;
};

// Build calls reg.action(id) for every entry and uses the result without a check, so each id must
// be one the registry provides. The Tool and Look entries must also be ids that the range loops
// near the end of Build walk through.
const CommandText kCommandTexts[] = {
    // Application menu and quick-access toolbar
    {Cmd::FileNew, "新建(&N)", "新建", "新建一张空白的快递单据"},
    {Cmd::FileOpen, "打开(&O)...", "打开", "打开一张已保存的快递单据"},
    {Cmd::FileSave, "保存(&S)", "保存", "保存当前的快递单据"},
    {Cmd::FileSaveAs, "另存为(&A)...", "另存为", "以新的名称保存当前的快递单据"},
    {Cmd::FilePrint, "打印", "打印", "选择打印机和份数后打印当前单据"},
    {Cmd::FilePrintDirect, "快速打印(&Q)", "快速打印", "不经确认直接用默认打印机打印当前单据"},
    {Cmd::FilePrintPreview, "打印预览(&V)", "打印预览", "打印前查看并调整整页的打印效果"},
    {Cmd::FilePrintSetup, "打印设置(&U)", "打印设置", "选择打印机并设置纸张和打印选项"},
    {Cmd::FileClose, "关闭(&C)", "关闭", "关闭当前的快递单据"},
    {Cmd::AppExit, "退出(&X)", "退出", "退出程序"},
    {Cmd::AppAbout, "关于", "关于 Dolvane", "显示程序的版本信息"},
    // Home
    {Cmd::ShowData, "显示预览", "显示数据", "保存填写的数据并且刷新预览"},
    {Cmd::History, "历史单据", "历史单据", "在信息栏中显示已保存的快递文档"},
    {Cmd::FontName, "字体", "字体", "更改所有文字的字体"},
    {Cmd::FontSize, "字号", "字号", "更改所有文字的大小"},
    {Cmd::FontBold, "加粗", "加粗", "将所有文件加粗"},
    {Cmd::FontItalic, "倾斜", "倾斜", "将所有文件设置为倾斜"},
    {Cmd::FontUnderline, "下划线", "下划线", "将所有文件加上下划线"},
    {Cmd::FontStrikeOut, "删除线", "删除线", "将所有文字加上删除线"},
    {Cmd::FontColour, "字体颜色", "字体颜色", "更改所有文字的颜色"},
    {Cmd::FontSave, "保存设置", "保存设置", "保存所有字体的设置"},
    {Cmd::FontDefault, "格式化", "格式化", "恢复字体设置至默认状态"},
    {Cmd::FillArea, "填写区", "填写区", "粘贴或输入订单上的收件人信息"},
    {Cmd::AnalyseClipboard, "剪切板分析", "剪切板分析", "分析剪切板上的数据并且自动填写"},
    {Cmd::AnalyseFillArea, "填写区分析", "填写区分析", "分析填写区上的数据并且自动填写"},
    {Cmd::FullNameSwitch, "切换全名", "切换全名", "启动或关闭详细地址的前缀全名"},
    {Cmd::ClearFillArea, "清空填写区", "清空填写区", "清除填写区上的内容"},
    {Cmd::PatternChoice, "模式选择", "模式选择", "不同的平台有不同的格式,请选择您当前需要的模式."},
    {Cmd::PatternTaobao, "淘宝模式", "淘宝模式", ""},
    {Cmd::PatternPaipai, "拍拍模式", "拍拍模式", ""},
    {Cmd::PatternYoua, "有啊模式", "有啊模式", ""},
    {Cmd::PatternYiqu, "易趣模式", "易趣模式", ""},
    {Cmd::PatternSmart, "智能模式", "智能模式",
     "识别各种格式的收件人信息,按行政区划分出省、市、区县"},
    {Cmd::SavePaperSize, "纸张规格", "纸张规格", "保存设置后的纸张规格"},
    {Cmd::PaperWidth, "宽度", "纸张宽度",
     "纸张宽度(单位 0.1 毫米,2300 即 230 毫米),打印时启动该设置."},
    {Cmd::PaperHeight, "高度", "纸张高度",
     "纸张高度(单位 0.1 毫米,1270 即 127 毫米),打印时启动该设置."},
    {Cmd::SaveOffsets, "整体偏移", "整体偏移", "保存设置后的整体偏移"},
    {Cmd::OffsetX, "横坐标", "偏移横坐标", "用于设置纸张摆放的横坐标"},
    {Cmd::OffsetY, "纵坐标", "偏移纵坐标", "用于设置纸张摆放的纵坐标"},
    {Cmd::PrintCalibrationSheet, "打印校准页", "打印校准页",
     "在白纸上打印每个控件的打印位置(十字)和毫米刻度,叠在空白快递单上对光检查"},
    {Cmd::OffsetFromMillimetres, "按毫米偏移...", "按毫米调整整体偏移",
     "输入在校准页上量出的毫米距离,换算为整体偏移并保存"},
    // Options
    {Cmd::ViewStatusBar, "状态栏", "状态栏", "显示或隐藏状态栏"},
    {Cmd::ShowFileView, "快递模板", "快递模板栏", "显示或隐藏快递模板栏"},
    {Cmd::ShowClassView, "控件列表", "控件列表栏", "显示或隐藏控件列表栏"},
    {Cmd::ShowPropertiesWnd, "控件属性", "控件属性栏", "显示或隐藏控件属性栏"},
    {Cmd::ShowOutputWnd, "信息输出", "信息输出栏", "显示或隐藏信息输出栏"},
    {Cmd::UpdateBar, "更新信息", "更新信息栏", "显示或隐藏更新信息栏"},
    {Cmd::PrinterList, "打印机", "打印机", "打印时使用的打印机"},
    // Batch printing
    {Cmd::BatchStartDate, "开始日期:", "开始日期", "只打印这一天及以后保存的单据"},
    {Cmd::BatchEndDate, "结束日期:", "结束日期", "只打印这一天及以前保存的单据"},
    {Cmd::BatchTemplate, "模板选择:", "模板选择", "只打印这个快递模板的单据"},
    {Cmd::BatchType, "单据类型:", "单据类型", "按打印状态选择单据"},
    {Cmd::BatchPrint, "开始打印", "开始打印", "按照当前的过滤条件打印历史单据"},
    {Cmd::BatchRefresh, "刷新列表", "刷新列表", "刷新“信息输出”中的历史单据列表"},
    {Cmd::BatchCancel, "关闭(&C)", "放弃操作", "放弃批量打印,并关闭此选项卡."},
    // Tab row
    {Cmd::Tools, "工具", "快捷方式", "快速打开常用工具"},
    {Cmd::ToolNotepad, "记事本", "记事本", ""},
    {Cmd::ToolCalculator, "计算器", "计算器", ""},
    {Cmd::ToolPaint, "画图", "画图", ""},
    {Cmd::ToolWordPad, "写字板", "写字板", ""},
    {Cmd::ToolWord, "Word", "Word", ""},
    {Cmd::ToolExcel, "Excel", "Excel", ""},
    {Cmd::ToolPowerPoint, "PowerPoint", "PowerPoint", ""},
    {Cmd::LookOffice2007Blue, "Office 2007 蓝色样式(&B)", "", ""},
    {Cmd::LookOffice2007Black, "Office 2007 黑色样式(&L)", "", ""},
    {Cmd::LookOffice2007Silver, "Office 2007 银色样式(&S)", "", ""},
    {Cmd::LookOffice2007Aqua, "Office 2007 水绿样式(&A)", "", ""},
    {Cmd::TechSupport, "帮助", "技术支持", "跳转到帮助中心以得到更多的技术信息"},
    {Cmd::AutoUpgrade, "更新", "自动升级", "启动程序组件升级程序"},
};

// Commands that show a check or radio mark.
const int kCheckable[] = {
    Cmd::FilePrintPreview,     Cmd::FullNameSwitch,     Cmd::FontBold,
    Cmd::FontItalic,           Cmd::FontUnderline,      Cmd::FontStrikeOut,
    Cmd::ViewStatusBar,        Cmd::ShowFileView,       Cmd::ShowClassView,
    Cmd::ShowPropertiesWnd,    Cmd::ShowOutputWnd,      Cmd::UpdateBar,
    Cmd::PatternTaobao,        Cmd::PatternPaipai,      Cmd::PatternYoua,
    Cmd::PatternYiqu,          Cmd::LookOffice2007Blue, Cmd::LookOffice2007Black,
    Cmd::LookOffice2007Silver, Cmd::LookOffice2007Aqua, Cmd::PatternSmart,
};

// Keyboard accelerators. Copy, cut, paste and undo are left to the focused text field.
struct Accelerator
{
    // The command whose action receives the shortcut.
    int id;
    QKeyCombination keys;
};
// Each entry becomes the shortcut of its action, replacing any the action had. NextPane and
// PrevPane get keys here even though kCommandTexts gives them no text.
const Accelerator kAccelerators[] = {
    {Cmd::FileNew, Qt::CTRL | Qt::Key_N},
    {Cmd::FileOpen, Qt::CTRL | Qt::Key_O},
    {Cmd::FilePrint, Qt::CTRL | Qt::Key_P},
    {Cmd::FileSave, Qt::CTRL | Qt::Key_S},
    {Cmd::FontBold, Qt::CTRL | Qt::Key_B},
    {Cmd::FontItalic, Qt::CTRL | Qt::Key_I},
    {Cmd::FontUnderline, Qt::CTRL | Qt::Key_U},
    {Cmd::NextPane, QKeyCombination(Qt::Key_F6)},
    {Cmd::PrevPane, Qt::SHIFT | Qt::Key_F6},
    {Cmd::ShowData, QKeyCombination(Qt::Key_F5)},
    {Cmd::FullNameSwitch, Qt::CTRL | Qt::Key_W},
    {Cmd::AnalyseFillArea, Qt::CTRL | Qt::Key_E},
    {Cmd::AnalyseClipboard, Qt::CTRL | Qt::Key_Q},
    {Cmd::History, QKeyCombination(Qt::Key_F7)},
    {Cmd::BatchRefresh, QKeyCombination(Qt::Key_F8)},
};

// An icon from the desktop's icon theme, else our own drawing.
QIcon RibbonIcon(const char* fallback, std::initializer_list<const char*> themeNames)
{
    // Tries the theme names in the given order and returns the first one the current theme has; an
    // empty list goes straight to the bundled file.
    for (const char* name : themeNames) {
        const QString themeName = QString::fromLatin1(name);
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    // The fallback is a resource path built from the short name; for example, "bold" gives
    // ":/ribbon/bold.svg".
    return QIcon(QStringLiteral(":/ribbon/%1.svg").arg(QLatin1String(fallback)));
}

// Reads the caption back from the registry's action, so it only holds the table text after Build's
// loop over kCommandTexts has run, and it keeps the "&" mnemonic marker.
QString Text(int id)
{
    return Commands().action(id)->text();
}

// A thin sunken vertical rule, 5 by 18, for use between icon buttons in one panel row; it has no
// parent until a row takes it.
QWidget* RowSeparator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(5, 18);
    return line;
}

// The system's scalable fonts, with the face names that are mapped onto installed fonts.
QStringList FontNames()
{
    QStringList names;
    // Keeps only smoothly scalable, non-private families, so bitmap-only families never reach the
    // font box.
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isPrivateFamily(family))
            names.append(family);
    }
    // Adds each substituted face name and one fixed face name that aren't already listed. This
    // lets Build preselect that face by name even when it is only reachable through substitution;
    // contains() keeps duplicates out.
    for (const QString& face : QFont::substitutions() + QStringList{QStringLiteral("宋体")}) {
        if (!names.contains(face))
            names.append(face);
    }
    // Sorted without regard to case, so the box order doesn't follow the font database order or
    // capitalisation.
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

// The three lists are cleared first, so after the call they hold only this call's palette, in
// RibbonPalette's order. ribbon and every registry action it touches are used without null checks.
void RibbonContent::Build(CRibbonBar* ribbon, QWidget* owner, const QString& printer,
                          QList<QColor>& mainColours, QList<QColor>& additionalColours,
                          QList<QColor>& standardColours)
{
    // Must come before the first RibbonIcon call below.
    InitRibbonResources();
    CCommandRegistry& reg = Commands();

    // The font colour button's palette, with the names shown as tooltips.
    mainColours.clear();
    additionalColours.clear();
    standardColours.clear();
    // Each colour is appended and its name stored in the table shared by all colour buttons, so
    // any colour button shows these names as box tooltips.
    auto fill = [](QList<QColor>& list, const QList<CRibbonNamedColour>& colours) {
        for (const CRibbonNamedColour& c : colours) {
            list.append(c.colour);
            CRibbonColourButton::SetColorName(c.colour, c.name);
        }
    };
    // The three lists become the three colour groups of the font colour button further down, in
    // the same order.
    fill(mainColours, RibbonPalette::ThemeColours());
    fill(additionalColours, RibbonPalette::TintsAndShades());
    fill(standardColours, RibbonPalette::StandardColours());

    // Texts, tooltips, descriptions, check marks and accelerators of the commands.
    for (const CommandText& t : kCommandTexts) {
        // Every control created below that calls Text() or reads statusTip() depends on this loop
        // having run first.
        QAction* a = reg.action(t.id);
        a->setText(QString::fromUtf8(t.text));
        a->setToolTip(QString::fromUtf8(t.tooltip));
        a->setStatusTip(QString::fromUtf8(t.description));
    }
    // Only the ids in kCheckable get a mark; the pattern and look ids among them are also put in
    // exclusive action groups further down.
    for (int id : kCheckable)
        reg.setCheckable(id);
    // Wraps each key combination in a one-key QKeySequence.
    for (const Accelerator& acc : kAccelerators)
        reg.action(acc.id)->setShortcut(QKeySequence(acc.keys));

    // Icons needed in more than one place are made once; the loop below puts them on the actions,
    // and the menu and panels reuse the same objects.
    const QIcon iconNew = RibbonIcon("new", {"document-new"});
    const QIcon iconOpen = RibbonIcon("open", {"document-open"});
    const QIcon iconSave = RibbonIcon("save", {"document-save"});
    const QIcon iconSaveAs = RibbonIcon("saveas", {"document-save-as"});
    const QIcon iconPrint = RibbonIcon("print", {"document-print", "printer"});
    const QIcon iconPreview = RibbonIcon("preview", {"document-print-preview"});
    const QIcon iconSetup = RibbonIcon("setup", {"document-page-setup", "printer"});
    const QIcon iconClose = RibbonIcon("close", {"window-close"});
    const QIcon iconAbout = RibbonIcon("about", {"help-about"});
    // FilePrint and FilePrintDirect share the one print icon.
    for (auto [id, icon] : {std::pair{Cmd::FileNew, iconNew},
                            {Cmd::FileOpen, iconOpen},
                            {Cmd::FileSave, iconSave},
                            {Cmd::FileSaveAs, iconSaveAs},
                            {Cmd::FilePrint, iconPrint},
                            {Cmd::FilePrintDirect, iconPrint},
                            {Cmd::FilePrintPreview, iconPreview},
                            {Cmd::FilePrintSetup, iconSetup},
                            {Cmd::FileClose, iconClose},
                            {Cmd::AppAbout, iconAbout}})
        reg.action(id)->setIcon(icon);

    // Application button.
    ribbon->SetApplicationButton(RibbonIcon("app", {}), QStringLiteral("f"),
                                 QStringLiteral("文件"));

    // Application menu.
    CRibbonApplicationMenu* menu = ribbon->ApplicationMenu();
    // These four entries take the icon just set on their action, so this must follow the icon
    // loop.
    for (int id : {Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::FileSaveAs})
        menu->AddCommand(reg.action(id), Text(id), reg.action(id)->icon());
    // The print entry is kept so it can be given its two key tips and the sub-list built just
    // below.
    CRibbonMenuItem* print =
        menu->AddCommand(reg.action(Cmd::FilePrint), Text(Cmd::FilePrint), iconPrint);
    print->setKeyTip(QStringLiteral("p"));
    print->setMenuKeyTip(QStringLiteral("w"));
    QList<CRibbonApplicationMenu::SubItem> printItems;
    for (int id : {Cmd::FilePrintDirect, Cmd::FilePrintPreview, Cmd::FilePrintSetup,
                   Cmd::PrintCalibrationSheet}) {
        QAction* a = reg.action(id);
        // Caption, description and icon are read from the action, which the table loops and the
        // icon loop filled above.
        printItems.append({a, a->text(), a->statusTip(), a->icon()});
    }
    // The caption is the heading of the print sub-list.
    menu->AddSubItems(print, QStringLiteral("预览并打印文档"), printItems);
    menu->AddSeparator();
    menu->AddCommand(reg.action(Cmd::FileClose), Text(Cmd::FileClose), iconClose);
    menu->SetRecentFilesCaption(QStringLiteral("最近使用的文档"), 300);
    menu->AddBottomButton(reg.action(Cmd::AppExit), Text(Cmd::AppExit),
                          RibbonIcon("exit", {"application-exit"}));
    // The recent-file list is read again every time the menu is about to open, so files used since
    // Build appear. The call below fills it once so the menu is not empty before the first
    // opening.
    QObject::connect(ribbon, &CRibbonBar::applicationMenuAboutToShow, ribbon,
                     [ribbon] { ribbon->SetRecentFiles(RecentFiles::List()); });
    ribbon->SetRecentFiles(RecentFiles::List());

    // Category "主页(&H)".
    CRibbonCategory* home = ribbon->AddCategory(QStringLiteral("主页(&H)"));

    // panel is reused for each new panel; every Add call afterwards goes to the panel most
    // recently created.
    CRibbonPanel* panel = home->AddPanel(QStringLiteral("单据操作"));
    panel->AddLargeButton(Cmd::ShowData, Text(Cmd::ShowData),
                          RibbonIcon("showdata", {"x-office-document"}));
    panel->AddSeparator();
    panel->AddSmallButton(Cmd::History, Text(Cmd::History),
                          RibbonIcon("history", {"document-open-recent"}));
    // Uses its own caption instead of the table text, so this button's label differs from the
    // application menu entry for the same command.
    panel->AddSmallButton(Cmd::FileNew, QStringLiteral("新建单据"), iconNew);
    panel->AddSmallButton(Cmd::FileSave, QStringLiteral("保存单据"), iconSave);

    panel = home->AddPanel(QStringLiteral("字体设置"));
    QComboBox* fontBox = panel->MakeComboBox(Cmd::FontName, 128, true);
    const QStringList fonts = FontNames();
    fontBox->addItems(fonts);
    // Setting Qt::FontRole draws each entry in its own family, so the list previews the fonts.
    for (int i = 0; i < fonts.size(); ++i)
        fontBox->setItemData(i, QFont(fonts[i]), Qt::FontRole);
    // findText gives -1 if that face is missing from the list, and the box then has no current
    // item.
    fontBox->setCurrentIndex(fontBox->findText(QStringLiteral("宋体")));
    QComboBox* sizeBox = panel->MakeComboBox(Cmd::FontSize, 37, true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        sizeBox->addItem(QString::number(size));
    // Index 3 of the size list is 11, the starting size.
    sizeBox->setCurrentIndex(3);
    panel->AddRow({fontBox, sizeBox});
    CRibbonColourButton* colour = panel->MakeColourButton(Cmd::FontColour);
    colour->SetAutomaticColour(Qt::black, QStringLiteral("自动(&A)"));
    colour->SetOtherButton(QStringLiteral("其他颜色(&M)..."), QStringLiteral("其他颜色"));
    // 10 columns with a box size of 17.
    colour->SetColumns(10, 17);
    colour->AddColourGroup(QStringLiteral("主题颜色"), mainColours, false);
    // The tint-and-shade group has an empty caption, so no caption row is drawn. It is laid out
    // without gaps, so it forms one block under the theme colours.
    colour->AddColourGroup(QString(), additionalColours, true);
    colour->AddColourGroup(QStringLiteral("标准色"), standardColours, false);
    // setColour only shows the starting colour and does not run FontColour.
    colour->setColour(QColor(0, 102, 255));
    // Our own letter icons: the theme's dark letters vanish on the dark looks.
    panel->AddRow(
        {panel->MakeIconButton(Cmd::FontBold, RibbonIcon("bold", {})),
         panel->MakeIconButton(Cmd::FontItalic, RibbonIcon("italic", {})),
         panel->MakeIconButton(Cmd::FontUnderline, RibbonIcon("underline", {})),
         panel->MakeIconButton(Cmd::FontStrikeOut, RibbonIcon("strike", {})), colour,
         RowSeparator(), panel->MakeIconButton(Cmd::FontSave, RibbonIcon("fontsave", {})),
         panel->MakeIconButton(Cmd::FontDefault, RibbonIcon("fontdefault", {"edit-clear-all"}))});

    panel = home->AddPanel(QStringLiteral("智能分析"));
    panel->AddEdit(Cmd::FillArea, QString(), 128);
    panel->AddRow(
        {panel->MakeIconButton(Cmd::AnalyseClipboard, RibbonIcon("clipboard", {"edit-paste"})),
         panel->MakeIconButton(Cmd::AnalyseFillArea, RibbonIcon("analyse", {"edit-find"})),
         panel->MakeIconButton(Cmd::FullNameSwitch, RibbonIcon("fullname", {"insert-text"})),
         panel->MakeIconButton(Cmd::ClearFillArea, RibbonIcon("clear", {"edit-clear"}))});
    // Parented to owner so the menu lives with that window. The action group, parented to the
    // menu, makes the five modes mutually exclusive, so only one can be checked at a time.
    auto* modeMenu = new QMenu(owner);
    auto* modeGroup = new QActionGroup(modeMenu);
    for (int id : {Cmd::PatternTaobao, Cmd::PatternPaipai, Cmd::PatternYoua, Cmd::PatternYiqu,
                   Cmd::PatternSmart}) {
        modeMenu->addAction(reg.action(id));
        modeGroup->addAction(reg.action(id));
    }
    // The mode button gets modeMenu as its drop-down.
    panel->AddRow({panel->MakeIconButton(Cmd::PatternChoice,
                                         RibbonIcon("mode", {"preferences-system"}), modeMenu)});

    panel = home->AddPanel(QStringLiteral("纸张参数"));
    panel->AddSmallButton(Cmd::SavePaperSize, Text(Cmd::SavePaperSize),
                          RibbonIcon("paper", {"document-page-setup"}));
    // Width and height spin from 0 to 5000 in units of 0.1 mm, so 2300 means 230 mm. setText
    // starts both at 0 without running the command.
    for (int id : {Cmd::PaperWidth, Cmd::PaperHeight}) {
        CRibbonEdit* edit = panel->AddEdit(id, Text(id), 72);
        edit->EnableSpinButtons(0, 5000);
        edit->setText(QStringLiteral("0"));
    }
    panel->AddSeparator();
    panel->AddSmallButton(Cmd::SaveOffsets, Text(Cmd::SaveOffsets),
                          RibbonIcon("offset", {"view-fullscreen"}));
    // Offsets spin from -500 to 500, so they can move the page either way, and also start at 0
    // without running the command.
    for (int id : {Cmd::OffsetX, Cmd::OffsetY}) {
        CRibbonEdit* edit = panel->AddEdit(id, Text(id), 72);
        edit->EnableSpinButtons(-500, 500);
        edit->setText(QStringLiteral("0"));
    }
    panel->AddSeparator();
    panel->AddSmallButton(Cmd::PrintCalibrationSheet, Text(Cmd::PrintCalibrationSheet), iconPrint);
    panel->AddSmallButton(Cmd::OffsetFromMillimetres, Text(Cmd::OffsetFromMillimetres),
                          RibbonIcon("offset", {"view-fullscreen"}));

    // Category "选项(&O)".
    CRibbonCategory* options = ribbon->AddCategory(QStringLiteral("选项(&O)"));
    panel = options->AddPanel(QStringLiteral("窗口显示"));
    // Each check box gets a one-letter key tip at the options level, shown once that tab is
    // entered. Add stores the letter in upper case, and with no action given, the tip clicks the
    // box and so toggles it.
    for (auto [id, tip] : {std::pair{Cmd::ViewStatusBar, "s"},
                           {Cmd::ShowFileView, "f"},
                           {Cmd::ShowClassView, "c"},
                           {Cmd::ShowPropertiesWnd, "p"},
                           {Cmd::ShowOutputWnd, "t"},
                           {Cmd::UpdateBar, "r"}})
        ribbon->keyTips()->Add(panel->AddCheckBox(id, Text(id)), QString::fromLatin1(tip), options);

    panel = options->AddPanel(QStringLiteral("打印机"));
    panel->AddLabel(QStringLiteral("程序默认打印机:"));
    QComboBox* printers = panel->AddComboBox(Cmd::PrinterList, QString(), 120, true);
    // An empty first entry stands for the system default printer, as the label after the box
    // explains.
    printers->addItem(QString());
    printers->addItems(QPrinterInfo::availablePrinterNames());
    // Exact, case-sensitive match. An empty configured name matches the empty entry at index 0. A
    // name that isn't installed gives -1, max() then selects index 0, and the edit text is
    // overwritten just below.
    const int printerIndex = printers->findText(printer, Qt::MatchExactly | Qt::MatchCaseSensitive);
    printers->setCurrentIndex(std::max(0, printerIndex));
    // A configured printer that is not installed now is still the one printing asks for: show it.
    if (printerIndex < 0)
        printers->setEditText(printer);
    panel->AddLabel(QStringLiteral("为空表示使用系统默认"));

    // The batch-print context category, hidden until the history command shows it.
    CRibbonCategory* filter = ribbon->AddContextCategory(
        QStringLiteral("过滤(&L)"), QStringLiteral("批量打印"), 1, QColor(214, 64, 56));
    panel = filter->AddPanel(QStringLiteral("过滤条件"));
    panel->AddLabel(QStringLiteral("日期:"));
    // Both dates default to today. The start date keeps days from today on and the end date keeps
    // days up to today, so by default only today's documents are selected.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int id : {Cmd::BatchStartDate, Cmd::BatchEndDate})
        panel->AddEdit(id, Text(id), 116)->setText(today);
    panel->AddSeparator();
    panel->AddLabel(QStringLiteral("类型:"));
    // The template box starts empty here and has no entries added in this function.
    panel->AddComboBox(Cmd::BatchTemplate, Text(Cmd::BatchTemplate), 100, true);
    QComboBox* types = panel->AddComboBox(Cmd::BatchType, Text(Cmd::BatchType), 100, true);
    types->addItems(
        {QStringLiteral("未打印单据"), QStringLiteral("已打印单据"), QStringLiteral("全部单据")});
    // Index 0 selects unprinted documents.
    types->setCurrentIndex(0);

    panel = filter->AddPanel(QStringLiteral("执行操作"));
    panel->AddLargeButton(Cmd::BatchPrint, Text(Cmd::BatchPrint),
                          RibbonIcon("batchprint", {"document-print", "printer"}));
    panel->AddLargeButton(Cmd::BatchRefresh, Text(Cmd::BatchRefresh),
                          RibbonIcon("refresh", {"view-refresh"}));
    panel->AddSeparator();
    panel->AddLargeButton(Cmd::BatchCancel, Text(Cmd::BatchCancel), iconClose);

    // Home is the category shown at start; the filter category was added as a context category and
    // is not the one activated here.
    ribbon->SetActiveCategory(home);

    // Buttons at the right of the tab row.
    auto* toolsMenu = new QMenu(owner);
    // Walks the numeric id range, so ToolNotepad through ToolPowerPoint must be consecutive Cmd
    // values; every id between them gets a menu entry.
    for (int id = Cmd::ToolNotepad; id <= Cmd::ToolPowerPoint; ++id)
        toolsMenu->addAction(reg.action(id));
    ribbon->AddTabButton(Cmd::Tools, Text(Cmd::Tools),
                         RibbonIcon("tools", {"applications-utilities"}), toolsMenu);
    auto* looksMenu = new QMenu(owner);
    auto* looksGroup = new QActionGroup(looksMenu);
    // The same range rule applies to the look ids, and the group makes the looks mutually
    // exclusive.
    for (int id = Cmd::LookOffice2007Blue; id <= Cmd::LookOffice2007Aqua; ++id) {
        looksMenu->addAction(reg.action(id));
        looksGroup->addAction(reg.action(id));
    }
    // No kCommandTexts entry covers this button, so it gets id 0 and a literal caption, and its
    // tooltip is attached by hand just below.
    QToolButton* looks =
        ribbon->AddTabButton(0, QStringLiteral("风格"),
                             RibbonIcon("style", {"preferences-desktop-theme"}), looksMenu, true);
    ribbon->AttachTip(looks, QStringLiteral("更改外观"),
                      QStringLiteral("选择一个 Office 2007 样式外观"));
    ribbon->AddTabButton(Cmd::TechSupport, Text(Cmd::TechSupport),
                         RibbonIcon("help", {"help-browser"}));
    ribbon->AddTabButton(Cmd::AutoUpgrade, Text(Cmd::AutoUpgrade),
                         RibbonIcon("update", {"software-update-available"}));
    // The about button has only its icon and no caption. Its key tip "a" has no category, so it
    // shows at the top level with the tab tips.
    ribbon->keyTips()->Add(ribbon->AddTabButton(Cmd::AppAbout, QString(), iconAbout),
                           QStringLiteral("a"), nullptr);

    // Quick-access toolbar.
    for (int id : {Cmd::FilePrintPreview, Cmd::FilePrintSetup, Cmd::FilePrintDirect})
        ribbon->AddQuickAccessButton(id, reg.action(id)->icon());
}
