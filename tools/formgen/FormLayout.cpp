/*
 * Turns a template's element file and coordinate file into box geometry. ReadFields walks the
 * element file for each field's group, label and kind. ReadPositions fills the fields' X and Y
 * from the coordinate file's Move elements, in the same order. MakePanels groups the placed fields
 * and sizes each panel against its neighbours, and PlaceBoxes cuts each panel into field boxes.
 * ReadForm runs these steps in that order because each one reads what the step before wrote, and
 * every reader shares VisitElements as its single XML walk.
 */
#include "FormLayout.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

namespace formlayout {

namespace {

// Leading decimal integer, 0 when there is none.
int LeadingInt(const QString& text)
{
    // Reads at most the first ten characters after trimming, sign included: "-12px" gives -12, and
    // "abc" leaves an empty prefix, which toInt turns into 0.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    while (i < t.size() && t[i].isDigit() && i < 10)
        ++i;
    return t.left(i).toInt();
}

// Calls visit on every start tag with its depth (the root is 1); visit may read the element's
// text. False when the file cannot be read or parsed, or visit returns false.
bool VisitElements(const QString& path,
                   const std::function<bool(QXmlStreamReader&, int depth)>& visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Depth is raised before the call, so the root is seen at 1 and its children at 2.
            if (!visit(xml, ++depth))
                return false;
            if (xml.isEndElement()) // visit read the element's text up to its end tag
                --depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // A file that ends early or is malformed sets the reader's error, so a walk that stopped
    // partway still returns false.
    return !xml.hasError();
}

std::optional<QList<Field>> ReadFields(const QString& path)
{
    QList<Field> fields;
    Group group = GroupCount;
    int universalCount = 0;
    const bool ok = VisitElements(path, [&](QXmlStreamReader& xml, int depth) {
        // A depth-2 element opens a group; any name other than the three known ones sets
        // GroupCount, so that element's children are skipped.
        if (depth == 2) {
            const auto name = xml.name();
            group = name == QLatin1String("Addressee")   ? Recipient
                    : name == QLatin1String("Consignor") ? Sender
                    : name == QLatin1String("Universal") ? Universal
                                                         : GroupCount;
        } else if (depth == 3 && group != GroupCount) {
            Field f;
            f.group = group;
            const QString def = xml.attributes().value("Default").toString();
            // Only universal fields whose Default is "-1" or "0" become yes/no fields.
            f.yesNo = group == Universal && (def == "-1" || def == "0");
            // Reading the text moves the reader onto the end tag, which VisitElements checks to
            // keep its depth right.
            f.label = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            universalCount += group == Universal;
            fields.append(f);
        }
        return true;
    });
    if (!ok)
        return std::nullopt;
    // Keep recipient, sender, universal order even if a file lists the groups otherwise.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const Field& a, const Field& b) { return a.group < b.group; });
    // Marks the last four universal fields as dates, after the stable sort has kept their order.
    // With six universal fields, seen runs 1 to 6 and only 3, 4, 5 and 6 exceed 6 - 4 = 2. With
    // fewer than four, every universal field is marked.
    int seen = 0;
    for (Field& f : fields)
        if (f.group == Universal)
            f.dateTime = ++seen > universalCount - 4;
    return fields;
}

// One "Move" per field, in field order; more or fewer is an error in a shipped template.
bool ReadPositions(const QString& path, QList<Field>& fields)
{
    qsizetype k = 0;
    const bool ok = VisitElements(path, [&](QXmlStreamReader& xml, int depth) {
        if (depth != 2 || xml.name() != QLatin1String("Move"))
            return true;
        // A Move beyond the last field stops the walk at once; too few Moves are caught by the
        // size check below.
        if (k >= fields.size())
            return false;
        fields[k].x = LeadingInt(xml.attributes().value("X").toString());
        fields[k].y = LeadingInt(xml.attributes().value("Y").toString());
        ++k;
        return true;
    });
    return ok && k == fields.size();
}

bool Overlap(int a0, int a1, int b0, int b1)
{
    // Spans are half-open, so ranges that only touch, such as 0 to 10 and 10 to 20, do not
    // overlap.
    return a0 < b1 && b0 < a1;
}

QList<Panel> MakePanels(const QList<Field>& fields, int width, int height)
{
    QList<Panel> panels;
    for (int g = Recipient; g < GroupCount; ++g) {
        Panel p;
        p.group = Group(g);
        for (int i = 0; i < fields.size(); ++i) {
            const Field& f = fields[i];
            if (f.group != g || !f.placed())
                continue;
            // The panel edge lies the strip plus the pad left of the text, and one caption above
            // it: a field at (100, 200) gives left 70 and top 182.
            const int left = f.x - kPad - kStrip, top = f.y - kCaption;
            p.left = p.fields.isEmpty() ? left : std::min(p.left, left);
            p.top = p.fields.isEmpty() ? top : std::min(p.top, top);
            p.textBottom = std::max(p.textBottom, f.y + kTextHeight);
            p.fields.append(i);
        }
        std::sort(p.fields.begin(), p.fields.end(), [&](int a, int b) {
            return fields[a].y != fields[b].y ? fields[a].y < fields[b].y
                                              : fields[a].x < fields[b].x;
        });
        // A group without placed fields gets no panel, so there may be fewer than three panels.
        if (!p.fields.isEmpty())
            panels.append(p);
    }
    // A panel ends kGap before the nearest panel that starts to its right and shares some of its
    // text rows; otherwise it ends at the form's margin.
    for (Panel& p : panels) {
        p.right = width - kMargin;
        for (const Panel& q : panels)
            if (q.left > p.left && Overlap(p.top, p.textBottom, q.top, q.textBottom))
                p.right = std::min(p.right, q.left - kGap);
    }
    // Bottoms are found only after every right edge is known, because the test for a panel below
    // compares horizontal spans.
    for (Panel& p : panels) {
        p.bottom = height - kFooter - kMargin;
        for (const Panel& q : panels)
            if (q.top > p.top && Overlap(p.left, p.right, q.left, q.right))
                p.bottom = std::min(p.bottom, q.top - kGap);
    }
    return panels;
}

// Each field's box reaches to the next field of its row and down to the next row.
void PlaceBoxes(const Panel& panel, QList<Field>& fields)
{
    const QList<int>& order = panel.fields;
    // panel.fields is sorted by row, then by x. The rest of a field's row therefore comes next in
    // the scan, and the first field with another y starts the next row.
    for (qsizetype n = 0; n < order.size(); ++n) {
        Field& f = fields[order[n]];
        int right = panel.right;
        int bottom = panel.bottom;
        for (qsizetype m = n + 1; m < order.size(); ++m) {
            const Field& g = fields[order[m]];
            if (g.y == f.y) {
                right = std::min(right, g.x - kPad);
            } else {
                bottom = std::min(bottom, g.y - kCaption);
                // Later rows lie lower still, so only the first one limits the bottom.
                break;
            }
        }
        const int top = f.y - kCaption;
        f.box = QRect(f.x - kPad, top, right - (f.x - kPad), bottom - top);
        // A date's unit label starts kUnitLabel units left of the box's last pixel column.
        const int textRight = f.dateTime ? f.box.right() - kUnitLabel : right;
        // The text area starts on the text line, so the caption stays outside it; for fields other
        // than dates it shares the box's right edge.
        f.textArea = QRect(f.x, f.y, textRight - f.x, bottom - f.y);
    }
}

} // namespace

// Only depth-2 Template elements become entries. A missing size attribute reads as 0, which
// PixelsOf later turns into the default size.
std::optional<QList<Entry>> ReadCatalog(const QString& path)
{
    QList<Entry> entries;
    const bool ok = VisitElements(path, [&](QXmlStreamReader& xml, int depth) {
        if (depth == 2 && xml.name() == QLatin1String("Template")) {
            const auto a = xml.attributes();
            entries.append({a.value("Name").toString(), a.value("Import").toString(),
                            LeadingInt(a.value("PaperSizex").toString()),
                            LeadingInt(a.value("PaperSizey").toString())});
        }
        return true;
    });
    return ok ? std::optional(entries) : std::nullopt;
}

std::optional<Form> ReadForm(const QString& dataDir, const Entry& entry)
{
    // The element and coordinate files share the image's name, with .png changed to .xml.
    const QString layout = QString(entry.import).replace(".png", ".xml");
    auto fields = ReadFields(dataDir + "/Element/" + layout);
    if (!fields || !ReadPositions(dataDir + "/Coordinate/" + layout, *fields))
        return std::nullopt;
    Form form;
    form.entry = entry;
    form.width = PixelsOf(entry.paperWidth, kDefaultWidth);
    form.height = PixelsOf(entry.paperLength, kDefaultHeight);
    form.fields = *fields;
    form.panels = MakePanels(form.fields, form.width, form.height);
    // Each panel lists the fields of a different group, so the order of the PlaceBoxes calls does
    // not change the result.
    for (const Panel& panel : form.panels)
        PlaceBoxes(panel, form.fields);
    return form;
}

int PixelsOf(int tenthsOfMillimetre, int fallback)
{
    // Sizes outside 1 to 10000 fall back; the upper bound also keeps the multiplication below
    // within int.
    if (tenthsOfMillimetre <= 0 || tenthsOfMillimetre > 10000)
        return fallback;
    // Rounds to the nearest pixel: 2100 gives (201600 + 127) / 254 = 794.
    return (tenthsOfMillimetre * 96 + 127) / 254;
}

} // namespace formlayout
