/*
 * Finds the recipient's name, phones, postcode and address in free order text, in any order and
 * with or without labels, using the division table for the place. Reader first maps full-width
 * characters to ASCII one for one, then runs its steps in a fixed order that all share the
 * per-character m_used flags: findLabels takes the label words and records each value's span,
 * findPhones and findPostcodes take their numbers, and buildTokens cuts what is left into tokens
 * at separators and taken characters. Labels must be taken before numbers and numbers before
 * tokens, or label words and digits would end up in names and addresses. read then picks the token
 * where the place starts, extends the address from it and chooses the name from what remains.
 * FindPlace and UnsureMessage serve the layout analysis in OrderAnalysis.cpp as well.
 */
#include "analysis/SmartAnalysis.h"

#include <QList>
#include <QSet>
#include <algorithm>

namespace {

// Full-width forms and the ideographic space as their ASCII forms, one character for one, so
// positions in the normalised text are positions in the original.
QChar ascii(QChar c)
{
    const char16_t u = c.unicode();
    // The full-width block 0xFF01..0xFF5E lies 0xFEE0 above printable ASCII, so full-width one
    // (0xFF11) becomes '1' (0x31).
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFEE0));
    if (u == 0x3000)
        return QChar(u' ');
    return c;
}

QString normalised(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = ascii(c);
    return out;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isMajorSeparator(QChar c)
{
    // Full-width comma and semicolon match too, because callers test characters that have already
    // been through ascii().
    static const QString chars = QStringLiteral("\n\r,;、|。");
    return chars.contains(c);
}

bool isMinorSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0);
}

bool isSeparator(QChar c)
{
    return isMajorSeparator(c) || isMinorSeparator(c);
}

bool isHan(QChar c)
{
    // Covers CJK extension A and the unified ideographs; a character outside the basic plane
    // arrives as two surrogates and never counts as Han.
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF;
}

enum class Role { None, Name, Phone, Region, Address, Postcode, Other };

struct Label
{
    QString text;
    Role role;
};

// Labels of the order pages, longest first so 收货人姓名 wins over 收货人.
const QList<Label>& labels()
{
    // Built once, on the first call. stable_sort keeps the listed order among labels of equal
    // length, so 手机号码 is tried before 手机号 and 手机号 before 手机.
    static const QList<Label> list = [] {
        const std::pair<const char16_t*, Role> raw[] = {
            {u"收货人姓名", Role::Name},  {u"收件人姓名", Role::Name},
            {u"收货人", Role::Name},      {u"收件人", Role::Name},
            {u"联系人", Role::Name},      {u"姓名", Role::Name},
            {u"名字", Role::Name},        {u"手机号码", Role::Phone},
            {u"手机号", Role::Phone},     {u"联系电话", Role::Phone},
            {u"电话号码", Role::Phone},   {u"联系方式", Role::Phone},
            {u"手机", Role::Phone},       {u"电话", Role::Phone},
            {u"固话", Role::Phone},       {u"座机", Role::Phone},
            {u"所在地区", Role::Region},  {u"所在地", Role::Region},
            {u"省市区", Role::Region},    {u"地区", Role::Region},
            {u"详细地址", Role::Address}, {u"收货地址", Role::Address},
            {u"收件地址", Role::Address}, {u"街道地址", Role::Address},
            {u"地址", Role::Address},     {u"邮政编码", Role::Postcode},
            {u"邮编", Role::Postcode},    {u"买家留言", Role::Other},
            {u"订单编号", Role::Other},   {u"订单号", Role::Other},
            {u"备注", Role::Other},       {u"留言", Role::Other},
        };
        QList<Label> l;
        for (const auto& [text, role] : raw)
            l << Label{QString::fromUtf16(text), role};
        std::stable_sort(l.begin(), l.end(), [](const Label& a, const Label& b) {
            return a.text.size() > b.text.size();
        });
        return l;
    }();
    return list;
}

// Reads `count` digits (or mask stars where allowed) at pos.
bool digitsAt(QStringView s, qsizetype pos, qsizetype count, bool stars = false)
{
    // Returns false rather than reading past the end, so callers may probe positions near the end
    // of the text.
    if (pos + count > s.size())
        return false;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const QChar c = ascii(s.at(i));
        if (!isDigit(c) && !(stars && c == u'*'))
            return false;
    }
    return true;
}

