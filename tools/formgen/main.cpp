// formgen: draws the blank waybill forms of the sample templates.
//
//   formgen DATA_DIR OUT_DIR
//
// For every entry of DATA_DIR/ExpressCompany.xml it reads the template's element and coordinate
// files and writes OUT_DIR/<image name>: a pre-printed form at 96 dots per inch, as large as the
// entry's paper size, with a labelled box around every field position. The boxes are derived
// from the positions alone, so the form and the coordinate file agree by construction:
//
//  - a field's text starts PAD units right of its box's left edge and CAPTION units below
//    its top edge (the caption sits above the text);
//  - the fields of one group make a panel, with a coloured strip of STRIP units on its left;
//  - fields with the same Y form a row; a box reaches to the next box of its row (or the panel's
//    right edge) and down to the next row (or the panel's bottom edge);
//  - a panel reaches right to the next panel beside it and down to the next panel below it, or
//    to the form's margin and footer.
//
// The output depends only on the input files and the installed fonts: no time stamps, no
// random numbers, so every run writes the same bytes.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int kPad = 6;
constexpr int kCaption = 18;
constexpr int kStrip = 24;
constexpr int kGap = 6;
constexpr int kMargin = 10;
constexpr int kFooter = 34;
constexpr int kTextHeight = 15; // the program's default character height
constexpr int kDefaultWidth = 869;
constexpr int kDefaultHeight = 480;

const QString kFace = QStringLiteral("WenQuanYi Zen Hei");

enum Group { Recipient, Sender, Universal, GroupCount };

struct Field
{
    Group group = Recipient;
    QString label;
    bool yesNo = false;
    bool dateTime = false; // one of the last four universal fields
    int x = 0;
    int y = 0;
};

struct Entry
{
    QString name;
    QString import;
    int paperWidth = 0; // tenths of a millimetre
    int paperLength = 0;
};

struct Panel
{
    Group group = Recipient;
    QList<int> fields; // indexes into the field list
    int left = 0, top = 0, right = 0, bottom = 0;
    int textBottom = 0; // the lowest text line, for finding neighbours beside it
};

// Looks of a company's form. Styles: 0 a full coloured band, 1 a coloured name block on white,
// 2 a round badge beside the name.
struct Look
{
    QColor colour;
    int style = 0;
    QString slogan;
};

void Fail(const QString& text)
{
    std::fprintf(stderr, "formgen: %s\n", text.toLocal8Bit().constData());
}

// Leading decimal integer, 0 when there is none.
int LeadingInt(const QString& text)
{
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
            if (!visit(xml, ++depth))
                return false;
            if (xml.isEndElement()) // visit read the element's text up to its end tag
                --depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return !xml.hasError();
}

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

std::optional<QList<Field>> ReadFields(const QString& path)
{
    QList<Field> fields;
    Group group = GroupCount;
    int universalCount = 0;
    const bool ok = VisitElements(path, [&](QXmlStreamReader& xml, int depth) {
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
            f.yesNo = group == Universal && (def == "-1" || def == "0");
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
            if (f.group != g || (f.x == 0 && f.y == 0))
                continue;
            const int left = f.x - kPad - kStrip, top = f.y - kCaption;
            p.left = p.fields.isEmpty() ? left : std::min(p.left, left);
            p.top = p.fields.isEmpty() ? top : std::min(p.top, top);
            p.textBottom = std::max(p.textBottom, f.y + kTextHeight);
            p.fields.append(i);
        }
        if (!p.fields.isEmpty())
            panels.append(p);
    }
    for (Panel& p : panels) {
        p.right = width - kMargin;
        for (const Panel& q : panels)
            if (q.left > p.left && Overlap(p.top, p.textBottom, q.top, q.textBottom))
                p.right = std::min(p.right, q.left - kGap);
    }
    for (Panel& p : panels) {
        p.bottom = height - kFooter - kMargin;
        for (const Panel& q : panels)
            if (q.top > p.top && Overlap(p.left, p.right, q.left, q.right))
                p.bottom = std::min(p.bottom, q.top - kGap);
    }
    return panels;
}

