/*
 * Reads and edits the template catalog, an XML file in the data folder. Its root holds one
 * "Template" element per template, with name, group (Properties), import, paper size and offset
 * attributes. Every operation loads the whole file into a CXmlDocument and visits the Template
 * children through ForEachTemplate, which numbers them by position. That position is the index
 * ListAll reports and SetVisibility takes. Reading operations ignore a failed load and give empty
 * results. Edits return false when the file cannot be read; otherwise they change the matching
 * entries and save the whole document.
 */
#include "templates/TemplateCatalog.h"

#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QHash>
#include <array>
#include <functional>

using XmlFile::Q;
using XmlFile::U16;

namespace TemplateCatalog {

namespace {

constexpr char16_t kTemplate[] = u"Template";

// The six attributes that move with an entry when two entries exchange places.
constexpr std::array<const char16_t*, 6> kExchanged = {u"Name",       u"Import",  u"PaperSizex",
                                                       u"PaperSizey", u"Offsetx", u"Offsety"};

// Each size and offset is kept both as the attribute text and as the number XmlFile::LeadingInt
// reads from it. index is the entry's position among the Template children.
CatalogEntry ReadChild(const CXmlDocument& doc, int index)
{
    CatalogEntry e;
    e.name = Q(doc.GetChildAttribute(u"Name"));
    e.properties = Q(doc.GetChildAttribute(u"Properties"));
    e.import = Q(doc.GetChildAttribute(u"Import"));
    e.paperSizeXText = Q(doc.GetChildAttribute(u"PaperSizex"));
    e.paperSizeYText = Q(doc.GetChildAttribute(u"PaperSizey"));
    e.offsetXText = Q(doc.GetChildAttribute(u"Offsetx"));
    e.offsetYText = Q(doc.GetChildAttribute(u"Offsety"));
    e.paperSizeX = XmlFile::LeadingInt(e.paperSizeXText);
    e.paperSizeY = XmlFile::LeadingInt(e.paperSizeYText);
    e.offsetX = XmlFile::LeadingInt(e.offsetXText);
    e.offsetY = XmlFile::LeadingInt(e.offsetYText);
    e.index = index;
    return e;
}

// Walks the root's "Template" children in order, each selected as the child position; the
// visitor returns false to stop. Returns false when there is no root.
bool ForEachTemplate(CXmlDocument& doc, const std::function<bool(int index)>& visit)
{
    // Resetting first lets one document be walked more than once, as ExchangeByName does.
    doc.ResetPosition();
    if (!doc.FindElement())
        return false;
    // i counts only Template children, so other child elements do not shift the indexes.
    for (int i = 0; doc.FindChildElement(kTemplate); ++i) {
        if (!visit(i))
            break;
    }
    return true;
}

// Reading operations: the document as far as it could be read.
void LoadForReading(CXmlDocument& doc, const QString& programFolder)
{
    // The load result is ignored, so an unreadable file leaves no root and each reader returns
    // nothing.
    XmlFile::Load(doc, CatalogPath(programFolder));
}

std::optional<CatalogEntry> FindFirst(const QString& programFolder, const char16_t* key,
                                      const QString& value)
{
    CXmlDocument doc;
    LoadForReading(doc, programFolder);
    const std::u16string wanted = U16(value);
    std::optional<CatalogEntry> found;
    ForEachTemplate(doc, [&](int i) {
        if (doc.GetChildAttribute(key) != wanted)
            return true;
        // Only the first match is read; later entries with the same value are never seen.
        found = ReadChild(doc, i);
        return false;
    });
    return found;
}

// Loads for an edit, selects the first entry whose key matches as the child position and
// applies the edit. found tells whether an entry matched. False when the file cannot be read
// or parsed.
bool EditFirst(CXmlDocument& doc, const QString& programFolder, const char16_t* key,
               const QString& value, const std::function<void()>& edit, bool& found)
{
    found = false;
    // A failed load stops the edit, and each caller here then skips the save, so an unreadable
    // file is not overwritten.
    if (!XmlFile::Load(doc, CatalogPath(programFolder)))
        return false;
    const std::u16string wanted = U16(value);
    ForEachTemplate(doc, [&](int) {
        if (doc.GetChildAttribute(key) != wanted)
            return true;
        found = true;
        edit();
        return false;
    });
    return true;
}

bool SetPairByImport(const QString& programFolder, const QString& import, const char16_t* first,
                     int firstValue, const char16_t* second, int secondValue)
{
    CXmlDocument doc;
    bool found = false;
    const bool loaded = EditFirst(
        doc, programFolder, u"Import", import,
        [&] {
            doc.SetChildAttribute(first, firstValue);
            doc.SetChildAttribute(second, secondValue);
        },
        found);
    return loaded && XmlFile::Save(doc, CatalogPath(programFolder));
}

} // namespace

QString CatalogPath(const QString& programFolder)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("ExpressCompany.xml"));
}

