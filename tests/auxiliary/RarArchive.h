#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

// Small RAR archives with stored entries, written from the formats' structure.
// RAR 4.x: the marker block, the main archive header, a file header followed by the data of each
// entry, and the end block. Every header starts with the low 16 bits of the CRC-32 of its bytes
// after that field.
// RAR 5: the signature, then headers of variable-length numbers, each led by the CRC-32 of the
// rest of the header; entries may be encrypted with a password (AES-256), as archivers on Windows
// write them.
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

// A number in RAR 5's variable length: seven bits a byte, lowest first, the high bit set on
// every byte but the last.
inline QByteArray Vint(quint64 value)
{
    QByteArray out;
    do {
        const quint8 low = value & 0x7F;
        value >>= 7;
        out.append(char(low | (value ? 0x80 : 0)));
    } while (value);
    return out;
}

// A RAR 5 header: its CRC-32, its size, type, flags, the extra area's and the data's sizes when
// there are such, its own fields, then the extra area.
inline QByteArray Header5(quint64 type, const QByteArray& fields, const QByteArray& extra = {},
                          qint64 dataSize = -1)
{
    QByteArray body = Vint(type);
    body += Vint((extra.isEmpty() ? 0 : 0x01) | (dataSize < 0 ? 0 : 0x02));
    if (!extra.isEmpty())
        body += Vint(quint64(extra.size()));
    if (dataSize >= 0)
        body += Vint(quint64(dataSize));
    body += fields + extra;
    const QByteArray sized = Vint(quint64(body.size())) + body;
    QByteArray header;
    Put(header, Crc32(sized), 4);
    return header + sized;
}

// The key of an encrypted RAR 5 entry and its password check: PBKDF2 with HMAC-SHA-256 over
// 2^log2Count rounds gives the key; the same sum 32 rounds further, folded to 8 bytes and
// followed by 4 bytes of its SHA-256, is the check that tells a wrong password.
inline void Rar5Key(const QByteArray& password, const QByteArray& salt, int log2Count,
                    QByteArray& key, QByteArray& check)
{
    const int rounds = 1 << log2Count;
    unsigned char u[32];
    unsigned int length = 0;
    const QByteArray first = salt + QByteArray("\0\0\0\1", 4);
    HMAC(EVP_sha256(), password.constData(), int(password.size()),
         reinterpret_cast<const unsigned char*>(first.constData()), size_t(first.size()), u,
         &length);
    QByteArray sum(reinterpret_cast<const char*>(u), 32);
    for (int i = 2; i <= rounds + 32; ++i) {
        HMAC(EVP_sha256(), password.constData(), int(password.size()), u, 32, u, &length);
        for (int k = 0; k < 32; ++k)
            sum[k] = char(sum[k] ^ char(u[k]));
        if (i == rounds)
            key = sum;
    }
    QByteArray folded(8, '\0');
    for (int k = 0; k < 32; ++k)
        folded[k % 8] = char(folded[k % 8] ^ sum[k]);
    check = folded + QCryptographicHash::hash(folded, QCryptographicHash::Sha256).left(4);
}

inline QByteArray Aes256Cbc(const QByteArray& key, const QByteArray& iv, QByteArray data)
{
    data.append(QByteArray((16 - data.size() % 16) % 16, '\0'));
    QByteArray out(data.size(), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                      reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// A RAR 5 archive of regular files made on Windows; with a password, every entry is encrypted.
inline QByteArray Rar5Archive(const QList<RarEntry>& entries, const QByteArray& password = {})
{
    constexpr int kLog2Count = 15;
    QByteArray out("Rar!\x1a\x07\x01\x00", 8);
    out += Header5(1, Vint(0));
    for (const RarEntry& e : entries) {
        QByteArray data = e.data;
        QByteArray extra;
        if (!password.isEmpty()) {
            QByteArray salt(16, '\0');
            QByteArray iv(16, '\0');
            RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), 16);
            RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16);
            QByteArray key;
            QByteArray check;
            Rar5Key(password, salt, kLog2Count, key, check);
            data = Aes256Cbc(key, iv, data);
            // Record 1, encryption: AES-256, a password check follows, the rounds, salt, IV.
            const QByteArray record = Vint(1) + Vint(0) + Vint(0x01) +
                                      QByteArray(1, char(kLog2Count)) + salt + iv + check;
            extra = Vint(quint64(record.size())) + record;
        }
        QByteArray fields = Vint(0x04); // the CRC-32 of the contents follows
        fields += Vint(quint64(e.data.size()));
        fields += Vint(e.attributes);
        Put(fields, Crc32(e.data), 4);
        fields += Vint(0); // stored
        fields += Vint(0); // made on Windows
        fields += Vint(quint64(e.name.size())) + e.name;
        out += Header5(2, fields, extra, data.size()) + data;
    }
    out += Header5(5, Vint(0));
    return out;
}

} // namespace rar_test
