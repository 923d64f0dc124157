#pragma once

// Maps the Windows face names kept in templates and font settings ("宋体", "黑体", "SimSun",
// "微软雅黑", ...) onto the installed CJK fonts, so the same file draws alike on screen and
// paper. Needs a QGuiApplication; safe to call more than once.
void InstallFontSubstitutions();