QStringList ListGroup(const QString& programFolder, const QString& group)
{
    CXmlDocument doc;
    LoadForReading(doc, programFolder);
    const std::u16string wanted = U16(group);
    QStringList names;
    ForEachTemplate(doc, [&](int) {
        // An exact match, so a group with the "_Hide" suffix is a different group.
        if (doc.GetChildAttribute(u"Properties") == wanted)
            names.append(Q(doc.GetChildAttribute(u"Name")));
        return true;
    });
    return names;
}

QStringList ListVisible(const QString& programFolder)
{
    CXmlDocument doc;
    LoadForReading(doc, programFolder);
    QStringList names;
    ForEachTemplate(doc, [&](int) {
        const std::u16string properties = doc.GetChildAttribute(u"Properties");
        // Only exactly "Hot" or "Other" count as visible; a "_Hide" suffix or any other group is
        // left out.
        if (properties == u"Hot" || properties == u"Other")
            names.append(Q(doc.GetChildAttribute(u"Name")));
        return true;
    });
    return names;
}

QList<CatalogEntry> ListAll(const QString& programFolder)
{
    CXmlDocument doc;
    LoadForReading(doc, programFolder);
    QList<CatalogEntry> entries;
    ForEachTemplate(doc, [&](int i) {
        entries.append(ReadChild(doc, i));
        return true;
    });
    return entries;
}

std::optional<CatalogEntry> FindByName(const QString& programFolder, const QString& name)
{
    return FindFirst(programFolder, u"Name", name);
}

std::optional<CatalogEntry> FindByImport(const QString& programFolder, const QString& import)
{
    return FindFirst(programFolder, u"Import", import);
}

bool AppendEntry(const QString& programFolder, const CatalogEntry& entry)
{
    const QString path = CatalogPath(programFolder);
    CXmlDocument doc;
    // The new element goes after the root's last child. Sizes and offsets are written from the
    // numbers, not the texts.
    if (!XmlFile::Load(doc, path) || !doc.FindElement() || !XmlFile::AddLastChild(doc, kTemplate))
        return false;
    doc.SetAttribute(u"Name", U16(entry.name));
    doc.SetAttribute(u"Properties", U16(entry.properties));
    doc.SetAttribute(u"Import", U16(entry.import));
    doc.SetAttribute(u"PaperSizex", entry.paperSizeX);
    doc.SetAttribute(u"PaperSizey", entry.paperSizeY);
    doc.SetAttribute(u"Offsetx", entry.offsetX);
    doc.SetAttribute(u"Offsety", entry.offsetY);
    return XmlFile::Save(doc, path);
}

bool RemoveByName(const QString& programFolder, const QString& name)
{
    CXmlDocument doc;
    bool found = false;
    const bool loaded = EditFirst(
        doc, programFolder, u"Name", name, [&] { doc.RemoveChildElement(); }, found);
    // Fails without saving when no entry has the name.
    return loaded && found && XmlFile::Save(doc, CatalogPath(programFolder));
}

