/*
 * Reads and writes the program's WbxConfig.xml file. Every function loads the file afresh into a
 * CXmlDocument, enters the root with FindElement and then steps through its children by name with
 * FindChildElement. The readers fall back to nullopt, zero or kDefaultServer when the file or an
 * element is missing. WriteSetupAttribute edits every Setup child and saves the file.
 * LeadingDouble parses the number held in the version attribute.
 */
#include "shell/WbxConfig.h"

#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

using XmlFile::Q;
using XmlFile::U16;

namespace WbxConfig {

// White space, sign, digits, point, digits, exponent.
double LeadingDouble(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    // Skips spaces and the control characters tab through carriage return (9 to 13).
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    const qsizetype start = i;
    // The sign stays inside the span that begins at start. A lone sign or point sets no digit and
    // gives 0 below.
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    while (isDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // The exponent counts only when digits follow it: "2.5e3x" gives 2500, while "2.5ex" stops
    // before the e and gives 2.5.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            i = k;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

QString ConfigPath(const QString& programFolder)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("WbxConfig.xml"));
}

std::optional<WbxSetup> ReadSetup(const QString& programFolder)
{
    CXmlDocument doc;
    XmlFile::Load(doc, ConfigPath(programFolder));
    std::optional<WbxSetup> setup;
    if (!doc.FindElement())
        return setup;
    // Each matching child overwrites setup, so the last Setup child wins.
    while (doc.FindChildElement(u"Setup")) {
        WbxSetup values;
        values.nPatternMenu = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"PatternMenu")));
        values.nSuffix = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"Suffix")));
        values.strPrinters = Q(doc.GetChildAttribute(u"Printers"));
        setup = values;
    }
    return setup;
}

bool WriteSetupAttribute(const QString& programFolder, const QString& name, const QString& value)
{
    const QString path = ConfigPath(programFolder);
    CXmlDocument doc;
    // Unlike the readers, a failed load returns false here before anything is saved.
    if (!XmlFile::Load(doc, path) || !doc.FindElement())
        return false;
    const std::u16string attribute = U16(name);
    const std::u16string text = U16(value);
    // With no Setup child, the document is still saved, without changes.
    while (doc.FindChildElement(u"Setup"))
        doc.SetChildAttribute(attribute, text);
    return XmlFile::Save(doc, path);
}

bool WriteSetupAttribute(const QString& programFolder, const QString& name, int value)
{
    return WriteSetupAttribute(programFolder, name, QString::number(value));
}

double ReadVersion(const QString& programFolder)
{
    CXmlDocument doc;
    XmlFile::Load(doc, ConfigPath(programFolder));
    if (!doc.FindElement() || !doc.FindChildElement(u"Version"))
        return 0.0;
    return LeadingDouble(Q(doc.GetChildAttribute(u"Ver")));
}

QString ReadServer(const QString& programFolder)
{
    CXmlDocument doc;
    XmlFile::Load(doc, ConfigPath(programFolder));
    QString url;
    if (doc.FindElement() && doc.FindChildElement(u"Server"))
        url = Q(doc.GetChildAttribute(u"Url")).trimmed();
    // Every trailing slash goes, so "host//" becomes "host". A value made only of slashes ends
    // empty and gets the default.
    while (url.endsWith(u'/'))
        url.chop(1);
    return url.isEmpty() ? QString::fromUtf16(kDefaultServer) : url;
}

} // namespace WbxConfig
