#pragma once

#include "analysis/OrderAnalysis.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Failures show the texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The seven texts an analysis writes into the form, as UTF-8 literals.
struct Expected
{
    const char* name;
    const char* phone;
    const char* address;
    const char* postcode;
    const char* province;
    const char* city;
    const char* district;
};

inline void ExpectTexts(const OrderAnalysis& r, const Expected& e)
{
    ASSERT_EQ(r.outcome, OrderAnalysis::Outcome::Fill) << r.message.toStdString();
    EXPECT_EQ(r.name, QString::fromUtf8(e.name));
    EXPECT_EQ(r.phone, QString::fromUtf8(e.phone));
    EXPECT_EQ(r.address, QString::fromUtf8(e.address));
    EXPECT_EQ(r.postcode, QString::fromUtf8(e.postcode));
    EXPECT_EQ(r.province, QString::fromUtf8(e.province));
    EXPECT_EQ(r.city, QString::fromUtf8(e.city));
    EXPECT_EQ(r.district, QString::fromUtf8(e.district));
}
