/*
 * Maps a template's image name to its three data files and reads or rewrites the element and
 * coordinate files through CXmlDocument. Field order comes from kGroups: every recipient group
 * element, then sender, then universal, each walked by ForEachField with the root as current
 * element. ReadPositions and WritePositions both work from the list's end, so the first Move pairs
 * with the last two slots. Writers edit attribute values in place and return XmlFile::Save's
 * result.
 */
#include "templates/TemplateLayout.h"

#include "templates/TemplateCatalog.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <climits>

using XmlFile::Q;
using XmlFile::U16;

namespace TemplateLayout {

namespace {

constexpr char16_t kMove[] = u"Move";

// Pairs each field group with its element name; the array's order fixes the field index order
// ReadFieldList produces.
struct GroupName
{
    FieldGroup group;
    const char16_t* element;
};
constexpr GroupName kGroups[] = {{FieldGroup::Recipient, u"Addressee"},
                                 {FieldGroup::Sender, u"Consignor"},
                                 {FieldGroup::Universal, u"Universal"}};

// Calls visit for every field element of every group element with that name, in order, the
// field selected as the child position. The document's root must be the current element.
template <typename Visit>
void ForEachField(CXmlDocument& doc, const char16_t* groupElement, Visit visit)
{
    doc.ResetChildPosition();
    while (doc.FindChildElement(groupElement)) {
        if (!doc.EnterElement())
            break;
        while (doc.FindChildElement())
            visit();
        doc.LeaveElement();
    }
}

int ClampedSum(int value, int shift)
{
    // Summed in 64 bits so the addition cannot overflow, e.g. 2147483600 + 100 = 2147483700,
    // clamped to INT_MAX, 2147483647.
    const long long sum = static_cast<long long>(value) + shift;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

} // namespace

QString LayoutFileName(const QString& import)
{
    return QString(import).replace(QStringLiteral(".png"), QStringLiteral(".xml"));
}

QString BaseName(const QString& import)
{
    return QString(import).remove(QStringLiteral(".png"));
}

QString ImagePath(const QString& programFolder, const QString& import)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("ViewData/") + import);
}

QString ElementPath(const QString& programFolder, const QString& layoutFileName)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("Element/") + layoutFileName);
}

QString CoordinatePath(const QString& programFolder, const QString& layoutFileName)
{
    return XmlFile::DataPath(programFolder, QStringLiteral("Coordinate/") + layoutFileName);
}

QList<TemplateField> ReadFieldList(const QString& elementPath)
{
    CXmlDocument doc;
    // The load result is ignored; the empty list for a missing or unreadable file comes from
    // FindElement finding no root below.
    XmlFile::Load(doc, elementPath);
    QList<TemplateField> fields;
    if (!doc.FindElement())
        return fields;
    for (const GroupName& g : kGroups) {
        ForEachField(doc, g.element, [&] {
            TemplateField f;
            f.group = g.group;
            f.label = Q(doc.GetChildText());
            f.notes = Q(doc.GetChildAttribute(u"Notes"));
            if (g.group == FieldGroup::Recipient) {
                f.role = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"Id")));
            } else {
                f.defaultText = Q(doc.GetChildAttribute(u"Default"));
                // Only universal fields can become YesNo; a sender field with Default "0" stays
                // Text.
                if (g.group == FieldGroup::Universal &&
                    (f.defaultText == u"-1" || f.defaultText == u"0"))
                    f.kind = FieldKind::YesNo;
            }
            fields.append(f);
        });
    }
    return fields;
}

bool ReadPositions(const QString& coordinatePath, QVector<qint32>& offsets)
{
    CXmlDocument doc;
    XmlFile::Load(doc, coordinatePath);
    if (!doc.FindElement())
        return true;
    // Filling runs from the end: with 6 entries the first Move sets X at 5 and Y at 4, the second
    // 3 and 2, the third 1 and 0, and a fourth returns false.
    qsizetype i = offsets.size();
    while (doc.FindChildElement(kMove)) {
        if (i < 2)
            return false;
        offsets[i - 1] = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"X")));
        offsets[i - 2] = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"Y")));
        i -= 2;
    }
    return true;
}

bool WritePositions(const QString& coordinatePath, const QVector<qint32>& offsets)
{
    CXmlDocument doc;
    // Unlike ReadPositions, a missing or unreadable file is a failure here, so nothing is saved
    // over it.
    if (!XmlFile::Load(doc, coordinatePath) || !doc.FindElement())
        return false;
    // i >= 2 is tested before FindChildElement, so once the list runs out no further Move is
    // visited.
    for (qsizetype i = offsets.size(); i >= 2 && doc.FindChildElement(kMove); i -= 2) {
        doc.SetChildAttribute(u"X", offsets[i - 1]);
        doc.SetChildAttribute(u"Y", offsets[i - 2]);
    }
    return XmlFile::Save(doc, coordinatePath);
}

bool WriteDefaults(const QString& elementPath, const QStringList& senderValues,
                   const QStringList& universalValues)
{
    CXmlDocument doc;
    if (!XmlFile::Load(doc, elementPath) || !doc.FindElement())
        return false;
    // The count runs on across group elements of one name, as the field list does.
    auto writeGroup = [&](const char16_t* group, const QStringList& values, qsizetype limit) {
        // k is set once per group name, so with two Consignor elements of 3 and 2 fields the
        // second element's fields take values 3 and 4.
        qsizetype k = 0;
        ForEachField(doc, group, [&] {
            if (k < limit)
                doc.SetChildAttribute(u"Default", U16(values[k]));
            ++k;
        });
    };
    writeGroup(u"Consignor", senderValues, senderValues.size());
    // The last four universal values are never written: with 10 values only fields 0 to 5 get a
    // Default; with fewer than four the limit is negative and none does.
    writeGroup(u"Universal", universalValues, universalValues.size() - 4);
    return XmlFile::Save(doc, elementPath);
}

bool ShiftPositions(const QString& programFolder, const QString& templateName, int shiftX,
                    int shiftY)
{
    const auto entry = TemplateCatalog::FindByName(programFolder, templateName);
    if (!entry)
        return false;
    const QString path = CoordinatePath(programFolder, LayoutFileName(entry->import));
    CXmlDocument doc;
    if (!XmlFile::Load(doc, path) || !doc.FindElement())
        return false;
    bool any = false;
    // any records that a Move exists; a file without one is not saved and the call returns false.
    while (doc.FindChildElement(kMove)) {
        any = true;
        const int x = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"X")));
        const int y = XmlFile::LeadingInt(Q(doc.GetChildAttribute(u"Y")));
        // X and Y are tested separately, so (0, 40) shifted by (5, 5) becomes (0, 45).
        doc.SetChildAttribute(u"X", x == 0 ? 0 : ClampedSum(x, shiftX));
        doc.SetChildAttribute(u"Y", y == 0 ? 0 : ClampedSum(y, shiftY));
    }
    return any && XmlFile::Save(doc, path);
}

} // namespace TemplateLayout
