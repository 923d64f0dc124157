#pragma once

#include <QList>
#include <QString>

// A small profile (INI) file of "[Section]" headers and "key=value" lines, read and written
// the way the Windows profile functions treat them: sections and keys match without regard
// to case, values are trimmed and lose one pair of enclosing quotes, a text value is cut to
// the caller's length and a number is the value's leading decimal integer.
//
// Reading accepts UTF-16 with a byte order mark, UTF-8 (with or without one) and otherwise
// takes the bytes as GBK, the code page of Windows installations. Writing always gives UTF-8
// lines ended by CR LF, saved atomically.
class CIniFile
{
public:
    // False when the file is missing, unreadable or larger than a profile ever is; the
    // object is then empty.
    bool Load(const QString& path);
    bool Save(const QString& path) const;

    // The value, cut to maxLength characters; fallback when the key is missing.
    QString GetString(const QString& section, const QString& key, const QString& fallback,
                      int maxLength = 63) const;
    // The leading decimal integer of the value (0 when it has none); fallback when missing.
    int GetInt(const QString& section, const QString& key, int fallback) const;
    // Replaces the key's value, or adds the key at the end of the section (the section at the
    // end of the file).
    void SetString(const QString& section, const QString& key, const QString& value);

    static constexpr qint64 kMaxFileSize = 1 << 20;

private:
    struct Line
    {
        QString text;    // the line as read, kept for lines that are not changed
        QString section; // the section the line belongs to
        QString key;     // empty unless a key line
        QString value;
    };
    const Line* Find(const QString& section, const QString& key) const;

    QList<Line> m_lines;
};