bool digitOrStarAt(QStringView s, qsizetype pos)
{
    if (pos < 0 || pos >= s.size())
        return false;
    const QChar c = ascii(s.at(pos));
    return isDigit(c) || c == u'*';
}

// Keeps only digits and stars, so "138 0013 8000" gives "13800138000" and a spaced number compares
// equal to its compact form.
QString asciiText(QStringView s, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = ascii(s.at(i));
        if (isDigit(c) || c == u'*')
            out += c;
    }
    return out;
}

// A mobile number at pos: eleven digits (stars for the masked middle), or 3-4-4 with one kind
// of separator. Returns the digits and sets *end.
std::optional<QString> mobileAt(QStringView s, qsizetype pos, qsizetype* end)
{
    // A mobile number starts with 1 and a second digit of at least 3.
    if (!digitsAt(s, pos, 3) || ascii(s.at(pos)) != u'1' || ascii(s.at(pos + 1)) < u'3')
        return std::nullopt;
    qsizetype e = -1;
    // The compact eleven-character form is tried first; for "138-0013-8000" the separators at
    // offsets 3 and 8 must be the same character, and the number ends at pos + 13.
    if (digitsAt(s, pos + 3, 8, true)) {
        e = pos + 11;
    } else if (pos + 13 <= s.size()) {
        const QChar sep = ascii(s.at(pos + 3));
        if ((sep == u' ' || sep == u'-') && ascii(s.at(pos + 8)) == sep &&
            digitsAt(s, pos + 4, 4, true) && digitsAt(s, pos + 9, 4, true))
            e = pos + 13;
    }
    // A digit or star directly after the number means a longer run, which is not a mobile number.
    if (e < 0 || digitOrStarAt(s, e))
        return std::nullopt;
    *end = e;
    return asciiText(s, pos, e);
}

// A landline number at pos: area code (in brackets or not) and a local number of 7 or 8 digits.
std::optional<QString> landlineAt(QStringView s, qsizetype pos, qsizetype* end)
{
    qsizetype p = pos;
    const bool bracket = p < s.size() && (ascii(s.at(p)) == u'(');
    if (bracket)
        ++p;
    if (p + 3 > s.size() || ascii(s.at(p)) != u'0')
        return std::nullopt;
    // 010 and 020-029 have three digits, every other area code four.
    const QChar second = ascii(s.at(p + 1));
    // For "0571-88886666" the second digit is 5, so the area code is the four digits 0571, the '-'
    // is skipped and eight local digits follow, giving "0571-88886666".
    const qsizetype areaLength = (second == u'1' || second == u'2') ? 3 : 4;
    if (!digitsAt(s, p, areaLength) || second == u'0')
        return std::nullopt;
    const QString area = asciiText(s, p, p + areaLength);
    p += areaLength;
    if (bracket) {
        if (p >= s.size() || ascii(s.at(p)) != u')')
            return std::nullopt;
        ++p;
    }
    if (p < s.size() && (ascii(s.at(p)) == u'-' || ascii(s.at(p)) == u' '))
        ++p;
    qsizetype local = 0;
    // Counting goes up to nine so that a run of nine digits is counted as such and rejected by the
    // length test below rather than read as its first eight.
    while (p + local < s.size() && isDigit(ascii(s.at(p + local))) && local < 9)
        ++local;
    // A local number must start with 2 or higher.
    if (local < 7 || local > 8 || ascii(s.at(p)) < u'2')
        return std::nullopt;
    *end = p + local;
    return area + u'-' + asciiText(s, p, p + local);
}

