// The shipped sample program folder: every template complete, its positions on its form.

#include "support/TestFolder.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// kFolder is the program folder read through the catalog and layout code; kSource is the data
// folder whose XML files are checked byte for byte.
const QString kFolder = QStringLiteral(DOLVANE_PROGRAM_DIR);
const QString kSource = QStringLiteral(DOLVANE_SOURCE_DIR "/data");

// Counts Move elements directly under the root (depth 2), so a Move nested deeper is not counted;
// returns -1 when the file cannot be opened or does not parse, which never equals a non-empty
// field count.
int CountMoves(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&file);
    int depth = 0, moves = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Depth rises for every start element, whatever its name, so each end element's decrement
        // keeps it balanced.
        if (xml.isStartElement())
            moves += ++depth == 2 && xml.name() == QLatin1String("Move");
        else if (xml.isEndElement())
            --depth;
    }
    // An error found after some moves were counted still yields -1, not the partial count.
    return xml.hasError() ? -1 : moves;
}

// One image pixel is 1/96 inch; the paper size is in tenths of a millimetre.
int Pixels(int tenths)
{
    // Rounds to the nearest pixel, 127 being half of 254 rounded down: for 1270 tenths, 1270 * 96
    // = 121920, plus 127 gives 122047, and dividing by 254 gives 480.
    return (tenths * 96 + 127) / 254;
}

TEST(SampleDataTest, CatalogHasVisibleAndHiddenTemplatesWithUniqueKeys)
{
    const QList<CatalogEntry> entries = TemplateCatalog::ListAll(kFolder);
    // Asserting the count stops the test early, so the uniqueness checks below never pass on an
    // empty or tiny catalog.
    ASSERT_GE(entries.size(), 8);
    QSet<QString> names, imports, groups;
    for (const CatalogEntry& e : entries) {
        names.insert(e.name);
        imports.insert(e.import);
        groups.insert(e.properties);
        EXPECT_TRUE(e.name.startsWith(QStringLiteral("示例"))) << e.name.toStdString();
        EXPECT_TRUE(e.import.endsWith(".png"));
    }
    // A QSet drops duplicates, so equal sizes mean no two entries share a name or an image.
    EXPECT_EQ(names.size(), entries.size());
    EXPECT_EQ(imports.size(), entries.size());
    EXPECT_TRUE(groups.contains("Hot") && groups.contains("Other") &&
                groups.contains("Other_Hide"));
}

