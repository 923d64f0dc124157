/*
 * Builds order texts for the smart-mode tests from a DivisionTable, each paired with the field
 * values a reader would take from it. Counties flattens the table's county entries into full
 * province, city and county names and flags county names that repeat within one province.
 * EveryCounty writes each county once in the old layout, with fixed person data. Mixed draws
 * counties, names, streets, phones, spacing and forms from an mt19937 seeded by the caller, so a
 * given seed always yields the same lines.
 */
#include "AddressCorpus.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <random>

namespace address_corpus {

namespace {

// Short forms as people write them: 浙江 for 浙江省, 杭州 for 杭州市.
QString ShortProvince(const QString& name)
{
    // These seven are looked up first because they do not fit the rule below: 内蒙古自治区 ends in 区, so
    // dropping a trailing 省 or 市 would leave it whole.
    static const QHash<QString, QString> regions{
        {QStringLiteral("内蒙古自治区"), QStringLiteral("内蒙古")},
        {QStringLiteral("广西壮族自治区"), QStringLiteral("广西")},
        {QStringLiteral("西藏自治区"), QStringLiteral("西藏")},
        {QStringLiteral("宁夏回族自治区"), QStringLiteral("宁夏")},
        {QStringLiteral("新疆维吾尔自治区"), QStringLiteral("新疆")},
        {QStringLiteral("香港特别行政区"), QStringLiteral("香港")},
        {QStringLiteral("澳门特别行政区"), QStringLiteral("澳门")}};
    if (regions.contains(name))
        return regions.value(name);
    // One trailing 省 or 市 is dropped (浙江省 -> 浙江, 北京市 -> 北京); any other name comes back unchanged.
    return (name.endsWith(u'省') || name.endsWith(u'市')) ? name.chopped(1) : name;
}

QString ShortCity(const QString& name)
{
    // The size check keeps a two-character name ending in 市 whole, so a short city name is never a
    // single character.
    return name.endsWith(u'市') && name.size() >= 3 ? name.chopped(1) : name;
}

struct County
{
    QString province, city, county; // full names; city empty directly under a province
    // Mixed never drops the city of such a county, because the province and county names alone
    // would match more than one county.
    bool cityNeeded;                // the county's name is shared within its province
};

QList<County> Counties(const DivisionTable& t)
{
    // The key is the province name followed by the county name; Division::province is an index
    // back into the same table.
    QHash<QString, int> perProvince; // province + county name -> how many
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t.at(i).level == DivisionTable::County)
            ++perProvince[t.at(t.at(i).province).name + t.at(i).name];
    QList<County> out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const DivisionTable::Division& d = t.at(i);
        // Only county entries become County values. A negative city index means the county sits
        // directly under its province, and its city is left empty.
        if (d.level == DivisionTable::County)
            out << County{t.at(d.province).name, d.city >= 0 ? t.at(d.city).name : QString(),
                          d.name, perProvince.value(t.at(d.province).name + d.name) > 1};
    }
    return out;
}

} // namespace

const char* FormName(int form)
{
    static const char* const names[] = {"labelled lines", "full-width commas", "ASCII commas",
                                        "spaces",         "line breaks",       "old layout A"};
    // names has one entry for each Form before FormCount. Any value outside 0..5, FormCount
    // included, gives an empty string rather than reading past the array.
    return form >= 0 && form < FormCount ? names[form] : "";
}

QList<Line> EveryCounty(const DivisionTable& table)
{
    QList<Line> lines;
    for (const County& c : Counties(table)) {
        Line l;
        // Only the place varies from line to line; name, phone, postcode and street are the same
        // throughout, so a failure points at division lookup.
        l.form = LayoutA;
        l.name = QStringLiteral("张三");
        l.phone = QStringLiteral("13800138000");
        l.postcode = QStringLiteral("100000");
        l.street = QStringLiteral("人民路8号");
        l.province = c.province;
        l.city = c.city;
        l.district = c.county;
        l.underProvince = c.city.isEmpty();
        // For a municipality the city repeats the province, so it is written once: 北京市 + 朝阳区
        // rather than 北京市北京市朝阳区.
        const QString city = c.city == c.province ? QString() : c.city; // 北京市朝阳区
        l.address = c.province + city + c.county + l.street;
        // The full-width comma plus space between fields is the layout A pattern that the old mode
        // also reads.
        l.text = l.address + QStringLiteral("， 100000， 张三， 13800138000");
        lines << l;
    }
    return lines;
}

