// The per-template font file "FontConfig.xml".

#include "document/FontSettings.h"

#include "support/TestFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// The expected heights follow points × 96 / 72, negated and rounded to the nearest whole number;
// the sizes reverse that. For example, 11 points is 14.67, which gives −15, and 10 points is
// 13.33, which gives −13.
TEST(FontSettingsTest, PointSizeAndHeightRoundHalvesAwayFromZero)
{
    const struct
    {
        int points;
        int height;
    } toHeight[] = {{12, -16}, {11, -15}, {8, -11}, {10, -13}, {72, -96}, {0, 0}};
    for (const auto& c : toHeight)
        EXPECT_EQ(FontSettings::HeightFromSize(c.points), c.height) << c.points;

    const struct
    {
        int height;
        int points;
    } toSize[] = {{-16, 12}, {-15, 11}, {-14, 11}, {-13, 10}, {-2, 2}, {0, 0}};
    for (const auto& c : toSize)
        EXPECT_EQ(FontSettings::SizeFromHeight(c.height), c.points) << c.height;
}

// Each test gets a fresh temporary folder with kFile already written at the path that
// FontSettings::ConfigPath gives. The folder is removed when the fixture is destroyed.
class FontFileTest : public testing::Test
{
protected:
    void SetUp() override { WriteAll(Path(), kFile); }
    QString Path() const { return FontSettings::ConfigPath(m_dir.path()); }
    QString Folder() const { return m_dir.path(); }

    // Uses CRLF line ends, non-ASCII face names and a non-ASCII element name. Beta has two Font
    // children and lacks attributes that Alpha sets.
    static constexpr char kFile[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<Fonts>\r\n"
        "\t<Alpha><Font FaceName=\"黑体\" Size=\"12\" Weight=\"700\" Italic=\"1\" Underline=\"0\" "
        "StrikeOut=\"1\" Color=\"255\"/></Alpha>\r\n"
        "\t<Beta><Font FaceName=\"宋体\" Size=\"9\"/><Font FaceName=\"楷体\" Size=\"20\" "
        "Weight=\"400\"/></Beta>\r\n"
        "\t<顺达><Font FaceName=\"宋体\" Size=\"14\" Color=\"-1\"/></顺达>\r\n"
        "</Fonts>\r\n";
    QTemporaryDir m_dir;
};

TEST_F(FontFileTest, LoadsTheTemplatesEntryAndKeepsTheFontWithoutOne)
{
    WaybillFont font;
    ASSERT_TRUE(FontSettings::Load(Folder(), "Alpha", font));
    EXPECT_EQ(font.strFaceName, "黑体");
    // Size 12 is stored as height −16.
    EXPECT_EQ(font.nHeight, -16);
    EXPECT_EQ(font.nWeight, 700);
    EXPECT_EQ(font.nItalic, 1);
    EXPECT_EQ(font.nUnderline, 0);
    EXPECT_EQ(font.nStrikeOut, 1);
    EXPECT_EQ(font.nColor, 255u);

    // No entry (and an empty name, which must not match the first element): unchanged.
    const WaybillFont alpha = font;
    // "Alph" is a prefix of a real template and "Font" is a child element's name. Neither may
    // count as a template.
    for (const char* name : {"Gamma", "", "Alph", "Font"}) {
        EXPECT_FALSE(FontSettings::Load(Folder(), name, font)) << name;
        EXPECT_EQ(font, alpha) << name;
    }
    // A folder without the file fails the same way as an unknown name.
    EXPECT_FALSE(FontSettings::Load(Folder() + "/missing", "Alpha", font));

    // Several children: the last one's values remain; missing attributes read as 0.
    ASSERT_TRUE(FontSettings::Load(Folder(), "Beta", font));
    EXPECT_EQ(font.strFaceName, "楷体");
    // Size 20 of the last child: 20 × 96 / 72 = 26.67, which gives −27.
    EXPECT_EQ(font.nHeight, -27);
    EXPECT_EQ(font.nWeight, 400);
    EXPECT_EQ(font.nColor, 0u);

    ASSERT_TRUE(FontSettings::Load(Folder(), "顺达", font));
    // Size 14 gives 18.67, so −19. Color "-1" reads back as all bits set in the unsigned field.
    EXPECT_EQ(font.nHeight, -19);
    EXPECT_EQ(font.nColor, 0xFFFFFFFFu);
}

TEST_F(FontFileTest, SaveWritesEveryChildOfTheTemplateOnly)
{
    WaybillFont font;
    font.strFaceName = "仿宋";
    font.nHeight = -16;
    font.nWeight = 0;
    font.nUnderline = 1;
    font.nColor = 16737792;
    ASSERT_TRUE(FontSettings::Save(Folder(), "Beta", font));

    const QString text = QString::fromUtf8(ReadAll(Path()));
    // Height −16 is written back as Size 12. The count of 2 shows that both Font children of Beta
    // were rewritten.
    EXPECT_EQ(text.count("FaceName=\"仿宋\" Size=\"12\" Weight=\"0\""), 2) << text.toStdString();
    EXPECT_EQ(text.count("Underline=\"1\" StrikeOut=\"0\" Color=\"16737792\""), 2);
    // The other templates are as they were.
    EXPECT_TRUE(text.contains("<Alpha><Font FaceName=\"黑体\" Size=\"12\" Weight=\"700\""));

    WaybillFont back;
    ASSERT_TRUE(FontSettings::Load(Folder(), "Beta", back));
    // The round trip holds only because −16 → 12 → −16 is exact.
    EXPECT_EQ(back, font);
}

TEST_F(FontFileTest, SaveWritesNothingItCannotPlace)
{
    // Unknown and empty names must leave the file byte for byte unchanged.
    const QByteArray before = ReadAll(Path());
    EXPECT_FALSE(FontSettings::Save(Folder(), "Gamma", WaybillFont()));
    EXPECT_FALSE(FontSettings::Save(Folder(), "", WaybillFont()));
    EXPECT_EQ(ReadAll(Path()), before);

    // A damaged file is never written over.
    const QByteArray damaged = QByteArray(kFile).left(120);
    WriteAll(Path(), damaged);
    EXPECT_FALSE(FontSettings::Save(Folder(), "Alpha", WaybillFont()));
    EXPECT_EQ(ReadAll(Path()), damaged);

    EXPECT_FALSE(FontSettings::Save(Folder() + "/missing", "Alpha", WaybillFont()));
    // Saving must not create the folder it was pointed at.
    EXPECT_FALSE(QDir(Folder() + "/missing").exists());
}

} // namespace
