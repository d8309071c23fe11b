#include <gtest/gtest.h>

#include <string>

#include "shooting/ShootingLists.h"
#include "shooting/TypedValues.h"

namespace {

struct TypedCase {
    const char* typed;
    const char* item;  // nullptr: names no item
};

// What people type into a compensation field or after --ev: the item texts
// themselves, fractions, decimals rounded to a third, with or without a sign.
TEST(TypedValues, CompensationNamesItsItem) {
    const TypedCase cases[] = {
        {"0", "0"},           {"+0", "0"},          {"-0", "0"},         {"+1/3", "+1/3"},
        {"1/3", "+1/3"},      {"0.3", "+1/3"},      {"+0.33", "+1/3"},   {".3", "+1/3"},
        {"-2/3", "-2/3"},     {"-0.7", "-2/3"},     {"+1", "+1"},        {"1", "+1"},
        {"-1 2/3", "-1 2/3"}, {"-1.7", "-1 2/3"},   {"1 1/3", "+1 1/3"}, {"+2", "+2"},
        {"-2", "-2"},         {"+1.5", nullptr},    {"0.5", nullptr},    {"+2 1/3", nullptr},
        {"3", nullptr},       {"", nullptr},        {"+", nullptr},      {"abc", nullptr},
        {"1/0", nullptr},     {"1.3 1/3", nullptr}, {"+-1", nullptr},    {"1,3", nullptr},
        {" +1", nullptr},     {"1e0", nullptr},
    };
    for (const TypedCase& c : cases) {
        const int item = CompensationItemOfTyped(c.typed);
        if (!c.item) {
            EXPECT_EQ(item, -1) << '"' << c.typed << '"';
            continue;
        }
        ASSERT_GE(item, 0) << '"' << c.typed << '"';
        EXPECT_EQ(kCompensationItems[size_t(item)], c.item) << '"' << c.typed << '"';
    }
}

}  // namespace
