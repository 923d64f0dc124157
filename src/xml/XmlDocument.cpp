#include "xml/XmlDocument.h"

#include "xml/AtomicFile.h"
#include "xml/XmlEncoding.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#define XML_SSE2 1
#else
#define XML_SSE2 0
#endif

namespace {

// One element of the text. 32 bytes; the index holds one per element plus record 0, which
// stands for the whole document.
struct ElementRecord
{
    int32_t nStart;
    int32_t nLength;
    uint32_t nStartTagLength : 22;
    uint32_t nEndTagLength : 10;
    uint32_t nLevelFlags;
    uint32_t iParent;
    uint32_t iFirstChild;
    uint32_t iNextSibling;
    uint32_t iPrevSibling; // of a first child: the last child
};
static_assert(sizeof(ElementRecord) == 32);

constexpr uint32_t kBlockBits = 16;
constexpr uint32_t kBlockSize = 1u << kBlockBits;
constexpr uint32_t kBlockMask = kBlockSize - 1;

// Tag lengths that do not fit their bit fields hold the field's largest value; the true
// length is then kept in a side table.
constexpr uint32_t kMaxStartTagField = (1u << 22) - 1;
constexpr uint32_t kMaxEndTagField = (1u << 10) - 1;

constexpr uint32_t kLevelMask = 0xFFFF; // deeper levels are held at 65535
constexpr uint32_t kFirstChild = 1u << 16;
constexpr uint32_t kUnended = 1u << 17;
constexpr uint32_t kIllFormedContent = 1u << 18;
constexpr uint32_t kRemoved = 1u << 19;
constexpr uint32_t kDocIllFormed = 1u << 20;

constexpr size_t kReportLimit = 1000;
// Offsets are 32-bit signed; a text longer than this cannot be indexed.
constexpr size_t kMaxTextLength = 0x7FFFFFF0;
constexpr uintmax_t kMaxFileSize = 1u << 30;

constexpr size_t npos = std::u16string_view::npos;

// First unit of [p, end) equal to a, b or c, or end. Eight units at a time where SSE2 is there.
inline const char16_t* FindAny(const char16_t* p, const char16_t* end, char16_t a, char16_t b,
                               char16_t c)
{
#if XML_SSE2
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    const __m128i vc = _mm_set1_epi16(short(c));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
        const unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (mask != 0)
            return p + std::countr_zero(mask) / 2;
    }
#endif
    for (; p < end; ++p) {
        if (*p == a || *p == b || *p == c)
            return p;
    }
    return end;
}

// Bit k set when p[k] is a, b or c, for the first 16 units of [p, end).
inline unsigned MatchMask16(const char16_t* p, const char16_t* end, char16_t a, char16_t b,
                            char16_t c)
{
#if XML_SSE2
    if (end - p >= 16) {
        const __m128i va = _mm_set1_epi16(short(a));
        const __m128i vb = _mm_set1_epi16(short(b));
        const __m128i vc = _mm_set1_epi16(short(c));
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        const __m128i hitLo =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(lo, va), _mm_cmpeq_epi16(lo, vb)),
                         _mm_cmpeq_epi16(lo, vc));
        const __m128i hitHi =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(hi, va), _mm_cmpeq_epi16(hi, vb)),
                         _mm_cmpeq_epi16(hi, vc));
        return unsigned(_mm_movemask_epi8(_mm_packs_epi16(hitLo, hitHi)));
    }
#endif
    unsigned mask = 0;
    const ptrdiff_t count = std::min<ptrdiff_t>(16, end - p);
    for (ptrdiff_t k = 0; k < count; ++k) {
        if (p[k] == a || p[k] == b || p[k] == c)
            mask |= 1u << k;
    }
    return mask;
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a)
{
    return FindAny(p, end, a, a, a);
}

inline bool IsSpace(char16_t c)
{
    // One test for the common case: the four are the only units below 33 with a bit here.
    constexpr uint64_t kSpaces = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    return c <= ' ' && (kSpaces >> c & 1);
}

inline char16_t Lower(char16_t c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : c;
}

inline bool StartsTagName(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 123;
}

// Ends a tag name when the name is read for finding and attribute scanning.
inline bool EndsElementName(char16_t c)
{
    switch (c) {
    case '<':
    case '>':
    case '=':
    case '\\':
    case '/':
    case '?':
    case '!':
    case '"':
    case '\'':
    case ';':
        return true;
    default:
        return IsSpace(c);
    }
}

std::u16string Ascii(const char* s)
{
    return std::u16string(s, s + std::strlen(s));
}

std::u16string Number(long long n)
{
    return Ascii(std::to_string(n).c_str());
}

void AppendEscaped(std::u16string& out, std::u16string_view value)
{
    for (char16_t c : value) {
        switch (c) {
        case '<':
            out += u"&lt;";
            break;
        case '&':
            out += u"&amp;";
            break;
        case '>':
            out += u"&gt;";
            break;
        case '\'':
            out += u"&apos;";
            break;
        case '"':
            out += u"&quot;";
            break;
        default:
            out += c;
        }
    }
}

void AppendCodePoint(std::u16string& out, char32_t code)
{
    if (code >= 0x10000) {
        code -= 0x10000;
        out += char16_t(0xD800 + (code >> 10));
        out += char16_t(0xDC00 + (code & 0x3FF));
    } else {
        out += char16_t(code);
    }
}

// The code of a reference name ("amp", "AMP", "#38", "#x26"); 0 when unknown.
char32_t ReferenceCode(std::u16string_view name)
{
    if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && Lower(name[1]) == 'x';
        const std::u16string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        char32_t code = 0;
        for (char16_t c : digits) {
            int v;
            c = Lower(c);
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else
                return 0;
            code = code * (hex ? 16 : 10) + char32_t(v); // at most 8 digits: no overflow
        }
        return code <= 0x10FFFF ? code : 0;
    }
    return XmlEncoding::EntityCode(name);
}

// Replaces character and entity references; anything that is not a valid reference stays.
std::u16string Decode(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const size_t amp = text.find(u'&', i);
        if (amp == npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp;
        char16_t name[9];
        size_t len = 0;
        size_t j = amp + 1;
        bool valid = false;
        for (; j < n && j <= amp + 9; ++j) {
            const char16_t c = text[j];
            if (c == ';') {
                valid = true;
                break;
            }
            if (c >= 128 || len == 8)
                break;
            name[len++] = c;
        }
        const char32_t code = valid ? ReferenceCode(std::u16string_view(name, len)) : 0;
        if (code != 0) {
            AppendCodePoint(out, code);
            i = j + 1;
        } else {
            out += u'&';
            ++i;
        }
    }
    return out;
}

// A name the class may write into the text: no characters that would change the markup.
bool IsWritableName(std::u16string_view name)
{
    if (name.empty())
        return false;
    for (char16_t c : name) {
        if (c == '&' || EndsElementName(c))
            return false;
    }
    return true;
}

std::u16string ErrorText(int error)
{
    std::u16string msg = Ascii(std::strerror(error));
    const size_t cut = msg.find_first_of(u"\r\n");
    if (cut != npos)
        msg.resize(cut);
    if (msg.size() > 100)
        msg.resize(100);
    return msg;
}

enum class NodeKind {
    Whitespace,
    Text,
    StartTag,
    EmptyTag,
    EndTag,
    Instruction,
    Comment,
    CData,
    DocType,
    Error
};

struct Node
{
    NodeKind kind;
    size_t end;         // one past the node's last code unit
    size_t nameEnd = 0; // of a start tag: one past its tag name
};

struct NodeError
{
    const char* event = nullptr;
    const char* type = nullptr; // for unterminated nodes
};

// Reads the text as a sequence of nodes. Bounded by end; never reads past it.
class NodeScanner
{
public:
    NodeScanner(const char16_t* text, size_t end) : m_s(text), m_n(end) {}

    // The node that starts at p (p < end). A syntax error or an unterminated node gives an
    // error node with the reason in error. Text and start tags, the nodes of every element,
    // are read inline where the parser calls this; the rarer nodes out of line.
    [[gnu::always_inline]] Node Scan(size_t p, NodeError& error) const
    {
        const char16_t* s = m_s;
        const size_t n = m_n;
        if (s[p] != '<') {
            size_t i = p;
            if (IsSpace(s[i])) {
                while (i < n && IsSpace(s[i]))
                    ++i;
                if (i == n || s[i] == '<')
                    return {NodeKind::Whitespace, i};
            }
            while (i < n) {
                const char16_t c = s[i];
                if (c == '<')
                    break;
                ++i;
                if (c == '>')
                    break;
            }
            return {NodeKind::Text, i};
        }
        if (p + 1 >= n)
            return Unterminated("tag", error);
        const char16_t c = s[p + 1];
        if (StartsTagName(c))
            return ScanStartTag(p, TagNameEnd(p + 1), error);
        return ScanOther(p, error);
    }

    // End tags (of which most are read by the parser itself), instructions, comments, CDATA,
    // the document type and syntax errors.
    [[gnu::noinline]] Node ScanOther(size_t p, NodeError& error) const
    {
        const char16_t* s = m_s;
        const size_t n = m_n;
        const char16_t c = s[p + 1];
        if (c == '/') {
            const size_t q = Find(p + 2, u'>');
            return q == npos ? Unterminated("end_tag", error) : Node{NodeKind::EndTag, q + 1};
        }
        if (c == '?') {
            const size_t q = Find(p + 2, u"?>");
            return q == npos ? Unterminated("processing_instruction", error)
                             : Node{NodeKind::Instruction, q + 2};
        }
        if (c != '!')
            return SyntaxError(p, "first_tag_syntax", error);
        if (p + 2 >= n)
            return Unterminated("tag", error);
        switch (s[p + 2]) {
        case '-': {
            if (p + 3 >= n)
                return Unterminated("tag", error);
            if (s[p + 3] != '-')
                return SyntaxError(p, "comment_tag_syntax", error);
            const size_t q = Find(p + 4, u"-->");
            return q == npos ? Unterminated("comment", error) : Node{NodeKind::Comment, q + 3};
        }
        case '[': {
            if (p + 3 >= n)
                return Unterminated("tag", error);
            if (s[p + 3] != 'C')
                return SyntaxError(p, "cdata_section_syntax", error);
            const size_t q = Find(p + 4, u"]]>");
            return q == npos ? Unterminated("cdata_section", error) : Node{NodeKind::CData, q + 3};
        }
        case 'D':
            return ScanDocType(p, error);
        default:
            return SyntaxError(p, "exclamation_tag_syntax", error);
        }
    }

