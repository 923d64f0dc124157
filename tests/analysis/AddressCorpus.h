#pragma once

#include "analysis/DivisionTable.h"

#include <QList>
#include <QString>

// Order texts generated from the division table, with the fields a person reads from them.
// Shared by the smart mode's tests and its benchmark.
namespace address_corpus {

enum Form {
    Labelled,    // 收货人：… 手机号码：… 所在地区：… 详细地址：…
    Commas,      // name，phone，address in any order
    AsciiCommas, // the same with ","
    Spaces,      // the same with spaces
    Lines,       // one part a line
    LayoutA,     // address， postcode， name， phone (the shop layout of old), full names
    FormCount
};
const char* FormName(int form);

struct Line
{
    int form = 0;
    QString text;
    // What the form should receive, untidied: phones separated by one space; the address
    // without spaces; street is the address after its division names.
    QString name, phone, address, street, postcode, province, city, district;
    bool underProvince = false; // the county lies directly under its province
};

// Every county of the table once, written out in full in the old layout.
QList<Line> EveryCounty(const DivisionTable& table);

// Lines mixing the forms, full and short names, a level left out where the rest still tells
// it, orders, spacing, masked phones, extensions and landlines. The same seed gives the same
// lines.
QList<Line> Mixed(const DivisionTable& table, int count, unsigned seed);

} // namespace address_corpus
