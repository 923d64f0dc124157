// The sample templates' forms hold what a pasted order puts into them. Each sample waybill is
// filled from one long order text as the clipboard analysis fills it (two phone numbers on two
// lines, an address broken onto a second line), printed by dolvane-cli to a PDF and read back:
// every line of every field must lie inside that field's box on the form image, the boxes
// being the ones formgen draws.

#include "FormLayout.h"
#include "PdfProbe.h"
#include "analysis/OrderAnalysis.h"
#include "document/WaybillFile.h"
#include "support/TestFolder.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace pdf_probe;

namespace {

// Layout B of the shop: name, landline, mobile, address in words, postcode.
const QString kPaste =
    QStringLiteral("欧阳晓明 ，13957112345 ，0571-88886666 ，浙江省 杭州市 西湖区 "
                   "文三路478号华星时代广场B座1203室（近教工路口） ，310012");
const QString kSenderPhones = QStringLiteral("0571-80000000\\n13857100000");
const QString kCompany = QStringLiteral("华星科技有限公司");
const QStringList kDateTime = {QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("31"),
                               QStringLiteral("23")};

// The lines a value draws: "\n" breaks the line, a trailing backslash and number is character
// spacing, "-1" is a tick and "0" nothing.
QStringList DrawnLines(QString value)
{
    const qsizetype slash = value.lastIndexOf(u'\\');
    if (slash >= 0 && value.mid(slash + 1).toInt() > 0)
        value.truncate(slash);
    if (value == QLatin1String("-1"))
        return {QStringLiteral("√")};
    if (value == QLatin1String("0"))
        return {};
    return value.split(QStringLiteral("\\n"));
}

// The values of a waybill filled from kPaste, with the sender's two numbers, every yes/no box
// ticked and the other universal fields at their defaults or a typical entry.
QStringList FilledValues(const QList<TemplateField>& fields)
{
    const QFontMetrics metrics{QFont()};
    const OrderAnalysis analysis = AnalyseOrderText(
        kPaste, ModeTaobao, 0, [&](const QString& s) { return metrics.horizontalAdvance(s); });
    QList<int> roles;
    for (const TemplateField& f : fields)
        if (f.group == FieldGroup::Recipient)
            roles.append(f.role);
    const auto recipient = RecipientFieldValues(analysis, roles);
    const qsizetype universalCount =
        std::count_if(fields.cbegin(), fields.cend(),
                      [](const TemplateField& f) { return f.group == FieldGroup::Universal; });

    QStringList values;
    qsizetype universal = 0;
    for (const TemplateField& f : fields) {
        switch (f.group) {
        case FieldGroup::Recipient:
            values.append(recipient.at(values.size()).value_or(kCompany));
            break;
        case FieldGroup::Sender:
            values.append(f.label.endsWith(QStringLiteral("电话")) ? kSenderPhones : f.defaultText);
            break;
        case FieldGroup::Universal: {
            const qsizetype fromEnd = universalCount - ++universal;
            if (fromEnd < 4)
                values.append(kDateTime.at(3 - fromEnd));
            else if (f.kind == FieldKind::YesNo)
                values.append(QStringLiteral("-1"));
            else
                values.append(f.defaultText.isEmpty() ? QStringLiteral("12.5") : f.defaultText);
            break;
        }
        }
    }
    return values;
}

// A template without its own font keeps the font of the template opened before it: in the
// copy, those get the largest font of the samples (Feihong's), the worst they may inherit.
void GiveInheritedFonts(const QString& fontFile, const QStringList& bases)
{
    QByteArray file = testing_support::ReadAll(fontFile);
    for (const QString& base : bases) {
        const QByteArray tag = base.toUtf8();
        if (file.contains("<" + tag + ">"))
            continue;
        const qsizetype end = file.lastIndexOf("</");
        ASSERT_GT(end, 0);
        file.insert(end, "\t<" + tag +
                             ">\r\n\t\t<Font FaceName=\"黑体\" Size=\"12\" Weight=\"700\" "
                             "Italic=\"0\" Underline=\"0\" StrikeOut=\"0\" Color=\"0\"/>\r\n\t</" +
                             tag + ">\r\n");
    }
    testing_support::WriteAll(fontFile, file);
}

// Where a drawn line landed: the words on one baseline that start at x (points) and together
// spell the line; the first line at y, a later one the topmost run below y.
std::optional<QRectF> FindLine(const Page& page, const QString& line, double x, double y,
                               bool first)
{
    std::optional<QRectF> best;
    for (const Word& start : page.words) {
        const bool atY =
            first ? std::abs(start.yMin - y) <= kTolerance : start.yMin >= y - kTolerance;
        if (std::abs(start.xMin - x) > kTolerance || !atY || !line.startsWith(start.text) ||
            (best && best->top() <= start.yMin))
            continue;
        QList<Word> row;
        for (const Word& w : page.words)
            if (std::abs(w.yMin - start.yMin) <= kTolerance && w.xMin >= start.xMin - kTolerance)
                row.append(w);
        std::sort(row.begin(), row.end(),
                  [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        QString spelled;
        QRectF extent;
        for (const Word& w : row) {
            spelled += w.text;
            extent |= QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
            if (!line.startsWith(spelled))
                break;
            if (spelled == line) {
                best = extent;
                break;
            }
        }
    }
    return best;
}

TEST(SampleFormsTest, APastedOrderStaysInsideEveryBoxOfEverySampleForm)
{
    const char* const samples[] = {
        "SampleShunda.png",   "SampleFeihong.png", "SampleYunjie.png",
        "SampleQingniao.png", "SampleJinqiao.png", "SampleBaixing.png",
        "SampleTianma.png",   "SampleLanjing.png", "SampleHaiou.png",
    };
    const testing_support::SampleFolder folder;
    const auto catalog = formlayout::ReadCatalog(folder.file("ExpressCompany.xml"));
    ASSERT_TRUE(catalog);
    QStringList bases;
    for (const char* sample : samples)
        bases.append(TemplateLayout::BaseName(QString::fromLatin1(sample)));
    GiveInheritedFonts(folder.file("FontConfig.xml"), bases);

    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        const QString import = QString::fromLatin1(sample);
        const auto entry = std::find_if(catalog->cbegin(), catalog->cend(),
                                        [&](const auto& e) { return e.import == import; });
        ASSERT_NE(entry, catalog->cend());
        const auto form = formlayout::ReadForm(folder.path(), *entry);
        ASSERT_TRUE(form);
        const QList<TemplateField> fields = TemplateLayout::ReadFieldList(
            TemplateLayout::ElementPath(folder.path(), TemplateLayout::LayoutFileName(import)));
        ASSERT_EQ(fields.size(), form->fields.size());

        WaybillData data;
        data.strImport = import;
        data.strTemplateName = entry->name;
        data.arrValues = FilledValues(fields);
        const QString wbx = folder.file(QStringLiteral("UsersData/%1.wbx").arg(import));
        ASSERT_TRUE(WaybillFile::WriteFile(wbx, data));
        const QString pdf = folder.file(import + QStringLiteral(".pdf"));
        const auto run = testing_support::RunCli(folder.path(), {"print", wbx, "--pdf", pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto page = ReadText(pdf);
        ASSERT_TRUE(page);

        // Printed points back to the form image's pixels: the text is printed at the print
        // offset plus its position, in units of 1/96 inch.
        const auto catalogEntry = TemplateCatalog::FindByImport(folder.path(), import);
        ASSERT_TRUE(catalogEntry);
        const QPointF offset(catalogEntry->offsetX, catalogEntry->offsetY);
        const auto toForm = [&](const QRectF& points) {
            return QRectF(points.topLeft() / kPointsPerUnit - offset,
                          points.size() / kPointsPerUnit);
        };
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const formlayout::Field& field = form->fields.at(k);
            if (!field.placed())
                continue;
            const QRectF area = QRectF(field.textArea).adjusted(-0.5, -0.5, 0.5, 0.5);
            double y = (offset.y() + field.y) * kPointsPerUnit;
            bool first = true;
            for (const QString& line : DrawnLines(data.arrValues.at(k))) {
                if (line.isEmpty())
                    continue;
                const auto found =
                    FindLine(*page, line, (offset.x() + field.x) * kPointsPerUnit, y, first);
                if (!found) {
                    ADD_FAILURE() << field.label.toStdString() << ": " << line.toStdString()
                                  << " is not printed at its position";
                    break;
                }
                const QRectF drawn = toForm(*found);
                EXPECT_TRUE(area.contains(drawn))
                    << field.label.toStdString() << ": " << line.toStdString() << " covers ("
                    << drawn.left() << ", " << drawn.top() << ")-(" << drawn.right() << ", "
                    << drawn.bottom() << "), its box (" << area.left() << ", " << area.top()
                    << ")-(" << area.right() << ", " << area.bottom() << ")";
                y = found->bottom();
                first = false;
            }
        }
    }
}

} // namespace