    // End of the tag name of a start tag (from p + 1) or end tag (from p + 2).
    size_t TagNameEnd(size_t from) const
    {
        size_t i = from;
        while (i < m_n && !EndsTagName(m_s[i]))
            ++i;
        return i;
    }

    static bool EndsTagName(char16_t c)
    {
        // Name units are mostly letters, above all three tests.
        return c <= '>' && (IsSpace(c) || c == '/' || c == '>');
    }

private:
    size_t Find(size_t from, char16_t c) const
    {
        if (from >= m_n)
            return npos;
        const char16_t* hit = FindUnit(m_s + from, m_s + m_n, c);
        return hit != m_s + m_n ? size_t(hit - m_s) : npos;
    }

    size_t Find(size_t from, std::u16string_view what) const
    {
        if (from >= m_n)
            return npos;
        return std::u16string_view(m_s, m_n).find(what, from);
    }

    Node Unterminated(const char* type, NodeError& error) const
    {
        error.event = "unterminated_tag_syntax";
        error.type = type;
        return {NodeKind::Error, m_n};
    }

    // The error node ends just after the next ">" or just before the next "<".
    Node SyntaxError(size_t p, const char* event, NodeError& error) const
    {
        error.event = event;
        size_t i = p + 1;
        while (i < m_n && m_s[i] != '<' && m_s[i] != '>')
            ++i;
        if (i < m_n && m_s[i] == '>')
            ++i;
        return {NodeKind::Error, i};
    }

    [[gnu::always_inline]] Node ScanStartTag(size_t p, size_t nameEnd, NodeError& error) const
    {
        const char16_t* s = m_s;
        const size_t n = m_n;
        size_t lastQuote = npos; // the closing quote of the last quoted value
        char16_t quote = 0;      // the quote of the value being skipped
        // Quotes and ">" are taken from a mask of 16 units at a time: values are short, so
        // most masks hold a whole value.
        for (size_t base = nameEnd; base < n; base += 16) {
            for (unsigned mask = MatchMask16(s + base, s + n, u'>', u'"', u'\''); mask != 0;
                 mask &= mask - 1) {
                const size_t i = base + size_t(std::countr_zero(mask));
                const char16_t c = s[i];
                if (quote != 0) {
                    if (c == quote) {
                        quote = 0;
                        lastQuote = i;
                    }
                    continue;
                }
                if (c == '>') {
                    // Empty when "/>" ends it and the "/" follows the name, whitespace or a
                    // quote.
                    const bool empty =
                        s[i - 1] == '/' && i - 1 > p + 1 &&
                        (i - 1 == nameEnd || IsSpace(s[i - 2]) || i - 2 == lastQuote);
                    return {empty ? NodeKind::EmptyTag : NodeKind::StartTag, i + 1, nameEnd};
                }
                // A quote opens a value only as the first non-whitespace after an "=" (one that
                // follows the name; nothing between lies in a value, as values are skipped
                // whole).
                size_t j = i;
                while (j > nameEnd && IsSpace(s[j - 1]))
                    --j;
                if (j != nameEnd && s[j - 1] == '=')
                    quote = c;
            }
        }
        return Unterminated("start_tag", error);
    }

    Node ScanDocType(size_t p, NodeError& error) const
    {
        const char16_t* s = m_s;
        const size_t n = m_n;
        size_t i = p + 3;
        while (i < n) {
            const char16_t c = s[i];
            if (c == '>')
                return {NodeKind::DocType, i + 1};
            if (c != '<' || i + 1 >= n || s[i + 1] != '!') {
                ++i;
                continue;
            }
            if (i + 2 >= n)
                break;
            const char16_t d = s[i + 2];
            if (d == '-' && i + 3 < n && s[i + 3] == '-') {
                const size_t q = Find(i + 4, u"-->");
                if (q == npos)
                    break;
                i = q + 3;
            } else if (d == 'E' || d == 'A' || d == 'N') {
                // A declaration: ends at its ">", quoted text skipped.
                size_t j = i + 3;
                while (j < n && s[j] != '>') {
                    if (s[j] == '"' || s[j] == '\'') {
                        const size_t q = Find(j + 1, s[j]);
                        if (q == npos) {
                            j = n;
                            break;
                        }
                        j = q;
                    }
                    ++j;
                }
                if (j >= n)
                    break;
                i = j + 1;
            } else if (d == '-' && i + 3 >= n) {
                break;
            } else {
                return SyntaxError(i + 1, "doctype_tag_syntax", error);
            }
        }
        return Unterminated("document_type", error);
    }

    const char16_t* m_s;
    size_t m_n;
};

} // namespace

struct CXmlDocument::Impl
{
    std::u16string m_strDoc;
    std::u16string m_strResult;
    uint32_t m_iPosParent = 0;
    uint32_t m_iPos = 0;
    uint32_t m_iPosChild = 0;
    int m_nNodeType = 0;

    // Document flags.
    bool m_bUtf8Mark = false;
    bool m_bUtf16LE = false;
    bool m_bUtf16BE = false;
    bool m_bIgnoreCase = false;

    // The encoding the text was read in, for writing it back: a code page (0 the system's
    // ANSI code page, -1 when the text came from no file) and the name it went by.
    int m_nReadCodePage = -1;
    std::u16string m_strReadEncoding;
    // The "write" entry of a save, added once the bytes are on disk.
    std::u16string m_strWriteEncoding;
    size_t m_nWriteLength = 0;

    // Element index in blocks of kBlockSize records; only the last block is ever smaller.
    // Blocks are malloc'd so that the last one can grow by realloc, mostly without a copy.
    struct FreeBlock
    {
        void operator()(ElementRecord* p) const { std::free(p); }
    };
    using Block = std::unique_ptr<ElementRecord[], FreeBlock>;
    std::vector<Block> m_blocks;
    uint32_t m_nLastBlock = 0; // records in the last block
    uint32_t m_nCapacity = 0;
    uint32_t m_iPosFree = 1;
    std::unordered_map<uint32_t, uint32_t> m_longStartTags;
    std::unordered_map<uint32_t, uint32_t> m_longEndTags;

    Impl() { ResetIndex(0); }

    ElementRecord& Rec(uint32_t i) { return m_blocks[i >> kBlockBits][i & kBlockMask]; }
    const ElementRecord& Rec(uint32_t i) const { return m_blocks[i >> kBlockBits][i & kBlockMask]; }

    // ---- index storage -------------------------------------------------------------------

    // Gives block room for exactly that many records, keeping the records it had.
    static void Resize(Block& block, uint32_t records)
    {
        void* p = std::realloc(block.get(), size_t(records) * sizeof(ElementRecord));
        if (p == nullptr)
            throw std::bad_alloc();
        (void)block.release();
        block.reset(static_cast<ElementRecord*>(p));
    }

    void Grow(uint32_t capacity)
    {
        uint32_t need = capacity - m_nCapacity;
        if (need > 0 && !m_blocks.empty() && m_nLastBlock < kBlockSize) {
            // Only the last, partly used block grows.
            const uint32_t size = std::min(kBlockSize, m_nLastBlock + need);
            Resize(m_blocks.back(), size);
            need -= size - m_nLastBlock;
            m_nLastBlock = size;
        }
        while (need > 0) {
            const uint32_t size = std::min(kBlockSize, need);
            Block block;
            Resize(block, size);
            m_blocks.push_back(std::move(block));
            m_nLastBlock = size;
            need -= size;
        }
        m_nCapacity = capacity;
    }

    void ResetIndex(size_t textLength)
    {
        const uint32_t capacity = uint32_t(textLength / 64 + 8);
        // The first block is kept, resized to what the text needs, when that saves an
        // allocation: always when it shrinks, and when it is a new document's small one.
        const uint32_t first = std::min(kBlockSize, capacity);
        if (m_blocks.size() > 1) {
            m_blocks.resize(1);
            m_nLastBlock = kBlockSize;
        }
        if (!m_blocks.empty() && (m_nLastBlock >= first || m_nLastBlock <= 8)) {
            Resize(m_blocks.front(), first);
            m_nLastBlock = first;
            m_nCapacity = first;
        } else {
            m_blocks.clear();
            m_nCapacity = 0;
        }
        m_longStartTags.clear();
        m_longEndTags.clear();
        Grow(capacity);
        Rec(0) = ElementRecord{};
        m_iPosFree = 1;
    }

    // Record numbers are 32-bit; a text small enough to index never needs more than it has.
    uint32_t NewRecord()
    {
        // Doubling: the estimate from the text's length is low only for small elements,
        // and then by about half.
        if (m_iPosFree == m_nCapacity)
            Grow(m_nCapacity + std::clamp<uint32_t>(m_nCapacity, 1, 4 * kBlockSize));
        const uint32_t i = m_iPosFree++;
        Rec(i) = ElementRecord{};
        return i;
    }

