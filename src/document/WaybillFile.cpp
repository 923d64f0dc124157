#include "document/WaybillFile.h"

#include "templates/XmlFile.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>

namespace WaybillFile {

namespace {

constexpr quint8 kByteEscape = 0xFF;
constexpr quint16 kUnicodeMark = 0xFFFE;
constexpr quint16 kWordEscape = 0xFFFF;
constexpr quint32 kDwordEscape = 0xFFFFFFFF;

// A waybill is a few values long. These bounds keep a hostile file from being read at all
// (far larger than any waybill), and keep the memory a file takes to a small multiple of its
// size: an empty value costs one byte in the file but a list entry in memory. The writer
// keeps to them too, so everything written can be read back.
constexpr qint64 kLargestFile = qint64(64) << 20;
constexpr quint32 kMostValues = 65535;

class Writer
{
public:
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void string(const QString& s)
    {
        u8(kByteEscape);
        u16(kUnicodeMark);
        const quint32 n = quint32(s.size());
        if (n < kByteEscape) {
            u8(quint8(n));
        } else if (n < kUnicodeMark) {
            u8(kByteEscape);
            u16(quint16(n));
        } else {
            u8(kByteEscape);
            u16(kWordEscape);
            u32(n);
        }
        for (QChar c : s)
            u16(c.unicode());
    }
    QByteArray m_bytes;
};

class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    qint64 remaining() const { return m_bytes.size() - m_pos; }

    bool u8(quint8& v)
    {
        if (remaining() < 1)
            return false;
        v = quint8(m_bytes[m_pos++]);
        return true;
    }
    bool u16(quint16& v)
    {
        quint8 lo = 0;
        quint8 hi = 0;
        if (!u8(lo) || !u8(hi))
            return false;
        v = quint16(lo | (hi << 8));
        return true;
    }
    bool u32(quint32& v)
    {
        quint16 lo = 0;
        quint16 hi = 0;
        if (!u16(lo) || !u16(hi))
            return false;
        v = quint32(lo) | (quint32(hi) << 16);
        return true;
    }
    bool i32(qint32& v)
    {
        quint32 u = 0;
        if (!u32(u))
            return false;
        v = qint32(u);
        return true;
    }

    // The length prefix; an FF FE FF mark in front of it makes the string UTF-16.
    bool length(quint32& n, bool& wide)
    {
        wide = false;
        quint8 b = 0;
        if (!u8(b))
            return false;
        if (b < kByteEscape) {
            n = b;
            return true;
        }
        quint16 w = 0;
        if (!u16(w))
            return false;
        if (w == kUnicodeMark) {
            wide = true;
            if (!u8(b))
                return false;
            if (b < kByteEscape) {
                n = b;
                return true;
            }
            if (!u16(w))
                return false;
        }
        if (w < kWordEscape) {
            n = w;
            return true;
        }
        // A 32-bit all-ones length would announce a 64-bit one, which no waybill needs.
        return u32(n) && n != kDwordEscape;
    }

    bool string(QString& s)
    {
        quint32 n = 0;
        bool wide = false;
        if (!length(n, wide))
            return false;
        const qint64 size = wide ? qint64(n) * 2 : qint64(n);
        if (size > remaining())
            return false;
        const char* p = m_bytes.constData() + m_pos;
        m_pos += size;
        if (!wide) {
            s = m_gbk.decode(QByteArrayView(p, size));
            return true;
        }
        s.resize(qsizetype(n));
        for (quint32 i = 0; i < n; ++i)
            s[i] = QChar(quint16(quint8(p[2 * i]) | (quint8(p[2 * i + 1]) << 8)));
        return true;
    }

    bool count(quint32& n)
    {
        quint16 w = 0;
        if (!u16(w))
            return false;
        if (w != kWordEscape) {
            n = w;
            return true;
        }
        return u32(n) && n != kDwordEscape;
    }

private:
    const QByteArray& m_bytes;
    qint64 m_pos = 0;
    // One decoder for all 8-bit strings; each string is decoded on its own.
    QStringDecoder m_gbk{"GB18030", QStringConverter::Flag::Stateless};
};

} // namespace

QByteArray ToBytes(const WaybillData& data)
{
    Writer w;
    w.string(data.strImport);
    w.string(data.strTemplateName);
    w.u32(quint32(data.nPaperHeight));
    w.u32(quint32(data.nPaperWidth));
    const quint32 n = quint32(data.arrValues.size());
    if (n < kWordEscape) {
        w.u16(quint16(n));
    } else {
        w.u16(kWordEscape);
        w.u32(n);
    }
    for (const QString& value : data.arrValues)
        w.string(value);
    return w.m_bytes;
}

bool FromBytes(const QByteArray& bytes, WaybillData& data, Extent extent)
{
    Reader r(bytes);
    if (!r.string(data.strImport) || !r.string(data.strTemplateName) || !r.i32(data.nPaperHeight) ||
        !r.i32(data.nPaperWidth))
        return false;
    data.arrValues.clear();
    if (extent == Extent::Header)
        return true;
    quint32 n = 0;
    // Every value takes at least one byte: a larger count cannot be right.
    if (!r.count(n) || n > r.remaining() || n > kMostValues)
        return false;
    data.arrValues.reserve(qsizetype(n));
    for (quint32 i = 0; i < n; ++i) {
        QString value;
        if (!r.string(value))
            return false;
        data.arrValues.append(value);
    }
    return true;
}

ReadResult ReadFile(const QString& path, WaybillData& data, Extent extent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::CannotOpen;
    if (file.size() > kLargestFile)
        return ReadResult::Damaged;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadResult::CannotOpen;
    return FromBytes(bytes, data, extent) ? ReadResult::Ok : ReadResult::Damaged;
}

bool WriteFile(const QString& path, const WaybillData& data, AtomicFile::Mode mode, int* error)
{
    int failure = EFBIG;
    if (data.arrValues.size() <= qsizetype(kMostValues)) {
        const QByteArray bytes = ToBytes(data);
        if (bytes.size() <= kLargestFile)
            failure = XmlFile::WriteBytes(path, bytes, mode);
    }
    if (error)
        *error = failure;
    return failure == 0;
}

} // namespace WaybillFile
