#include "analysis/DivisionTable.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <map>

struct DivisionTable::Chain
{
    int at[4] = {-1, -1, -1, -1}; // division per level 1..3
    int names = 0;
    int shortNames = 0;
    qsizetype length = 0; // characters matched by names
    qsizetype start = 0;
    qsizetype end = 0;
    int lastLevel = 0;
};

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

// A short name followed by one of these is part of a street or place name: 西湖路, 天河大道.
bool startsStreet(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return false;
    static const QString singles = QStringLiteral("路街道巷弄里桥号楼村");
    if (singles.contains(text.at(pos)))
        return true;
    const QStringView rest = text.mid(pos);
    return rest.startsWith(u"大道") || rest.startsWith(u"大街") || rest.startsWith(u"大桥");
}

} // namespace

QString DivisionTable::TablePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Division/Divisions.txt");
}

std::unique_ptr<DivisionTable> DivisionTable::Load(const QString& path)
{
    QFile file(path);
    // The shipped table is about 100 KB; anything far larger is no table of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 8 * 1024 * 1024)
        return nullptr;
    return Parse(file.readAll());
}

std::unique_ptr<DivisionTable> DivisionTable::Parse(const QByteArray& utf8)
{
    auto table = std::make_unique<DivisionTable>();
    std::map<QString, int> byCode;
    for (const QByteArray& rawLine : utf8.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t', Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        const QString code = fields.at(0);
        bool numeric = false;
        code.toInt(&numeric);
        if (!numeric || (code.size() != 2 && code.size() != 4 && code.size() != 6))
            continue;

        Division d;
        d.name = fields.at(1);
        d.level = int(code.size() / 2);
        const int index = int(table->m_divisions.size());
        if (d.level == Province) {
            d.province = index;
        } else {
            const auto province = byCode.find(code.left(2));
            if (province == byCode.end())
                continue; // a child before its province: not our file's order
            d.province = province->second;
            if (d.level == City) {
                d.city = index;
            } else {
                const auto city = byCode.find(code.left(4));
                if (city != byCode.end()) {
                    d.city = city->second;
                    table->m_citiesWithCounties.insert(d.city);
                }
            }
        }
        byCode.emplace(code, index);
        table->m_divisions << d;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const int key = int(table->m_keys.size());
            table->m_keys << Key{fields.at(i), index, i > 1};
            table->m_keysByFirst[fields.at(i).at(0).unicode()] << key;
        }
    }
    if (table->m_divisions.isEmpty())
        return nullptr;
    return table;
}

const DivisionTable* DivisionTable::ForProgramFolder(const QString& programFolder)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<DivisionTable>> tables;
    QMutexLocker lock(&mutex);
    auto& slot = tables[programFolder];
    if (!slot)
        slot = Load(TablePath(programFolder));
    return slot.get();
}

bool DivisionTable::IsName(QStringView text) const
{
    if (text.isEmpty())
        return false;
    const auto bucket = m_keysByFirst.constFind(text.at(0).unicode());
    if (bucket == m_keysByFirst.cend())
        return false;
    for (int k : *bucket)
        if (m_keys.at(k).text == text)
            return true;
    return false;
}

// Follows every way the names at pos can go on to a deeper level of the same place, and
// collects the chains that cannot be taken further.
void DivisionTable::Extend(QStringView text, qsizetype pos, Chain& chain, QList<Chain>& out) const
{
    qsizetype p = pos;
    if (chain.names > 0)
        while (p < text.size() && isBlank(text.at(p)))
            ++p;
    bool extended = false;
    const auto bucket =
        p < text.size() ? m_keysByFirst.constFind(text.at(p).unicode()) : m_keysByFirst.cend();
    if (bucket != m_keysByFirst.cend()) {
        for (int k : *bucket) {
            const Key& key = m_keys.at(k);
            if (!text.mid(p).startsWith(key.text))
                continue;
            const Division& d = m_divisions.at(key.division);
            if (d.level <= chain.lastLevel)
                continue;
            const int province = chain.at[Province];
            const int city = chain.at[City];
            if (province >= 0 && d.province != province)
                continue;
            if (d.level == County && city >= 0 && d.city != city)
                continue;
            const qsizetype end = p + key.text.size();
            const Chain saved = chain;
            chain.at[d.level] = key.division;
            chain.names += 1;
            chain.shortNames += key.shortName ? 1 : 0;
            chain.length += key.text.size();
            chain.lastLevel = d.level;
            chain.end = end;
            if (key.shortName && startsStreet(text, end)) {
                // Only as the front of a deeper name: 哈尔滨道里区, not 西湖路.
                QList<Chain> deeper;
                Extend(text, end, chain, deeper);
                for (const Chain& c : std::as_const(deeper)) {
                    if (c.names > chain.names) {
                        out << c;
                        extended = true;
                    }
                }
            } else {
                Extend(text, end, chain, out);
                extended = true;
            }
            chain = saved;
        }
    }
    if (!extended && chain.names > 0)
        out << chain;
}

DivisionTable::Place DivisionTable::PlaceAt(QStringView text, qsizetype pos) const
{
    Place place;
    place.start = place.end = pos;
    Chain start;
    start.start = pos;
    QList<Chain> chains;
    Extend(text, pos, start, chains);
    if (chains.isEmpty())
        return place;

    // The readings that cover the most text, and of those the ones with the most levels:
    // 河北区 before 河北, 怀化市洪江管理区 before 怀化市 and the short 洪江.
    int most = 0;
    qsizetype longest = 0;
    for (const Chain& c : chains) {
        if (c.length > longest || (c.length == longest && c.names > most)) {
            most = c.names;
            longest = c.length;
        }
    }

    struct Reading
    {
        int province = -1;
        int city = -1;
        int county = -1;
    };
    QList<Reading> readings;
    for (const Chain& c : chains) {
        if (c.names != most || c.length != longest)
            continue;
        Reading r;
        r.county = c.at[County];
        r.city = c.at[City] >= 0 ? c.at[City] : (r.county >= 0 ? at(r.county).city : -1);
        const int lowest = r.county >= 0 ? r.county : (r.city >= 0 ? r.city : c.at[Province]);
        r.province = at(lowest).province;
        readings << r;
        place.end = std::max(place.end, c.end);
        place.shortOnly = c.shortNames == c.names;
    }
    place.names = most;

    // A level is known when every reading agrees on its name; 朝阳区 alone is a district of
    // both 北京市 and 长春市, so city and province stay open.
    const auto agreed = [&](int Reading::*level, QString* name) {
        const int first = readings.first().*level;
        for (const Reading& r : std::as_const(readings)) {
            const int other = r.*level;
            if ((first < 0) != (other < 0) || (first >= 0 && at(first).name != at(other).name))
                return false;
        }
        if (first >= 0)
            *name = at(first).name;
        return true;
    };
    const bool provinceKnown = agreed(&Reading::province, &place.province);
    const bool cityKnown = agreed(&Reading::city, &place.city);
    const bool countyKnown = agreed(&Reading::county, &place.district);
    if (!provinceKnown)
        place.unsure << QStringLiteral("省份");
    // No city is no gap when the county lies directly under its province (仙桃市).
    if (!cityKnown || (place.city.isEmpty() && place.district.isEmpty()))
        place.unsure << QStringLiteral("城市");
    // No county is no gap in a city without counties (东莞市).
    const Reading& r = readings.first();
    const bool countyLevel = r.city < 0 || HasCounties(r.city);
    if (!countyKnown || (place.district.isEmpty() && countyLevel))
        place.unsure << QStringLiteral("区县");
    return place;
}
