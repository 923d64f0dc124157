/*
 * Tests AnalyseOrderText in its fixed-layout mode and in the modes it turns away. A table of
 * layout A and layout B texts is checked field by field through ExpectTexts. Further tests cover
 * the messages for unsupported modes and unrecognised text, the single break inserted in a long
 * address and how much measuring that costs, and the mapping of role codes to values by
 * RecipientFieldValues. TenPixels replaces real text measurement so that break points are exact.
 */
#include "analysis/OrderAnalysis.h"

#include "AnalysisExpect.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide: the first 23 characters reach the line width (230 pixels).
int TenPixels(const QString& text)
{
    // Width counts UTF-16 units, so a character outside the basic plane measures 20 pixels.
    return int(text.size()) * 10;
}

// In these cases suffix is 0 or 1. Where it is 1, the expected address keeps only the part after
// the division names.
struct Case
{
    const char* what;
    const char* text;
    int suffix;
    Expected out;
};

#define ZJ_ADDRESS "浙江省杭州市西湖区某某路1号"
// The expected postcode carries a literal backslash and 7 after its digits, and so does an empty
// one.
const Expected kZhejiang{"张三",   "13800000000", ZJ_ADDRESS, "310000\\7",
                         "浙江省", "杭州市",      "西湖区"};
// For layout B the expected phone puts the landline first and the mobile second, joined by a
// literal backslash-n, which is the reverse of their order in the text.
const Expected kZhejiangB{
    "张三", "057188888888\\n13800000000", ZJ_ADDRESS, "310000\\7", "浙江省", "杭州市", "西湖区"};

// Layout A rows vary markers, spacing, division kinds and commas inside the address. Layout B rows
// vary labels and the spacing around " ，".
const Case kCases[] = {
    // Layout A: address， postcode， name， phone
    {"layout A", ZJ_ADDRESS "， 310000， 张三， 13800000000", 0, kZhejiang},
    {"layout A, full name",
     ZJ_ADDRESS "， 310000， 张三， 13800000000",
     1,
     {"张三", "13800000000", "某某路1号", "310000\\7", "浙江省", "杭州市", "西湖区"}},
    {"spaces in the address stay out of the parts",
     "浙江省 杭州市 西湖区 某某路1号， 310000， 张 三， 13800000000",
     1,
     {"张三", "13800000000", "某某路1号", "310000\\7", "浙江省", "杭州市", "西湖区"}},
    {"marker 旺旺在线", "卖家：小店 旺旺在线\n  " ZJ_ADDRESS "， 310000， 张三， 13800000000", 0,
     kZhejiang},
    {"marker 旺旺离线", "旺旺离线 " ZJ_ADDRESS "， 310000， 张三， 13800000000", 0, kZhejiang},
    {"marker 手机在线", "手机在线\t" ZJ_ADDRESS "， 310000， 张三， 13800000000", 0, kZhejiang},
    {"autonomous region",
     "内蒙古自治区呼和浩特市新城区某路2号， 010000， 李四， 13900000000",
     0,
     {"李四", "13900000000", "内蒙古自治区呼和浩特市新城区某路2号", "010000\\7", "内蒙古自治区",
      "呼和浩特市", "新城区"}},
    {"municipality with 市",
     "北京市朝阳区建国路1号， 100000， 王五， 13700000000",
     1,
     {"王五", "13700000000", "建国路1号", "100000\\7", "北京", "北京市", "朝阳区"}},
    {"municipality without 市",
     "上海浦东新区世纪大道100号， 200000， 王五， 13700000000",
     1,
     {"王五", "13700000000", "世纪大道100号", "200000\\7", "上海", "上海市", "浦东新区"}},
    {"municipality inside a street name",
     "广东省广州市北京路8号， 510000， 赵六， 13600000000",
     1,
     {"赵六", "13600000000", "北京路8号", "510000\\7", "广东省", "广州市", ""}},
    {"九龙",
     "香港特别行政区九龙旺角弥敦道1号， 999077， 陈七， 85291234567",
     1,
     {"陈七", "85291234567", "旺角弥敦道1号", "999077\\7", "香港特别行政区", "九龙", ""}},
    {"新界",
     "香港特别行政区新界沙田区某路2号， 999077， 陈七， 85291234567",
     0,
     {"陈七", "85291234567", "香港特别行政区新界沙田区某路2号", "999077\\7", "香港特别行政区",
      "新界", "沙田区"}},
    {"九龙 inside a street name",
     "广东省深圳市九龙路8号， 518000， 赵六， 13600000000",
     0,
     {"赵六", "13600000000", "广东省深圳市九龙路8号", "518000\\7", "广东省", "深圳市", ""}},
    {"盟 and 旗",
     "内蒙古自治区阿拉善盟阿拉善左旗某路， 750300， 李四， 13900000000",
     1,
     {"李四", "13900000000", "某路", "750300\\7", "内蒙古自治区", "阿拉善盟", "阿拉善左旗"}},
    {"州 and 县",
     "云南省大理白族自治州宾川县某路， 671600， 李四， 13900000000",
     1,
     {"李四", "13900000000", "某路", "671600\\7", "云南省", "大理白族自治州", "宾川县"}},
    {"镇",
     "广东省东莞市虎门镇某路， 523900， 李四， 13900000000",
     1,
     {"李四", "13900000000", "某路", "523900\\7", "广东省", "东莞市", "虎门镇"}},
    {"phone: line feed cuts, two spaces go",
     ZJ_ADDRESS "， 310000， 张三， 138  0000  0000\r\n买家留言：请尽快发货",
     0,
     {"张三", "13800000000", ZJ_ADDRESS, "310000\\7", "浙江省", "杭州市", "西湖区"}},
    {"phone: three spaces leave one, printed as two lines",
     ZJ_ADDRESS "， 310000， 张三， 13800000000   057188888888 ",
     0,
     {"张三", "13800000000\\n057188888888", ZJ_ADDRESS, "310000\\7", "浙江省", "杭州市", "西湖区"}},
    {"empty postcode",
     ZJ_ADDRESS "， ， 张三， 13800000000",
     0,
     {"张三", "13800000000", ZJ_ADDRESS, "\\7", "浙江省", "杭州市", "西湖区"}},
    {"comma inside the address",
     "浙江省杭州市西湖区某某路1号，3栋， 310000， 张三， 13800000000",
     0,
     {"张三", "13800000000", "浙江省杭州市西湖区某某路1号，3栋", "310000\\7", "浙江省", "杭州市",
      "西湖区"}},
    {"three pairs of each kind is layout A", ZJ_ADDRESS " ， 310000 ， 张三 ， 13800000000", 0,
     kZhejiang},

    // Layout B: name ，phone 1 ，phone 2 ，address ，postcode
    {"layout B", "张三 ，13800000000 ，057188888888 ，浙江省 杭州市 西湖区 某某路1号 ，310000", 0,
     kZhejiangB},
    {"layout B, full name, postcode line",
     "张三 ，13800000000 ，057188888888 ，浙江省 杭州市 西湖区 某某路1号 ，310000\n2010-05-01",
     1,
     {"张三", "057188888888\\n13800000000", "某某路1号", "310000\\7", "浙江省", "杭州市",
      "西湖区"}},
    {"layout B, spaces on both sides of the separators",
     "张三 ， 13800000000 ， 057188888888 ， 浙江省 杭州市 西湖区 某某路1号 ， 310000", 0,
     kZhejiangB},
    {"layout B, two pairs of the other kind",
     "张三 ， 13800000000 ， 057188888888 ，浙江省 杭州市 西湖区 某某路1号 ，310000", 0,
     kZhejiangB},
    {"layout B, name label",
     "收货人：张三 ，13800000000 ，057188888888 ，浙江省 杭州市 西湖区 某某路1号 ，310000", 0,
     kZhejiangB},
    {"layout B, address label",
     "收货信息：收货地址：张三 ，13800000000 ，057188888888 ，浙江省 杭州市 西湖区 某某路1号 ，"
     "310000",
     0, kZhejiangB},
    {"layout B, no landline, no postcode",
     "张三 ，13800000000 ， ，北京 北京市 朝阳区 建国路1号 ，",
     1,
     {"张三", "13800000000", "建国路1号", "\\7", "北京", "北京市", "朝阳区"}},
};