bool HideByName(const QString& programFolder, const QString& name)
{
    CXmlDocument doc;
    bool found = false;
    const bool loaded = EditFirst(
        doc, programFolder, u"Name", name,
        [&] {
            // Appends "_Hide" to the current group. For example, "Other" becomes "Other_Hide",
            // which ListVisible then skips.
            doc.SetChildAttribute(u"Properties", doc.GetChildAttribute(u"Properties") + u"_Hide");
        },
        found);
    return loaded && found && XmlFile::Save(doc, CatalogPath(programFolder));
}

bool ExchangeByName(const QString& programFolder, const QString& first, const QString& second)
{
    // The two entries are the first with each name; they exchange their values directly.
    // Finding them again by image name on every step, as an earlier design did, would also
    // catch other entries that share an image name and shift their values between attributes.
    const QString path = CatalogPath(programFolder);
    CXmlDocument doc;
    if (!XmlFile::Load(doc, path))
        return false;
    const std::u16string a = U16(first);
    const std::u16string b = U16(second);
    int indexA = -1;
    int indexB = -1;
    std::array<std::u16string, kExchanged.size()> valuesA;
    std::array<std::u16string, kExchanged.size()> valuesB;
    // The first pass records the position and six values of the first entry with each name, and
    // stops once both are found.
    ForEachTemplate(doc, [&](int i) {
        const std::u16string name = doc.GetChildAttribute(u"Name");
        auto take = [&](const std::u16string& wanted, int& index, auto& values) {
            if (index >= 0 || name != wanted)
                return;
            index = i;
            for (size_t k = 0; k < kExchanged.size(); ++k)
                values[k] = doc.GetChildAttribute(kExchanged[k]);
        };
        take(a, indexA, valuesA);
        take(b, indexB, valuesB);
        return indexA < 0 || indexB < 0;
    });
    // Fails without saving unless both names exist.
    if (indexA < 0 || indexB < 0)
        return false;
    ForEachTemplate(doc, [&](int i) {
        // The second pass writes each entry's values into the other. Properties is not among them,
        // so each position keeps its group. If both names are the same, both indexes point at one
        // entry, which gets its own values back.
        const auto* values = i == indexA ? &valuesB : i == indexB ? &valuesA : nullptr;
        if (values) {
            for (size_t k = 0; k < kExchanged.size(); ++k)
                doc.SetChildAttribute(kExchanged[k], (*values)[k]);
        }
        return true;
    });
    return XmlFile::Save(doc, path);
}

bool SetVisibility(const QString& programFolder, const QList<QPair<int, bool>>& rows)
{
    const QString path = CatalogPath(programFolder);
    CXmlDocument doc;
    if (!XmlFile::Load(doc, path))
        return false;
    // An index repeated in rows keeps its last value.
    QHash<int, bool> shown;
    for (const auto& row : rows)
        shown.insert(row.first, row.second);
    ForEachTemplate(doc, [&](int i) {
        const auto it = shown.constFind(i);
        if (it == shown.cend())
            return true;
        const std::u16string properties = doc.GetChildAttribute(u"Properties");
        std::u16string value = properties;
        // Showing keeps the group: any value containing "Hot" becomes "Hot" and any other becomes
        // "Other", so "Hot_Hide" becomes "Hot". Hiding maps only the four known values, and any
        // other group is left as it is.
        if (*it)
            value = properties.find(u"Hot") != std::u16string::npos ? u"Hot" : u"Other";
        else if (properties == u"Hot" || properties == u"Hot_Hide")
            value = u"Hot_Hide";
        else if (properties == u"Other" || properties == u"Other_Hide")
            value = u"Other_Hide";
        // Only changed values are written, though the file is saved either way.
        if (value != properties)
            doc.SetChildAttribute(u"Properties", value);
        return true;
    });
    return XmlFile::Save(doc, path);
}

bool SetPaperSize(const QString& programFolder, const QString& import, int width, int length)
{
    // width goes to PaperSizex and length to PaperSizey of the first entry with this import.
    return SetPairByImport(programFolder, import, u"PaperSizex", width, u"PaperSizey", length);
}

bool SetOffsets(const QString& programFolder, const QString& import, int x, int y)
{
    return SetPairByImport(programFolder, import, u"Offsetx", x, u"Offsety", y);
}

} // namespace TemplateCatalog
