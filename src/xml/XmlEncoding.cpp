#include "xml/XmlEncoding.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace XmlEncoding {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

inline bool IsTrail(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at p (1 to 4) with its code point, or 0 when the
// sequence is ill-formed.
inline size_t ReadSequence(const unsigned char* p, size_t left, char32_t& cp)
{
    const unsigned char c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c < 0xC2)
        return 0; // a trail byte, or an overlong two-byte lead
    if (c < 0xE0) {
        if (left < 2 || !IsTrail(p[1]))
            return 0;
        cp = char32_t(c & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (c < 0xF0) {
        if (left < 3 || !IsTrail(p[1]) || !IsTrail(p[2]))
            return 0;
        cp = char32_t(c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (c < 0xF5) {
        if (left < 4 || !IsTrail(p[1]) || !IsTrail(p[2]) || !IsTrail(p[3]))
            return 0;
        cp = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
             (p[3] & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

inline bool AsciiWord(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

class Iconv
{
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

bool IsValidUtf8(const char* data, size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        if (i + 8 <= size && AsciiWord(p + i)) {
            i += 8;
            continue;
        }
        char32_t cp;
        const size_t n = ReadSequence(p + i, size - i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

void DecodeUtf8(const char* data, size_t size, std::u16string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const size_t base = out.size();
    out.resize(base + size); // never more units than bytes
    char16_t* o = out.data() + base;
    size_t i = 0;
    while (i < size) {
        if (i + 8 <= size && AsciiWord(p + i)) {
            for (int k = 0; k < 8; ++k)
                o[k] = p[i + k];
            o += 8;
            i += 8;
            continue;
        }
        char32_t cp;
        const size_t n = ReadSequence(p + i, size - i, cp);
        if (n == 0) {
            *o++ = kReplacement;
            ++i;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            *o++ = char16_t(0xD800 + (cp >> 10));
            *o++ = char16_t(0xDC00 + (cp & 0x3FF));
            i += n;
        } else {
            *o++ = char16_t(cp);
            i += n;
        }
    }
    out.resize(size_t(o - out.data()));
}

void EncodeUtf8(std::u16string_view text, std::string& out)
{
    // The exact size first: sizing for the worst case would clear three bytes per unit.
    const size_t n = text.size();
    size_t bytes = n;
    for (char16_t c : text)
        bytes += (c >= 0x80) + (c >= 0x800);
    const size_t base = out.size();
    out.resize(base + bytes);
    char* o = out.data() + base;
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                    ++i;
                    *o++ = char(0xF0 | (c >> 18));
                    *o++ = char(0x80 | ((c >> 12) & 0x3F));
                    *o++ = char(0x80 | ((c >> 6) & 0x3F));
                    *o++ = char(0x80 | (c & 0x3F));
                    continue;
                }
                c = kReplacement;
            }
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    out.resize(size_t(o - out.data()));
}

std::string CharsetName(std::u16string_view declared)
{
    std::string name;
    for (char16_t c : declared) {
        if (c >= 0x80 || name.size() >= 100)
            return kAnsiCharset; // not a charset name any table knows
        name.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c));
    }
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8" ||
        name == "unicode-2-0-utf-8" || name == "x-unicode-2-0-utf-8" || name == "cp65001")
        return {};
    static const char* const kChinese[] = {
        "chinese",   "cn-gb",          "cp936", "csgb2312", "gb2312",      "gb2312-80",
        "gb231280",  "gb_2312-80",     "gbk",   "ms936",    "windows-936", "csgb231280",
        "iso-ir-58", "csiso58gb231280"};
    for (const char* c : kChinese) {
        if (name == c)
            return kAnsiCharset;
    }
    return name.empty() ? kAnsiCharset : name;
}

bool DecodeCharset(const char* data, size_t size, const char* charset, std::u16string& out)
{
    Iconv cd("UTF-16LE", charset);
    if (!cd.ok())
        return false;
    const size_t base = out.size();
    // One byte gives at most two units; a little room for the replacement characters.
    out.resize(base + size * 2 + 8);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    char* o = reinterpret_cast<char*>(out.data() + base);
    size_t outLeft = (out.size() - base) * 2;
    while (inLeft > 0) {
        if (iconv(cd.get(), &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break; // E2BIG cannot happen with the room reserved above
        if (outLeft < 2)
            break;
        // Skip one byte that cannot be converted.
        const char16_t r = kReplacement;
        std::memcpy(o, &r, 2);
        o += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    const size_t units = size_t(o - reinterpret_cast<char*>(out.data() + base)) / 2;
    out.resize(base + units);
    // iconv wrote little-endian units; on a big-endian host they would need a swap.
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = base; i < out.size(); ++i)
            out[i] = char16_t((out[i] >> 8) | (out[i] << 8));
    }
    return true;
}

bool EncodeCharset(std::u16string_view text, const char* charset, std::string& out, bool& lossy)
{
    Iconv cd(charset, "UTF-16LE");
    if (!cd.ok())
        return false;
    std::u16string le(text);
    if constexpr (std::endian::native == std::endian::big) {
        for (char16_t& c : le)
            c = char16_t((c >> 8) | (c << 8));
    }
    char* in = reinterpret_cast<char*>(le.data());
    size_t inLeft = le.size() * 2;
    std::string buf(le.size() * 4 + 16, '\0');
    size_t done = 0;
    while (true) {
        char* o = buf.data() + done;
        size_t outLeft = buf.size() - done;
        const size_t r = iconv(cd.get(), &in, &inLeft, &o, &outLeft);
        done = size_t(o - buf.data());
        if (r != size_t(-1)) {
            if (r > 0)
                lossy = true; // iconv replaced some characters itself
            if (inLeft == 0)
                break;
        }
        if (errno == E2BIG) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character the charset does not have: write "?" and skip it (both units of a pair).
        lossy = true;
        if (done == buf.size())
            buf.resize(buf.size() * 2);
        buf[done++] = '?';
        const auto* u = reinterpret_cast<const unsigned char*>(in);
        const char16_t unit = char16_t(u[0] | (u[1] << 8));
        const size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) ? 4 : 2;
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
        if (inLeft == 0)
            break;
    }
    // Stateful charsets end in their initial shift state.
    char* o = buf.data() + done;
    size_t outLeft = buf.size() - done;
    if (iconv(cd.get(), nullptr, nullptr, &o, &outLeft) != size_t(-1))
        done = size_t(o - buf.data());
    out.append(buf.data(), done);
    return true;
}

} // namespace XmlEncoding
