#include "xml/XmlEncoding.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <memory>
#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#define XML_SSE2 1
#else
#define XML_SSE2 0
#endif

namespace XmlEncoding {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

inline bool IsTrail(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

#if XML_SSE2
// Writes the 16 bytes of v to o as 16 units, each byte widened, and returns how many of them,
// from the first, are ASCII: those units are the text; the others are to be overwritten.
inline unsigned WidenAscii(__m128i v, char16_t* o)
{
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned mask = unsigned(_mm_movemask_epi8(v));
    return mask == 0 ? 16 : unsigned(std::countr_zero(mask));
}
#endif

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

namespace {

// Decodes the size bytes of p to o and sets end to the end of what it wrote, never more
// units than bytes. With Strict, stops at the first ill-formed sequence; otherwise each
// ill-formed byte becomes U+FFFD. With NoZero, stops at the first zero byte.
template <bool Strict, bool NoZero>
Utf8Result DecodeSpan(const unsigned char* p, size_t size, char16_t* o, char16_t*& end,
                      size_t& replaced)
{
    size_t i = 0;
    while (i < size) {
#if XML_SSE2
        if (i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if constexpr (NoZero) {
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0)
                    return Utf8Result::ZeroByte;
            }
            // The ASCII bytes before the first other one are then in place.
            const unsigned ascii = WidenAscii(v, o);
            o += ascii;
            i += ascii;
            if (ascii == 16)
                continue;
        }
#endif
        // Chinese text comes in runs of three-byte sequences: read here one after another,
        // not each after a test for ASCII.
        while (size - i >= 3 && (p[i] & 0xF0) == 0xE0 && IsTrail(p[i + 1]) && IsTrail(p[i + 2])) {
            const unsigned cp = (p[i] & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                break;
            *o++ = char16_t(cp);
            i += 3;
        }
        if (i == size)
            break;
        char32_t cp;
        const size_t n = ReadSequence(p + i, size - i, cp);
        if (NoZero && n == 1 && cp == 0)
            return Utf8Result::ZeroByte;
        if (n == 0) {
            if constexpr (Strict)
                return Utf8Result::IllFormed;
            *o++ = kReplacement;
            ++replaced;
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
    end = o;
    return Utf8Result::Done;
}

// Appends the UTF-16 form of the bytes, or leaves out unchanged when DecodeSpan stops.
template <bool Strict, bool NoZero>
Utf8Result Decode(const char* data, size_t size, std::u16string& out, size_t& replaced)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const size_t base = out.size();
    ReserveText(out, base + size);
    Utf8Result result = Utf8Result::Done;
    Overwrite(out, base + size, [&](char16_t* text) {
        char16_t* end = nullptr;
        size_t bad = 0;
        result = DecodeSpan<Strict, NoZero>(p, size, text + base, end, bad);
        if (result != Utf8Result::Done)
            return base;
        replaced += bad;
        return size_t(end - text);
    });
    return result;
}

} // namespace

void ReserveText(std::u16string& text, size_t units)
{
    if (units <= text.capacity())
        return;
    text.reserve(units);
#ifdef MADV_HUGEPAGE
    // A large text is touched whole right away: huge pages save most of the page faults.
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const size_t bytes = text.capacity() * sizeof(char16_t);
    if (bytes >= 4 * kHuge) {
        const auto from = reinterpret_cast<uintptr_t>(text.data());
        const uintptr_t first = (from + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t last = (from + bytes) & ~(kHuge - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

size_t CopyUnits(const char* bytes, size_t units, bool bigEndian, char16_t* out, size_t& zeros)
{
    size_t i = 0;
    char16_t* o = out;
#if XML_SSE2
    // Eight units at a time while they hold no zero unit.
    if (std::endian::native == std::endian::little) {
        const bool swap = bigEndian;
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= units; i += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) != 0)
                break;
            if (swap)
                v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
            o += 8;
        }
    }
#endif
    for (; i < units; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes + 2 * i);
        const char16_t unit = bigEndian ? char16_t(b[0] << 8 | b[1]) : char16_t(b[0] | b[1] << 8);
        if (unit == 0)
            ++zeros;
        else
            *o++ = unit;
    }
    return size_t(o - out);
}

void DecodeUtf8(const char* data, size_t size, std::u16string& out)
{
    size_t replaced = 0;
    Decode<false, false>(data, size, out, replaced);
}

void DecodeUtf8Counted(const char* data, size_t size, std::u16string& out, size_t& replaced)
{
    Decode<false, false>(data, size, out, replaced);
}

bool DecodeValidUtf8(const char* data, size_t size, std::u16string& out)
{
    size_t replaced = 0;
    return Decode<true, false>(data, size, out, replaced) == Utf8Result::Done;
}

Utf8Result DecodeUtf8WithoutZero(const char* data, size_t size, bool strict, std::u16string& out,
                                 size_t& replaced)
{
    return strict ? Decode<true, true>(data, size, out, replaced)
                  : Decode<false, true>(data, size, out, replaced);
}

bool MostlyUtf8(const char* data, size_t size)
{
    size_t valid = 0, invalid = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size;) {
#if XML_SSE2
        if (i + 16 <= size) {
            const unsigned mask = unsigned(
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
            if (mask == 0) {
                i += 16;
                continue;
            }
            i += unsigned(std::countr_zero(mask));
        }
#endif
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const size_t n = ReadSequence(p + i, size - i, cp);
        if (n == 0) {
            // Text in another code page shows itself within its first few hundred bytes;
            // the rest need not be read.
            if (++invalid >= 64 && valid < 2 * invalid)
                return false;
            ++i;
        } else {
            ++valid;
            i += n;
        }
    }
    return valid >= 2 * invalid;
}

void EncodeUtf8(std::u16string_view text, std::string& out)
{
    const size_t n = text.size();
    const char16_t* const s = text.data();
    // An upper bound first (a surrogate pair is counted as 6 bytes, written as 4): sizing for
    // the worst case would clear three bytes per unit.
    size_t bytes = n;
    size_t i = 0;
#if XML_SSE2
    const __m128i below80 = _mm_set1_epi16(0x7F);
    const __m128i below800 = _mm_set1_epi16(0x7FF);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Saturating subtraction leaves zero exactly for the units below the bound.
        const unsigned one =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, below80), zero)));
        if (one == 0xFFFF)
            continue;
        const unsigned two =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, below800), zero)));
        bytes += size_t(32 - std::popcount(one) - std::popcount(two)) / 2;
    }
