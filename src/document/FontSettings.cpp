#include "document/FontSettings.h"

#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using XmlFile::Q;
using XmlFile::U16;

namespace FontSettings {

namespace {

// value × numerator / denominator rounded half away from zero, in 64 bits.
int MulDivRounded(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long magnitude = (std::llabs(product) + denominator / 2) / denominator;
    return static_cast<int>(
        std::clamp<long long>(product < 0 ? -magnitude : magnitude, -INT_MAX, INT_MAX));
}

// Selects the template's element of a loaded document as the current element, so its
// children are the child elements. An empty name would match any element: it has no entry.
bool EnterTemplate(CXmlDocument& doc, const QString& baseName)
{
    if (baseName.isEmpty() || !doc.FindElement())
        return false;
    return doc.FindChildElement(U16(baseName)) && doc.EnterElement();
}

} // namespace

QString ConfigPath(const QString& programFolder)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("FontConfig.xml"));
}

int HeightFromSize(int points)
{
    return -MulDivRounded(points, 96, 72);
}

int SizeFromHeight(int height)
{
    return -MulDivRounded(height, 72, 96);
}

bool Load(const QString& programFolder, const QString& baseName, WaybillFont& font)
{
    CXmlDocument doc;
    XmlFile::Load(doc, ConfigPath(programFolder));
    if (!EnterTemplate(doc, baseName))
        return false;
    bool found = false;
    while (doc.FindChildElement()) {
        auto number = [&doc](const char16_t* name) {
            return XmlFile::LeadingInt(Q(doc.GetChildAttribute(name)));
        };
        font.strFaceName = Q(doc.GetChildAttribute(u"FaceName"));
        font.nHeight = HeightFromSize(number(u"Size"));
        font.nWeight = number(u"Weight");
        font.nItalic = number(u"Italic");
        font.nUnderline = number(u"Underline");
        font.nStrikeOut = number(u"StrikeOut");
        // Stored with "%d": colours with the top bit set come back through the int.
        font.nColor = static_cast<quint32>(number(u"Color"));
        found = true;
    }
    return found;
}

bool Save(const QString& programFolder, const QString& baseName, const WaybillFont& font)
{
    const QString path = ConfigPath(programFolder);
    CXmlDocument doc;
    if (!XmlFile::Load(doc, path) || !EnterTemplate(doc, baseName))
        return false;
    bool found = false;
    while (doc.FindChildElement()) {
        doc.SetChildAttribute(u"FaceName", U16(font.strFaceName));
        doc.SetChildAttribute(u"Size", SizeFromHeight(font.nHeight));
        doc.SetChildAttribute(u"Weight", font.nWeight);
        doc.SetChildAttribute(u"Italic", font.nItalic);
        doc.SetChildAttribute(u"Underline", font.nUnderline);
        doc.SetChildAttribute(u"StrikeOut", font.nStrikeOut);
        doc.SetChildAttribute(u"Color", static_cast<int>(font.nColor));
        found = true;
    }
    return found && XmlFile::Save(doc, path);
}

} // namespace FontSettings
