#pragma once

#include <QString>
#include <optional>

// The program's configuration file "WbxConfig.xml" in the program folder: the installed
// version ("Ver" of the first "Version" child of the root), the "Setup" values (analysis
// mode, full-name prefix switch, printer name) and the maker's web server ("Url" of the first
// "Server" child). The file is read afresh on every call and
// never cached; the root's name is not examined.
struct WbxSetup
{
    int nPatternMenu = 0; // "PatternMenu": 0 淘宝, 1 拍拍, 2 有啊, 3 易趣, 4 智能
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

// The leading decimal floating-point number of a text (after white space); 0 when it has none.
double LeadingDouble(const QString& text);

// The base address of the maker's web server (version page, updater's server list, support
// page): "Url" of the first "Server" child, without trailing slashes. When the file, the
// element or the attribute is missing or empty, kDefaultServer.
QString ReadServer(const QString& programFolder);
inline constexpr char16_t kDefaultServer[] = u"https://www.dolvane.example";

} // namespace WbxConfig
