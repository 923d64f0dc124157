#pragma once

#include "xml/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A saved waybill (".wbx"): little-endian archive of the template's image name, its display
// name, paper height and width (tenths of a millimetre, height first) and one value per field.
//
// Strings are written as UTF-16: bytes FF FE FF, the length in code units (one byte below 255;
// FF and 16 bits below 65534; FF FF FF and 32 bits otherwise), then the code units. Strings
// without the FF FE FF mark are read as 8-bit text in code page 936 (GBK). The value count is
// 16 bits below 65535, else FF FF and 32 bits.
//
// Reading checks every length and count against the bytes that remain, so a damaged,
// truncated or hostile file is reported as damaged at once, never with a large allocation.
// Files over 64 MB and counts over 65,535 values (far beyond any template) are damaged too,
// which bounds a read's memory to about three times the file's size plus a few megabytes.
struct WaybillData
{
    QString strImport;       // template image file name ("Import" in the catalog)
    QString strTemplateName; // template display name
    qint32 nPaperHeight = 0;
    qint32 nPaperWidth = 0;
    QStringList arrValues; // one value per field, in field order
};

namespace WaybillFile {

QByteArray ToBytes(const WaybillData& data);

// The header alone (names and paper size) is what a load reads before it knows the
// template's image exists; the values follow only when it does.
enum class Extent { Header, Whole };

// False when the bytes are damaged or too short for the extent asked for; data is then left
// partly filled and must not be used.
bool FromBytes(const QByteArray& bytes, WaybillData& data, Extent extent = Extent::Whole);

enum class ReadResult { Ok, CannotOpen, Damaged };
ReadResult ReadFile(const QString& path, WaybillData& data, Extent extent = Extent::Whole);
// Atomic, durable write (AtomicFile). With CreateNew the path must not exist yet (EEXIST
// when another writer took it). Data beyond the reader's bounds is refused (EFBIG). error,
// when given, receives 0 or the error number.
bool WriteFile(const QString& path, const WaybillData& data,
               AtomicFile::Mode mode = AtomicFile::Mode::Replace, int* error = nullptr);

} // namespace WaybillFile