    uint32_t StartTagLength(uint32_t i) const
    {
        const uint32_t v = Rec(i).nStartTagLength;
        return v == kMaxStartTagField ? m_longStartTags.at(i) : v;
    }
    void SetStartTagLength(uint32_t i, size_t length)
    {
        if (length >= kMaxStartTagField) {
            Rec(i).nStartTagLength = kMaxStartTagField;
            m_longStartTags[i] = uint32_t(length);
        } else {
            Rec(i).nStartTagLength = uint32_t(length);
            if (!m_longStartTags.empty())
                m_longStartTags.erase(i);
        }
    }
    uint32_t EndTagLength(uint32_t i) const
    {
        const uint32_t v = Rec(i).nEndTagLength;
        return v == kMaxEndTagField ? m_longEndTags.at(i) : v;
    }
    void SetEndTagLength(uint32_t i, size_t length)
    {
        if (length >= kMaxEndTagField) {
            Rec(i).nEndTagLength = kMaxEndTagField;
            m_longEndTags[i] = uint32_t(length);
        } else {
            Rec(i).nEndTagLength = uint32_t(length);
            if (!m_longEndTags.empty())
                m_longEndTags.erase(i);
        }
    }

    uint32_t Level(uint32_t i) const { return i == 0 ? 0 : Rec(i).nLevelFlags & kLevelMask; }
    uint32_t ChildLevel(uint32_t parent) const
    {
        return parent == 0 ? 0 : std::min(Level(parent) + 1, kLevelMask);
    }

    // Links r as the last child of parent.
    void LinkLast(uint32_t parent, uint32_t r)
    {
        ElementRecord& p = Rec(parent);
        ElementRecord& e = Rec(r);
        e.iParent = parent;
        e.iNextSibling = 0;
        if (p.iFirstChild == 0) {
            p.iFirstChild = r;
            e.iPrevSibling = r;
            e.nLevelFlags |= kFirstChild;
        } else {
            const uint32_t first = p.iFirstChild;
            const uint32_t last = Rec(first).iPrevSibling;
            Rec(last).iNextSibling = r;
            e.iPrevSibling = last;
            Rec(first).iPrevSibling = r;
            e.nLevelFlags &= ~kFirstChild;
        }
    }

    // Links r right after sibling.
    void LinkAfter(uint32_t sibling, uint32_t r)
    {
        ElementRecord& s = Rec(sibling);
        ElementRecord& e = Rec(r);
        e.iParent = s.iParent;
        e.iPrevSibling = sibling;
        e.iNextSibling = s.iNextSibling;
        e.nLevelFlags &= ~kFirstChild;
        if (s.iNextSibling != 0)
            Rec(s.iNextSibling).iPrevSibling = r;
        else
            Rec(Rec(s.iParent).iFirstChild).iPrevSibling = r;
        s.iNextSibling = r;
    }

    void Unlink(uint32_t r)
    {
        const ElementRecord& e = Rec(r);
        ElementRecord& p = Rec(e.iParent);
        const uint32_t first = p.iFirstChild;
        const uint32_t last = Rec(first).iPrevSibling;
        if (r == first) {
            p.iFirstChild = e.iNextSibling;
            if (e.iNextSibling != 0) {
                Rec(e.iNextSibling).iPrevSibling = last;
                Rec(e.iNextSibling).nLevelFlags |= kFirstChild;
            }
        } else {
            Rec(e.iPrevSibling).iNextSibling = e.iNextSibling;
            if (e.iNextSibling != 0)
                Rec(e.iNextSibling).iPrevSibling = e.iPrevSibling;
            else
                Rec(first).iPrevSibling = e.iPrevSibling;
        }
    }

    // ---- report --------------------------------------------------------------------------

    void Report(const char* event, const char* textName = nullptr,
                std::u16string_view textValue = {}, const char* numName = nullptr,
                long long num = 0, long long offset2 = -1)
    {
        if (m_strResult.size() >= kReportLimit)
            return;
        m_strResult += u'<';
        m_strResult += Ascii(event);
        if (textName) {
            m_strResult += u' ';
            m_strResult += Ascii(textName);
            m_strResult += u"=\"";
            // Names are cut like messages, so one entry cannot make the report grow far
            // past its limit; the cut counts the escaped text and never splits a reference.
            std::u16string escaped;
            for (char16_t c : textValue) {
                const size_t kept = escaped.size();
                AppendEscaped(escaped, std::u16string_view(&c, 1));
                if (escaped.size() > 100) {
                    escaped.resize(kept);
                    if (!escaped.empty() && escaped.back() >= 0xD800 && escaped.back() < 0xDC00)
                        escaped.pop_back();
                    break;
                }
            }
            m_strResult += escaped;
            m_strResult += u'"';
        }
        if (numName) {
            m_strResult += u' ';
            m_strResult += Ascii(numName);
            m_strResult += u"=\"";
            m_strResult += Number(num);
            m_strResult += u'"';
        }
        if (offset2 >= 0) {
            m_strResult += u" offset2=\"";
            m_strResult += Number(offset2);
            m_strResult += u'"';
        }
        m_strResult += u"/>";
    }

    void ReportFileError(int error) { Report("file_error", "msg", ErrorText(error), "n", error); }

    // ---- parsing -------------------------------------------------------------------------

