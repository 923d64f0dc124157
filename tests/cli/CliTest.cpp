// dolvane-cli's data commands, run as a separate process on a copy of the sample folder.

#include "document/WaybillFile.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using testing_support::SampleFolder;
using testing_support::WriteAll;

namespace {

using CliResult = testing_support::CliRun;

class CliTest : public testing::Test
{
protected:
    // Unlike the batch test, this runs any command line without a prefix.
    CliResult Run(const QStringList& args) const
    {
        return testing_support::RunCli(m_folder.path(), args);
    }

    SampleFolder m_folder;
};

TEST_F(CliTest, CatalogListGivesEveryEntryInFileOrder)
{
    const CliResult r = Run({"catalog", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray entries = r.json().array();
    // All nine catalog entries, including the hidden one.
    ASSERT_EQ(entries.size(), 9);
    const QJsonObject first = entries[0].toObject();
    EXPECT_EQ(first["index"].toInt(), 0);
    EXPECT_EQ(first["Name"].toString(), QStringLiteral("示例顺达快递"));
    EXPECT_EQ(first["Properties"].toString(), "Hot");
    EXPECT_EQ(first["Import"].toString(), "SampleShunda.png");
    // Paper sizes are in tenths of a millimetre: 2300 by 1270 is the 230 by 127 mm page the batch
    // test expects for this template.
    EXPECT_EQ(first["PaperSizex"].toInt(), 2300);
    EXPECT_EQ(first["PaperSizey"].toInt(), 1270);
    // The entry with a print offset, and the hidden one, which is listed too.
    const QJsonObject offset = entries[2].toObject();
    // Offsets may be negative.
    EXPECT_EQ(offset["Offsetx"].toInt(), -4);
    EXPECT_EQ(offset["Offsety"].toInt(), 6);
    EXPECT_EQ(entries[8].toObject()["Properties"].toString(), "Other_Hide");
    // The hidden entry keeps index 8, so an index is the entry's position in the file, not its
    // position among visible entries.
    EXPECT_EQ(entries[8].toObject()["index"].toInt(), 8);
}

TEST_F(CliTest, TemplateFieldsListsGroupsRolesKindsAndPositions)
{
    // By display name, and by image file name.
    for (const char* name : {"示例青鸟快件", "SampleQingniao.png"}) {
        const CliResult r = Run({"template", "fields", QString::fromUtf8(name)});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject result = r.json().object();
        EXPECT_EQ(result["import"].toString(), "SampleQingniao.png");
        EXPECT_TRUE(result["imageExists"].toBool());
        const QJsonArray fields = result["fields"].toArray();
        // 22 fields, the same count a waybill saved with a template holds in its values.
        ASSERT_EQ(fields.size(), 22);

        const QJsonObject name0 = fields[0].toObject();
        EXPECT_EQ(name0["group"].toString(), "recipient");
        EXPECT_EQ(name0["label"].toString(), QStringLiteral("收件人姓名"));
        EXPECT_EQ(name0["role"].toInt(), 1);
        EXPECT_EQ(name0["x"].toInt(), 40); // the first "Move" belongs to the first field
        EXPECT_EQ(name0["y"].toInt(), 88);
        EXPECT_TRUE(name0["placed"].toBool());

        const QJsonObject sender = fields[7].toObject();
        EXPECT_EQ(sender["group"].toString(), "sender");
        // A field's default value comes from the template and is listed with the field.
        EXPECT_EQ(sender["default"].toString(), QStringLiteral("林示例"));

        const QJsonObject insured = fields[15].toObject();
        EXPECT_EQ(insured["label"].toString(), QStringLiteral("保价"));
        // Fields differ in kind: this one is a yes/no choice, while field 12 is plain text.
        EXPECT_EQ(insured["kind"].toString(), "yesno");
        EXPECT_EQ(fields[12].toObject()["kind"].toString(), "text");

        const QJsonObject hour = fields[21].toObject();
        // The last field belongs to the universal group and has its own position.
        EXPECT_EQ(hour["group"].toString(), "universal");
        EXPECT_EQ(hour["label"].toString(), QStringLiteral("时"));
        EXPECT_EQ(hour["x"].toInt(), 805);
        EXPECT_EQ(hour["y"].toInt(), 410);
    }
}

TEST_F(CliTest, TemplateFieldsShowsUnplacedFieldsWhenMovesAreMissing)
{
    // A coordinate file with a single Move, so only the first field gets a position.
    WriteAll(m_folder.file("Coordinate/SampleShunda.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<C>\r\n<Move X=\"0\" Y=\"35\"/>\r\n"
             "</C>\r\n");
    const CliResult r = Run({"template", "fields", QStringLiteral("示例顺达快递")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray fields = r.json().object()["fields"].toArray();
    ASSERT_GT(fields.size(), 2);
    // A zero X still counts as placed.
    EXPECT_TRUE(fields[0].toObject()["placed"].toBool()); // X 0, Y 35 is placed
    EXPECT_FALSE(fields[1].toObject()["placed"].toBool());
}

TEST_F(CliTest, WbxShowGivesHeaderAndValues)
{
    WaybillData data;
    data.strImport = "SampleShunda.png";
    data.strTemplateName = QStringLiteral("示例顺达快递");
    data.nPaperHeight = 1270;
    data.nPaperWidth = 2300;
    // Stored values must come back unchanged: a literal backslash-n, "-1", an empty value and a
    // 300-character value.
    data.arrValues = {QStringLiteral("王小明"), "0571\\n88880000", "-1", "", QString(300, 'x')};
    const QString path = m_folder.file("UsersData/20240102030405.wbx");
    ASSERT_TRUE(WaybillFile::WriteFile(path, data));

    const CliResult r = Run({"wbx", "show", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject result = r.json().object();
    EXPECT_EQ(result["import"].toString(), data.strImport);
    EXPECT_EQ(result["templateName"].toString(), data.strTemplateName);
    EXPECT_EQ(result["paperHeight"].toInt(), 1270);
    EXPECT_EQ(result["paperWidth"].toInt(), 2300);
    QStringList values;
    for (const QJsonValue& v : result["values"].toArray())
        values.append(v.toString());
    EXPECT_EQ(values, data.arrValues);
}

// Long values are written in pieces: the output is still byte for byte what the JSON document
// of the whole waybill gives, whatever characters lie where a piece ends.
TEST_F(CliTest, WbxShowWritesTheJsonDocumentsBytes)
{
    // Escaped characters, a pair, lone surrogates of both kinds, CJK.
    const char16_t units[] = {u'"', u'\\', u'\n', 0x01, 0x7F, 0xD83D, 0xDE00, 0xD800, u'中', 0xDC00, u'/'};
    // Eleven UTF-16 units that JSON output treats differently: quotes, backslash, control
    // characters, a surrogate pair, lone surrogates, a CJK character and a slash.
    const QString pattern = QStringView(units, std::size(units)).toString();
    QString run;
    // Repeating the 11-unit pattern until 200000 is reached takes 18182 copies, so 200002 units.
    while (run.size() < 200000)
        run.append(pattern);
    // Values that put each of those characters at the 64 K-th unit, and one long value.
    QStringList values{QStringLiteral("王\"小明\""), run, ""};
    for (qsizetype k = 0; k < pattern.size(); ++k)
        values.append(QString((1 << 16) - 1 - k, u'x') + pattern + pattern);
    // First a waybill with no values, then one with all of them.
    const QList<QStringList> valueLists = {{}, values};
    for (const QStringList& values : valueLists) {
        WaybillData data;
        data.strImport = "SampleShunda.png";
        data.strTemplateName = QStringLiteral("示例\"顺达\"快递");
        data.arrValues = values;
        // Each round writes over the same file.
        const QString path = m_folder.file("UsersData/20240102030406.wbx");
        ASSERT_TRUE(WaybillFile::WriteFile(path, data));
        const CliResult r = Run({"wbx", "show", path});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // The expected output is the indented JSON document of the same data. Its bytes, including
        // escaping and key order, must match exactly.
        const QJsonObject whole{
            {"import", data.strImport},
            {"templateName", data.strTemplateName},
            {"paperHeight", data.nPaperHeight},
            {"paperWidth", data.nPaperWidth},
            {"values", QJsonArray::fromStringList(values)},
        };
        EXPECT_TRUE(r.out == QJsonDocument(whole).toJson()) << values.size();
    }
}

TEST_F(CliTest, WbxSaveWritesAndLogsANewWaybillAsTheProgramDoes)
{
    // Values in field order: name, phone, province, city, district, address; the rest keep
    // their defaults.
    const CliResult r = Run({"wbx", "save", "示例顺达快递", "张三", "138 0000\\n0571", "浙江省",
                             "杭州市", "西湖区", "某某路1号\\n2幢"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString path = r.json().object()["path"].toString();
    // The new waybill is saved into UsersData of the given folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QFileInfo(m_folder.file("UsersData")).absoluteFilePath());

    WaybillData data;
    ASSERT_EQ(WaybillFile::ReadFile(path, data), WaybillFile::ReadResult::Ok);
    EXPECT_EQ(data.strImport, "SampleShunda.png");
    EXPECT_EQ(data.strTemplateName, QStringLiteral("示例顺达快递"));
    EXPECT_EQ(data.nPaperWidth, 2300);
    EXPECT_EQ(data.nPaperHeight, 1270);
    // The six given values are followed by template defaults up to the 22 fields.
    ASSERT_EQ(data.arrValues.size(), 22);
    // The waybill keeps the value as given, backslash-n included.
    EXPECT_EQ(data.arrValues[5], QStringLiteral("某某路1号\\n2幢"));
    EXPECT_EQ(data.arrValues[7], QStringLiteral("林示例"));

    QJsonObject record;
    // The save's log record is found by its FileName matching the returned path.
    for (const QJsonValue& entry : Run({"log", "list"}).json().array()) {
        if (entry.toObject()["FileName"].toString() == path)
            record = entry.toObject();
    }
    EXPECT_EQ(record["Name"].toString(), QStringLiteral("张三"));
    // In the log, the backslash-n becomes a space in the phone ("138 0000\n0571" gives "138 0000
    // 0571") and is dropped in the address.
    EXPECT_EQ(record["Phone"].toString(), QStringLiteral("138 0000 0571"));
    EXPECT_EQ(record["Address"].toString(), QStringLiteral("某某路1号2幢"));
    EXPECT_EQ(record["Print"].toString(), "0");
    // The record key is the waybill file's name without extension.
    EXPECT_EQ(record["Key"].toString(), QFileInfo(path).completeBaseName());

    // More values than fields: refused, nothing written.
    const QDir waybills(m_folder.file("UsersData"));
    const qsizetype saved = waybills.entryList(QDir::Files).size();
    const CliResult tooMany =
        Run(QStringList{"wbx", "save", "示例顺达快递"} + QStringList(23, "x"));
    EXPECT_EQ(tooMany.exitCode, 1);
    // The refused save must not add a file to UsersData.
    EXPECT_EQ(waybills.entryList(QDir::Files).size(), saved);
}

TEST_F(CliTest, LogListGivesEveryRecordWithItsAttributes)
{
    // The log holds an element of another name, which is not a record, and a record with only some
    // attributes.
    WriteAll(
        m_folder.file("UsersLog/PrintLog.xml"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n"
            "<String Time=\"2024-01-02\" TemplateName=\"示例顺达快递\" Name=\"王小明\" "
            "Address=\"示例路1号\" Phone=\"13800000000 0571\" FileName=\"/x/20240102030405.wbx\" "
            "View=\"1\" Print=\"0\" Key=\"20240102030405\"/>\r\n"
            "<Other Key=\"skipped\"/>\r\n"
            "<String Time=\"2024-01-03\" View=\"0\" Print=\"2\" Key=\"20240103000000\"/>\r\n"
            "</PrintLog>\r\n")
            .toUtf8());
    const CliResult r = Run({"log", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray records = r.json().array();
    // Only the two String elements are listed.
    ASSERT_EQ(records.size(), 2);
    const QJsonObject first = records[0].toObject();
    EXPECT_EQ(first["Time"].toString(), "2024-01-02");
    EXPECT_EQ(first["TemplateName"].toString(), QStringLiteral("示例顺达快递"));
    EXPECT_EQ(first["Name"].toString(), QStringLiteral("王小明"));
    EXPECT_EQ(first["Address"].toString(), QStringLiteral("示例路1号"));
    EXPECT_EQ(first["Phone"].toString(), "13800000000 0571");
    EXPECT_EQ(first["FileName"].toString(), "/x/20240102030405.wbx");
    EXPECT_EQ(first["View"].toString(), "1");
    EXPECT_EQ(first["Print"].toString(), "0");
    EXPECT_EQ(first["Key"].toString(), "20240102030405");
    // Attributes are given as stored, missing ones empty.
    EXPECT_EQ(records[1].toObject()["Print"].toString(), "2");
    EXPECT_EQ(records[1].toObject()["Name"].toString(), "");
}

TEST_F(CliTest, LogListOfTheShippedLogIsEmpty)
{
    const CliResult r = Run({"log", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The log in the sample folder holds no records.
    EXPECT_TRUE(r.json().array().isEmpty());
}

TEST_F(CliTest, FailuresGoToStandardErrorWithANonZeroExit)
{
    // The original moves, used to build a file with one Move more than the template has fields.
    const QByteArray moves =
        testing_support::ReadAll(m_folder.file("Coordinate/SampleBaixing.xml"));
    struct Case
    {
        const char* what;
        QStringList args;
        QString file; // written with content first, restored after
        QByteArray content;
        int exitCode;
    };
    // Exit 2 for wrong usage, 1 for input that cannot be read or found.
    const Case cases[] = {
        {"unknown template", {"template", "fields", "NoSuchCourier"}, {}, {}, 1},
        {"missing waybill", {"wbx", "show", m_folder.file("UsersData/none.wbx")}, {}, {}, 1},
        {"truncated waybill",
         {"wbx", "show", m_folder.file("UsersData/short.wbx")},
         "UsersData/short.wbx",
         QByteArray("\xFF\xFE\xFF\x20", 4),
         1},
        {"damaged catalog", {"catalog", "list"}, "ExpressCompany.xml", "<Root><Unclosed>", 1},
        {"damaged log", {"log", "list"}, "UsersLog/PrintLog.xml", "<PrintLog><String", 1},
        {"more moves than fields",
         {"template", "fields", "SampleBaixing.png"},
         "Coordinate/SampleBaixing.xml",
         QByteArray(moves).replace("</Coordinate>", "<Move X=\"1\" Y=\"1\"/></Coordinate>"),
         1},
        {"bad usage", {"catalog", "show"}, {}, {}, 2},
        {"missing argument", {"wbx", "show"}, {}, {}, 2},
        {"save on an unknown template", {"wbx", "save", "NoSuchCourier"}, {}, {}, 1},
        {"unknown command", {"show"}, {}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray before;
        // The case's file is overwritten before the run and restored after it, so later cases see
        // the original folder.
        if (!c.file.isEmpty()) {
            before = testing_support::ReadAll(m_folder.file(c.file));
            WriteAll(m_folder.file(c.file), c.content);
        }
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // On failure, standard output stays empty, so a caller reading JSON gets nothing partial.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        // Every error message names the program.
        EXPECT_TRUE(r.err.contains("dolvane-cli")) << r.err.constData();
        if (!c.file.isEmpty())
            WriteAll(m_folder.file(c.file), before);
    }
}

TEST_F(CliTest, AnalyseReadsTodaysFormsInTheSmartMode)
{
    const QByteArray text = "收货人：张三\n手机号码：138****0000\n"
                            "所在地区：湖北省 恩施土家族苗族自治州 恩施市\n详细地址：舞阳大道1号\n";
    // Mode 4 is the smart mode checked here.
    const QStringList smart{"analyse", "--mode", "4"};
    CliResult r = testing_support::RunCli(m_folder.path(), smart, text);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject out = r.json().object();
    EXPECT_EQ(out["name"].toString(), QStringLiteral("张三"));
    EXPECT_EQ(out["phone"].toString(), QStringLiteral("138****0000"));
    EXPECT_EQ(out["province"].toString(), QStringLiteral("湖北省"));
    EXPECT_EQ(out["city"].toString(), QStringLiteral("恩施土家族苗族自治州"));
    EXPECT_EQ(out["district"].toString(), QStringLiteral("恩施市"));
    EXPECT_EQ(out["postcode"].toString(), QStringLiteral("\\7"));
    EXPECT_EQ(out["message"].toString(), QStringLiteral("智能模式未能确定邮编,请核对后补填."));

    // Mode 5 is out of range, which is a usage error.
    EXPECT_EQ(testing_support::RunCli(m_folder.path(), {"analyse", "--mode", "5"}, text).exitCode,
              2);

    // Without the division table the operator is told so, and nothing is filled in.
    ASSERT_TRUE(QFile::remove(m_folder.file("Division/Divisions.txt")));
    r = testing_support::RunCli(m_folder.path(), smart, text);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("Division/Divisions.txt")) << r.err.constData();
}

// The help goes to standard output, names every command and says what --folder is; nothing
// else is written, not even Qt's notes about a missing runtime folder.
TEST_F(CliTest, HelpListsEveryCommandAndTheFolderOption)
{
    for (const char* form : {"--help", "-h", "help"}) {
        SCOPED_TRACE(form);
        const CliResult r = Run({form});
        EXPECT_EQ(r.exitCode, 0);
        // Standard error must be empty for every help form.
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        const QString out = QString::fromUtf8(r.out);
        EXPECT_TRUE(out.contains(QStringLiteral("--folder 程序文件夹"))) << r.out.constData();
        for (const char* command :
             {"analyse", "catalog list", "log list", "print", "template fields", "wbx show"})
            EXPECT_TRUE(out.contains(QLatin1String("\n  ") + QLatin1String(command))) << command;
    }
    const CliResult bad = Run({"catalog", "show"});
    // A usage error on a subcommand prints the usage line of that command group first.
    EXPECT_TRUE(QString::fromUtf8(bad.err).startsWith(QStringLiteral("用法: dolvane-cli catalog")))
        << bad.err.constData();
}

} // namespace
