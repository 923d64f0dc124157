#pragma once

#include <QString>
#include <optional>

// The program's configuration file "WbxConfig.xml" in the program folder: the installed
// version ("Ver" of the first "Version" child of the root) and the "Setup" values (analysis
// mode, full-name prefix switch, printer name). The file is read afresh on every call and
// never cached; the root's name is not examined.
struct WbxSetup
{
    int nPatternMenu = 0; // "PatternMenu": 0 淘宝, 1 拍拍, 2 有啊, 3 易趣
    int nSuffix = 0;      // "Suffix": full-name prefix switch, 0 or 1
    QString strPrinters;  // "Printers": printer name; empty means the system default
};

namespace WbxConfig {

QString ConfigPath(const QString& programFolder);

// The values of the last "Setup" child of the root; nullopt when there is none (or the file is
// missing or unreadable).
std::optional<WbxSetup> ReadSetup(const QString& programFolder);

// Sets the attribute on every "Setup" child and saves the file. Writes nothing (and returns
// false) when the file cannot be read or parsed.
bool WriteSetupAttribute(const QString& programFolder, const QString& name, const QString& value);
bool WriteSetupAttribute(const QString& programFolder, const QString& name, int value);

// The leading decimal floating-point number of "Ver" of the first "Version" child; 0 when the
// file, the element or the attribute is missing or holds no number.
double ReadVersion(const QString& programFolder);

} // namespace WbxConfig
