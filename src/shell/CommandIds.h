/*
 * Defines every command identifier as a compile-time constant in namespace Cmd, grouped by the
 * part of the program that owns the command. The registry keys its entries by these numbers and
 * creates one QAction for each one used, so two commands sharing a number would share an action
 * and a handler; no two constants here share a value. Some groups form runs, such as the looks 210
 * to 218 and the ribbon controls bounded by RibbonFirst and RibbonLast.
 */
#pragma once

// Command identifiers. The numbers are the program's own and appear in the string table,
// the accelerators and the ribbon; every QAction is registered under one of them.
namespace Cmd {

// Application (CDolvaneApp)
constexpr int AppAbout = 57664;
// The file commands run from 57600 to 57609; 57605 has no constant.
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileClose = 57602;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrintSetup = 57606;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int FilePrintPreview = 57609;
constexpr int AppExit = 57665;

// Edit (popup menu "编辑", accelerators)
constexpr int EditClear = 57632;
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635;
constexpr int EditPaste = 57637;
constexpr int EditUndo = 57643;

// Framework
constexpr int NextPane = 57680;
constexpr int PrevPane = 57681;
constexpr int ViewStatusBar = 59393;
constexpr int PreviewClose = 58112;
constexpr int PreviewPrint = 58116;

// Looks (menu 200 of "风格")
constexpr int LookWin2000 = 210;
constexpr int LookOfficeXP = 211;
constexpr int LookWinXP = 212;
constexpr int LookOffice2003 = 213;
constexpr int LookVS2005 = 214;
constexpr int LookOffice2007Blue = 215;
constexpr int LookOffice2007Black = 216;
constexpr int LookOffice2007Silver = 217;
constexpr int LookOffice2007Aqua = 218;

// Ribbon controls 500 to 512
constexpr int RibbonFirst = 500;
constexpr int FillArea = 501;
constexpr int PatternChoice = 502;
constexpr int AnalyseFillArea = 503;
constexpr int AnalyseClipboard = 504;
constexpr int Tools = 505;
constexpr int PrinterList = 506;
constexpr int BatchStartDate = 508;
constexpr int BatchEndDate = 509;
constexpr int BatchTemplate = 510;
constexpr int BatchType = 511;
constexpr int RibbonLast = 512;

// Caption bar
constexpr int UpdateCheck = 316;
constexpr int UpdateBar = 319;

// Status bar panes
constexpr int StatusClock = 120;
constexpr int StatusCoordinates = 121;

// Frame
constexpr int TechSupport = 32771;
constexpr int AutoUpgrade = 32772;
constexpr int ShowFileView = 32781;
constexpr int ShowClassView = 32783;
constexpr int ShowPropertiesWnd = 32784;
constexpr int ShowOutputWnd = 32785;
constexpr int ShowData = 32786;
constexpr int History = 32801;
constexpr int PatternTaobao = 32802;
constexpr int PatternPaipai = 32803;
constexpr int PatternYoua = 32804;
constexpr int PatternYiqu = 32805;
constexpr int PatternSmart = 32806; // "智能模式", PatternMenu 4
constexpr int FullNameSwitch = 32807;
constexpr int ClearFillArea = 32808;
// ToolNotepad to ToolPowerPoint are the seven commands in DesktopTools' table, in the same order.
constexpr int ToolNotepad = 32824;
constexpr int ToolCalculator = 32825;
constexpr int ToolPaint = 32826;
constexpr int ToolWordPad = 32827;
constexpr int ToolWord = 32828;
constexpr int ToolExcel = 32829;
constexpr int ToolPowerPoint = 32830;
constexpr int BatchCancel = 32838;
constexpr int BatchPrint = 32839;
constexpr int BatchRefresh = 32840;

// Document: paper and offset
constexpr int PaperWidth = 32809;
constexpr int PaperHeight = 32810;
// OffsetY is numbered below OffsetX. CCalibrationCommands writes a saved offset into both ribbon
// controls.
constexpr int OffsetY = 32811;
constexpr int OffsetX = 32812;
constexpr int SavePaperSize = 32813;
constexpr int SaveOffsets = 32814;

// Aligning the print with the pre-printed form
constexpr int PrintCalibrationSheet = 32850;
constexpr int OffsetFromMillimetres = 32851;

// View: fonts
constexpr int FontName = 32815;
constexpr int FontSize = 32816;
constexpr int FontBold = 32817;
constexpr int FontItalic = 32818;
constexpr int FontUnderline = 32819;
constexpr int FontStrikeOut = 32820;
constexpr int FontColour = 32821;
constexpr int FontSave = 32822;
constexpr int FontDefault = 32823;

// Template catalog pane
constexpr int TemplateDelete = 135;
constexpr int TemplateOpen = 136;
constexpr int TemplateRefresh = 137;
constexpr int TemplateHide = 138;
constexpr int TemplateMoveUp = 32774;
constexpr int TemplateMoveDown = 32775;
constexpr int TemplateExport = 32776;
constexpr int TemplateImport = 32787;
constexpr int TemplateAdd = 32788;
constexpr int TemplateDisplayManager = 32789;

// Control list pane: sort menu
constexpr int SortGroupByType = 145;
constexpr int SortAlphabetic = 146;
constexpr int SortByType = 147;
constexpr int SortByAccess = 148;

// Fill-in form toolbar
constexpr int FormSortAlphabetic = 151;
constexpr int FormSaveDefaults = 152;
constexpr int FormFillDateTime = 153;
constexpr int FormExpandAll = 154;
constexpr int FormEnterCoordinates = 159;
constexpr int FormSaveCoordinates = 160;
constexpr int FormClear = 185;
// These two fill-in form commands fall between the numbers of the other form commands and the
// caption bar's 316 and 319.
constexpr int FormDiscardCoordinates = 312;
constexpr int FormBatchOffset = 313;

// Output pane
constexpr int OutputClearAll = 149;
constexpr int HistoryOpen = 32831;
constexpr int HistoryPrint = 32832;
constexpr int HistoryDelete = 32833;
constexpr int HistoryClearAll = 32834;
constexpr int HistoryMarkUnprinted = 32835;
constexpr int HistoryMarkPrinted = 32836;

} // namespace Cmd