// Hong Kong, Macao and Taiwan numbers after their country code.
std::optional<QString> outerAt(QStringView s, qsizetype pos, qsizetype* end)
{
    // Each country code has its own digit count: 852 and 853 take eight digits, 886 nine. "+852
    // 91234567" gives "+852-91234567".
    static const std::pair<const char16_t*, int> codes[] = {{u"852", 8}, {u"853", 8}, {u"886", 9}};
    for (const auto& [code, digits] : codes) {
        const QString c = QString::fromUtf16(code);
        if (!digitsAt(s, pos, 3) || asciiText(s, pos, pos + 3) != c)
            continue;
        qsizetype p = pos + 3;
        if (p < s.size() && (ascii(s.at(p)) == u'-' || ascii(s.at(p)) == u' '))
            ++p;
        if (digitsAt(s, p, digits) && !digitOrStarAt(s, p + digits)) {
            *end = p + digits;
            return u'+' + c + u'-' + asciiText(s, p, p + digits);
        }
        // 9123 4567, as Hong Kong and Macao numbers are written.
        if (digits == 8 && digitsAt(s, p, 4) && p + 4 < s.size() &&
            (ascii(s.at(p + 4)) == u' ' || ascii(s.at(p + 4)) == u'-') && digitsAt(s, p + 5, 4) &&
            !digitOrStarAt(s, p + 9)) {
            *end = p + 9;
            return u'+' + c + u'-' + asciiText(s, p, p + 9);
        }
    }
    return std::nullopt;
}

// An extension after a number: -1234, 转1234, #1234.
qsizetype extensionEnd(QStringView s, qsizetype pos)
{
    // Returns pos unchanged when no extension follows, so callers compare the result with pos to
    // see whether one exists.
    if (pos >= s.size())
        return pos;
    const QChar c = ascii(s.at(pos));
    if (c != u'-' && c != u'#' && c != u'转')
        return pos;
    qsizetype n = 0;
    while (pos + 1 + n < s.size() && isDigit(ascii(s.at(pos + 1 + n))))
        ++n;
    // One to six digits only, and not followed by a further digit or star; "-123" after a number
    // ends at pos + 4.
    if (n < 1 || n > 6 || digitOrStarAt(s, pos + 1 + n))
        return pos;
    return pos + 1 + n;
}

// What a whole token must not end with to be a person's name.
bool endsLikePlace(QStringView s)
{
    static const QString marks =
        QStringLiteral("路街道巷弄号室楼村镇乡区县市省州旗苑园幢栋层座厦店司院");
    return !s.isEmpty() && marks.contains(s.back());
}

bool isNameCandidate(QStringView s, const DivisionTable& table)
{
    // Longer than 20 characters is never a name.
    if (s.isEmpty() || s.size() > 20)
        return false;
    int han = 0;
    int latin = 0;
    int marks = 0;
    for (QChar c : s) {
        if (isHan(c))
            ++han;
        else if (c.isLetter() && c.unicode() < 0x80)
            ++latin;
        else if (c == u'*' || c == QChar(0x00B7) || c == QChar(0x2022) || c == u'.')
            ++marks;
        else
            return false;
    }
    // A name is either Han or Latin letters, never both and never neither (a text of marks alone
    // fails too).
    if ((han > 0) == (latin > 0))
        return false;
    // Han names need at least two characters counting marks, so "张" fails while "张*" (masked) and
    // "张三" pass; more than eight Han characters fail.
    if (han > 0 && (han + marks < 2 || han > 8))
        return false;
    // A text that ends like a street or building, or that is itself a division name such as 金华, is
    // not taken as a name.
    return !endsLikePlace(s) && !table.IsName(s);
}

struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool majorGapBefore = true; // a line break, comma or a taken part lies before it
    bool firstOfLabel = false;  // the first part of a label's value
    Role role = Role::None;
};

struct Span
{
    qsizetype start;
    qsizetype end;
    Role role;
};

// m_text is a reference: the Reader must not outlive the string it was built on. m_used holds one
// flag per character and is only ever set, never cleared.
class Reader
{
public:
    Reader(const QString& text, const DivisionTable& table)
        : m_text(text), m_s(normalised(text)), m_table(table), m_used(text.size(), false)
    {}

    std::optional<RecipientTexts> read();

private:
    void findLabels();
    void findPhones();
    void findPostcodes();
    void buildTokens();
    qsizetype spanAt(qsizetype pos) const; // index into m_spans, -1 outside every value
    Role roleAt(qsizetype pos) const;
    void take(qsizetype from, qsizetype to)
    {
        std::fill(m_used.begin() + from, m_used.begin() + to, true);
    }
    QString textOf(const Token& t) const { return m_text.mid(t.start, t.end - t.start); }
    bool boundaryBefore(qsizetype pos) const
    {
        // A taken character counts as a boundary, so a part written right against a phone number
        // still stands on its own.
        return pos == 0 || isSeparator(m_s.at(pos - 1)) || m_used.at(pos - 1);
    }
    bool boundaryAfter(qsizetype pos) const
    {
        return pos >= m_s.size() || isSeparator(m_s.at(pos)) || m_used.at(pos);
    }

