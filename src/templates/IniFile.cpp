/*
 * Keeps an INI file as a list of its lines, each with its raw text, the section it falls under
 * and, for key lines, the parsed key and unquoted value. Reads scan that list, and SetString edits
 * or inserts lines in place. Save writes every line's text back, so comments and blank lines
 * survive a round trip. A failed Load leaves the list empty.
 */
#include "templates/IniFile.h"

#include "templates/XmlFile.h"
#include "xml/XmlEncoding.h"

#include <QFile>
#include <QStringDecoder>
#include <string>

namespace {

QString Decode(const QByteArray& bytes)
{
    // Byte order marks are checked first. Without one, strictly valid UTF-8 wins, then the ANSI
    // charset, and Latin-1 comes last because it accepts any byte.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    std::u16string text;
    if (XmlEncoding::DecodeValidUtf8(bytes.constData(), size_t(bytes.size()), text))
        return QString::fromStdU16String(text);
    text.clear();
    if (XmlEncoding::DecodeCharset(bytes.constData(), size_t(bytes.size()),
                                   XmlEncoding::kAnsiCharset, text))
        return QString::fromStdU16String(text);
    return QString::fromLatin1(bytes);
}

QString Unquote(QString value)
{
    value = value.trimmed();
    // Only one matching pair of quotes is removed: "abc" gives abc, while "abc' stays as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool CIniFile::Load(const QString& path)
{
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return false;
    QString section;
    const QString text = Decode(bytes);
    for (QString raw : text.split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        Line line{raw, section, {}, {}};
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype end = trimmed.indexOf(u']');
            // The name runs up to the first ']', or to the end when there is none.
            section = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            line.section = section;
        } else if (!trimmed.startsWith(u';')) {
            const qsizetype equals = trimmed.indexOf(u'=');
            // Requiring '=' past position 0 leaves a line such as =x without a key.
            if (equals > 0) {
                line.key = trimmed.left(equals).trimmed();
                line.value = Unquote(trimmed.mid(equals + 1));
            }
        }
        m_lines.append(line);
    }
    // The split leaves one empty line after a final line break.
    if (!m_lines.isEmpty() && m_lines.back().text.isEmpty())
        m_lines.removeLast();
    return true;
}

bool CIniFile::Save(const QString& path) const
{
    QByteArray bytes;
    for (const Line& line : m_lines)
        bytes += line.text.toUtf8() + "\r\n";
    return XmlFile::WriteBytes(path, bytes) == 0;
}

const CIniFile::Line* CIniFile::Find(const QString& section, const QString& key) const
{
    for (const Line& line : m_lines) {
        if (!line.key.isEmpty() && Same(line.section, section) && Same(line.key, key))
            return &line;
    }
    return nullptr;
}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& fallback,
                            int maxLength) const
{
    const Line* line = Find(section, key);
    // maxLength cuts the fallback as well as a stored value.
    return (line ? line->value : fallback).left(maxLength);
}

int CIniFile::GetInt(const QString& section, const QString& key, int fallback) const
{
    const Line* line = Find(section, key);
    // The fallback applies only when the key is absent; a present key goes through LeadingInt
    // whatever its value.
    return line ? XmlFile::LeadingInt(line->value) : fallback;
}

void CIniFile::SetString(const QString& section, const QString& key, const QString& value)
{
    const QString text = key + u'=' + value;
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (!Same(line.section, section))
            continue;
        if (!line.key.isEmpty() && Same(line.key, key)) {
            // The whole line is rewritten, so its old spacing and quotes are lost.
            line.text = text;
            line.value = value;
            return;
        }
        // Tracking the last non-blank line puts a new key before trailing blank lines. With the
        // lines [A], x=1, a blank line and [B], a new key of A goes in at index 2.
        if (!line.text.trimmed().isEmpty())
            lastOfSection = i;
    }
    if (lastOfSection < 0) {
        m_lines.append({u'[' + section + u']', section, {}, {}});
        lastOfSection = m_lines.size() - 1;
    }
    m_lines.insert(lastOfSection + 1, {text, section, key, value});
}