#endif
    for (; i < n; ++i)
        bytes += (s[i] >= 0x80) + (s[i] >= 0x800);
    const size_t base = out.size();
    out.resize(base + bytes);
    char* o = out.data() + base;
    for (i = 0; i < n;) {
#if XML_SSE2
        // Remaining output is at least the remaining units, so 16 bytes always fit here.
        if (i + 16 <= n) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
            const __m128i high = _mm_set1_epi16(short(0xFF80));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), high),
                                                  _mm_setzero_si128())) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
                o += 16;
                i += 16;
                continue;
            }
        }
#endif
        const size_t stop = std::min(n, i + 16);
        while (i < stop) {
            char32_t c = s[i++];
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else {
                if (c >= 0xD800 && c <= 0xDFFF) {
                    if (c <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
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
    }
    out.resize(size_t(o - out.data()));
}

namespace {

// Code page 936 as iconv decodes it, as a table: the Windows code page is what undeclared files
// that are not UTF-8 are in, and iconv reads it at a sixth of the speed of UTF-8.
struct Cp936Table
{
    char16_t pairs[126][256]; // [lead - 0x81][trail]; 0 where iconv decodes no pair
    char16_t single[256];     // bytes from 0x80 that are a character alone; 0 for the others
};

// Built from iconv itself, one pair at a time, so that the table gives what iconv gives.
const Cp936Table* Cp936()
{
    static const std::unique_ptr<Cp936Table> table = []() -> std::unique_ptr<Cp936Table> {
        Iconv cd("UTF-16LE", kAnsiCharset);
        if (!cd.ok())
            return nullptr;
        auto t = std::make_unique<Cp936Table>();
        const auto decodeOne = [&](const unsigned char* bytes, size_t n) -> char16_t {
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
            char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
            size_t inLeft = n;
            char out[8];
            char* o = out;
            size_t outLeft = sizeof out;
            if (iconv(cd.get(), &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0 ||
                o - out != 2)
                return 0;
            return char16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
        };
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0; trail < 256; ++trail) {
                const unsigned char pair[2] = {uint8_t(lead), uint8_t(trail)};
                t->pairs[lead - 0x81][trail] = trail >= 0x40 ? decodeOne(pair, 2) : 0;
            }
        }
        for (unsigned c = 0; c < 256; ++c) {
            const unsigned char one[1] = {uint8_t(c)};
            t->single[c] = c >= 0x80 ? decodeOne(one, 1) : char16_t(c);
        }
        return t;
    }();
    return table.get();
}

// Decodes like DecodeCharset through iconv: a byte that starts nothing iconv decodes becomes
// U+FFFD and reading goes on with the next byte.
void DecodeCp936(const Cp936Table& t, const unsigned char* p, size_t size, std::u16string& out,
                 size_t& replaced)
{
    const size_t base = out.size();
    ReserveText(out, base + size);
    Overwrite(out, base + size, [&](char16_t* text) {
        char16_t* o = text + base;
        size_t i = 0;
        while (i < size) {
#if XML_SSE2
            if (i + 16 <= size) {
                const unsigned ascii =
                    WidenAscii(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), o);
                o += ascii;
                i += ascii;
                if (ascii == 16)
                    continue;
            }
#endif
            // Chinese text comes in runs of pairs.
            while (i < size) {
                const unsigned c = p[i];
                if (c < 0x80) {
                    *o++ = char16_t(c);
                    ++i;
                    break;
                }
                char16_t u = 0;
                if (c >= 0x81 && c <= 0xFE && i + 1 < size)
                    u = t.pairs[c - 0x81][p[i + 1]];
                if (u != 0) {
                    *o++ = u;
                    i += 2;
                } else if (t.single[c] != 0) {
                    *o++ = t.single[c];
                    ++i;
                } else {
                    *o++ = kReplacement;
                    ++replaced;
                    ++i;
                }
            }
        }
        return size_t(o - text);
    });
}

} // namespace

