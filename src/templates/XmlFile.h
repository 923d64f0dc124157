#pragma once

#include "xml/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <string>

class CXmlDocument;

// Small helpers shared by the core modules that keep their data in XML files: paths under the
// program folder, the text conversion to and from the XML class, and the number rules of
// every data file (written as plain decimal, read as the leading decimal integer).
namespace XmlFile {

// folder + "/" + relative, relative written with "/" separators.
QString DataPath(const QString& programFolder, const QString& relative);

inline std::u16string U16(const QString& text)
{
    return text.toStdU16String();
}
inline QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Loads the file. True only when it could be read and parsed as well-formed XML: the one
// condition under which a writer may save the document back over it. A document that failed
// to load is still navigable (empty when the file could not be read), so readers may ignore
// the result.
bool Load(CXmlDocument& doc, const QString& path);
// Atomic, durable write of the whole document.
bool Save(CXmlDocument& doc, const QString& path);
// Atomic, durable write of a data file that is not XML (AtomicFile): 0 or the error number.
int WriteBytes(const QString& path, const QByteArray& bytes,
               AtomicFile::Mode mode = AtomicFile::Mode::Replace);

// With the root selected as the current element (FindElement): adds an empty element named
// name after the root's last child and selects it as the current element, so SetAttribute
// gives it its attributes in order.
bool AddLastChild(CXmlDocument& doc, const char16_t* name);

// The leading decimal integer: leading white space, an optional sign, digits; anything after
// them is ignored; 0 when there are no digits. Values beyond 32 bits are clamped.
int LeadingInt(const QString& text);

} // namespace XmlFile