    // Whether the n units at a and b are the same; four at a time, as names are mostly short
    // and a call to memcmp would cost more than the compare.
    static bool SameUnits(const char16_t* a, const char16_t* b, size_t n)
    {
        size_t i = 0;
        for (; n - i >= 4; i += 4) {
            uint64_t x, y;
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            if (x != y)
                return false;
        }
        for (; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    static bool SameName(std::u16string_view a, std::u16string_view b, bool ignoreCase)
    {
        if (a.size() != b.size())
            return false;
        if (!ignoreCase)
            return SameUnits(a.data(), b.data(), a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (Lower(a[i]) != Lower(b[i]))
                return false;
        }
        return true;
    }

    // Reads the text into the index. The open elements need no stack of their own: they are
    // the innermost open one and its ancestors. While an element is open its record has no
    // length yet, so nLength holds the length of its tag name until it is closed.
    struct Parser
    {
        struct NameHash
        {
            bool ignoreCase;
            size_t operator()(std::u16string_view name) const
            {
                uint64_t h = 14695981039346656037ull;
                for (char16_t c : name)
                    h = (h ^ (ignoreCase ? Lower(c) : c)) * 1099511628211ull;
                return size_t(h);
            }
        };
        struct NameEqual
        {
            bool ignoreCase;
            bool operator()(std::u16string_view a, std::u16string_view b) const
            {
                return Impl::SameName(a, b, ignoreCase);
            }
        };

        Impl& doc;
        const char16_t* s;
        size_t n;
        const bool ignoreCase;
        uint32_t top = 0;   // the innermost open element; 0 when none is open
        uint32_t depth = 0; // how many are open
        // Open elements counted by name. Kept only from the first end tag that had to pass
        // many open elements to find it matches none; from then on such a tag is rejected
        // without a walk.
        std::unordered_map<std::u16string_view, uint32_t, NameHash, NameEqual> openNames;
        bool countNames = false;

        Parser(Impl& d, const char16_t* text, size_t length)
            : doc(d), s(text), n(length), ignoreCase(d.m_bIgnoreCase),
              openNames(0, NameHash{ignoreCase}, NameEqual{ignoreCase})
        {
        }

        bool SameName(std::u16string_view a, std::u16string_view b) const
        {
            return Impl::SameName(a, b, ignoreCase);
        }

        std::u16string_view OpenName(uint32_t r) const
        {
            const ElementRecord& e = doc.Rec(r);
            return {s + size_t(e.nStart) + 1, size_t(uint32_t(e.nLength))};
        }

        void Open(ElementRecord& e, uint32_t r, size_t nameEnd)
        {
            e.nLength = int32_t(nameEnd - size_t(e.nStart) - 1);
            top = r;
            ++depth;
            if (countNames)
                ++openNames[OpenName(r)];
        }

        // Takes the innermost element off the open ones; its length is set after.
        void Pop()
        {
            if (countNames) {
                const auto it = openNames.find(OpenName(top));
                if (--it->second == 0)
                    openNames.erase(it);
            }
            top = doc.Rec(top).iParent;
            --depth;
        }

        // The innermost open element with this name, or 0.
        uint32_t FindOpen(std::u16string_view name)
        {
            if (countNames && !openNames.count(name))
                return 0;
            // Every element passed on the way to a match is closed right after, so such walks
            // cost nothing over the whole parse; a long walk that finds nothing starts the
            // counts, so it is the last one.
            uint32_t passed = 0;
            for (uint32_t r = top; r != 0; r = doc.Rec(r).iParent, ++passed) {
                if (SameName(OpenName(r), name))
                    return r;
            }
            if (passed > 32) {
                countNames = true;
                for (uint32_t r = top; r != 0; r = doc.Rec(r).iParent)
                    ++openNames[OpenName(r)];
            }
            return 0;
        }

        void MarkIllFormed(uint32_t r)
        {
            doc.Rec(0).nLevelFlags |= kDocIllFormed;
            doc.Rec(r).nLevelFlags |= kIllFormedContent;
        }

        // Closes the open elements inside keep (all when keep is 0) as unended. Their child
        // elements become siblings that follow them, children of keep; each child moves once,
        // so no depth of nesting makes this slow.
        void CloseUnended(uint32_t keep, size_t offset2)
        {
            if (top == keep)
                return;
            std::vector<uint32_t> closing; // innermost first
            for (uint32_t r = top; r != keep; r = doc.Rec(r).iParent)
                closing.push_back(r);
            doc.Rec(0).nLevelFlags |= kDocIllFormed;
            for (const uint32_t r : closing) {
                doc.Report("unended_start_tag", "tagname", OpenName(r), "offset",
                           doc.Rec(r).nStart, long(offset2));
                Pop();
                ElementRecord& e = doc.Rec(r);
                e.nLevelFlags |= kUnended;
                e.nLength = int32_t(doc.StartTagLength(r));
                doc.SetEndTagLength(r, 0);
                if (e.nLevelFlags & kIllFormedContent)
                    doc.Rec(e.iParent).nLevelFlags |= kIllFormedContent;
            }
            // Outermost first: each closed element is then the last child of keep.
            const uint32_t level = doc.ChildLevel(keep);
            for (size_t k = closing.size(); k-- > 0;) {
                ElementRecord& e = doc.Rec(closing[k]);
                const uint32_t first = e.iFirstChild;
                if (first == 0)
                    continue;
                e.iFirstChild = 0;
                const uint32_t last = doc.Rec(first).iPrevSibling;
                for (uint32_t c = first; c != 0; c = doc.Rec(c).iNextSibling) {
                    ElementRecord& child = doc.Rec(c);
                    child.iParent = keep;
                    child.nLevelFlags = (child.nLevelFlags & ~(kLevelMask | kFirstChild)) | level;
                }
                ElementRecord& t = doc.Rec(keep);
                const uint32_t tfirst = t.iFirstChild;
                const uint32_t tlast = doc.Rec(tfirst).iPrevSibling;
                doc.Rec(tlast).iNextSibling = first;
                doc.Rec(first).iPrevSibling = tlast;
                doc.Rec(tfirst).iPrevSibling = last;
            }
        }

        // Ends the innermost open element with the end tag at [p, end).
        void CloseInnermost(size_t p, size_t end)
        {
            const uint32_t r = top;
            Pop();
            ElementRecord& e = doc.Rec(r);
            e.nLength = int32_t(end - size_t(e.nStart));
            doc.SetEndTagLength(r, end - p);
        }

        // Whether the end tag at p closes the innermost element: its name, then a unit that
        // ends a name (the open name has none) before the tag's end.
        bool EndsInnermost(size_t p, size_t tagEnd) const
        {
            if (top == 0)
                return false;
            const std::u16string_view name = OpenName(top);
            const size_t nameEnd = p + 2 + name.size();
            return nameEnd < tagEnd && NodeScanner::EndsTagName(s[nameEnd]) &&
                   SameName(name, {s + p + 2, name.size()});
        }

        void Run()
        {
            NodeScanner scanner(s, n);
            for (size_t p = 0;;) {
                // Text and whitespace are not indexed.
                if (p < n && s[p] != '<')
                    p = size_t(FindUnit(s + p, s + n, u'<') - s);
                if (p >= n)
                    break;
                // Most end tags are the innermost element's name and ">": no scan needed.
                if (top != 0 && p + 1 < n && s[p + 1] == '/') {
                    const std::u16string_view name = OpenName(top);
                    const size_t end = p + 3 + name.size();
                    if (end <= n && s[end - 1] == '>' && SameName(name, {s + p + 2, name.size()})) {
                        CloseInnermost(p, end);
                        p = end;
                        continue;
                    }
                }
                NodeError error;
                const Node node = scanner.Scan(p, error);
                switch (node.kind) {
                case NodeKind::StartTag:
                case NodeKind::EmptyTag: {
                    const uint32_t r = doc.NewRecord();
                    ElementRecord& e = doc.Rec(r);
                    e.nStart = int32_t(p);
                    e.nLevelFlags = std::min(depth, kLevelMask);
                    doc.SetStartTagLength(r, node.end - p);
                    doc.LinkLast(top, r);
                    if (node.kind == NodeKind::StartTag)
                        Open(e, r, node.nameEnd);
                    else
                        e.nLength = int32_t(node.end - p);
                    break;
                }
                case NodeKind::EndTag: {
                    if (EndsInnermost(p, node.end)) {
                        CloseInnermost(p, node.end);
                        break;
                    }
                    const size_t nameEnd = scanner.TagNameEnd(p + 2);
                    const std::u16string_view name(s + p + 2, nameEnd - p - 2);
                    uint32_t r = 0;
                    if (top != 0)
                        r = SameName(OpenName(top), name) ? top : FindOpen(name);
                    if (r == 0) {
                        doc.Report("lone_end_tag", "tagname", name, "offset", long(p));
                        MarkIllFormed(top);
                        break;
                    }
                    CloseUnended(r, p + 1);
                    CloseInnermost(p, node.end);
                    break;
                }
                case NodeKind::Error:
                    if (error.type)
                        doc.Report(error.event, "type", Ascii(error.type), "offset", long(p));
                    else
                        doc.Report(error.event, nullptr, {}, "offset", long(p));
                    MarkIllFormed(top);
                    break;
                default:
                    break;
                }
                p = node.end;
            }
            CloseUnended(0, n);
        }
    };

    void Parse()
    {
        const size_t n = m_strDoc.size();
        ResetIndex(n);
        Parser parser(*this, m_strDoc.data(), n);
        parser.Run();
        ElementRecord& doc = Rec(0);
        doc.nLength = int32_t(n);
        if (n > 0 && doc.iFirstChild == 0)
            Report("no_root_element");
        else if (doc.iFirstChild != 0 && Rec(doc.iFirstChild).iNextSibling != 0)
            Report("root_has_sibling");
        ResetPositions();
    }

    bool SetText(std::u16string_view text)
    {
        m_strResult.clear();
        if (text.size() > kMaxTextLength) {
            m_strDoc.clear();
            Parse();
            Report("file_error", "msg", u"Text too long", "n", EFBIG);
            return false;
        }
        m_strDoc.clear();
        XmlEncoding::ReserveText(m_strDoc, text.size());
        m_strDoc.assign(text);
        return Reparse();
    }

    bool Reparse()
    {
        m_strResult.clear();
        Parse();
        return WellFormed();
    }

    void ResetPositions()
    {
        m_iPosParent = m_iPos = m_iPosChild = 0;
        m_nNodeType = 0;
    }

    bool WellFormed() const
    {
        const ElementRecord& doc = Rec(0);
        return doc.iFirstChild != 0 && Rec(doc.iFirstChild).iNextSibling == 0 &&
               !(doc.nLevelFlags & (kDocIllFormed | kIllFormedContent));
    }

    // ---- reading -------------------------------------------------------------------------

    std::u16string_view TagName(uint32_t r) const
    {
        const size_t end = std::min(size_t(Rec(r).nStart) + StartTagLength(r), m_strDoc.size());
        size_t i = size_t(Rec(r).nStart) + 1;
        while (i < end && IsSpace(m_strDoc[i]))
            ++i;
        const size_t from = i;
        while (i < end && !EndsElementName(m_strDoc[i]))
            ++i;
        return std::u16string_view(m_strDoc).substr(from, i - from);
    }

    bool NameMatches(uint32_t r, std::u16string_view name) const
    {
        if (name.empty())
            return true;
        const std::u16string_view tag = TagName(r);
        if (tag.size() != name.size())
            return false;
        if (!m_bIgnoreCase)
            return tag == name;
        for (size_t i = 0; i < tag.size(); ++i) {
            if (Lower(tag[i]) != Lower(name[i]))
                return false;
        }
        return true;
    }

    uint32_t FindSibling(uint32_t from, std::u16string_view name) const
    {
        for (uint32_t r = from; r != 0; r = Rec(r).iNextSibling) {
            if (NameMatches(r, name))
                return r;
        }
        return 0;
    }

    bool FindElement(std::u16string_view name)
    {
        if (m_iPosFree == 1)
            return false;
        const uint32_t from = m_iPos ? Rec(m_iPos).iNextSibling : Rec(m_iPosParent).iFirstChild;
        const uint32_t r = FindSibling(from, name);
        if (r == 0)
            return false;
        m_iPos = r;
        m_nNodeType = 1;
        m_iPosChild = 0;
        return true;
    }

    bool FindChildElement(std::u16string_view name)
    {
        if (m_iPos == 0 && !FindElement({}))
            return false;
        const uint32_t from = m_iPosChild ? Rec(m_iPosChild).iNextSibling : Rec(m_iPos).iFirstChild;
        const uint32_t r = FindSibling(from, name);
        if (r == 0)
            return false;
        m_iPosChild = r;
        return true;
    }

    std::u16string Text(uint32_t r) const
    {
        if (r == 0)
            return {};
        const ElementRecord& e = Rec(r);
        const uint32_t stl = StartTagLength(r);
        const uint32_t etl = EndTagLength(r);
        if (etl == 0 || e.iFirstChild != 0 || uint32_t(e.nLength) == stl + etl)
            return {};
        const size_t from = size_t(e.nStart) + stl;
        const size_t to = size_t(e.nStart) + size_t(e.nLength) - etl;
        if (to < from)
            return {};
        const std::u16string_view content = std::u16string_view(m_strDoc).substr(from, to - from);
        if (content.find(u'<') == npos)
            return Decode(content);
        std::u16string out;
        NodeScanner scanner(m_strDoc.data(), to);
        for (size_t p = from; p < to;) {
            NodeError error;
            const Node node = scanner.Scan(p, error);
            if (node.kind == NodeKind::Text) {
                out += Decode(std::u16string_view(m_strDoc).substr(p, node.end - p));
            } else if (node.kind == NodeKind::CData && node.end - p >= 12) {
                out.append(m_strDoc, p + 9, node.end - p - 12);
            }
            p = node.end;
        }
        return out;
    }

    // ---- attributes ----------------------------------------------------------------------

    struct AttributeSpot
    {
        bool found = false;
        bool hasValue = false; // false: written as a bare name
        size_t valueStart = 0; // the value token, quotes included
        size_t valueEnd = 0;
        size_t nameEnd = 0;  // of the found name
        size_t insertAt = 0; // where a new attribute goes
    };

    // Scans the attributes of the start tag of r, never past the tag's closing ">".
    AttributeSpot ScanAttributes(uint32_t r, std::u16string_view name) const
    {
        AttributeSpot spot;
        const char16_t* s = m_strDoc.data();
        const size_t start = size_t(Rec(r).nStart);
        const size_t limit = std::min(start + StartTagLength(r) - 1, m_strDoc.size());
        size_t i = start + 1;
        bool first = true;
        bool afterEquals = false;
        bool pending = false; // an attribute name waits for "=" and its value
        size_t nameStart = 0;
        size_t nameEnd = 0;
        spot.insertAt = i;
        auto matches = [&](size_t from, size_t to) {
            const std::u16string_view token(s + from, to - from);
            if (token.size() != name.size())
                return false;
            for (size_t k = 0; k < token.size(); ++k) {
                if (m_bIgnoreCase ? Lower(token[k]) != Lower(name[k]) : token[k] != name[k])
                    return false;
            }
            return true;
        };
        auto bareFound = [&]() {
            spot.found = true;
            spot.hasValue = false;
            spot.valueStart = nameStart;
            spot.valueEnd = nameEnd;
            spot.nameEnd = nameEnd;
        };
        while (true) {
            while (i < limit && IsSpace(s[i]))
                ++i;
            if (i >= limit)
                break;
            const size_t t = i;
            const char16_t c = s[i];
            const bool quoted = c == '"' || c == '\'';
            if (quoted) {
                ++i;
                while (i < limit && s[i] != c)
                    ++i;
                if (i < limit)
                    ++i;
            } else if (c == '=' && !afterEquals) {
                ++i; // "=" is a token of its own
            } else {
                ++i;
                while (i < limit && !IsSpace(s[i]) && s[i] != '>' &&
                       (afterEquals || (s[i] != '=' && s[i] != '/' && s[i] != '?')))
                    ++i;
            }
            if (!quoted && (c == '/' || c == '>' || c == '?'))
                break;
            if (!quoted && c == '=' && !afterEquals) {
                afterEquals = true;
                spot.insertAt = i;
                continue;
            }
            spot.insertAt = i;
            if (first) {
                first = false;
            } else if (afterEquals && pending) {
                if (matches(nameStart, nameEnd)) {
                    spot.found = true;
                    spot.hasValue = true;
                    spot.valueStart = t;
                    spot.valueEnd = i;
                    spot.nameEnd = nameEnd;
                    return spot;
                }
                pending = false;
            } else if (!quoted && !afterEquals) {
                if (pending && matches(nameStart, nameEnd)) {
                    bareFound();
                    return spot;
                }
                pending = true;
                nameStart = t;
                nameEnd = i;
            }
            afterEquals = false;
        }
        if (pending && !afterEquals && matches(nameStart, nameEnd))
            bareFound();
        return spot;
    }

    std::u16string Attribute(uint32_t r, std::u16string_view name) const
    {
        if (r == 0 || name.empty())
            return {};
        const AttributeSpot spot = ScanAttributes(r, name);
        if (!spot.found)
            return {};
        std::u16string_view value =
            std::u16string_view(m_strDoc).substr(spot.valueStart, spot.valueEnd - spot.valueStart);
        if (spot.hasValue && !value.empty() && (value[0] == '"' || value[0] == '\'')) {
            const char16_t q = value[0];
            value.remove_prefix(1);
            if (!value.empty() && value.back() == q)
                value.remove_suffix(1);
        }
        return Decode(value);
    }

    // After removed code units at offset at were replaced by inserted ones: every element
    // that begins there or later moves, every element that encloses the place grows or
    // shrinks. Offsets inside the removed stretch collapse onto at, so no damaged document
    // can leave an element reaching outside the text.
    void Shift(size_t at, size_t removed, size_t inserted)
    {
        const size_t to = at + removed;
        auto map = [&](size_t x) { return x < to ? (x < at ? x : at) : x - removed + inserted; };
        Rec(0).nLength = int32_t(size_t(Rec(0).nLength) - removed + inserted);
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            const uint32_t base = uint32_t(b) << kBlockBits;
            if (base >= m_iPosFree)
                break;
            ElementRecord* block = m_blocks[b].get();
            const uint32_t count = std::min(kBlockSize, m_iPosFree - base);
            for (uint32_t k = b == 0 ? 1 : 0; k < count; ++k) {
                ElementRecord& e = block[k];
                if (e.nLevelFlags & kRemoved)
                    continue;
                const size_t start = size_t(e.nStart);
                const size_t end = start + size_t(e.nLength);
                if (end <= at)
                    continue;
                // An insertion right at an element's start moves it; right at its end does not
                // make it grow.
                const size_t newStart = start < at ? start : map(start);
                const size_t newEnd = map(end);
                e.nStart = int32_t(newStart);
                e.nLength = int32_t(newEnd - newStart);
            }
        }
    }

    bool Fits(size_t added) const { return m_strDoc.size() + added <= kMaxTextLength; }

    // Whether the start tag of r, with removed units at offset at replaced by insert, still
    // reads as the same kind of tag with the same name, ending at its own ">". Attribute scanning
    // and tag scanning read odd tags differently (a "/" or quote inside an unquoted value); an edit
    // that would make the tag empty, or end it elsewhere, would change the document's
    // structure, so it is not made.
    bool KeepsTagShape(uint32_t r, size_t at, size_t removed, std::u16string_view insert) const
    {
        const size_t start = size_t(Rec(r).nStart);
        const size_t length = StartTagLength(r);
        if (start + length > m_strDoc.size() || at < start || at + removed > start + length)
            return false;
        const std::u16string_view tag = std::u16string_view(m_strDoc).substr(start, length);
        std::u16string edited(tag.substr(0, at - start));
        edited += insert;
        edited += tag.substr(at - start + removed);
        NodeError error;
        const Node before = NodeScanner(tag.data(), tag.size()).Scan(0, error);
        const Node after = NodeScanner(edited.data(), edited.size()).Scan(0, error);
        // The tag name (which end tags are matched against) must stay whole, too.
        return after.kind == before.kind && at - start >= before.nameEnd &&
               after.nameEnd == before.nameEnd &&
               (before.end == tag.size()) == (after.end == edited.size());
    }

    bool SetAttribute(uint32_t r, std::u16string_view name, std::u16string_view value)
    {
        if (r == 0 || !IsWritableName(name))
            return false;
        const AttributeSpot spot = ScanAttributes(r, name);
        std::u16string insert;
        size_t at, removed = 0;
        if (spot.found && spot.hasValue) {
            at = spot.valueStart;
            removed = spot.valueEnd - spot.valueStart;
            insert += u'"';
        } else if (spot.found) {
            // A bare attribute name gets its value written after it.
            at = spot.nameEnd;
            insert += u"=\"";
        } else {
            at = spot.insertAt;
            insert += u' ';
            insert += name;
            insert += u"=\"";
        }
        AppendEscaped(insert, value);
        insert += u'"';
        if (!Fits(insert.size()))
            return false;
        if (!KeepsTagShape(r, at, removed, insert))
            return false;
        m_strDoc.replace(at, removed, insert);
        SetStartTagLength(r, StartTagLength(r) - removed + insert.size());
        Shift(at, removed, insert.size());
        return true;
    }

    // ---- adding and removing -------------------------------------------------------------

    // Past whitespace that runs up to the next "<" or the end of the text.
    size_t SkipTrailingSpace(size_t at) const
    {
        size_t i = at;
        while (i < m_strDoc.size() && IsSpace(m_strDoc[i]))
            ++i;
        return (i == m_strDoc.size() || m_strDoc[i] == '<') ? i : at;
    }

    bool AddElement(std::u16string_view name)
    {
        if (!IsWritableName(name))
            return false;
        std::u16string element = u"<";
        element += name;
        element += u"/>";
        const uint32_t parent = m_iPosParent;
        std::u16string insert;
        size_t at;
        size_t replaced = 0;
        size_t parentEndTag = 0; // set when an empty parent gets an end tag
        size_t elementAt;        // offset of the new element's "<" in the new text
        if (m_iPos != 0) {
            const ElementRecord& cur = Rec(m_iPos);
            at = SkipTrailingSpace(size_t(cur.nStart) + size_t(cur.nLength));
            insert = element + u"\r\n";
            elementAt = at;
        } else if (parent != 0 && EndTagLength(parent) == 0 &&
                   !(Rec(parent).nLevelFlags & kUnended)) {
            // An empty parent "<a/>" becomes "<a>", CR LF, the element, CR LF, "</a>".
            const ElementRecord& p = Rec(parent);
            at = size_t(p.nStart) + StartTagLength(parent) - 2;
            replaced = 1;
            // The end tag repeats the name as the parser reads it, so that it closes the parent
            // when the text is read again.
            const size_t nameFrom = size_t(p.nStart) + 1;
            const std::u16string_view parentName(
                m_strDoc.data() + nameFrom,
                NodeScanner(m_strDoc.data(), at).TagNameEnd(nameFrom) - nameFrom);
            insert = u">\r\n" + element + u"\r\n</";
            insert += parentName;
            parentEndTag = parentName.size() + 3;
            elementAt = at + 3;
        } else if (parent != 0) {
            const ElementRecord& p = Rec(parent);
            const uint32_t stl = StartTagLength(parent);
            const uint32_t etl = EndTagLength(parent);
            at = size_t(p.nStart) + size_t(p.nLength) - etl;
            if (etl != 0 && uint32_t(p.nLength) == stl + etl) {
                insert = u"\r\n" + element + u"\r\n";
                elementAt = at + 2;
            } else {
                at = SkipTrailingSpace(at);
                insert = element + u"\r\n";
                elementAt = at;
            }
        } else {
            at = m_strDoc.size();
            insert = element + u"\r\n";
            elementAt = at;
        }
        if (!Fits(insert.size()))
            return false;
        m_strDoc.replace(at, replaced, insert);
        Shift(at, replaced, insert.size());
        if (replaced) {
            SetStartTagLength(parent, StartTagLength(parent) - 1);
            SetEndTagLength(parent, parentEndTag);
        } else if (parent != 0 && (Rec(parent).nLevelFlags & kUnended)) {
            // A parent that was never ended has no end tag to insert before: it is stretched
            // to hold the new element, so the element still lies inside its parent.
            ElementRecord& p = Rec(parent);
            p.nLength =
                int32_t(std::max(size_t(p.nStart) + size_t(p.nLength), elementAt + element.size()) -
                        size_t(p.nStart));
        }
        const uint32_t r = NewRecord();
        ElementRecord& e = Rec(r);
        e.nStart = int32_t(elementAt);
        e.nLength = int32_t(element.size());
        SetStartTagLength(r, element.size());
        e.nLevelFlags = ChildLevel(parent);
        if (m_iPos != 0)
            LinkAfter(m_iPos, r);
        else
            LinkLast(parent, r);
        m_iPos = r;
        m_nNodeType = 1;
        m_iPosChild = 0;
        return true;
    }

    bool RemoveChildElement()
    {
        const uint32_t c = m_iPosChild;
        if (c == 0)
            return false;
        const ElementRecord& e = Rec(c);
        const size_t from = size_t(e.nStart);
        const size_t to = SkipTrailingSpace(from + size_t(e.nLength));
        // Flag the child and its descendants, walking without recursion.
        for (uint32_t r = c;;) {
            Rec(r).nLevelFlags |= kRemoved;
            if (Rec(r).iFirstChild != 0) {
                r = Rec(r).iFirstChild;
                continue;
            }
            while (r != c && Rec(r).iNextSibling == 0)
                r = Rec(r).iParent;
            if (r == c)
                break;
            r = Rec(r).iNextSibling;
        }
        const bool wasFirst = Rec(Rec(c).iParent).iFirstChild == c;
        const uint32_t previous = Rec(c).iPrevSibling;
        Unlink(c);
        m_iPosChild = wasFirst ? 0 : previous;
        m_strDoc.erase(from, to - from);
        Shift(from, to - from, 0);
        return true;
    }

    // ---- files ---------------------------------------------------------------------------

    // A file's bytes, read into the storage of a text: a UTF-16 file becomes its text in place.
    struct FileBytes
    {
        std::u16string storage;
        char* begin = nullptr; // the first byte still to be read (after a mark)
        size_t length = 0;
        char* data() const { return begin; }
        size_t size() const { return length; }
        void Skip(size_t n)
        {
            begin += n;
            length -= n;
        }
    };

    // The value of an attribute of a start tag standing alone in tag, its name compared
    // without regard to ASCII case.
    static std::u16string TagAttribute(std::u16string_view tag, std::u16string_view name)
    {
        CXmlDocument::Impl scratch;
        scratch.m_bIgnoreCase = true;
        scratch.m_strDoc.assign(tag);
        const uint32_t r = scratch.NewRecord();
        scratch.Rec(r).nStart = 0;
        scratch.SetStartTagLength(r, tag.size());
        return scratch.Attribute(r, name);
    }

    static bool SameNoCase(std::u16string_view a, std::u16string_view b)
    {
        return SameName(a, b, true);
    }

    // The charset of an HTML meta element's content ("text/html; charset=big5"): the token
    // after "charset" and "=". Characters that end names are tokens of their own.
    static std::u16string ContentCharset(std::u16string_view content)
    {
        std::u16string_view previous[2];
        for (size_t i = 0; i < content.size();) {
            if (IsSpace(content[i])) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            if (!EndsElementName(content[i])) {
                while (j < content.size() && !EndsElementName(content[j]))
                    ++j;
            }
            const std::u16string_view token = content.substr(i, j - i);
            if (SameNoCase(previous[0], u"charset") && previous[1] == u"=")
                return std::u16string(token);
            previous[0] = previous[1];
            previous[1] = token;
            i = j;
        }
        return {};
    }

    // The encoding a text declares: by an "xml" processing instruction at its start, or, in
    // an HTML text, by a meta element before the end of its head. Names are compared without
    // regard to ASCII case. cut is set when the text ended before the search could decide.
    static std::u16string DeclaredEncoding(std::u16string_view text, bool* cut = nullptr)
    {
        const NodeScanner scanner(text.data(), text.size());
        bool html = false;
        for (size_t p = 0; p < text.size();) {
            NodeError error;
            const Node node = scanner.Scan(p, error);
            switch (node.kind) {
            case NodeKind::Instruction:
                if (p == 0 && node.end >= 6 && SameNoCase(text.substr(2, 3), u"xml") &&
                    (IsSpace(text[5]) || text[5] == '?')) {
                    // Its attributes are scanned like those of a start tag from after "<?".
                    std::u16string declaration(text.substr(1, node.end - 1));
                    declaration[0] = '<';
                    return TagAttribute(declaration, u"encoding");
                }
                break;
            case NodeKind::StartTag:
            case NodeKind::EmptyTag: {
                const std::u16string_view name = text.substr(p + 1, node.nameEnd - p - 1);
                if (!html) {
                    if (!SameNoCase(name, u"html"))
                        return {};
                    html = true;
                } else if (SameNoCase(name, u"meta")) {
                    const std::u16string_view tag = text.substr(p, node.end - p);
                    // The short form of later HTML, <meta charset="big5">, is taken too.
                    std::u16string charset = TagAttribute(tag, u"charset");
                    if (!charset.empty())
                        return charset;
                    if (SameNoCase(TagAttribute(tag, u"http-equiv"), u"Content-Type"))
                        return ContentCharset(TagAttribute(tag, u"content"));
                }
                break;
            }
            case NodeKind::EndTag:
                if (SameNoCase(text.substr(p + 2, scanner.TagNameEnd(p + 2) - p - 2), u"head"))
                    return {};
                break;
            case NodeKind::Error:
                if (cut && node.end == text.size() && error.type)
                    *cut = true; // a node the end of the text cut short
                return {};
            default:
                break;
            }
            p = node.end;
        }
        if (cut)
            *cut = true;
        return {};
    }

    // The code page of a declared encoding when a file of 8-bit bytes can be read and written
    // in it here; otherwise -1, and the report says why the declaration is set aside.
    int UsableCodePage(std::u16string_view declared, bool reportUnusable)
    {
        const XmlEncoding::Charset charset = XmlEncoding::LookupCharset(declared);
        const int cp = charset.codePage;
        bool usable = charset.listed;
        // 16- and 32-bit text cannot be bytes that declared it readably.
        if (cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001)
            usable = false;
        if (usable && cp != 65001)
            usable = CanConvert(cp);
        if (usable)
            return cp;
        if (reportUnusable)
            Report("unsupported_encoding", "encoding", declared, "n", cp);
        return -1;
    }

    // Whether iconv here converts the code page (asked once per code page).
    static bool CanConvert(int codePage)
    {
        static std::mutex lock;
        static std::unordered_map<int, bool> known;
        const std::lock_guard<std::mutex> hold(lock);
        const auto it = known.find(codePage);
        if (it != known.end())
            return it->second;
        const char* name = XmlEncoding::IconvName(codePage);
        bool ok = false;
        if (name != nullptr) {
            const iconv_t cd = iconv_open("UTF-16LE", name);
            ok = cd != reinterpret_cast<iconv_t>(-1);
            if (ok)
                iconv_close(cd);
        }
        known.emplace(codePage, ok);
        return ok;
    }

    // 16-bit units after the mark, as they stand; zero units dropped; big-endian swapped. An
    // odd last byte cannot be a unit: it is replaced, and the report says so.
    std::u16string ReadUtf16(FileBytes& bytes)
    {
        const size_t units = (bytes.size() - 2) / 2;
        const bool odd = (bytes.size() - 2) % 2 != 0;
        Report("read", "encoding", m_bUtf16LE ? u"UTF-16LE" : u"UTF-16BE", "length",
               (long long)units);
        // The units after the mark are moved to the front of the buffer they were read into.
        std::u16string text = std::move(bytes.storage);
        size_t zeros = 0;
        text.resize(XmlEncoding::CopyUnits(reinterpret_cast<const char*>(text.data()) + 2, units,
                                           m_bUtf16BE, text.data(), zeros));
        if (zeros != 0)
            Report("nulls_removed", nullptr, {}, "count", (long long)zeros);
        if (m_bUtf16BE)
            Report("endian_swap");
        if (odd) {
            text += u'\xFFFD';
            Report("bytes_replaced", nullptr, {}, "count", 1);
        }
        m_nReadCodePage = m_bUtf16LE ? 1200 : 1201;
        m_strReadEncoding = m_bUtf16LE ? u"UTF-16LE" : u"UTF-16BE";
        return text;
    }

    bool Load(const std::filesystem::path& path)
    {
        m_strResult.clear();
        m_bUtf8Mark = m_bUtf16LE = m_bUtf16BE = false;
        m_nReadCodePage = -1;
        m_strReadEncoding.clear();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int error = fd < 0 ? errno : 0;
        FileBytes bytes;
        if (error == 0) {
            // Most files are UTF-8 and are decoded as they are read, so that their bytes and
            // their text are never held together; the others are read whole.
            std::u16string text;
            const Pieces pieces = LoadInPieces(fd, text, error);
            if (pieces == Pieces::Whole)
                error = ReadAll(fd, bytes);
            ::close(fd);
            if (pieces == Pieces::Loaded)
                return SetLoaded(std::move(text));
        }
        if (error != 0) {
            m_strDoc.clear();
            Parse();
            ReportFileError(error);
            return false;
        }
        size_t skip = 0;
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
        if (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
            m_bUtf8Mark = true;
            skip = 3;
            Report("bom");
        } else if (bytes.size() >= 2 &&
                   ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
            (u[0] == 0xFF ? m_bUtf16LE : m_bUtf16BE) = true;
            Report("bom");
            return SetLoaded(ReadUtf16(bytes));
        }
        bytes.Skip(skip);
        const size_t length = bytes.size(); // as read, before zero bytes are dropped
        // Zero bytes are dropped. Looking for them would be a pass over the bytes of its own:
        // the UTF-8 decoder looks for them as it reads, and they are dropped once one is met
        // (at once when the bytes that may hold the declaration have one).
        size_t zeros = 0;
        if (std::memchr(bytes.data(), 0, std::min<size_t>(length, 1024)))
            zeros += DropZeros(bytes);
        // The encoding: the mark's, else a declaration's, else found from the bytes below.
        std::u16string name;
        int cp = -1;
        std::u16string unusable; // a declaration set aside
        if (m_bUtf8Mark) {
            name = u"UTF-8";
            cp = 65001;
        } else {
            // Looked for in the first bytes; in the whole file when those end before the search
            // decides, so that a declaration saving finds is also found here.
            std::u16string head;
            XmlEncoding::DecodeUtf8(bytes.data(), std::min<size_t>(bytes.size(), 1024), head);
            bool cut = false;
            name = DeclaredEncoding(head, &cut);
            if (cut && bytes.size() > 1024) {
                head.clear();
                XmlEncoding::DecodeUtf8(bytes.data(), bytes.size(), head);
                name = DeclaredEncoding(head);
            }
            if (!name.empty()) {
                cp = UsableCodePage(name, false);
                if (cp < 0)
                    unusable.swap(name);
            }
        }
        std::u16string text;
        size_t replaced = 0;
        const bool detect = cp < 0;
        if (cp == 65001 || detect) {
            // Undeclared text is UTF-8 when it is UTF-8, or mostly so; else in the Windows code
            // page. This also holds for text that begins with "<": decoding GBK as UTF-8 would
            // lose it.
            using XmlEncoding::Utf8Result;
            Utf8Result result = XmlEncoding::DecodeUtf8WithoutZero(bytes.data(), bytes.size(),
                                                                   detect, text, replaced);
            if (result == Utf8Result::ZeroByte) {
                zeros += DropZeros(bytes);
                result = XmlEncoding::DecodeUtf8WithoutZero(bytes.data(), bytes.size(), detect,
                                                            text, replaced);
            }
            cp = 65001;
            if (result == Utf8Result::IllFormed) {
                if (XmlEncoding::MostlyUtf8(bytes.data(), bytes.size())) {
                    zeros += DropZeros(bytes);
                    XmlEncoding::DecodeUtf8Counted(bytes.data(), bytes.size(), text, replaced);
                } else {
                    cp = 0;
                }
            }
            if (detect && cp == 65001)
                name = u"UTF-8";
        }
        if (cp != 65001) {
            zeros += DropZeros(bytes);
            if (!XmlEncoding::DecodeCharset(bytes.data(), bytes.size(), XmlEncoding::IconvName(cp),
                                            text, replaced)) {
                cp = 0; // iconv failed after all: the Windows code page
                name.clear();
                XmlEncoding::DecodeCharset(bytes.data(), bytes.size(), XmlEncoding::kAnsiCharset,
                                           text, replaced);
            }
        }
        ReportDecoded(name, cp, length, zeros, unusable, detect, replaced, text.size());
        return SetLoaded(std::move(text));
    }

    // The entries of a read after its mark's, and the encoding the text was read in.
    void ReportDecoded(const std::u16string& name, int cp, size_t length, size_t zeros,
                       const std::u16string& unusable, bool detect, size_t replaced, size_t units)
    {
        Report("read", "encoding", name, "length", (long long)length);
        if (zeros != 0)
            Report("nulls_removed", nullptr, {}, "count", (long long)zeros);
        if (!unusable.empty())
            UsableCodePage(unusable, true);
        if (detect)
            Report("utf8_detection");
        if (replaced != 0)
            Report("bytes_replaced", nullptr, {}, "count", (long long)replaced);
        Report("converted_to", "encoding", u"UTF-16", "length", (long long)units);
        m_nReadCodePage = cp;
        m_strReadEncoding = name;
    }

    enum class Pieces { Loaded, Failed, Whole };

    // Bytes read at a time when a file is decoded as it is read.
    static constexpr size_t kPieceSize = size_t(1) << 20;

    // Reads up to size bytes at data; fewer only at the end of the file or on an error.
    static size_t ReadFully(int fd, char* data, size_t size, int& error)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd, data + done, size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error = errno;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        return done;
    }