    const QString& m_text;
    const QString m_s; // normalised
    const DivisionTable& m_table;
    QList<bool> m_used;
    QList<Span> m_spans; // values of labels
    QStringList m_phones;
    QStringList m_postcodes;
    QList<Token> m_tokens;
};

void Reader::findLabels()
{
    QList<std::pair<qsizetype, qsizetype>> found; // label start, value start
    QList<Role> roles;
    for (qsizetype i = 0; i < m_s.size(); ++i) {
        // A label is only looked for at the start of the text, after a separator or after an
        // opening bracket, so a label word inside other text is not a label.
        if (i > 0 && !isSeparator(m_s.at(i - 1)) && m_s.at(i - 1) != u'[' && m_s.at(i - 1) != u'【')
            continue;
        for (const Label& label : labels()) {
            if (!QStringView(m_s).mid(i).startsWith(label.text))
                continue;
            qsizetype p = i + label.text.size();
            while (p < m_s.size() && isMinorSeparator(m_s.at(p)))
                ++p;
            const bool colon =
                p < m_s.size() && (m_s.at(p) == u':' || m_s.at(p) == u']' || m_s.at(p) == u'】');
            // Without a colon only before a number or after a space: 电话13800138000, 收货人 张三;
            // 收货人张三: the three-character name labels run straight into the name too.
            const bool bare =
                p < m_s.size() &&
                (p > i + label.text.size() || isDigit(m_s.at(p)) || m_s.at(p) == u'+' ||
                 m_s.at(p) == u'(' ||
                 (label.role == Role::Name && label.text.size() == 3 && isHan(m_s.at(p))));
            // "电话13800138000" is bare (a digit follows), as is "收货人张三" (three-character name label
            // before Han); "电话是" has neither colon nor bare form and is skipped.
            if (!colon && !bare)
                continue;
            if (colon)
                ++p;
            take(i, p);
            found << std::pair{i, p};
            roles << label.role;
            // Scanning resumes at the value's start, so the value itself is searched for further
            // labels.
            i = p - 1;
            break;
        }
    }
    qsizetype lineEnd = -1;
    // The line end is searched again only when a label's value starts beyond the cached one.
    // Because each span ends at the next label's start, the spans stay in text order without
    // overlapping, which spanAt relies on.
    for (qsizetype k = 0; k < found.size(); ++k) {
        // A value runs to the end of its line or to the next label.
        if (lineEnd < found[k].second) {
            lineEnd = m_s.indexOf(u'\n', found[k].second);
            if (lineEnd < 0)
                lineEnd = m_s.size();
        }
        qsizetype end = lineEnd;
        if (k + 1 < found.size())
            end = std::min(end, found[k + 1].first);
        m_spans << Span{found[k].second, end, roles[k]};
    }
}

qsizetype Reader::spanAt(qsizetype pos) const
{
    // The spans follow each other in text order without overlapping.
    const auto after =
        std::upper_bound(m_spans.cbegin(), m_spans.cend(), pos,
                         [](qsizetype p, const Span& span) { return p < span.start; });
    // upper_bound gives the first span starting after pos; only the span just before it can
    // contain pos. With spans [3,8) and [12,20), pos 10 selects [3,8) and returns -1 since 10 is
    // not below 8.
    if (after == m_spans.cbegin())
        return -1;
    const qsizetype k = (after - m_spans.cbegin()) - 1;
    return pos < m_spans.at(k).end ? k : -1;
}

Role Reader::roleAt(qsizetype pos) const
{
    const qsizetype k = spanAt(pos);
    return k < 0 ? Role::None : m_spans.at(k).role;
}

