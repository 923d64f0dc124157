#pragma once

#include <QByteArray>
#include <QList>

// Small RAR 4.x archives with stored entries, written from the format's structure: the marker
// block, the main archive header, a file header followed by the data of each entry, and the end
// block. Every header starts with the low 16 bits of the CRC-32 of its bytes after that field.
namespace rar_test {

struct RarEntry
{
    QByteArray name; // as stored: archivers on Windows put "\" between folders
    QByteArray data;
    bool unixHost = false;     // else made on Windows, with DOS attributes
    quint32 attributes = 0x20; // the DOS archive bit, or a unix mode when unixHost
    bool directory = false;
    bool encrypted = false; // flagged as encrypted; data is stored as given
};

inline quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

inline QByteArray Block(quint8 type, quint16 flags, const QByteArray& body)
{
    QByteArray rest;
    Put(rest, type, 1);
    Put(rest, flags, 2);
    Put(rest, quint32(7 + body.size()), 2);
    rest += body;
    QByteArray block;
    Put(block, Crc32(rest) & 0xFFFF, 2);
    return block + rest;
}

inline QByteArray RarArchive(const QList<RarEntry>& entries)
{
    QByteArray out("Rar!\x1a\x07\x00", 7);
    out += Block(0x73, 0, QByteArray(6, '\0'));
    for (const RarEntry& e : entries) {
        // 0x8000: data follows the header; 0xE0: a folder; 0x04: encrypted.
        const quint16 flags = 0x8000 | (e.directory ? 0xE0 : 0) | (e.encrypted ? 0x04 : 0);
        QByteArray body;
        Put(body, quint32(e.data.size()), 4); // packed size
        Put(body, quint32(e.data.size()), 4); // unpacked size
        Put(body, e.unixHost ? 3 : 2, 1);     // host system
        Put(body, Crc32(e.data), 4);
        Put(body, 0x5A210000, 4); // DOS time: 1 January 2025
        Put(body, 29, 1);         // version needed to extract
        Put(body, 0x30, 1);       // stored
        Put(body, quint32(e.name.size()), 2);
        Put(body, e.attributes, 4);
        body += e.name;
        out += Block(0x74, flags, body) + e.data;
    }
    out += Block(0x7B, 0x4000, {});
    return out;
}

} // namespace rar_test