    // Where bytes may be cut so that no UTF-8 sequence of two or more is split: before a lead
    // byte among the last three. A cut there decodes exactly as the bytes do uncut, since a
    // sequence never runs past a byte that is not a trail byte.
    static size_t SequenceCut(const char* data, size_t size)
    {
        for (size_t k = 1; k <= 3 && k <= size; ++k) {
            const auto c = static_cast<unsigned char>(data[size - k]);
            if ((c & 0xC0) != 0x80)
                return c >= 0xC0 ? size - k : size;
        }
        return size;
    }

    // Whole, with fd back at the file's start (Failed when it cannot be).
    static Pieces Rewound(int fd, int& error)
    {
        if (::lseek(fd, 0, SEEK_SET) == 0)
            return Pieces::Whole;
        error = errno;
        return Pieces::Failed;
    }

    // Loads a UTF-8 file (by its mark, its declaration, or found so from its bytes) piece by
    // piece from fd. Whole, with nothing reported and fd at the file's start, when the file is
    // not a regular file, is in another encoding, holds zero bytes or is not wholly UTF-8
    // while its encoding is to be found: then it is to be read whole. Failed with error set
    // when reading failed.
    Pieces LoadInPieces(int fd, std::u16string& text, int& error)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0) {
            error = errno;
            return Pieces::Failed;
        }
        if (!S_ISREG(st.st_mode))
            return Pieces::Whole; // read once, as it comes
        if (uintmax_t(st.st_size) > kMaxFileSize) {
            error = EFBIG;
            return Pieces::Failed;
        }
        // A small file fits one piece of its own size; one that grew meanwhile takes more.
        const size_t capacity = std::clamp<size_t>(size_t(st.st_size) + 1, 4096, kPieceSize);
        std::unique_ptr<char[]> piece(new char[capacity]);
        // The encoding is decided by the first bytes, read first on their own so that a file
        // then read whole has not been read much further.
        const size_t first = std::min<size_t>(capacity, 4096);
        size_t have = ReadFully(fd, piece.get(), first, error);
        if (error != 0)
            return Pieces::Failed;
        const auto* u = reinterpret_cast<const unsigned char*>(piece.get());
        const bool mark = have >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
        if (!mark && have >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)))
            return Rewound(fd, error);
        const size_t skip = mark ? 3 : 0;
        const size_t headSize = std::min<size_t>(have - skip, 1024);
        if (std::memchr(piece.get() + skip, 0, headSize))
            return Rewound(fd, error);
        std::u16string name;
        std::u16string unusable;
        int cp = -1;
        if (mark) {
            name = u"UTF-8";
            cp = 65001;
        } else {
            std::u16string head;
            XmlEncoding::DecodeUtf8(piece.get(), headSize, head);
            bool cut = false;
            name = DeclaredEncoding(head, &cut);
            if (cut && (have > 1024 || have == capacity))
                return Rewound(fd, error); // the declaration is looked for in the whole text
            if (!name.empty()) {
                cp = UsableCodePage(name, false);
                if (cp < 0)
                    unusable.swap(name);
                else if (cp != 65001)
                    return Rewound(fd, error);
            }
        }
        if (have == first && first < capacity) {
            have += ReadFully(fd, piece.get() + have, capacity - have, error);
            if (error != 0)
                return Pieces::Failed;
        }
        const bool detect = cp < 0;
        XmlEncoding::ReserveText(text, size_t(st.st_size));
        size_t begin = skip;
        size_t length = 0; // after the mark, as read
        size_t replaced = 0;
        while (true) {
            const bool last = have < capacity;
            const size_t end = last ? have : SequenceCut(piece.get(), have);
            length += end - begin;
            if (length > kMaxFileSize) {
                error = EFBIG;
                return Pieces::Failed;
            }
            if (XmlEncoding::DecodeUtf8WithoutZero(piece.get() + begin, end - begin, detect,
                                                   text, replaced) != XmlEncoding::Utf8Result::Done) {
                std::u16string().swap(text); // freed before the file is read whole
                return Rewound(fd, error);
            }
            if (last)
                break;
            std::memmove(piece.get(), piece.get() + end, have - end);
            have -= end;
            begin = 0;
            have += ReadFully(fd, piece.get() + have, capacity - have, error);
            if (error != 0)
                return Pieces::Failed;
        }
        if (mark) {
            m_bUtf8Mark = true;
            Report("bom");
        }
        ReportDecoded(detect ? u"UTF-8" : name, 65001, length, 0, unusable, detect, replaced,
                      text.size());
        return Pieces::Loaded;
    }

    bool SetLoaded(std::u16string&& text)
    {
        const bool empty = text.empty();
        m_strDoc = std::move(text);
        Parse(); // its events follow the file's, within the report's one limit
        return WellFormed() && !empty;
    }

    // Drops the zero bytes; returns how many there were.
    static size_t DropZeros(FileBytes& bytes)
    {
        char* p = bytes.data();
        const size_t n = bytes.size();
        if (!std::memchr(p, 0, n))
            return 0;
        const size_t kept = size_t(std::remove(p, p + n, '\0') - p);
        bytes.length = kept;
        return n - kept;
    }

    // The whole file from where fd stands.
    static int ReadAll(int fd, FileBytes& bytes)
    {
        int error = 0;
        struct stat st
        {
        };
        std::u16string& storage = bytes.storage;
        size_t done = 0;
        if (::fstat(fd, &st) != 0) {
            error = errno;
        } else if (uintmax_t(st.st_size) > kMaxFileSize) {
            error = EFBIG;
        } else {
            // Read straight into a buffer of the file's size and one byte more, so that a file
            // still growing is seen and read on.
            size_t length = size_t(st.st_size) + 1;
            storage.clear();
            XmlEncoding::ReserveText(storage, length / 2 + 1);
            while (true) {
                const size_t had = done;
                XmlEncoding::Overwrite(storage, (length + 1) / 2, [&](char16_t* units) {
                    char* data = reinterpret_cast<char*>(units);
                    done = had + ReadFully(fd, data + had, length - had, error);
                    return (done + 1) / 2;
                });
                if (error != 0 || done < length)
                    break;
                if (length > kMaxFileSize) {
                    error = EFBIG;
                    break;
                }
                length += 65536;
            }
        }
        bytes.begin = reinterpret_cast<char*>(storage.data());
        bytes.length = done;
        return error;
    }

    // The bytes of the file: in the encoding of its mark; else in the one the text declares;
    // else in the one it was read in; else in UTF-8. Characters the encoding cannot hold are
    // written as character references, so no text is lost.
    std::string EncodeForSave()
    {
        std::string out;
        int cp = -1;
        std::u16string name;
        bool undeclared = false; // the encoding it was read in, found from its bytes
        if (!m_bUtf8Mark && !m_bUtf16LE && !m_bUtf16BE) {
            const std::u16string declared = DeclaredEncoding(m_strDoc);
            if (!declared.empty()) {
                const XmlEncoding::Charset charset = XmlEncoding::LookupCharset(declared);
                if (charset.listed && (charset.codePage == 1200 || charset.codePage == 1201)) {
                    // Without its mark a UTF-16 file would be read back as bytes, and lost.
                    (charset.codePage == 1200 ? m_bUtf16LE : m_bUtf16BE) = true;
                } else {
                    cp = UsableCodePage(declared, true);
                    if (cp >= 0)
                        name = declared;
                }
            }
            if (cp < 0 && !m_bUtf16LE && !m_bUtf16BE) {
                if (m_nReadCodePage == 1200 || m_nReadCodePage == 1201) {
                    (m_nReadCodePage == 1200 ? m_bUtf16LE : m_bUtf16BE) = true;
                } else if (m_nReadCodePage == 0 || m_nReadCodePage == 936 ||
                           m_nReadCodePage == 65001) {
                    // Written so, the bytes are found to be in it again.
                    cp = m_nReadCodePage;
                    name = m_strReadEncoding;
                    undeclared = true;
                } else {
                    // A code page no declaration names any more could not be found again.
                    cp = 65001;
                    name = u"UTF-8";
                }
            }
        }
        if (m_bUtf16LE || m_bUtf16BE) {
            out = m_bUtf16LE ? "\xFF\xFE" : "\xFE\xFF";
            Report("bom");
            const size_t n = m_strDoc.size();
            out.resize(2 + n * 2);
            char* o = out.data() + 2;
            const bool swap = m_bUtf16BE == (std::endian::native == std::endian::little);
            if (!swap) {
                std::memcpy(o, m_strDoc.data(), n * 2);
            } else {
                for (size_t i = 0; i < n; ++i) {
                    const char16_t c = char16_t(m_strDoc[i] >> 8 | m_strDoc[i] << 8);
                    std::memcpy(o + 2 * i, &c, 2);
                }
            }
            if (m_bUtf16BE)
                Report("endian_swap");
            m_strWriteEncoding = m_bUtf16LE ? u"UTF-16LE" : u"UTF-16BE";
            m_nWriteLength = n;
            return out;
        }
        if (m_bUtf8Mark) {
            out = "\xEF\xBB\xBF";
            Report("bom");
            cp = 65001;
            name = u"UTF-8";
        }
        bool lossy = false;
        if (cp == 65001)
            XmlEncoding::EncodeUtf8(m_strDoc, out);
        else
            XmlEncoding::EncodeCharset(m_strDoc, XmlEncoding::IconvName(cp), out, lossy);
        if (undeclared && cp != 65001 && XmlEncoding::MostlyUtf8(out.data(), out.size())) {
            // Found from its bytes, this text would be read as UTF-8 again: so it is written.
            out.clear();
            XmlEncoding::EncodeUtf8(m_strDoc, out);
            name = u"UTF-8";
            lossy = false;
        }
        if (!m_bUtf8Mark && BeginsLikeMark(out)) {
            // Read back, these bytes would be taken for a byte order mark. UTF-8 with its mark
            // is read back exactly, whatever the text.
            m_bUtf8Mark = true;
            Report("bom");
            out = "\xEF\xBB\xBF";
            XmlEncoding::EncodeUtf8(m_strDoc, out);
            name = u"UTF-8";
            lossy = false;
        }
        Report("converted_from", "encoding", u"UTF-16", "length", (long long)m_strDoc.size());
        if (lossy)
            Report("conversion_loss");
        m_strWriteEncoding = name;
        m_nWriteLength = out.size() - (m_bUtf8Mark ? 3 : 0);
        return out;
    }

    static bool BeginsLikeMark(std::string_view bytes)
    {
        return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
               bytes.starts_with("\xFE\xFF");
    }

    // The target is either the old file or the whole new one (AtomicFile).
    bool Save(const std::filesystem::path& path)
    {
        m_strResult.clear();
        const std::string bytes = EncodeForSave();
        if (const int error = AtomicFile::Write(path, bytes)) {
            ReportFileError(error);
            return false;
        }
        Report("write", "encoding", m_strWriteEncoding, "length", (long long)m_nWriteLength);
        return true;
    }
};