QList<Line> Mixed(const DivisionTable& table, int count, unsigned seed)
{
    std::mt19937 random(seed);
    // pick(n) gives a value in [0, n) and needs n > 0, so the table must hold at least one county.
    // Every call advances the shared generator, so adding, removing or reordering a pick changes
    // every later line for a given seed.
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const QList<County> counties = Counties(table);
    const QStringList names =
        QString::fromUtf8(
            "张三 李四 王小明 赵敏 陈静 刘洋 周杰 吴昊 郑丽 孙悦 马超 朱琳 胡斌 郭婷 何敏 高峰 "
            "罗琴 "
            "梁晨 宋佳 唐糖 许诺 韩梅梅 冯程 邓超 曹雪 彭宇 曾黎 萧*雨 欧阳娜娜 王** 张先生 "
            "阿依古丽·买买提")
            .split(u' ');
    // Street names like place names too: 北京路, 朝阳路, 天河路, 西湖大道.
    const QStringList streets =
        QString::fromUtf8(
            "人民路88号 解放大道100号3栋201室 中山南路5弄2号 建设街12号 幸福小区6幢1单元502 "
            "工业园区创业路9号 新华路一巷3号 滨江花园A座1203 学府路东段16号 育才路7号院 "
            "北京路8号 南京东路100号 朝阳路3号 长江路5号 天河路385号 西湖大道1号 中山大道西1号")
            .split(u' ');

    QList<Line> lines;
    for (int n = 0; n < count; ++n) {
        const County& c = counties.at(pick(counties.size()));
        Line l;
        l.name = names.at(pick(names.size()));
        l.province = c.province;
        l.city = c.city;
        l.district = c.county;
        l.underProvince = c.city.isEmpty();

        // The place: full or short names, a level left out where the rest still tells it.
        const bool municipality = c.city == c.province;
        QString province = pick(2) ? c.province : ShortProvince(c.province);
        QString city = municipality ? QString() : (pick(2) ? c.city : ShortCity(c.city));
        // The city is dropped one time in six only when the province and a unique county name
        // still decide it. Otherwise, if a city is present, the province is dropped one time in
        // six. For example, 浙江 西湖区 stays readable only because cityNeeded is false there.
        if (!c.city.isEmpty() && !municipality && !c.cityNeeded && pick(6) == 0)
            city.clear();
        else if (!city.isEmpty() && pick(6) == 0)
            province.clear();
        // Order pages write a municipality twice: 北京 北京市 朝阳区.
        if (municipality && !province.isEmpty() && pick(3) == 0)
            city = c.city;
        const QStringList parts{province, city, c.county};
        l.street = streets.at(pick(streets.size()));

        // The phone: mobile, masked, with an extension, split in groups, or a landline.
        const QString mobile = QStringLiteral("1%1%2")
                                   .arg(3 + pick(7))
                                   .arg(QString::number(100000000 + pick(899999999)));
        // Kinds 0 to 3 are masked, extension, landline and grouped; kinds 4 and 5 both give the
        // plain number, so a plain number comes up a third of the time.
        const int phoneKind = int(pick(6));
        QString phoneText;
        if (phoneKind == 0) {
            l.phone = mobile.left(3) + QStringLiteral("****") + mobile.right(4);
            phoneText = l.phone;
        } else if (phoneKind == 1) {
            l.phone = mobile + QStringLiteral("-") + QString::number(1000 + pick(9000));
            phoneText = l.phone;
        } else if (phoneKind == 2) {
            // 1000000 + [0, 8999998] gives seven digits after the 8, an eight-digit local number.
            l.phone = QStringLiteral("0571-8") + QString::number(1000000 + pick(8999999));
            phoneText = l.phone;
        } else if (phoneKind == 3) {
            l.phone = mobile;
            // The expected phone stays the bare mobile number while the text shows it with +86 or
            // in 3-4-4 groups, so the analysis must normalise both.
            phoneText = pick(2) ? QStringLiteral("+86 ") + mobile
                                : mobile.left(3) + u' ' + mobile.mid(3, 4) + u' ' + mobile.right(4);
        } else {
            l.phone = mobile;
            phoneText = mobile;
        }
        const bool postcode = pick(3) == 0;
        if (postcode)
            l.postcode = QString::number(100000 + pick(800000));

        // Only Labelled through Lines (0 to 4) are drawn here; LayoutA lines come from EveryCounty
        // alone.
        l.form = int(pick(5));
        const QString gap = pick(3) == 0 ? QStringLiteral(" ") : QString();
        // The gap between division names (one line in three) and a trailing space (one in four)
        // appear only in the text; l.address joins the parts with nothing between them.
        const QString joined = parts.join(gap) + (pick(4) == 0 ? QStringLiteral(" ") : QString());
        l.address = parts.join(QString()) + l.street;
        if (l.form == Labelled) {
            l.text = QStringLiteral("收货人：%1\n手机号码：%2\n所在地区：%3\n详细地址：%4")
                         .arg(l.name, phoneText, parts.join(u' '), l.street);
            if (postcode)
                l.text += QStringLiteral("\n邮编：") + l.postcode;
        } else {
            // The three fields are shuffled with the same generator. The postcode is added after
            // the shuffle, so when present it is always last.
            QStringList fields{l.name, phoneText, joined + l.street};
            std::shuffle(fields.begin(), fields.end(), random);
            if (postcode)
                fields << l.postcode;
            const QString separators[] = {QStringLiteral("，"), QStringLiteral(","),
                                          QStringLiteral(" "), QStringLiteral("\n")};
            // The index is form - 1 because l.form is 1 to 4 on this branch: Commas, AsciiCommas,
            // Spaces and Lines map to "，", ",", " " and "\n".
            l.text = fields.join(separators[l.form - 1]);
        }
        // One line in twenty starts with a chat-status marker that the analysis has to ignore.
        if (pick(20) == 0)
            l.text.prepend(QStringLiteral("旺旺在线 "));
        lines << l;
    }
    return lines;
}

} // namespace address_corpus
