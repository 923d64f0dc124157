/*
 * Builds native paths for program data files, hands XML loading and saving to CXmlDocument and raw
 * bytes to AtomicFile::Write, and reads numbers the way data files store them.
 */
#include "templates/XmlFile.h"

#include "xml/XmlDocument.h"

#include <QFile>
#include <climits>
#include <filesystem>

namespace XmlFile {

namespace {
std::filesystem::path NativePath(const QString& path)
{
    // QFile::encodeName gives the bytes of the local 8-bit file name encoding, the same form Qt
    // itself opens.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
} // namespace

QString DataPath(const QString& programFolder, const QString& relative)
{
    return programFolder + QLatin1Char('/') + relative;
}

bool Load(CXmlDocument& doc, const QString& path)
{
    return doc.LoadFile(NativePath(path));
}

bool Save(CXmlDocument& doc, const QString& path)
{
    return doc.SaveFile(NativePath(path));
}

int WriteBytes(const QString& path, const QByteArray& bytes, AtomicFile::Mode mode)
{
    return AtomicFile::Write(NativePath(path),
                             std::string_view(bytes.constData(), size_t(bytes.size())), mode);
}

bool AddLastChild(CXmlDocument& doc, const char16_t* name)
{
    if (!doc.EnterElement())
        return false;
    // Stepping FindElement until it fails leaves the root's last child current, so AddElement
    // inserts after it.
    while (doc.FindElement()) {
    }
    return doc.AddElement(name);
}

int LeadingInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Space plus tab through carriage return, the same set as isspace.
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The cap is INT_MAX + 1 so "-2147483648" still yields INT_MIN after negation;
        // "99999999999" stops at 2147483648 and returns INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // keeps clamping, never overflows
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace XmlFile