bool DecodeCharset(const char* data, size_t size, const char* charset, std::u16string& out,
                   size_t& replaced)
{
    if (std::strcmp(charset, kAnsiCharset) == 0) {
        if (const Cp936Table* table = Cp936()) {
            DecodeCp936(*table, reinterpret_cast<const unsigned char*>(data), size, out, replaced);
            return true;
        }
    }
    Iconv cd("UTF-16LE", charset);
    if (!cd.ok())
        return false;
    const size_t base = out.size();
    // One byte gives at most two units; a little room for the replacement characters. The
    // room is not filled first: only what iconv writes is ever touched.
    const size_t room = size * 2 + 8;
    ReserveText(out, base + room);
    Overwrite(out, base + room, [&](char16_t* text) {
        char* in = const_cast<char*>(data);
        size_t inLeft = size;
        char* o = reinterpret_cast<char*>(text + base);
        size_t outLeft = room * 2;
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
            ++replaced;
        }
        return base + size_t(o - reinterpret_cast<char*>(text + base)) / 2;
    });
    // iconv wrote little-endian units; on a big-endian host they would need a swap.
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = base; i < out.size(); ++i)
            out[i] = char16_t((out[i] >> 8) | (out[i] << 8));
    }
    return true;
}

namespace {

// Little-endian bytes of UTF-16 units, as iconv reads them.
std::string LittleEndianBytes(std::u16string_view text)
{
    std::string bytes(text.size() * 2, '\0');
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), text.data(), bytes.size());
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            bytes[2 * i] = char(text[i] & 0xFF);
            bytes[2 * i + 1] = char(text[i] >> 8);
        }
    }
    return bytes;
}