TEST(SampleDataTest, EveryTemplateIsCompleteAndItsTextLandsOnBlankFormSpace)
{
    for (const CatalogEntry& e : TemplateCatalog::ListAll(kFolder)) {
        SCOPED_TRACE(e.import.toStdString());
        // The coordinate file must hold exactly one Move per field, tying each field to one
        // position.
        const QString layout = TemplateLayout::LayoutFileName(e.import);
        const QString coordinates = TemplateLayout::CoordinatePath(kFolder, layout);
        const QList<TemplateField> fields =
            TemplateLayout::ReadFieldList(TemplateLayout::ElementPath(kFolder, layout));
        ASSERT_FALSE(fields.isEmpty());
        EXPECT_EQ(CountMoves(coordinates), fields.size());

        // Roles 1 to 7 once each; the four date and time fields last, filled by the clock.
        QList<int> roles;
        // Only recipient fields with a nonzero role are collected; sorting and comparing with 1 to
        // 7 catches a missing, repeated or extra role.
        for (const TemplateField& f : fields)
            if (f.group == FieldGroup::Recipient && f.role != 0)
                roles.append(f.role);
        std::sort(roles.begin(), roles.end());
        EXPECT_EQ(roles, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        // Keeps fields.size() - 4 from going negative before the last four fields are indexed.
        ASSERT_GE(fields.size(), 4);
        QStringList last;
        for (qsizetype k = fields.size() - 4; k < fields.size(); ++k) {
            EXPECT_EQ(fields[k].group, FieldGroup::Universal);
            EXPECT_EQ(fields[k].kind, FieldKind::Text);
            last.append(fields[k].label);
        }
        EXPECT_EQ(last, (QStringList{QStringLiteral("年"), QStringLiteral("月"),
                                     QStringLiteral("日"), QStringLiteral("时")}));

        const QImage image(TemplateLayout::ImagePath(kFolder, e.import));
        ASSERT_FALSE(image.isNull());
        // The form image must be the paper size at 96 pixels per inch, rounded as Pixels does.
        EXPECT_EQ(image.width(), Pixels(e.paperSizeX));
        EXPECT_EQ(image.height(), Pixels(e.paperSizeY));

        // Two zeroed slots per field; a pair ReadPositions leaves at zero shows up below as an
        // unplaced field.
        QVector<qint32> offsets(2 * fields.size(), 0);
        ASSERT_TRUE(TemplateLayout::ReadPositions(coordinates, offsets));
        const qsizetype n = offsets.size();
        for (qsizetype k = 0; k < fields.size(); ++k) {
            // The buffer is read from its end, y just before x: with 3 fields (n = 6), field 0
            // reads x from slot 5 and y from slot 4, field 2 from slots 1 and 0.
            const int x = offsets[n - 1 - 2 * k], y = offsets[n - 2 - 2 * k];
            SCOPED_TRACE(fields[k].label.toStdString());
            // Fields left at (0,0) fail here; the 20 by 15 box checked next also covers every
            // pixel sampled below (dx up to 10, dy up to 11), so image.pixel never reads outside
            // the image.
            ASSERT_TRUE(x > 0 || y > 0); // every sample field is placed
            // A line of text fits on the form there...
            ASSERT_TRUE(x >= 0 && y >= 0 && x + 20 <= image.width() && y + 15 <= image.height());
            // ...and starts on blank paper, not on a line, a caption or the header.
            int dark = 0;
            // Samples a 10 by 10 block from (x+1, y+2) to (x+10, y+11); any pixel whose gray level
            // is under 200 of 255 counts as ink.
            for (int dy = 2; dy < 12; ++dy)
                for (int dx = 1; dx < 11; ++dx)
                    dark += qGray(image.pixel(x + dx, y + dy)) < 200;
            EXPECT_EQ(dark, 0) << "at " << x << "," << y;
        }
    }
}

// Every element directly under the font settings root must be named after the base name of a
// catalog template's image, and at least one must exist.
TEST(SampleDataTest, FontSettingsNameExistingTemplates)
{
    QSet<QString> bases;
    for (const CatalogEntry& e : TemplateCatalog::ListAll(kFolder))
        bases.insert(TemplateLayout::BaseName(e.import));
    QFile file(kFolder + "/FontConfig.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int depth = 0, entries = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // The && short-circuits, so depth grows only on start elements and end elements bring it
        // back down.
        if (xml.isStartElement() && ++depth == 2) {
            EXPECT_TRUE(bases.contains(xml.name().toString()))
                << xml.name().toString().toStdString();
            ++entries;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    EXPECT_FALSE(xml.hasError());
    EXPECT_GT(entries, 0);
}

TEST(SampleDataTest, XmlFilesHaveTheDeclarationAndCrLfLinesWithoutBom)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    int files = 0;
    QDirIterator it(kSource, {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = testing_support::ReadAll(path);
        // Starting with the declaration also rules out a byte order mark in front of it.
        EXPECT_TRUE(bytes.startsWith(declaration));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Equal counts mean every LF belongs to a CRLF: "a\r\nb\n" would give 2 against 1.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        ++files;
    }
    EXPECT_GT(files, 20);
    // The shipped print log is exactly the declaration and an empty root element.
    EXPECT_EQ(testing_support::ReadAll(kSource + "/UsersLog/PrintLog.xml"),
              declaration + "<PrintLog/>\r\n");
}

} // namespace