void Reader::findPhones()
{
    QSet<QString> seen;
    for (qsizetype i = 0; i < m_s.size(); ++i) {
        // Starting inside a digit run is skipped, so the tail of a longer number is never read as
        // a phone of its own.
        if (m_used.at(i) || (i > 0 && (isDigit(m_s.at(i - 1)) || m_s.at(i - 1) == u'*')))
            continue;
        qsizetype p = i;
        std::optional<QString> number;
        qsizetype end = 0;
        // +86, 0086 or 86 before a mobile number; +852, +853, +886 before theirs.
        const bool plus = m_s.at(p) == u'+';
        if (plus)
            ++p;
        else if (QStringView(m_s).mid(p).startsWith(u"00"))
            p += 2;
        // For "+86 138 0013 8000" p moves past '+' to the 86, q skips it and the space, and the
        // mobile number is read from q; take then marks everything from the '+' on.
        if (QStringView(m_s).mid(p).startsWith(u"86")) {
            qsizetype q = p + 2;
            if (q < m_s.size() && (m_s.at(q) == u' ' || m_s.at(q) == u'-'))
                ++q;
            number = mobileAt(m_s, q, &end);
        }
        // Hong Kong, Macao and Taiwan numbers are only read after a '+' or "00".
        if (!number && (plus || p > i))
            number = outerAt(m_s, p, &end);
        // Plain mobile and landline numbers are only tried when no prefix was consumed.
        if (!number && !plus && p == i) {
            number = mobileAt(m_s, i, &end);
            if (!number)
                number = landlineAt(m_s, i, &end);
        }
        if (!number)
            continue;
        const qsizetype extension = extensionEnd(m_s, end);
        if (extension > end)
            *number += u'-' + m_s.mid(end + 1, extension - end - 1);
        take(i, extension);
        // A number written twice is listed once, in the order it first appears.
        if (!seen.contains(*number)) {
            seen.insert(*number);
            m_phones << *number;
        }
        i = extension - 1;
    }
}

void Reader::findPostcodes()
{
    QSet<QString> seen;
    for (qsizetype i = 0; i + 6 <= m_s.size(); ++i) {
        // Exactly six digits with no digit on either side; digits already taken as a phone are
        // skipped through m_used, which is why findPhones must run first.
        if (m_used.at(i) || !digitsAt(m_s, i, 6) || (i > 0 && isDigit(m_s.at(i - 1))) ||
            (i + 6 < m_s.size() && isDigit(m_s.at(i + 6))))
            continue;
        const bool labelled = roleAt(i) == Role::Postcode;
        // (100080) after an address: the brackets go with the postcode.
        const bool bracketed = i > 0 && i + 6 < m_s.size() &&
                               QStringLiteral("([").contains(m_s.at(i - 1)) &&
                               QStringLiteral(")]").contains(m_s.at(i + 6));
        // An unlabelled, unbracketed code must stand alone: "文三路100号 310000" takes 310000, but
        // "路100080号" is left in the address.
        if (!labelled && !bracketed && !(boundaryBefore(i) && boundaryAfter(i + 6)))
            continue;
        if (bracketed)
            take(i - 1, i + 7);
        else
            take(i, i + 6);
        const QString code = m_s.mid(i, 6);
        if (!seen.contains(code)) {
            seen.insert(code);
            m_postcodes << code;
        }
        // Together with the loop's increment this skips past the six digits.
        i += 5;
    }
}

void Reader::buildTokens()
{
    bool major = true;
    qsizetype lastSpan = -1;
    for (qsizetype i = 0; i < m_s.size();) {
        if (m_used.at(i) || isSeparator(m_s.at(i))) {
            // Only a major separator or a taken part sets the major gap; spaces between tokens do
            // not.
            if (m_used.at(i) || isMajorSeparator(m_s.at(i)))
                major = true;
            ++i;
            continue;
        }
        Token t;
        t.start = i;
        while (i < m_s.size() && !m_used.at(i) && !isSeparator(m_s.at(i)))
            ++i;
        t.end = i;
        t.majorGapBefore = major;
        t.role = roleAt(t.start);
        // A token is the first of a label's value when its span index differs from the previous
        // token's.
        t.firstOfLabel = t.role != Role::None && spanAt(t.start) != lastSpan;
        lastSpan = spanAt(t.start);
        m_tokens << t;
        major = false;
    }
}