CXmlDocument::CXmlDocument() : m_pImpl(std::make_unique<Impl>()) {}

CXmlDocument::CXmlDocument(std::u16string_view text) : m_pImpl(std::make_unique<Impl>())
{
    SetDocumentText(text);
}

CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::SetDocumentText(std::u16string_view text)
{
    return m_pImpl->SetText(text);
}

std::u16string CXmlDocument::GetDocumentText() const
{
    return m_pImpl->m_strDoc;
}

bool CXmlDocument::LoadFile(const std::filesystem::path& path)
{
    return m_pImpl->Load(path);
}

bool CXmlDocument::SaveFile(const std::filesystem::path& path)
{
    return m_pImpl->Save(path);
}

std::u16string CXmlDocument::GetResultReport() const
{
    return m_pImpl->m_strResult;
}

bool CXmlDocument::IsDocumentWellFormed() const
{
    return m_pImpl->WellFormed();
}

void CXmlDocument::ResetPosition()
{
    m_pImpl->ResetPositions();
}

void CXmlDocument::ResetCurrentPosition()
{
    m_pImpl->m_iPos = m_pImpl->m_iPosChild = 0;
    m_pImpl->m_nNodeType = 0;
}

void CXmlDocument::ResetChildPosition()
{
    m_pImpl->m_iPosChild = 0;
}

