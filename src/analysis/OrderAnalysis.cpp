#include "analysis/OrderAnalysis.h"

#include "analysis/DivisionTable.h"
#include "analysis/SmartAnalysis.h"

#include <QStringList>
#include <algorithm>

namespace {

const QChar kComma(0xFF0C); // full-width comma
const QChar kColon(0xFF1A); // full-width colon
const QChar kSpace(u' ');

// Drops everything up to and including the first occurrence of the first chat status marker
// found; the shop page puts it in front of the buyer's line.
QString dropStatusMarker(const QString& text)
{
    static const QString markers[] = {QStringLiteral("旺旺在线"), QStringLiteral("旺旺离线"),
                                      QStringLiteral("手机在线")};
    for (const QString& marker : markers) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            return text.mid(at + marker.size());
    }
    return text;
}

QString withoutLeadingSpace(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

// Cuts the text at the commas of the layout's separator pairs only ("， " or " ，"), so a
// comma the buyer typed inside the address does not shift the name into the phone field.
// The spaces of the pairs stay with the pieces, as the later steps expect.
QStringList splitAtPairs(const QString& text, bool spaceAfterComma, int pieceCount)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != kComma)
            continue;
        const bool pair = spaceAfterComma ? (i + 1 < text.size() && text.at(i + 1) == kSpace)
                                          : (i > 0 && text.at(i - 1) == kSpace);
        if (!pair)
            continue;
        pieces << text.mid(start, i - start);
        start = i + 1;
    }
    pieces << text.mid(start);
    while (pieces.size() < pieceCount)
        pieces << QString();
    return pieces;
}

QString upToFirstOf(const QString& text, const QString& characters)
{
    for (const QChar c : characters) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0)
            return text.left(at + 1);
    }
    return QString();
}

struct Regions
{
    QString province;
    QString city;
    QString district;
    QString prefix; // the front of the address they were read from, as written there
};

// Province, city and district from the front of an address without spaces. Each stage takes
// its part from the start of what the previous stages left.
Regions regionsBySuffix(const QString& address)
{
    static const QString municipalities[] = {QStringLiteral("北京"), QStringLiteral("天津"),
                                             QStringLiteral("上海"), QStringLiteral("重庆")};
    static const QString hongKong[] = {QStringLiteral("九龙"), QStringLiteral("新界")};
    const QChar city(u'市');

    Regions r;
    QString t = address;
    bool municipality = false;
    // Only at the start: 北京路 or 九龙路 in a street name is no region.
    for (const QString& m : municipalities) {
        if (t.startsWith(m)) {
            r.province = m;
            r.city = m + city;
            t.remove(0, m.size());
            if (t.startsWith(city))
                t.remove(0, 1);
            municipality = true;
            break;
        }
    }
    if (!municipality) {
        const qsizetype province = t.indexOf(u'省');
        if (province >= 0)
            r.province = t.left(province + 1);
        else
            r.province = upToFirstOf(t, QStringLiteral("区")); // autonomous regions
        t.remove(0, r.province.size());

        for (const QString& h : hongKong) {
            if (t.startsWith(h)) {
                r.city = h;
                break;
            }
        }
        if (r.city.isEmpty())
            r.city = upToFirstOf(t, QStringLiteral("市盟州区县岛域"));
        t.remove(0, r.city.size());
    }
    r.district = upToFirstOf(t, QStringLiteral("区镇县市旗"));
    t.remove(0, r.district.size());
    r.prefix = address.left(address.size() - t.size());
    return r;
}

// The same from the division table: names, short names and missing levels.
Regions regionsByTable(const QString& address, const DivisionTable& table, QStringList* unsure)
{
    const DivisionTable::Place place = FindPlace(table, address);
    Regions r;
    r.province = place.province;
    r.city = place.city;
    r.district = place.district;
    r.prefix = address.mid(place.start, place.end - place.start);
    r.prefix.remove(kSpace);
    *unsure = place.unsure;
    return r;
}

// The smart mode takes a text as one of the shop layouts only when its pieces are what the
// layout says: "张三， 13800138000， 浙江省…， 310000" has layout A's separators in another order.
bool piecesFitLayout(const QString& text, bool layoutA, const DivisionTable& table)
{
    const QStringList p = splitAtPairs(text, layoutA, layoutA ? 4 : 5);
    const QString postcode = (layoutA ? p.at(1) : p.at(4)).section(u'\n', 0, 0).trimmed();
    const bool postcodeFits =
        postcode.isEmpty() ||
        (postcode.size() == 6 &&
         std::all_of(postcode.cbegin(), postcode.cend(), [](QChar c) { return c.isDigit(); }));
    return postcodeFits && FindPlace(table, layoutA ? p.at(0) : p.at(3)).names > 0;
}

