/*
 * Tests the smart mode against the real division table, which is loaded once from the source tree.
 * The checks cover hand-written texts in today's forms with their prompts, FindPlace on its own,
 * the messages when nothing is usable or no table is given, and DivisionTable::Parse dropping
 * lines it cannot place. Two generated corpora from AddressCorpus finish the file: every county in
 * full must come out entirely right, and 6000 mixed lines must be at least 99% right. NoBreak
 * makes every width zero, so no address ever gets a break.
 */
#include "analysis/SmartAnalysis.h"

#include "AddressCorpus.h"
#include "AnalysisExpect.h"
#include "analysis/DivisionTable.h"
#include "analysis/OrderAnalysis.h"

#include <gtest/gtest.h>
#include <iostream>
#include <stdexcept>

namespace {

const DivisionTable& Table()
{
    // Loaded on the first call only. If the load fails, table stays null and every call throws, so
    // a test fails rather than dereferencing null.
    static const std::unique_ptr<DivisionTable> table =
        DivisionTable::Load(QStringLiteral(DOLVANE_SOURCE_DIR "/data/Division/Divisions.txt"));
    if (!table)
        throw std::runtime_error("division table missing");
    return *table;
}

int NoBreak(const QString&)
{
    // A width of zero never reaches the line width, so expected addresses contain no break marker.
    return 0;
}

OrderAnalysis Smart(const QString& text, int suffix = 0)
{
    // Smart mode needs the table pointer; without it the result is MessageNoDivisionTable, as
    // TellsWhatItCannotUse checks.
    return AnalyseOrderText(text, ModeSmart, suffix, NoBreak, &Table());
}

#define ZJ "浙江省杭州市西湖区文三路1号"
// No text using kZhejiang has a postcode, so its expected postcode is the bare suffix.
const Expected kZhejiang{"张三", "13800138000", ZJ, "\\7", "浙江省", "杭州市", "西湖区"};

TEST(SmartAnalysis, ReadsTodaysForms)
{
    // message nullptr leaves the message unchecked. "" requires it to be empty. Any other text
    // lists the fields smart mode could not decide, while the outcome must still be Fill.
    const struct
    {
        const char* what;
        const char* text;
        int suffix;
        Expected out;
        const char* message;
    } cases[] = {
        {"commas", "张三，13800138000，" ZJ, 0, kZhejiang, "智能模式未能确定邮编,请核对后补填."},
        {"ASCII commas, postcode",
         "张三, 13800138000, " ZJ ", 310012",
         0,
         {"张三", "13800138000", ZJ, "310012\\7", "浙江省", "杭州市", "西湖区"},
         ""},
        {"spaces, phone first, name last", "13800138000 浙江省 杭州市 西湖区 文三路1号 张三", 0,
         kZhejiang, nullptr},
        {"line breaks, address first", ZJ "\n张三\n13800138000\n", 0, kZhejiang, nullptr},
        {"address over two lines", "张三\n13800138000\n浙江省杭州市西湖区\n文三路1号", 0, kZhejiang,
         nullptr},
        {"labelled lines",
         "收货人：张三\n手机号码：13800138000\n所在地区：浙江省 杭州市 西湖区\n详细地址：文三路1号",
         0, kZhejiang, nullptr},
        {"labels with ASCII colons and a postcode",
         "姓名: 张三\r\n电话: (0571)88886666\r\n地址: " ZJ "\r\n邮编: 310012",
         0,
         {"张三", "0571-88886666", ZJ, "310012\\7", "浙江省", "杭州市", "西湖区"},
         ""},
        {"short names",
         "张三 13800138000 浙江杭州西湖区文三路1号",
         0,
         {"张三", "13800138000", "浙江杭州西湖区文三路1号", "\\7", "浙江省", "杭州市", "西湖区"},
         nullptr},
        {"masked phone",
         "张三，138****8000，" ZJ,
         0,
         {"张三", "138****8000", ZJ, "\\7", "浙江省", "杭州市", "西湖区"},
         nullptr},
        {"extension and full-width digits",
         "张三，１３８００１３８０００-1234，" ZJ,
         0,
         {"张三", "13800138000-1234", ZJ, "\\7", "浙江省", "杭州市", "西湖区"},
         nullptr},
        {"+86 with groups, and a landline",
         "+86 138-0013-8000 0571-88886666 张三 " ZJ,
         0,
         {"张三", "13800138000\\n0571-88886666", ZJ, "\\7", "浙江省", "杭州市", "西湖区"},
         nullptr},
        {"full-name switch",
         "张三，13800138000，浙江省 杭州市 西湖区 文三路1号",
         1,
         {"张三", "13800138000", "文三路1号", "\\7", "浙江省", "杭州市", "西湖区"},
         nullptr},
        {"chat marker and glued name", "旺旺在线 张三浙江省杭州市西湖区文三路1号 13800138000", 0,
         kZhejiang, nullptr},
        {"old layout A, autonomous prefecture",
         "湖北省恩施土家族苗族自治州恩施市舞阳大道1号， 445000， 李四， 13900000000",
         1,
         {"李四", "13900000000", "舞阳大道1号", "445000\\7", "湖北省", "恩施土家族苗族自治州",
          "恩施市"},
         ""},
        {"old layout B",
         "张三 ，13800000000 ，057188888888 ，浙江 杭州市 西湖区 文三路1号 ，310000",
         1,
         {"张三", "057188888888\\n13800000000", "文三路1号", "310000\\7", "浙江省", "杭州市",
          "西湖区"},
         ""},
        {"two names: none guessed",
         "张三 李四 13800138000 " ZJ,
         0,
         {"", "13800138000", ZJ, "\\7", "浙江省", "杭州市", "西湖区"},
         "智能模式未能确定姓名、邮编,请核对后补填."},
        {"two postcodes: none guessed", "张三 13800138000 310012 " ZJ " 310013", 0, kZhejiang,
         nullptr},
        {"layout A's separators in another order",
         "张三， 13800138000， " ZJ "， 310012",
         0,
         {"张三", "13800138000", ZJ, "310012\\7", "浙江省", "杭州市", "西湖区"},
         ""},
        {"full-name switch leaves the name inside the street",
         "张三 13800138000 杭州文三路杭州大厦",
         1,
         {"张三", "13800138000", "文三路杭州大厦", "\\7", "浙江省", "杭州市", ""},
         nullptr},
        {"labels without colons", "收货人张三 电话13800138000 地址 " ZJ, 0, kZhejiang, nullptr},
        {"everything under an address label", "地址：" ZJ "，张三，13800138000", 0, kZhejiang,
         nullptr},
        {"postcode in brackets, Beijing landline",
         "北京市海淀区中关村大街1号 (100080) 王五 010-62345678",
         1,
         {"王五", "010-62345678", "中关村大街1号", "100080\\7", "北京市", "北京市", "海淀区"},
         ""},
        {"Hong Kong number in two groups",
         "香港九龙旺角弥敦道1号 陈七 +852 9123 4567",
         0,
         {"陈七", "+852-91234567", "香港九龙旺角弥敦道1号", "\\7", "香港特别行政区", "九龙", ""},
         "智能模式未能确定邮编、区县,请核对后补填."},
        {"phone only",
         "张三 13800138000",
         0,
         {"张三", "13800138000", "", "\\7", "", "", ""},
         "智能模式未能确定地址、邮编、省份、城市、区县,请核对后补填."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OrderAnalysis r = Smart(QString::fromUtf8(c.text), c.suffix);
        ExpectTexts(r, c.out);
        if (c.message) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        }
    }
}

TEST(SmartAnalysis, ReadsPlacesFromTheTable)
{
    const struct
    {
        const char* address;
        const char* province;
        const char* city;
        const char* district;
        const char* unsure;
    } cases[] = {
        {"湖北省恩施土家族苗族自治州恩施市舞阳大道", "湖北省", "恩施土家族苗族自治州", "恩施市",
         ""},
        {"恩施州恩施市舞阳大道", "湖北省", "恩施土家族苗族自治州", "恩施市", ""},
        {"兴安盟乌兰浩特市兴安北大路", "内蒙古自治区", "兴安盟", "乌兰浩特市", ""},
        {"山西省大同市天镇县", "山西省", "大同市", "天镇县", ""},
        {"内蒙古乌兰察布丰镇市", "内蒙古自治区", "乌兰察布市", "丰镇市", ""},
        {"河北省唐山市唐山高新技术产业开发区", "河北省", "唐山市", "唐山高新技术产业开发区", ""},
        {"杭州市西湖区", "浙江省", "杭州市", "西湖区", ""}, // no province
        {"浙江西湖区", "浙江省", "杭州市", "西湖区", ""},   // the only one in 浙江
        {"江西西湖区", "江西省", "南昌市", "西湖区", ""},
        {"湖北省仙桃市干河街道", "湖北省", "", "仙桃市", ""}, // under the province
        {"海南省白沙县", "海南省", "", "白沙黎族自治县", ""},
        {"广东省东莞市长安镇", "广东省", "东莞市", "", ""}, // no county level
        {"北京北京市朝阳区建国路", "北京市", "北京市", "朝阳区", ""},
        {"上海浦东新区世纪大道", "上海市", "上海市", "浦东新区", ""},
        {"重庆城口县", "重庆市", "重庆市", "城口县", ""},
        {"朝阳区建国路", "", "", "朝阳区", "省份城市"},   // 北京 or 长春
        {"长春朝阳区", "吉林省", "长春市", "朝阳区", ""}, // ...the city tells
        {"辽宁省铁西区", "辽宁省", "", "铁西区", "城市"}, // 沈阳 or 鞍山
        {"吉林铁西区", "吉林省", "四平市", "铁西区", ""},
        {"吉林省吉林市船营区", "吉林省", "吉林市", "船营区", ""},
        {"吉林市船营区", "吉林省", "吉林市", "船营区", ""},
        {"河北区中山路", "天津市", "天津市", "河北区", ""},
        {"海南藏族自治州共和县", "青海省", "海南藏族自治州", "共和县", ""},
        {"广东省广州市北京路8号", "广东省", "广州市", "", "区县"},
        {"广东省广州市天河路8号", "广东省", "广州市", "", "区县"},
        {"香港九龙油尖旺区弥敦道1号", "香港特别行政区", "九龙", "油尖旺区", ""},
        {"澳门氹仔", "澳门特别行政区", "澳门外岛", "嘉模堂区", ""},
        {"台湾省台北市大安区", "台湾省", "台北市", "大安区", ""},
        {"文三路1号", "", "", "", "省份城市区县"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Calls the place lookup directly, without the rest of the analysis.
        const DivisionTable::Place p = FindPlace(Table(), QString::fromUtf8(c.address));
        EXPECT_EQ(p.province, QString::fromUtf8(c.province));
        EXPECT_EQ(p.city, QString::fromUtf8(c.city));
        EXPECT_EQ(p.district, QString::fromUtf8(c.district));
        EXPECT_EQ(p.unsure.join(QString()), QString::fromUtf8(c.unsure));
    }
}

TEST(SmartAnalysis, TellsWhatItCannotUse)
{
    // Nothing to go on: the form keeps its values.
    for (const char* text : {"", "谢谢老板", "订单号: 123456789012345"}) {
        SCOPED_TRACE(text);
        const OrderAnalysis r = Smart(QString::fromUtf8(text));
        EXPECT_EQ(r.outcome, OrderAnalysis::Outcome::Message);
        EXPECT_EQ(r.message, MessageNotRecognised());
    }
    // The same text that fills the form with a table gives MessageNoDivisionTable without one.
    const OrderAnalysis noTable =
        AnalyseOrderText(QString::fromUtf8("张三，13800138000，" ZJ), ModeSmart, 0, NoBreak);
    EXPECT_EQ(noTable.outcome, OrderAnalysis::Outcome::Message);
    EXPECT_EQ(noTable.message, MessageNoDivisionTable());
    EXPECT_EQ(DivisionTable::ForProgramFolder(QStringLiteral("/nonexistent")), nullptr);
}

TEST(DivisionTable, SkipsLinesItCannotPlace)
{
    // Of the eight lines only 33, 3301 (written with CRLF) and 330106 are kept, leaving the
    // province at 0, the city at 1 and the county at 2 with city index 1.
    const QByteArray file = "# comment\n"
                            "3301\t杭州市\n" // before its province: skipped
                            "33\t浙江省\t浙江\n"
                            "3301\t杭州市\t杭州\r\n"
                            "x301\t坏\n"
                            "330106\t西湖区\t西湖\n"
                            "33010\t五位\n"
                            "330199\n";
    const std::unique_ptr<DivisionTable> t = DivisionTable::Parse(file);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 3);
    EXPECT_EQ(t->at(2).city, 1);
    // The third column supplies the short names that PlaceAt matches, here 杭州 and 西湖区.
    const DivisionTable::Place p = t->PlaceAt(QString::fromUtf8("杭州西湖区"), 0);
    EXPECT_EQ(p.province + p.city + p.district, QString::fromUtf8("浙江省杭州市西湖区"));
    // A file with no usable line gives null rather than an empty table.
    EXPECT_EQ(DivisionTable::Parse("# only a comment\n\xff\xfe\n"), nullptr);
}

// The corpus generated from the table itself.
bool AllRight(const OrderAnalysis& r, const address_corpus::Line& l)
{
    // Every field must match exactly, with the expected postcode followed by the backslash-7
    // suffix.
    return r.name == l.name && r.phone == l.phone && r.address == l.address &&
           r.postcode == l.postcode + QStringLiteral("\\7") && r.province == l.province &&
           r.city == l.city && r.district == l.district;
}

void Show(const OrderAnalysis& r, const address_corpus::Line& l)
{
    std::cout << "  " << l.text.toStdString() << "\n    -> " << r.name.toStdString() << '|'
              << r.phone.toStdString() << '|' << r.address.toStdString() << '|'
              << r.postcode.toStdString() << '|' << r.province.toStdString() << '|'
              << r.city.toStdString() << '|' << r.district.toStdString() << ' '
              << r.message.toStdString() << '\n';
}

TEST(SmartAnalysis, EveryCountyInFullForm)
{
    const QList<address_corpus::Line> lines = address_corpus::EveryCounty(Table());
    // Requires a nearly complete table, so a truncated data file cannot pass by testing only a few
    // counties.
    ASSERT_GT(lines.size(), 2900);
    int wrong = 0;
    for (const address_corpus::Line& l : lines) {
        const OrderAnalysis r = Smart(l.text);
        // Every field found, so nothing is named to the operator.
        if ((!AllRight(r, l) || !r.message.isEmpty()) && ++wrong <= 10)
            Show(r, l);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(SmartAnalysis, MixedCorpus)
{
    // A fixed seed keeps the corpus identical from run to run, so the pass rate can be compared
    // between runs.
    const QList<address_corpus::Line> lines = address_corpus::Mixed(Table(), 6000, 20261212);
    int right = 0;
    int shown = 0;
    for (const address_corpus::Line& l : lines) {
        const OrderAnalysis r = Smart(l.text);
        if (AllRight(r, l))
            ++right;
        else if (++shown <= 15)
            Show(r, l);
    }
    std::cout << right << " of " << lines.size() << " lines right\n";
    // Integer form of right / size >= 99%: at least 5940 of the 6000 lines.
    EXPECT_GE(right * 100, lines.size() * 99);
}

} // namespace