// Converts all of in through cd, appending to out; false when iconv stops on a character the
// charset lacks (in then points at it). Grows out as needed.
bool Convert(iconv_t cd, char*& in, size_t& inLeft, std::string& out, size_t& done, bool& lossy)
{
    while (true) {
        if (out.size() - done < 16)
            out.resize(out.size() * 2 + 16);
        char* o = out.data() + done;
        size_t outLeft = out.size() - done;
        const size_t r =
            in ? iconv(cd, &in, &inLeft, &o, &outLeft) : iconv(cd, nullptr, nullptr, &o, &outLeft);
        done = size_t(o - out.data());
        if (r != size_t(-1)) {
            if (r > 0)
                lossy = true; // iconv substituted something itself
            return true;
        }
        if (errno == E2BIG)
            continue;
        return false;
    }
}

// UTF-7 with every character it may write directly written so: iconv's encoder puts "<", "=",
// quotes and ">" into base64, and the declaration of such a file could not be found again.
void EncodeUtf7(std::u16string_view text, std::string& out)
{
    static constexpr char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto direct = [](char16_t c) {
        return c < 0x7F && c != '+' && c != '\\' && c != '~' &&
               (c >= 0x20 || c == '\t' || c == '\r' || c == '\n');
    };
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == '+') {
            out += "+-";
            ++i;
            continue;
        }
        if (direct(c)) {
            out += char(c);
            ++i;
            continue;
        }
        // A run of other units in base64, ended by "-" always.
        out += '+';
        uint32_t bits = 0;
        int count = 0;
        for (; i < text.size() && !direct(text[i]) && text[i] != '+'; ++i) {
            bits = bits << 16 | text[i];
            count += 16;
            while (count >= 6) {
                count -= 6;
                out += kBase64[(bits >> count) & 63];
            }
        }
        if (count > 0)
            out += kBase64[(bits << (6 - count)) & 63];
        out += '-';
    }
}

} // namespace

bool EncodeCharset(std::u16string_view text, const char* charset, std::string& out, bool& lossy)
{
    if (std::strcmp(charset, "UTF-7") == 0) {
        EncodeUtf7(text, out);
        return true;
    }
    Iconv cd(charset, "UTF-16LE");
    if (!cd.ok())
        return false;
    std::string le = LittleEndianBytes(text);
    char* in = le.data();
    size_t inLeft = le.size();
    std::string buf(text.size() * 2 + 16, '\0');
    size_t done = 0;
    while (inLeft > 0) {
        if (Convert(cd.get(), in, inLeft, buf, done, lossy))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character the charset does not have: its reference goes through the same
        // converter, so that a stateful charset stays in step.
        const size_t at = size_t(in - le.data()) / 2;
        char32_t c = text[at];
        size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
            text[at + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            units = 2;
        }
        const std::string digits = "&#" + std::to_string(uint32_t(c)) + ";";
        std::string ref = LittleEndianBytes(std::u16string(digits.begin(), digits.end()));
        char* refIn = ref.data();
        size_t refLeft = ref.size();
        if (!Convert(cd.get(), refIn, refLeft, buf, done, lossy)) {
            lossy = true; // a charset without "&", "#" or digits
            break;
        }
        in += units * 2;
        inLeft -= units * 2;
    }
    // Stateful charsets end in their initial shift state.
    char* none = nullptr;
    size_t zero = 0;
    Convert(cd.get(), none, zero, buf, done, lossy);
    out.append(buf.data(), done);
    return true;
}

} // namespace XmlEncoding
