#pragma once

// The geometry of a sample template's blank form, derived from the catalog entry and the
// layout files alone, so a form and its coordinate file agree by construction. formgen draws
// the boxes computed here; the tests of the sample templates check the printed text against
// the same boxes.
//
//  - a field's text starts kPad units right of its box's left edge and kCaption units below
//    its top edge (the caption sits above the text);
//  - the fields of one group make a panel, with a coloured strip of kStrip units on its left;
//  - fields with the same Y form a row; a box reaches to the next box of its row (or the
//    panel's right edge) and down to the next row (or the panel's bottom edge);
//  - a panel reaches right to the next panel beside it and down to the next panel below it,
//    or to the form's margin and footer.

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace formlayout {

constexpr int kPad = 6;
constexpr int kCaption = 18;
constexpr int kStrip = 24;
constexpr int kGap = 6;
constexpr int kMargin = 10;
constexpr int kFooter = 34;
constexpr int kTextHeight = 15;    // the program's default character height
constexpr int kUnitLabel = 22;     // the "年", "月", "日", "时" at the right of a date box
constexpr int kDefaultWidth = 869; // a form whose catalog entry has no usable paper size
constexpr int kDefaultHeight = 480;

enum Group { Recipient, Sender, Universal, GroupCount };

struct Field
{
    Group group = Recipient;
    QString label;
    bool yesNo = false;
    bool dateTime = false; // one of the last four universal fields
    int x = 0;
    int y = 0;
    // Both span x() to x() + width() and y() to y() + height(); empty when not placed.
    QRect box;      // the outline printed around the field
    QRect textArea; // the part of the box the field's text may cover: below the caption, left
                    // of a date box's unit
    bool placed() const { return x != 0 || y != 0; }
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
    QList<int> fields; // indexes into the field list, top to bottom and left to right
    int left = 0, top = 0, right = 0, bottom = 0;
    int textBottom = 0; // the lowest text line, for finding neighbours beside it
};

struct Form
{
    Entry entry;
    int width = 0; // units of 1/96 inch: one pixel of the image
    int height = 0;
    QList<Field> fields; // in field order
    QList<Panel> panels;
};

// The catalog's entries in order; nullopt when it cannot be read.
std::optional<QList<Entry>> ReadCatalog(const QString& path);

// The form of one entry from DATA_DIR/Element and DATA_DIR/Coordinate; nullopt when a layout
// file is missing or unreadable, or the coordinate file does not hold one "Move" per field.
std::optional<Form> ReadForm(const QString& dataDir, const Entry& entry);

// Paper size in tenths of a millimetre to image pixels at 96 dots per inch.
int PixelsOf(int tenthsOfMillimetre, int fallback);

} // namespace formlayout