// Inserts one line break where the address first reaches the line width. Prefix widths grow
// with the prefix, so the first prefix that reaches it is found by doubling a short prefix
// until it reaches the width and then halving between the last two: a line is a few dozen
// characters, so only short prefixes are measured, however long the pasted text.
QString breakLongAddress(const QString& address, const TextWidthMeasure& width)
{
    const qsizetype n = address.size();
    if (!width || n == 0)
        return address;
    const auto reaches = [&](qsizetype i) { return width(address.left(i)) >= kAddressLineWidth; };
    qsizetype lo = 0;
    qsizetype hi = std::min<qsizetype>(16, n - 1);
    while (!reaches(hi)) {
        if (hi == n - 1)
            return address;
        lo = hi + 1;
        hi = std::min(hi * 2, n - 1);
    }
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (reaches(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    // Never between the two halves of a character outside the basic plane.
    if (lo > 0 && address.at(lo).isLowSurrogate() && address.at(lo - 1).isHighSurrogate())
        --lo;
    return address.left(lo) + QStringLiteral("\\n") + address.mid(lo);
}

} // namespace

QString MessageNotTaobao()
{
    return QStringLiteral("当前数据非淘宝地址,请重试!");
}

QString MessageNotRecognised()
{
    return QStringLiteral("当前数据中未找到收件人的地址或电话,请重试!");
}

QString MessageNoDivisionTable()
{
    return QStringLiteral("缺少行政区划表Division/Divisions.txt,智能模式无法使用.");
}

QString MessageModeUnsupported(int nPatternMenu)
{
    switch (nPatternMenu) {
    case ModePaipai:
        return QStringLiteral("抱歉,目前暂时不支持拍拍模式,请关注官方最新动态.");
    case ModeYoua:
        return QStringLiteral("抱歉,目前暂时不支持有啊模式,请关注官方最新动态.");
    case ModeYiqu:
        return QStringLiteral("抱歉,目前暂时不支持易趣模式,请关注官方最新动态.");
    default:
        return QString();
    }
}

std::optional<QString> OrderAnalysis::text(int roleCode) const
{
    switch (roleCode) {
    case RoleName:
        return name;
    case RolePhone:
        return phone;
    case RoleAddress:
        return address;
    case RolePostcode:
        return postcode;
    case RoleProvince:
        return province;
    case RoleCity:
        return city;
    case RoleDistrict:
        return district;
    default:
        return std::nullopt;
    }
}

OrderAnalysis AnalyseOrderText(const QString& input, int nPatternMenu, int nSuffix,
                               const TextWidthMeasure& width, const DivisionTable* divisions)
{
    OrderAnalysis r;
    const bool smart = nPatternMenu == ModeSmart;
    if (smart && !divisions) {
        r.outcome = OrderAnalysis::Outcome::Message;
        r.message = MessageNoDivisionTable();
        return r;
    }
    if (nPatternMenu != ModeTaobao && !smart) {
        r.message = MessageModeUnsupported(nPatternMenu);
        r.outcome =
            r.message.isEmpty() ? OrderAnalysis::Outcome::Nothing : OrderAnalysis::Outcome::Message;
        return r;
    }

    const QString text = withoutLeadingSpace(dropStatusMarker(input));
    const bool layoutA = text.count(QStringLiteral("， ")) == 3 &&
                         (!smart || piecesFitLayout(text, true, *divisions));
    const bool layoutB = !layoutA && text.count(QStringLiteral(" ，")) == 4 &&
                         (!smart || piecesFitLayout(text, false, *divisions));
    if (!layoutA && !layoutB && !smart) {
        r.outcome = OrderAnalysis::Outcome::Message;
        r.message = MessageNotTaobao();
        return r;
    }

    QString prefix;
    QStringList unsure; // smart mode: the region levels left open
    if (layoutA) {
        // address， postcode， name， phone
        const QStringList p = splitAtPairs(text, true, 4);
        r.address = p.at(0);
        r.postcode = p.at(1);
        r.name = p.at(2);
        r.phone = p.at(3);
        const qsizetype lineFeed = r.phone.indexOf(u'\n');
        if (lineFeed >= 0)
            r.phone.truncate(lineFeed);
        r.phone.replace(QStringLiteral("  "), QString());

        // Read from the address as it will be printed (without spaces), so the parts carry
        // no stray spaces and the full-name switch finds them in it.
        QString compact = r.address;
        compact.remove(kSpace);
        const Regions regions =
            smart ? regionsByTable(compact, *divisions, &unsure) : regionsBySuffix(compact);
        r.province = regions.province;
        r.city = regions.city;
        r.district = regions.district;
        prefix = regions.prefix;
    } else if (layoutB) {
        // name ，phone 1 ，phone 2 ，address ，postcode
        const QStringList p = splitAtPairs(text, false, 5);
        r.name = p.at(0);
        const qsizetype colon = r.name.indexOf(kColon);
        if (colon >= 0)
            r.name = r.name.mid(colon + 1);
        const QString addressLabel = QStringLiteral("址：");
        const qsizetype label = r.name.indexOf(addressLabel);
        if (label >= 0)
            r.name = r.name.mid(label + addressLabel.size());
        // The landline prints on the first line, the mobile under it; one space between
        // them also when the separators have a space on both sides, so no blank line.
        r.phone = p.at(2).trimmed() + kSpace + p.at(1).trimmed();
        r.address = p.at(3);
        r.postcode = p.at(4);
        const qsizetype lineFeed = r.postcode.indexOf(u'\n');
        if (lineFeed >= 0)
            r.postcode.truncate(lineFeed);

        if (smart) {
            const Regions regions = regionsByTable(r.address.trimmed(), *divisions, &unsure);
            r.province = regions.province;
            r.city = regions.city;
            r.district = regions.district;
            prefix = regions.prefix;
        } else {
            // The space after the separator is no empty province.
            const QStringList words = r.address.trimmed().split(kSpace, Qt::KeepEmptyParts);
            r.province = words.value(0);
            r.city = words.value(1);
            r.district = words.value(2);
            prefix = r.province + r.city + r.district;
        }
    } else {
        // Today's forms: labelled lines, or the parts in any order.
        const std::optional<RecipientTexts> found = RecogniseRecipient(text, *divisions);
        if (!found) {
            r.outcome = OrderAnalysis::Outcome::Message;
            r.message = MessageNotRecognised();
            return r;
        }
        r.name = found->name;
        r.phone = found->phone;
        r.address = found->address;
        r.postcode = found->postcode;
        r.province = found->province;
        r.city = found->city;
        r.district = found->district;
        prefix = found->prefix;
        unsure = found->unsure;
    }

    if (smart) {
        // What could not be found with confidence stays empty and is named to the operator.
        QStringList missing;
        const std::pair<const QString*, const char16_t*> fields[] = {
            {&r.name, u"姓名"}, {&r.phone, u"电话"}, {&r.address, u"地址"}, {&r.postcode, u"邮编"}};
        for (const auto& [value, label] : fields)
            if (value->trimmed().isEmpty())
                missing << QString::fromUtf16(label);
        r.message = UnsureMessage(missing + unsure);
    }

    r.address.remove(kSpace);
    r.name.remove(kSpace);
    r.postcode = r.postcode.trimmed() + QStringLiteral("\\7");
    r.phone = r.phone.trimmed().replace(kSpace, QStringLiteral("\\n"));
    // The smart mode takes the names off the front only: 杭州 also stands in 杭州大厦.
    if (nSuffix != 0 && !prefix.isEmpty() && smart) {
        if (r.address.startsWith(prefix))
            r.address.remove(0, prefix.size());
    } else if (nSuffix != 0 && !prefix.isEmpty()) {
        r.address.remove(prefix);
    }
    r.address = breakLongAddress(r.address, width);
    r.outcome = OrderAnalysis::Outcome::Fill;
    return r;
}

QList<std::optional<QString>> RecipientFieldValues(const OrderAnalysis& result,
                                                   const QList<int>& roleCodes)
{
    QList<std::optional<QString>> values(roleCodes.size());
    if (result.outcome != OrderAnalysis::Outcome::Fill)
        return values;
    for (qsizetype i = roleCodes.size() - 1; i >= 0; --i)
        values[i] = result.text(roleCodes.at(i));
    return values;
}
