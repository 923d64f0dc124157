#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

// The provinces, cities and counties of China with the short names people write for them
// (浙江 for 浙江省, 恩施州 for 恩施土家族苗族自治州), read from Division/Divisions.txt in the
// program folder. The smart address mode reads an address's province, city and district from it.
//
// File: UTF-8, one division a line, "code<TAB>full name[<TAB>short name...]"; the code's length
// gives the level (2 province, 4 city, 6 county), a county's city is the city whose code is its
// first four digits (none: the county lies directly under its province); "#" starts a comment.
class DivisionTable
{
public:
    enum Level { Province = 1, City = 2, County = 3 };

    struct Division
    {
        QString name;      // full name
        int level = 0;     // Level
        int province = -1; // index of the province (itself for a province)
        int city = -1;     // index of the city (itself for a city); -1 directly under a province
    };

    // Province, city and district read from the start of an address.
    struct Place
    {
        qsizetype start = 0; // the names' span in the text, spaces between them included
        qsizetype end = 0;
        int names = 0;          // how many names the text gave (a county alone is one)
        bool shortOnly = false; // every name given was a short name
        QString province;       // full names; empty when not known
        QString city;
        QString district;
        QStringList unsure; // "省份", "城市", "区县": levels the text leaves open or ambiguous
    };

    // Reads a table file; nullptr when it cannot be read or holds no division. Lines that do
    // not parse are skipped.
    static std::unique_ptr<DivisionTable> Load(const QString& path);
    static std::unique_ptr<DivisionTable> Parse(const QByteArray& utf8);
    // The table file of a program folder.
    static QString TablePath(const QString& programFolder);
    // The table of a program folder, read on its first use and kept for the process; nullptr
    // when the file is missing or unreadable (tried again on the next call).
    static const DivisionTable* ForProgramFolder(const QString& programFolder);

    qsizetype size() const { return m_divisions.size(); }
    const Division& at(qsizetype i) const { return m_divisions.at(i); }

    // The province, city and district named at pos of text, in that order; any level may be
    // missing and the others still fill it in when the table allows only one reading. Names may
    // be separated by spaces. Returns a Place with names == 0 when no division starts at pos.
    Place PlaceAt(QStringView text, qsizetype pos) const;

    // True when text is the full or a short name of some division.
    bool IsName(QStringView text) const;

private:
    struct Key
    {
        QString text;
        int division = 0;
        bool shortName = false;
    };
    struct Chain;

    void Extend(QStringView text, qsizetype pos, Chain& chain, QList<Chain>& out) const;
    bool HasCounties(int city) const { return m_citiesWithCounties.contains(city); }

    QList<Division> m_divisions;
    QList<Key> m_keys;
    QHash<char16_t, QList<int>> m_keysByFirst; // first character -> indices into m_keys
    QSet<int> m_citiesWithCounties;
};