bool CXmlDocument::FindElement(std::u16string_view name)
{
    return m_pImpl->FindElement(name);
}

bool CXmlDocument::FindChildElement(std::u16string_view name)
{
    return m_pImpl->FindChildElement(name);
}

bool CXmlDocument::EnterElement()
{
    Impl& d = *m_pImpl;
    if (d.m_iPos == 0)
        return false;
    d.m_iPosParent = d.m_iPos;
    d.m_iPos = d.m_iPosChild;
    d.m_nNodeType = d.m_iPos ? 1 : 0;
    d.m_iPosChild = 0;
    return true;
}

bool CXmlDocument::LeaveElement()
{
    Impl& d = *m_pImpl;
    if (d.m_iPosParent == 0)
        return false;
    d.m_iPosChild = d.m_iPos;
    d.m_iPos = d.m_iPosParent;
    d.m_iPosParent = d.Rec(d.m_iPosParent).iParent;
    d.m_nNodeType = 1;
    return true;
}

std::u16string CXmlDocument::GetText() const
{
    return m_pImpl->Text(m_pImpl->m_iPos);
}

std::u16string CXmlDocument::GetChildText() const
{
    return m_pImpl->Text(m_pImpl->m_iPosChild);
}

std::u16string CXmlDocument::GetAttribute(std::u16string_view name) const
{
    return m_pImpl->Attribute(m_pImpl->m_iPos, name);
}

std::u16string CXmlDocument::GetChildAttribute(std::u16string_view name) const
{
    return m_pImpl->Attribute(m_pImpl->m_iPosChild, name);
}

bool CXmlDocument::SetAttribute(std::u16string_view name, std::u16string_view value)
{
    return m_pImpl->SetAttribute(m_pImpl->m_iPos, name, value);
}

bool CXmlDocument::SetAttribute(std::u16string_view name, int value)
{
    const std::u16string text = Number(value);
    return m_pImpl->SetAttribute(m_pImpl->m_iPos, name, text);
}

bool CXmlDocument::SetChildAttribute(std::u16string_view name, std::u16string_view value)
{
    return m_pImpl->SetAttribute(m_pImpl->m_iPosChild, name, value);
}

bool CXmlDocument::SetChildAttribute(std::u16string_view name, int value)
{
    const std::u16string text = Number(value);
    return m_pImpl->SetAttribute(m_pImpl->m_iPosChild, name, text);
}

bool CXmlDocument::AddElement(std::u16string_view name)
{
    return m_pImpl->AddElement(name);
}

bool CXmlDocument::RemoveChildElement()
{
    return m_pImpl->RemoveChildElement();
}
