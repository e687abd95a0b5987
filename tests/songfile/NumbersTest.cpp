// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "songfile/SongInfo.h"
#include "base/Numbers.h"

// Checks how text becomes a number and a number becomes text: which part of a text counts, how
// values out of range come out, and how doubles are printed. The checks compare single calls with
// fixed results. The locale test repeats some of them under a German locale, which is global to
// the process and must be put back at the end.
TEST(Numbers, ReadDecimalTakesTheLongestNumberAtTheStart)
{
    struct Case {
        const char* text;
        double value;
    };
    // An exponent counts only with its digits, so "1e" is 1; "0x10" stops at the "x", and the
    // words "inf" and "nan" give 0.
    const Case cases[] = {
        {"120", 120.0},        {"  120.5abc", 120.5}, {"-1.000", -1.0},   {"+2.5", 2.5},
        {".5", 0.5},           {"5.", 5.0},           {"1e3", 1000.0},    {"1e", 1.0},
        {"1.5E-1x", 0.15},     {"abc", 0.0},          {"", 0.0},          {"-", 0.0},
        {"inf", 0.0},          {"nan", 0.0},          {"0x10", 0.0},      {"\t\n 7", 7.0},
        {"1,5", 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(readDecimal(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(readDecimal("1e999")));
    EXPECT_LT(readDecimal("-1e999"), 0.0);
    EXPECT_EQ(readDecimal("1e-999"), 0.0);

    EXPECT_EQ(readInteger(" 12x"), 12);
    EXPECT_EQ(readInteger("-3"), -3);
    EXPECT_EQ(readInteger("x"), 0);
    // Too large for an int: the result stops at the maximum and does not wrap.
    EXPECT_EQ(readInteger("99999999999"), 2147483647);
}

TEST(Numbers, FormatsMatchPrintfAndTheDefaultStream)
{
    EXPECT_EQ(formatFixed3(1.75), "1.750");
    EXPECT_EQ(formatFixed3(-0.0), "-0.000");
    EXPECT_EQ(formatFixed3(0.0005), "0.001");
    EXPECT_EQ(formatFixed3(std::nan("")), "0.000");
    EXPECT_EQ(formatGeneral6(120.0), "120");
    EXPECT_EQ(formatGeneral6(400.0 / 3.0), "133.333");
    EXPECT_EQ(formatGeneral6(60.0 / (19845.0 / 44100.0)), "133.333");
    EXPECT_EQ(formatGeneral6(1234567.0), "1.23457e+06");
    EXPECT_EQ(formatGeneral6(0.00001), "1e-05");
    EXPECT_EQ(formatGeneral6(0.5), "0.5");
    EXPECT_EQ(formatGeneral6(INFINITY), "0");
}

// Files and dialogs use "." whatever the user's locale says.
TEST(Numbers, GermanLocaleChangesNothing)
{
    // Copied into a string, because the next setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_DOUBLE_EQ(readDecimal("120.5"), 120.5);
    EXPECT_DOUBLE_EQ(readDecimal("120,5"), 120.0);
    EXPECT_EQ(formatFixed3(1.75), "1.750");
    EXPECT_EQ(formatGeneral6(400.0 / 3.0), "133.333");
    EXPECT_EQ(SongInfo::normalizeDisplayTempo("150.25"), "150.250");
    std::setlocale(LC_ALL, previous.c_str());
}
