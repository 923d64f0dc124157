#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The update check's decisions, apart from the network: where the version page is, how its
// bytes become the page text and what the page says against the installed version.
namespace UpdateCheck {

// Paths on the maker's web server.
inline constexpr char16_t kVersionPagePath[] = u"/updata/standard.htm";
inline constexpr char16_t kServerListPath[] = u"/updata/standard1.3/serverlist.txt";

// At most this much of the version page is read, and the whole check gives up after this long.
inline constexpr qsizetype kMaxPageBytes = 64 * 1024;
inline constexpr int kTimeoutMs = 10000;

enum class Outcome {
    NoVersion,       // the installed version is missing or not positive (output pane)
    NoPage,          // the address yields no text page (output pane)
    NoSeparator,     // the page has no "::" (output pane)
    NetworkError,    // no connection, unknown host, time-out (message box)
    UpToDate,        // caption bar
    UpdateAvailable, // caption bar
};

struct Result
{
    Outcome outcome = Outcome::NoPage;
    // The message, the caption text or the description of the network error.
    QString text;
};

// The result that ends a check without looking at a page.
Result Failure(Outcome outcome, const QString& networkError = {});

// The address of a page on the server: base address followed by the path. Empty when the
// base is not an http or https address with a host.
QUrl PageAddress(const QString& base, QStringView path);

// The page text: the bytes decoded (the charset the server names, else UTF-8 when they are
// valid UTF-8, else GBK) and every line followed by CR LF.
QString PageText(const QByteArray& bytes, const QByteArray& contentType);

// Compares the number after the first "::" of the page text with the installed version.
Result Evaluate(double installedVersion, const QString& pageText);

} // namespace UpdateCheck