quint32 Fnv(const QString& text)
{
    quint32 h = 2166136261u;
    for (QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

Look LookOf(const QString& base)
{
    static const QMap<QString, Look> looks = {
        {"SampleShunda", {QColor(0xD7, 0x26, 0x1E), 0, QStringLiteral("准时送达 · 件件用心")}},
        {"SampleFeihong", {QColor(0x1F, 0x5F, 0xBF), 1, QStringLiteral("鸿雁传书 · 使命必达")}},
        {"SampleYunjie", {QColor(0x00, 0x87, 0x5A), 2, QStringLiteral("云端调度 · 捷足先登")}},
        {"SampleQingniao", {QColor(0x6A, 0x3F, 0xB5), 0, QStringLiteral("青鸟传讯 · 当日必达")}},
        {"SampleJinqiao", {QColor(0xC0, 0x7A, 0x00), 2, QStringLiteral("金桥相连 · 通达四方")}},
        {"SampleBaixing", {QColor(0x0A, 0x7C, 0x8C), 1, QStringLiteral("百城互通 · 星夜兼程")}},
        {"SampleTianma", {QColor(0x2F, 0x3B, 0x4C), 0, QStringLiteral("天马行空 · 急件急送")}},
        {"SampleLanjing", {QColor(0x0B, 0x3C, 0x7D), 2, QStringLiteral("蓝鲸承运 · 稳如泰山")}},
        {"SampleHaiou", {QColor(0xE0, 0x60, 0x1B), 1, QStringLiteral("海鸥速递 · 沿海直达")}},
    };
    const auto it = looks.constFind(base);
    if (it != looks.constEnd())
        return *it;
    const quint32 h = Fnv(base);
    return {QColor::fromHsv(int(h % 360), 200, 170), int(h / 360 % 3), QString()};
}

QFont Font(int pixels, bool bold = false)
{
    QFont font(kFace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The company name without its sample prefix, for the badge.
QString BadgeChar(const QString& name)
{
    QString n = name;
    if (n.startsWith(QStringLiteral("示例")))
        n = n.mid(2);
    return n.left(1);
}

// A code-128-like stripe of bars for the waybill number.
void DrawBarcode(QPainter& p, const QRect& box, const QString& digits, const QColor& ink)
{
    quint32 state = Fnv(digits);
    QList<int> widths;
    int total = 0;
    for (int i = 0; total < box.width() * 10; ++i) {
        state = state * 1103515245u + 12345u;
        const int w = 1 + int(state >> 16) % 3;
        widths.append(w);
        total += w * 10;
    }
    int x = box.left();
    for (int i = 0; i < widths.size() && x + widths[i] <= box.right(); ++i) {
        if (i % 2 == 0)
            p.fillRect(QRect(x, box.top(), widths[i], box.height() - 12), ink);
        x += widths[i];
    }
    p.setPen(ink);
    p.setFont(Font(11));
    p.drawText(QRect(box.left(), box.bottom() - 11, box.width(), 12), Qt::AlignCenter, digits);
}

QString WaybillNumber(const QString& base)
{
    const quint32 h = Fnv(base);
    return QStringLiteral("%1 %2 %3")
        .arg(h % 10000, 4, 10, QChar('0'))
        .arg(h / 10000 % 10000, 4, 10, QChar('0'))
        .arg(h / 7 % 10000, 4, 10, QChar('0'));
}

void DrawHeader(QPainter& p, const Entry& entry, const Look& look, int width, int headerHeight)
{
    const QString base = QString(entry.import).remove(QStringLiteral(".png"));
    const QString number = WaybillNumber(base);
    const QRect band(0, 0, width, headerHeight);
    const QRect code(width - 230, 6, 210, headerHeight - 12);
    QColor ink = look.colour;
    switch (look.style) {
    case 0: {
        p.fillRect(band, look.colour);
        p.setPen(Qt::white);
        p.setFont(Font(28, true));
        p.drawText(QRect(18, 4, 400, headerHeight - 22), Qt::AlignLeft | Qt::AlignVCenter,
                   entry.name);
        p.setFont(Font(12));
        p.drawText(QRect(20, headerHeight - 20, 400, 16), Qt::AlignLeft, look.slogan);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(code.adjusted(-6, -2, 6, 2), 4, 4);
        ink = Qt::black;
        break;
    }
    case 1: {
        p.fillRect(QRect(0, 0, 300, headerHeight), look.colour);
        p.setPen(Qt::white);
        p.setFont(Font(26, true));
        p.drawText(QRect(0, 0, 300, headerHeight), Qt::AlignCenter, entry.name);
        p.setPen(look.colour);
        p.setFont(Font(14));
        p.drawText(QRect(316, 8, 300, 20), Qt::AlignLeft, look.slogan);
        p.setFont(Font(11));
        p.drawText(
            QRect(316, headerHeight - 22, 300, 16), Qt::AlignLeft,
            QStringLiteral("客户服务热线 400-000-%1").arg(Fnv(base) % 10000, 4, 10, QChar('0')));
        p.fillRect(QRect(0, headerHeight - 3, width, 3), look.colour);
        ink = Qt::black;
        break;
    }
    default: {
        const int d = headerHeight - 14;
        p.setPen(Qt::NoPen);
        p.setBrush(look.colour);
        p.drawEllipse(QRect(14, 7, d, d));
        p.setPen(Qt::white);
        p.setFont(Font(d * 6 / 10, true));
        p.drawText(QRect(14, 7, d, d), Qt::AlignCenter, BadgeChar(entry.name));
        p.setPen(look.colour);
        p.setFont(Font(26, true));
        p.drawText(QRect(24 + d, 4, 360, headerHeight - 24), Qt::AlignLeft | Qt::AlignVCenter,
                   entry.name);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setFont(Font(12));
        p.drawText(QRect(26 + d, headerHeight - 22, 360, 16), Qt::AlignLeft, look.slogan);
        p.fillRect(QRect(0, headerHeight - 2, width, 2), look.colour);
        break;
    }
    }
    p.setBrush(Qt::NoBrush);
    DrawBarcode(p, code, QStringLiteral("运单号 ") + number, ink);
}

void DrawVertical(QPainter& p, const QRect& strip, const QString& text)
{
    const int step = 16;
    const int height = int(text.size()) * step;
    int y = strip.top() + (strip.height() - height) / 2;
    for (QChar c : text) {
        p.drawText(QRect(strip.left(), y, strip.width(), step), Qt::AlignCenter, QString(c));
        y += step;
    }
}

// The caption of a box: the field label without the group word that the strip already says.
QString Caption(const Field& f)
{
    for (const QString& prefix : {QStringLiteral("收件人"), QStringLiteral("寄件人")})
        if (f.label.startsWith(prefix) && f.label.size() > prefix.size())
            return f.label.mid(prefix.size());
    return f.label;
}

void DrawPanel(QPainter& p, const Panel& panel, const QList<Field>& fields, const Look& look)
{
    static const QString names[GroupCount] = {QStringLiteral("收件人"), QStringLiteral("寄件人"),
                                              QStringLiteral("托寄物")};
    const QRect outer(panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top);
    const QRect strip(panel.left, panel.top, kStrip, outer.height());
    p.fillRect(strip, panel.group == Sender ? look.colour.darker(125) : look.colour);
    p.setPen(Qt::white);
    p.setFont(Font(14, true));
    DrawVertical(p, strip, names[panel.group]);

    QList<int> order = panel.fields;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return fields[a].y != fields[b].y ? fields[a].y < fields[b].y : fields[a].x < fields[b].x;
    });
    QPen line(look.colour.lighter(130), 1);
    bool firstDate = true;
    for (int n = 0; n < order.size(); ++n) {
        const Field& f = fields[order[n]];
        int right = panel.right;
        int bottom = panel.bottom;
        for (int m = n + 1; m < order.size(); ++m) {
            const Field& g = fields[order[m]];
            if (g.y == f.y) {
                right = std::min(right, g.x - kPad);
            } else {
                bottom = std::min(bottom, g.y - kCaption);
                break;
            }
        }
        const QRect box(f.x - kPad, f.y - kCaption, right - (f.x - kPad),
                        bottom - (f.y - kCaption));
        p.setPen(line);
        p.drawRect(box);
        p.setPen(look.colour);
        if (f.dateTime) {
            // Year, month, day and hour boxes: the unit follows the figures.
            p.setFont(Font(14));
            p.drawText(QRect(box.right() - 22, f.y - 2, 18, 20), Qt::AlignCenter, f.label.left(1));
            if (firstDate) {
                p.setFont(Font(11));
                p.drawText(QRect(box.left() + 4, box.top() + 2, 120, 14), Qt::AlignLeft,
                           QStringLiteral("寄件时间"));
                firstDate = false;
            }
            continue;
        }
        p.setFont(Font(11));
        p.drawText(QRect(box.left() + 4, box.top() + 2, box.width() - 6, 14), Qt::AlignLeft,
                   Caption(f));
        if (f.yesNo) {
            // The tick is drawn at the field's position, one character high.
            p.setPen(QPen(look.colour, 1.5));
            p.drawRect(QRectF(f.x - 1.5, f.y - 0.5, kTextHeight + 3, kTextHeight + 3));
            p.setFont(Font(12));
            p.drawText(QRect(f.x + kTextHeight + 8, f.y, 60, kTextHeight + 2),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("是"));
        }
    }
    p.setPen(QPen(look.colour, 2));
    p.drawRect(outer);
}

void DrawFooter(QPainter& p, const Entry& entry, const Look& look, int width, int height)
{
    const int top = height - kFooter;
    p.fillRect(QRect(kMargin, top, width - 2 * kMargin, 1), look.colour);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setFont(Font(11));
    p.drawText(QRect(kMargin + 2, top + 4, width - 300, 14), Qt::AlignLeft,
               QStringLiteral("本单为示例模板,仅供演示与测试,并非任何快递公司的真实运单。"));
    p.drawText(QRect(kMargin + 2, top + 18, width - 300, 14), Qt::AlignLeft,
               QStringLiteral("寄件人签名:__________        收件人签名:__________"));
    p.setPen(look.colour);
    p.setFont(Font(12, true));
    p.drawText(QRect(width - 290, top + 6, 280, 24), Qt::AlignRight | Qt::AlignVCenter,
               entry.name + QStringLiteral(" · 第一联 寄件方存根"));
}

QImage DrawForm(const Entry& entry, const QList<Field>& fields, int width, int height)
{
    const Look look = LookOf(QString(entry.import).remove(QStringLiteral(".png")));
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dots per inch
    image.setDotsPerMeterY(3780);
    // Paper faintly tinted with the company's colour, as printed pads are.
    const QColor c = look.colour;
    image.fill(QColor(255 - (255 - c.red()) / 24, 255 - (255 - c.green()) / 24,
                      255 - (255 - c.blue()) / 24));

    QList<Panel> panels = MakePanels(fields, width, height);
    // The header fills the space above the topmost panel.
    int headerHeight = panels.isEmpty() ? height / 8 : height;
    for (const Panel& panel : panels)
        headerHeight = std::min(headerHeight, panel.top - kMargin);
    headerHeight = std::max(headerHeight, 40);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawHeader(p, entry, look, width, headerHeight);
    for (const Panel& panel : panels)
        DrawPanel(p, panel, fields, look);
    DrawFooter(p, entry, look, width, height);
    p.end();
    return image;
}

int PixelsOf(int tenthsOfMillimetre, int fallback)
{
    if (tenthsOfMillimetre <= 0 || tenthsOfMillimetre > 10000)
        return fallback;
    return (tenthsOfMillimetre * 96 + 127) / 254;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        Fail(QStringLiteral("usage: formgen DATA_DIR OUT_DIR"));
        return 2;
    }
    const QString data = args[1];
    const QString out = args[2];
    const auto catalog = ReadCatalog(data + "/ExpressCompany.xml");
    if (!catalog) {
        Fail(QStringLiteral("cannot read the catalog in ") + data);
        return 1;
    }
    QDir().mkpath(out);
    int failures = 0;
    for (const Entry& entry : *catalog) {
        const QString layout = QString(entry.import).replace(".png", ".xml");
        auto fields = ReadFields(data + "/Element/" + layout);
        if (!fields || !ReadPositions(data + "/Coordinate/" + layout, *fields)) {
            Fail(QStringLiteral("the layout files of %1 are missing, unreadable or do not agree")
                     .arg(entry.import));
            ++failures;
            continue;
        }
        const int width = PixelsOf(entry.paperWidth, kDefaultWidth);
        const int height = PixelsOf(entry.paperLength, kDefaultHeight);
        const QImage image = DrawForm(entry, *fields, width, height);
        if (!image.save(out + '/' + entry.import, "PNG")) {
            Fail(QStringLiteral("cannot write ") + out + '/' + entry.import);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
