#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// A template's layout files, named from its image file name (the catalog's "Import"):
// the element file "Element/<layout name>" lists the fields, the coordinate file
// "Coordinate/<layout name>" holds one "Move" (X, Y) per field. The field index (recipient
// fields, then sender fields, then universal fields, each in file order) is the key shared by
// the waybill's values, the positions and the form.
//
// Positions in memory are the document's coordinate list: 2 × field count integers stored
// back to front, Y before X: with n entries, field k's X is at n−1−2k and its Y at n−2−2k.
// (0, 0) means not placed.
//
// Writers change attribute values of existing elements only and save the whole file
// atomically; a file that cannot be read or parsed is never written over.

enum class FieldGroup { Recipient, Sender, Universal };
enum class FieldKind { Text, YesNo };

struct TemplateField
{
    FieldGroup group = FieldGroup::Recipient;
    QString label;       // text content of the field element
    QString notes;       // "Notes"
    int role = 0;        // "Id" of recipient fields: 1 name, 2 phone, 3 address, 4 postcode,
                         // 5 province, 6 city, 7 district; 0 for others
    QString defaultText; // "Default" of sender and universal fields ("-1"/"0" for yes/no)
    FieldKind kind = FieldKind::Text; // yes/no only for universal "Default" exactly "-1" or "0"
};

namespace TemplateLayout {

// "abc.png" → "abc.xml": every ".png" (exact case) replaced.
QString LayoutFileName(const QString& import);
// "abc.png" → "abc": every ".png" removed; keys the font settings.
QString BaseName(const QString& import);

QString ImagePath(const QString& programFolder, const QString& import);
QString ElementPath(const QString& programFolder, const QString& layoutFileName);
QString CoordinatePath(const QString& programFolder, const QString& layoutFileName);

// The field list of an element file; empty when the file is missing or unreadable.
QList<TemplateField> ReadFieldList(const QString& elementPath);

// Fills the coordinate list in place from the "Move" elements; its length never changes and
// entries without a "Move" keep their values. A missing file reads nothing. Returns false at
// the first "Move" beyond the list's room (entries before it are already filled).
bool ReadPositions(const QString& coordinatePath, QVector<qint32>& offsets);

// "X" and "Y" of each "Move" in order from the coordinate list, while pairs remain; surplus
// "Move" elements are left alone. False when the file cannot be read, parsed or written.
bool WritePositions(const QString& coordinatePath, const QVector<qint32>& offsets);

// "Default" of every sender field from senderValues and of every universal field but the last
// four (date and time) from universalValues, in field order, while values remain.
bool WriteDefaults(const QString& elementPath, const QStringList& senderValues,
                   const QStringList& universalValues);

// Shifts every placed coordinate of the named template's coordinate file: shiftX is added to
// each "X" and shiftY to each "Y" that is not 0 (each separately; 0 stays 0). Writes nothing
// and returns false when the template is not in the catalog or the file is missing, unreadable
// or has no "Move" element.
bool ShiftPositions(const QString& programFolder, const QString& templateName, int shiftX,
                    int shiftY);

} // namespace TemplateLayout