std::optional<RecipientTexts> Reader::read()
{
    findLabels();
    findPhones();
    findPostcodes();
    buildTokens();

    // The place: the token that names the most levels, then one that is no name, then the first.
    const bool addressLabelled =
        std::any_of(m_tokens.cbegin(), m_tokens.cend(), [](const Token& t) {
            return t.role == Role::Region || t.role == Role::Address;
        });
    qsizetype best = -1;
    DivisionTable::Place place;
    int bestScore = 0;
    // When some token carries a region or address label, the first pass looks only at those
    // tokens; the second pass, over all tokens, runs only if the first found nothing. Without such
    // labels one pass is made.
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        for (qsizetype k = 0; k < m_tokens.size(); ++k) {
            const Token& t = m_tokens.at(k);
            if (t.role == Role::Name || t.role == Role::Phone || t.role == Role::Postcode ||
                t.role == Role::Other)
                continue;
            if (pass == 0 && addressLabelled && t.role != Role::Region && t.role != Role::Address)
                continue;
            const DivisionTable::Place p = m_table.PlaceAt(m_s, t.start);
            if (p.names == 0)
                continue;
            // A lone short name is a place only when an address goes on after it: 杭州文三路1号,
            // not the name 金华.
            const bool goesOn = p.end < m_s.size() && !boundaryAfter(p.end);
            if (p.names == 1 && p.shortOnly && !goesOn)
                continue;
            // "浙江省杭州市西湖区文三路1号" scores 3*4 + 2 + 1 = 15; "杭州文三路1号" scores 1*4 + 2 + 0 = 6 (the
            // digit keeps it from being a name). The comparison is strict, so the earliest of
            // equal scores wins.
            const int score =
                p.names * 4 + (isNameCandidate(textOf(t), m_table) ? 0 : 2) + (p.shortOnly ? 0 : 1);
            if (score > bestScore) {
                bestScore = score;
                best = k;
                place = p;
            }
        }
        if (!addressLabelled)
            break;
    }
    if (best < 0) {
        // A name glued to the front of a full address: 张三浙江省杭州市西湖区...
        for (qsizetype k = 0; k < m_tokens.size() && best < 0; ++k) {
            const Token t = m_tokens.at(k);
            for (qsizetype i = t.start + 1; i < t.end; ++i) {
                const DivisionTable::Place p = m_table.PlaceAt(m_s, i);
                // Only two or more full names inside a token split it, so a short name inside a
                // word does not.
                if (p.names >= 2 && !p.shortOnly) {
                    m_tokens[k].end = i;
                    Token rest = t;
                    rest.start = i;
                    rest.majorGapBefore = false;
                    m_tokens.insert(k + 1, rest);
                    best = k + 1;
                    place = p;
                    break;
                }
            }
        }
    }
    // A phone alone is enough to return a result; then all three region levels are reported as
    // unsure.
    if (best < 0 && m_phones.isEmpty())
        return std::nullopt;

    RecipientTexts r;
    QList<bool> inAddress(m_tokens.size(), false);
    if (best >= 0) {
        // The address runs on through the tokens the place's names cover, then through what
        // follows on the same line, the labelled address lines, and lines that are no name.
        qsizetype last = best;
        // The place's names may be separated by spaces, so several tokens can lie inside its span.
        while (last + 1 < m_tokens.size() && m_tokens.at(last + 1).start < place.end)
            ++last;
        const qsizetype placeLast = last;
        while (last + 1 < m_tokens.size()) {
            const Token& next = m_tokens.at(last + 1);
            const bool addressRole = next.role == Role::Region || next.role == Role::Address;
            if (next.role != Role::None && !addressRole)
                break;
            // A name after a comma or line break ends the address, inside an address label's
            // value too ("地址：浙江省…，张三"); the first part of a label's own value never does.
            if (next.majorGapBefore && !next.firstOfLabel && isNameCandidate(textOf(next), m_table))
                break;
            // Parts taken out (a phone, a postcode) end an unlabelled address.
            bool takenBetween = false;
            // Looks at the characters between the previous token and the next one for any taken
            // part.
            for (qsizetype i = m_tokens.at(last).end; i < next.start && !takenBetween; ++i)
                takenBetween = m_used.at(i);
            if (takenBetween && !addressRole)
                break;
            ++last;
        }
        const bool nameLabelled = std::any_of(m_tokens.cbegin(), m_tokens.cend(),
                                              [](const Token& t) { return t.role == Role::Name; });
        // "浙江省 杭州市 西湖区 文三路1号 张三": a name after the address on the same line.
        if (last > placeLast && !nameLabelled && m_tokens.at(last).role == Role::None &&
            isNameCandidate(textOf(m_tokens.at(last)), m_table)) {
            // When another unlabelled name-like part lies outside the address, the trailing token
            // is kept in the address.
            bool otherName = false;
            for (qsizetype k = 0; k < m_tokens.size(); ++k)
                if ((k < best || k > last) && m_tokens.at(k).role == Role::None &&
                    isNameCandidate(textOf(m_tokens.at(k)), m_table))
                    otherName = true;
            if (!otherName)
                --last;
        }
        for (qsizetype k = best; k <= last; ++k) {
            inAddress[k] = true;
            // Tokens are joined with nothing between them, so "浙江省 杭州市" becomes "浙江省杭州市".
            r.address += textOf(m_tokens.at(k));
        }
        r.province = place.province;
        r.city = place.city;
        r.district = place.district;
        r.unsure = place.unsure;
        // The prefix is copied from the original text, not the normalised one, with separators
        // left out, so it matches the front of the address built from the same characters.
        for (qsizetype i = place.start; i < place.end; ++i)
            if (!isSeparator(m_s.at(i)))
                r.prefix += m_text.at(i);
    } else {
        r.unsure << QStringLiteral("省份") << QStringLiteral("城市") << QStringLiteral("区县");
    }

    // The name: what its label gives, else the one name-like part left, never one of several.
    QStringList names;
    QSet<QString> candidates;
    for (qsizetype k = 0; k < m_tokens.size(); ++k) {
        const Token& t = m_tokens.at(k);
        if (t.role == Role::Name)
            names << textOf(t);
        else if (!inAddress[k] &&
                 (t.role == Role::None || t.role == Role::Address || t.role == Role::Region) &&
                 isNameCandidate(textOf(t), m_table))
            candidates.insert(textOf(t));
    }
    // Several name-labelled parts are joined: "收货人：张 三" gives "张三". The candidate set counts a
    // repeated name once, and two different candidates leave the name empty.
    if (!names.isEmpty())
        r.name = names.join(QString());
    else if (candidates.size() == 1)
        r.name = *candidates.cbegin();

    // Phones are joined by a space; the analysis in OrderAnalysis.cpp turns each space into a line
    // break.
    r.phone = m_phones.join(u' ');
    // A postcode is filled in only when exactly one distinct code was found.
    if (m_postcodes.size() == 1)
        r.postcode = m_postcodes.first();
    return r;
}

} // namespace

