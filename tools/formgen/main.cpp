// formgen: draws the blank waybill forms of the sample templates.
//
//   formgen DATA_DIR OUT_DIR
//
// For every entry of DATA_DIR/ExpressCompany.xml it reads the template's element and coordinate
// files and writes OUT_DIR/<image name>: a pre-printed form at 96 dots per inch, as large as the
// entry's paper size, with a labelled box around every field position. The boxes come from
// FormLayout, which derives them from the positions alone.
//
// The output depends only on the input files and the installed fonts: no time stamps, no
// random numbers, so every run writes the same bytes.

#include "FormLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace {

using namespace formlayout;

// Every text on the form is drawn in this face, so the output bytes depend on which fonts are
// installed.
const QString kFace = QStringLiteral("WenQuanYi Zen Hei");

// Looks of a company's form. Styles: 0 a full coloured band, 1 a coloured name block on white,
// 2 a round badge beside the name.
struct Look
{
    // Colours the header, the panel strips and the lines, and faintly tints the paper.
    QColor colour;
    // DrawHeader treats 0 and 1 as the first two layouts and any other value as the badge; the
    // hashed fallback yields only 0 to 2.
    int style = 0;
    // Empty for templates outside the table below.
    QString slogan;
};

void Fail(const QString& text)
{
    std::fprintf(stderr, "formgen: %s\n", text.toLocal8Bit().constData());
}

quint32 Fnv(const QString& text)
{
    // 32-bit FNV-1a over the UTF-16 code units. It is the same on every run, so every look, number
    // and barcode derived from it stays fixed.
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
    // An unlisted template gets its colour and style from the name's hash: hue h % 360 at fixed
    // saturation and value, and style h / 360 % 3.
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
    // The two-character prefix is dropped first, so the badge shows the first character of the
    // company name proper.
    if (n.startsWith(QStringLiteral("示例")))
        n = n.mid(2);
    return n.left(1);
}