// Every row must end in Outcome::Fill. ExpectTexts's ASSERT returns only from the helper, so the
// loop goes on to the remaining rows after a failure.
TEST(OrderAnalysis, SplitsBothLayouts)
{
    for (const Case& c : kCases) {
        // Names the row in any failure reported inside this iteration.
        SCOPED_TRACE(c.what);
        const OrderAnalysis r =
            AnalyseOrderText(QString::fromUtf8(c.text), ModeTaobao, c.suffix, TenPixels);
        ExpectTexts(r, c.out);
    }
}

TEST(OrderAnalysis, ReportsOtherModesAndUnknownText)
{
    const QString good = QString::fromUtf8(ZJ_ADDRESS "， 310000， 张三， 13800000000");
    // Paipai, Youa and Yiqu give their own Message whatever the text. Modes 5 and -1 give Nothing
    // with an empty message. Taobao text that fits neither layout gives the not-Taobao message:
    // four separator pairs, three pairs of layout B's kind, or no separators at all.
    const struct
    {
        int mode;
        const char* text;
        OrderAnalysis::Outcome outcome;
        const char* message;
    } cases[] = {
        {ModePaipai, ZJ_ADDRESS "， 310000， 张三， 13800000000", OrderAnalysis::Outcome::Message,
         "抱歉,目前暂时不支持拍拍模式,请关注官方最新动态."},
        {ModeYoua, "", OrderAnalysis::Outcome::Message,
         "抱歉,目前暂时不支持有啊模式,请关注官方最新动态."},
        {ModeYiqu, "", OrderAnalysis::Outcome::Message,
         "抱歉,目前暂时不支持易趣模式,请关注官方最新动态."},
        {5, ZJ_ADDRESS "， 310000， 张三， 13800000000", OrderAnalysis::Outcome::Nothing, ""},
        {-1, "", OrderAnalysis::Outcome::Nothing, ""},
        {ModeTaobao, "", OrderAnalysis::Outcome::Message, "当前数据非淘宝地址,请重试!"},
        {ModeTaobao, "张三 13800000000 浙江省杭州市", OrderAnalysis::Outcome::Message,
         "当前数据非淘宝地址,请重试!"},
        {ModeTaobao, ZJ_ADDRESS "， 310000， 张三， 13800000000， 备注", // four pairs
         OrderAnalysis::Outcome::Message, "当前数据非淘宝地址,请重试!"},
        {ModeTaobao, "张三 ，13800000000 ，浙江省 杭州市 ，310000", // three of the other
         OrderAnalysis::Outcome::Message, "当前数据非淘宝地址,请重试!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.text);
        const OrderAnalysis r = AnalyseOrderText(QString::fromUtf8(c.text), c.mode, 0, TenPixels);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // No outcome other than Fill fills the name or postcode.
        EXPECT_TRUE(r.name.isEmpty() && r.postcode.isEmpty());
    }
}

TEST(OrderAnalysis, BreaksALongAddressOnce)
{
    // Wraps the address in a layout A text with suffix 0, so the returned address is the whole
    // address plus any break.
    const auto addressOf = [](const QString& address) {
        const QString text = address + QString::fromUtf8("， 310000， 张三， 13800000000");
        return AnalyseOrderText(text, ModeTaobao, 0, TenPixels).address;
    };
    const QString first = QString::fromUtf8("浙江省杭州市西湖区文三路一二三四五六七八九十");
    // 22 characters measure 220 pixels, one character short of the 230-pixel line.
    ASSERT_EQ(first.size(), 22);
    // 23 characters: only the first 22 are ever measured (220 pixels), so no break.
    EXPECT_EQ(addressOf(first + u'号'), first + u'号');
    // With 36 characters the first 23 (up to 甲) reach 230 pixels. One literal backslash-n goes
    // after them, and no second break is added even though the rest is longer than a line.
    EXPECT_EQ(addressOf(first + QString::fromUtf8("甲乙丙丁戊己庚辛壬癸子丑寅卯")),
              first + QString::fromUtf8("甲\\n乙丙丁戊己庚辛壬癸子丑寅卯"));
    // A character outside the basic plane across the break point stays whole.
    const QString wide = QString::fromUtf8("𠀋");
    // Here unit 23 is the high half of the surrogate pair, so a break after 23 units would split
    // it; the break moves before the pair instead.
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(addressOf(first + wide + QString::fromUtf8("号楼")),
              first + QStringLiteral("\\n") + wide + QString::fromUtf8("号楼"));

    // A huge paste costs a few measures of short prefixes, not one per character nor one of
    // the whole text.
    int measures = 0;
    qsizetype measured = 0;
    // 200000 units of 号, followed by a layout A tail with a one-digit postcode and phone.
    const QString huge = QString(200000, u'号') + QString::fromUtf8("， 1， 张三， 1");
    const OrderAnalysis r = AnalyseOrderText(huge, ModeTaobao, 0, [&](const QString& s) {
        ++measures;
        measured += s.size();
        return TenPixels(s);
    });
    // The break lands after 23 units, as for a short address.
    EXPECT_EQ(r.address.indexOf(QStringLiteral("\\n")), 23);
    // Both bounds tie the cost of measuring to the line width: fewer than 16 calls and fewer than
    // 400 units measured in total, against a text of over 200000 units.
    EXPECT_LT(measures, 16);
    EXPECT_LT(measured, 400);
}

TEST(OrderAnalysis, RecipientFieldValuesFollowRoleCodes)
{
    // Suffix 1 leaves only the street in the address, and the empty postcode becomes just the
    // backslash-7 suffix.
    const OrderAnalysis r = AnalyseOrderText(
        QString::fromUtf8(ZJ_ADDRESS "， ， 张三， 13800000000"), ModeTaobao, 1, TenPixels);
    // One value comes back for each code, in the order given. Codes 0 and 9 give nullopt, and code
    // 3 gives the same street text as RoleAddress.
    const QList<std::optional<QString>> values =
        RecipientFieldValues(r, {0, RoleAddress, RoleName, 9, RoleDistrict, RolePostcode, 3});
    const QList<std::optional<QString>> expected{std::nullopt,
                                                 QString::fromUtf8("某某路1号"),
                                                 QString::fromUtf8("张三"),
                                                 std::nullopt,
                                                 QString::fromUtf8("西湖区"),
                                                 QStringLiteral("\\7"),
                                                 QString::fromUtf8("某某路1号")};
    EXPECT_EQ(values, expected);

    // Empty text ends in Message, and every role then yields nullopt.
    const OrderAnalysis message = AnalyseOrderText(QString(), ModeTaobao, 0, TenPixels);
    EXPECT_EQ(RecipientFieldValues(message, {RoleName, RolePhone}),
              (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
}

} // namespace