std::optional<RecipientTexts> RecogniseRecipient(const QString& text, const DivisionTable& table)
{
    return Reader(text, table).read();
}

DivisionTable::Place FindPlace(const DivisionTable& table, QStringView address)
{
    qsizetype start = 0;
    // Leading separators are skipped, so an address that starts with spaces or a line break is
    // still read from its first name.
    while (start < address.size() && isSeparator(ascii(address.at(start))))
        ++start;
    DivisionTable::Place place = table.PlaceAt(address, start);
    if (place.names > 0)
        return place;
    // Falls back to the first later position where at least two full names start, as in a name
    // glued to the front of the address.
    for (qsizetype i = start + 1; i < address.size(); ++i) {
        const DivisionTable::Place p = table.PlaceAt(address, i);
        if (p.names >= 2 && !p.shortOnly)
            return p;
    }
    // With no place found, names stays 0 (which piecesFitLayout tests) and all three levels are
    // marked unsure.
    place.unsure = {QStringLiteral("省份"), QStringLiteral("城市"), QStringLiteral("区县")};
    return place;
}

QString UnsureMessage(const QStringList& unsure)
{
    // An empty list gives an empty message, so nothing is added to the output pane. ["邮编", "城市"]
    // gives "智能模式未能确定邮编、城市,请核对后补填.".
    if (unsure.isEmpty())
        return QString();
    return QStringLiteral("智能模式未能确定%1,请核对后补填.").arg(unsure.join(u'、'));
}