// A code-128-like stripe of bars for the waybill number.
void DrawBarcode(QPainter& p, const QRect& box, const QString& digits, const QColor& ink)
{
    // The generator is seeded with the text's hash, so the same number always gives the same bars.
    quint32 state = Fnv(digits);
    QList<int> widths;
    int total = 0;
    // Bar widths of 1 to 3 pixels are counted in tenths until together they reach at least the box
    // width.
    for (int i = 0; total < box.width() * 10; ++i) {
        state = state * 1103515245u + 12345u;
        const int w = 1 + int(state >> 16) % 3;
        widths.append(w);
        total += w * 10;
    }
    int x = box.left();
    // Even entries are bars and odd entries are gaps; drawing stops at the first entry that would
    // pass the box's right edge.
    for (int i = 0; i < widths.size() && x + widths[i] <= box.right(); ++i) {
        // Bars leave the lowest 12 pixels free for the digits drawn below them.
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
    // Three zero-padded four-digit groups come from one hash of the image name, so each template
    // keeps its own number.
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
    // The barcode area starts 230 pixels from the right edge and sits 6 pixels inside the header's
    // top and bottom.
    const QRect code(width - 230, 6, 210, headerHeight - 12);
    // Bars take the company colour unless the chosen style switches them to black.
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
        // On a fully coloured band the bars get a white rounded backing, slightly larger than the
        // barcode area, and black ink.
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
        // The last four digits of the phone number come from the same hash that names the waybill.
        p.drawText(
            QRect(316, headerHeight - 22, 300, 16), Qt::AlignLeft,
            QStringLiteral("客户服务热线 400-000-%1").arg(Fnv(base) % 10000, 4, 10, QChar('0')));
        p.fillRect(QRect(0, headerHeight - 3, width, 3), look.colour);
        ink = Qt::black;
        break;
    }
    default: {
        // The badge circle is the header height less 14 pixels, and its character is 60% of that
        // size.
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
    // The styles leave different brushes set; clearing the brush keeps the shapes drawn later
    // unfilled.
    p.setBrush(Qt::NoBrush);
    DrawBarcode(p, code, QStringLiteral("运单号 ") + number, ink);
}

void DrawVertical(QPainter& p, const QRect& strip, const QString& text)
{
    const int step = 16;
    const int height = int(text.size()) * step;
    // Characters stack 16 pixels apart and are centred as one block in the strip's height.
    int y = strip.top() + (strip.height() - height) / 2;
    for (QChar c : text) {
        p.drawText(QRect(strip.left(), y, strip.width(), step), Qt::AlignCenter, QString(c));
        y += step;
    }
}

// The caption of a box: the field label without the group word that the strip already says.
QString Caption(const Field& f)
{
    // The prefix is dropped only when more text follows, so a label equal to the group word stays
    // whole.
    for (const QString& prefix : {QStringLiteral("收件人"), QStringLiteral("寄件人")})
        if (f.label.startsWith(prefix) && f.label.size() > prefix.size())
            return f.label.mid(prefix.size());
    return f.label;
}

void DrawPanel(QPainter& p, const Panel& panel, const QList<Field>& fields, const Look& look)
{
    // Indexed by panel.group, which MakePanels keeps below GroupCount.
    static const QString names[GroupCount] = {QStringLiteral("收件人"), QStringLiteral("寄件人"),
                                              QStringLiteral("托寄物")};
    const QRect outer(panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top);
    const QRect strip(panel.left, panel.top, kStrip, outer.height());
    // The sender strip is a darker shade, so the two address panels look different.
    p.fillRect(strip, panel.group == Sender ? look.colour.darker(125) : look.colour);
    p.setPen(Qt::white);
    p.setFont(Font(14, true));
    DrawVertical(p, strip, names[panel.group]);

    QPen line(look.colour.lighter(130), 1);
    bool firstDate = true;
    for (int index : panel.fields) {
        const Field& f = fields[index];
        const QRect& box = f.box;
        p.setPen(line);
        p.drawRect(box);
        p.setPen(look.colour);
        if (f.dateTime) {
            // Year, month, day and hour boxes: the unit follows the figures.
            p.setFont(Font(14));
            // The unit is the label's first character, placed kUnitLabel left of the box's last
            // column, where the field's textArea ends.
            p.drawText(QRect(box.right() - kUnitLabel, f.y - 2, 18, 20), Qt::AlignCenter,
                       f.label.left(1));
            // Only the panel's first date box, the topmost and then leftmost, carries the shared
            // caption.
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
            // A square one text height plus 3 pixels is drawn around the field's position, with a
            // word to its right.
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
    // The footer fills the kFooter pixels at the bottom, the space that MakePanels keeps free of
    // panels.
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

QImage DrawForm(const Form& form)
{
    const Entry& entry = form.entry;
    const int width = form.width, height = form.height;
    const Look look = LookOf(QString(entry.import).remove(QStringLiteral(".png")));
    QImage image(width, height, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dots per inch (96 / 0.0254 ≈ 3779.5), the resolution PixelsOf
    // assumes.
    image.setDotsPerMeterX(3780); // 96 dots per inch
    image.setDotsPerMeterY(3780);
    // Paper faintly tinted with the company's colour, as printed pads are.
    const QColor c = look.colour;
    // Each channel moves a 24th of the way from white to the colour: a red of 0xD7 gives 255 - 40
    // / 24 = 254.
    image.fill(QColor(255 - (255 - c.red()) / 24, 255 - (255 - c.green()) / 24,
                      255 - (255 - c.blue()) / 24));

    const QList<Panel>& panels = form.panels;
    // The header fills the space above the topmost panel.
    int headerHeight = panels.isEmpty() ? height / 8 : height;
    // Starting from the full height, the header ends kMargin above the highest panel; without
    // panels it takes an eighth of the height.
    for (const Panel& panel : panels)
        headerHeight = std::min(headerHeight, panel.top - kMargin);
    // The header is at least 40 pixels high, even when a panel starts near the top.
    headerHeight = std::max(headerHeight, 40);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Header, then panels, then footer; each is painted over what came before.
    DrawHeader(p, entry, look, width, headerHeight);
    for (const Panel& panel : panels)
        DrawPanel(p, panel, form.fields, look);
    DrawFooter(p, entry, look, width, height);
    // The painter is ended before the image it draws on is returned.
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the offscreen platform still renders fonts and images; a platform the
    // caller has set takes precedence.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit code 2 means wrong usage; 1 means a catalog, layout or write failure.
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
    // A failing entry is reported and counted, and the remaining entries are still drawn.
    for (const Entry& entry : *catalog) {
        const auto form = ReadForm(data, entry);
        if (!form) {
            Fail(QStringLiteral("the layout files of %1 are missing, unreadable or do not agree")
                     .arg(entry.import));
            ++failures;
            continue;
        }
        const QImage image = DrawForm(*form);
        // The image is saved as PNG under the entry's import name, inside OUT_DIR.
        if (!image.save(out + '/' + entry.import, "PNG")) {
            Fail(QStringLiteral("cannot write ") + out + '/' + entry.import);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
