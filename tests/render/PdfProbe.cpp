/*
 * Runs the poppler command-line tools as child processes and parses their output into word boxes
 * and page size, a font listing, an image count and a grey raster of page one. Ink then measures
 * the dark pixels of that raster inside a rectangle. Every tool call goes through Run, which turns
 * a timeout, a crash or a nonzero exit into empty bytes. Each caller maps that to its own empty
 * result: nullopt, an empty string, zero, or an empty array. CupsPdfFolder is separate: it finds
 * where cups-pdf leaves print jobs by reading its configuration.
 */
#include "PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace pdf_probe {

namespace {

// Waits up to 30 seconds. Only standard output is returned. A tool that succeeds but prints
// nothing looks the same as one that failed.
QByteArray Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QList<Word> Page::Find(const QString& text) const
{
    QList<Word> found;
    for (const Word& w : words) {
        if (w.text == text)
            found.append(w);
    }
    return found;
}

std::optional<Page> ReadText(const QString& pdfPath)
{
    // -f 1 -l 1 limits the output to the first page, and "-" sends the XHTML to standard output
    // instead of a file.
    const QByteArray html =
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdfPath, QStringLiteral("-")});
    if (html.isEmpty())
        return std::nullopt;
    Page page;
    bool seenPage = false;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attr = xml.attributes();
        // The page element gives the page size in points. Each word element gives its box and
        // text.
        if (xml.name() == QLatin1String("page")) {
            seenPage = true;
            page.width = attr.value(QLatin1String("width")).toDouble();
            page.height = attr.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            Word w;
            w.xMin = attr.value(QLatin1String("xMin")).toDouble();
            w.yMin = attr.value(QLatin1String("yMin")).toDouble();
            w.xMax = attr.value(QLatin1String("xMax")).toDouble();
            w.yMax = attr.value(QLatin1String("yMax")).toDouble();
            // readElementText consumes the word's end tag, so the loop goes on at the next
            // element.
            w.text = xml.readElementText();
            page.words.append(w);
        }
    }
    // Output with no page element counts as unreadable even if it parsed.
    if (!seenPage)
        return std::nullopt;
    return page;
}

QString CupsPdfFolder()
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    // Used when the configuration is missing or has no Out line.
    QString out = QStringLiteral("${HOME}/PDF");
    if (conf.open(QIODevice::ReadOnly)) {
        // With MultilineOption, ^ matches at every line start. A line such as "#Out …" therefore
        // does not match, and the first real Out line wins.
        static const QRegularExpression line(QStringLiteral("^Out\\s+(\\S+)"),
                                             QRegularExpression::MultilineOption);
        const auto m = line.match(QString::fromUtf8(conf.readAll()));
        if (m.hasMatch())
            out = m.captured(1);
    }
    // For example, "${HOME}/PDF" becomes the PDF folder inside the user's home directory.
    return out.replace(QStringLiteral("${HOME}"), QDir::homePath());
}

QString Fonts(const QString& pdfPath)
{
    return QString::fromUtf8(Run(QStringLiteral("pdffonts"), {pdfPath}));
}

int ImageCount(const QString& pdfPath)
{
    const QList<QByteArray> lines =
        Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath}).split('\n');
    // Two heading lines, then one line per image.
    int count = 0;
    // On empty output, split gives one element, so the loop never runs and the count is 0. Blank
    // lines, such as the one after the final newline, are not counted.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            ++count;
    }
    return count;
}

QByteArray RenderGray(const QString& pdfPath, int dpi, int* width, int* height)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -singlefile drops the page number from the output name, so the file is always prefix +
    // ".pgm". The exit code is ignored and success is judged by whether that file opens.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"),
                                     QString::number(dpi), QStringLiteral("-singlefile"),
                                     QStringLiteral("-f"), QStringLiteral("1"), pdfPath, prefix});
    QFile file(prefix + QStringLiteral(".pgm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "P5\n<w> <h>\n255\n" then one byte per pixel.
    const QByteArray bytes = file.readAll();
    static const QRegularExpression header(QStringLiteral("^P5\\s+(\\d+)\\s+(\\d+)\\s+255\\s"));
    // Only a binary (P5) header with maximum value 255 is accepted. width and height are left
    // untouched when it fails.
    const auto m = header.match(QString::fromLatin1(bytes.left(64)));
    if (!m.hasMatch())
        return {};
    *width = m.captured(1).toInt();
    *height = m.captured(2).toInt();
    // The match covers the header up to and including the single whitespace after 255, so what
    // remains is exactly the pixel bytes.
    return bytes.mid(m.capturedLength());
}

// Returns a null rectangle when the area has no pixel darker than 160.
QRect Ink(const QByteArray& grey, int width, const QRect& area)
{
    QRect ink;
    // A row is read only if all of it lies inside the buffer. Negative area coordinates are
    // clamped to 0, so areas that overhang the page edge still work.
    for (int y = qMax(0, area.top()); y <= area.bottom() && (y + 1) * width <= grey.size(); ++y) {
        for (int x = qMax(0, area.left()); x <= area.right() && x < width; ++x) {
            if (quint8(grey[y * width + x]) < 160)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace pdf_probe
