#include "document/WaybillFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

// n UTF-16LE code units of 'a'.
QByteArray Units(qsizetype n)
{
    QByteArray b;
    for (qsizetype i = 0; i < n; ++i)
        b.append("a\0", 2);
    return b;
}

TEST(WaybillFile, WritesAndReadsHandMadeBytes)
{
    WaybillData data;
    data.strImport = QStringLiteral("ab.png");
    data.strTemplateName = QStringLiteral("中");
    data.nPaperHeight = 1270;
    data.nPaperWidth = -2;
    data.arrValues = {QString(), QStringLiteral("x")};

    const QByteArray expected =
        Bytes({0xFF, 0xFE, 0xFF, 6}) + QByteArray("a\0b\0.\0p\0n\0g\0", 12) +
        Bytes({0xFF, 0xFE, 0xFF, 1, 0x2D, 0x4E}) + Bytes({0xF6, 0x04, 0, 0}) +
        Bytes({0xFE, 0xFF, 0xFF, 0xFF}) + Bytes({2, 0}) + Bytes({0xFF, 0xFE, 0xFF, 0}) +
        Bytes({0xFF, 0xFE, 0xFF, 1, 'x', 0});
    EXPECT_EQ(WaybillFile::ToBytes(data), expected);

    WaybillData back;
    ASSERT_TRUE(WaybillFile::FromBytes(expected, back));
    EXPECT_EQ(back.strImport, data.strImport);
    EXPECT_EQ(back.strTemplateName, data.strTemplateName);
    EXPECT_EQ(back.nPaperHeight, 1270);
    EXPECT_EQ(back.nPaperWidth, -2);
    EXPECT_EQ(back.arrValues, data.arrValues);
}

// The three length forms at their edges.
TEST(WaybillFile, StringLengthForms)
{
    struct Case
    {
        qsizetype length;
        QByteArray prefix;
    };
    const Case cases[] = {
        {254, Bytes({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    const QByteArray empty = Bytes({0xFF, 0xFE, 0xFF, 0});
    const QByteArray header = empty + empty + Bytes({0, 0, 0, 0, 0, 0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        WaybillData data;
        data.arrValues = {QString(c.length, u'a')};
        const QByteArray expected = header + Bytes({1, 0}) + c.prefix + Units(c.length);
        EXPECT_EQ(WaybillFile::ToBytes(data), expected);
        WaybillData back;
        ASSERT_TRUE(WaybillFile::FromBytes(expected, back));
        ASSERT_EQ(back.arrValues.size(), 1);
        EXPECT_EQ(back.arrValues[0].size(), c.length);
    }
}

TEST(WaybillFile, CountFormsAndEightBitStrings)
{
    const QByteArray empty = Bytes({0xFF, 0xFE, 0xFF, 0});
    WaybillData many;
    many.arrValues = QStringList(65535, QString());
    const QByteArray bytes = WaybillFile::ToBytes(many);
    EXPECT_EQ(bytes.mid(2 * empty.size() + 8, 6), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    WaybillData back;
    ASSERT_TRUE(WaybillFile::FromBytes(bytes, back));
    EXPECT_EQ(back.arrValues.size(), 65535);

    // Strings without the mark are code page 936 text with the same length prefix.
    const QByteArray gbk = Bytes({4, 0xD6, 0xD0, 0xCE, 0xC4}) + Bytes({0}) +
                           Bytes({0, 0, 0, 0, 0, 0, 0, 0}) + Bytes({1, 0}) + Bytes({1, 'z'});
    ASSERT_TRUE(WaybillFile::FromBytes(gbk, back));
    EXPECT_EQ(back.strImport, QStringLiteral("中文"));
    EXPECT_EQ(back.arrValues, QStringList{QStringLiteral("z")});
}

TEST(WaybillFile, DamagedBytesAreReportedAtOnce)
{
    WaybillData data;
    data.strImport = QStringLiteral("a.png");
    data.arrValues = {QStringLiteral("one"), QString(300, u'v')};
    const QByteArray good = WaybillFile::ToBytes(data);
    WaybillData back;
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(WaybillFile::FromBytes(good.left(n), back)) << "cut at " << n;

    const QByteArray empty = Bytes({0xFF, 0xFE, 0xFF, 0});
    const QByteArray header = empty + empty + Bytes({0, 0, 0, 0, 0, 0, 0, 0});
    const QByteArray hostile[] = {
        // a 32-bit string length far beyond the file
        Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F}),
        // the all-ones 32-bit length
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        // a 32-bit value count far beyond the file
        header + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
        header + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        header + Bytes({0x10, 0x00}) + empty,
        // more values than any waybill has, each an empty 8-bit string of one byte: every
        // byte of such a file would cost a list entry many times its size
        header + Bytes({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}) + QByteArray(65536, '\0'),
    };
    for (const QByteArray& bytes : hostile)
        EXPECT_FALSE(WaybillFile::FromBytes(bytes, back)) << bytes.toHex().toStdString();

    // A load whose template image is missing reads the header alone.
    EXPECT_TRUE(
        WaybillFile::FromBytes(header + Bytes({0x10, 0x00}), back, WaybillFile::Extent::Header));

    // A file beyond any waybill's size is damaged before it is read; what the reader would
    // refuse is never written.
    QTemporaryDir dir;
    QFile huge(dir.filePath("huge.wbx"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write(good) == good.size() &&
                huge.resize((qint64(64) << 20) + 1));
    huge.close();
    EXPECT_EQ(WaybillFile::ReadFile(huge.fileName(), back), WaybillFile::ReadResult::Damaged);
    WaybillData many;
    many.arrValues = QStringList(65536, QString());
    int error = 0;
    EXPECT_FALSE(
        WaybillFile::WriteFile(dir.filePath("many.wbx"), many, AtomicFile::Mode::Replace, &error));
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(QFile::exists(dir.filePath("many.wbx")));
}

} // namespace
