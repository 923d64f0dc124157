#pragma once

#include "analysis/DivisionTable.h"

#include <QString>
#include <QStringList>
#include <optional>

// The smart address mode: reads a recipient from order text in the forms today's shops copy
// (labelled lines such as "收货人：", "手机号码：", "所在地区：", "详细地址："; name, phone and
// address in any order, separated by commas, spaces or line breaks), finding each part by what
// it is rather than where it stands. The province, city and district come from the division
// table. The caller tidies the texts for print as in the other modes.

// The recipient texts before tidying.
struct RecipientTexts
{
    QString name;
    QString phone; // the numbers found, in text order, separated by one space
    QString address;
    QString postcode;
    QString province;
    QString city;
    QString district;
    QString prefix;     // the division names at the front of the address, without spaces
    QStringList unsure; // "省份", "城市", "区县": levels the text leaves open
};

// Reads one order text; std::nullopt when it holds neither a phone number nor a place. Any
// text is safe, and the time grows about linearly with its length.
std::optional<RecipientTexts> RecogniseRecipient(const QString& text, const DivisionTable& table);

// The place named at the front of an address (or, failing that, the first place named with
// confidence anywhere in it).
DivisionTable::Place FindPlace(const DivisionTable& table, QStringView address);

// The field names of the message window ("姓名", "电话", ...), in form order.
QString UnsureMessage(const QStringList& unsure);
