/*
 * Checks the text made from a size in kilobytes, using one table for both the 32-bit and the
 * 64-bit formatter. Further tests go past the 32-bit range and repeat the table under a locale
 * with a decimal comma, so a row changed there changes what is expected in both places.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "storage/FormatSize.h"
#include "support/CCommaDecimalLocale.h"

namespace {

struct SizeCase {
    int64_t kb;
    const char* want;
};

// A figure from 10 up to 100 gets one rounded decimal, so 102399 / 1024 = 99.999 reads 100.0MB.
// Larger figures drop the fraction instead: 1023999 / 1024 = 999.999 reads 999MB.
const SizeCase kSizeCases[] = {
    {0, "0KB"},           {512, "512KB"},         {999, "999KB"},         {1000, "1000KB"},
    {1023, "1023KB"},     {1024, "1,024KB"},      {1500, "1,500KB"},      {2005, "2,005KB"},
    {10239, "10,239KB"},  {10240, "10.0MB"},      {20480, "20.0MB"},      {102399, "100.0MB"},
    {102400, "100MB"},    {204800, "200MB"},      {1023999, "999MB"},     {1024000, "1,000MB"},
    {1048576, "1,024MB"}, {2048000, "2,000MB"},   {10485759, "10,239MB"}, {10485760, "10.0GB"},
    {20971520, "20.0GB"}, {104857599, "100.0GB"}, {104857600, "100GB"},   {2147483647, "2047GB"},
    {-5, "-5KB"},
};

TEST(FormatSize, Table) {
    for (const SizeCase& c : kSizeCases) {
        EXPECT_EQ(FormatSize(static_cast<int32_t>(c.kb)), c.want) << c.kb;
        EXPECT_EQ(FormatSize64(c.kb), c.want) << c.kb;
    }
}

TEST(FormatSize, PastTheThirtyTwoBitRange) {
    EXPECT_EQ(FormatSize64(int64_t{5} << 30), "5120GB");  // 5 TB
    EXPECT_EQ(FormatSize64(int64_t{1} << 31), "2048GB");
}

// The window's toolkit puts the C library's numeric locale on the user's; the
// texts keep their point (and their comma as the thousands separator).
TEST(FormatSize, APointWhateverTheNumericLocale) {
    CCommaDecimalLocale german;
    if (!german.Active()) GTEST_SKIP() << german.Why();
    for (const SizeCase& c : kSizeCases) EXPECT_EQ(FormatSize64(c.kb), c.want) << c.kb;
    EXPECT_EQ(FormatSize(75469), "73.7MB");
}

}  // namespace
