/*
 * Compares the number functions with tables of fixed answers and with the standard library's own
 * results. ExpectCReading and ExpectCPrinting hold the checks that must not depend on the locale,
 * so they run twice: under the locale the program has, and under one with a comma as its decimal
 * point. The other tests cover where a number ends, which exceptions are thrown with which texts,
 * and what happens to errno.
 */
#include "basictools/text/CNumberText.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// The count includes leading white space: " \t-1.5e2x" reads 2 + 6 = 8 characters. It is 0 where
// no number begins.
struct Row
{
    const char* text;
    double value;
    size_t consumed; // characters read
};

// atof's answers in the "C" locale.
const Row kRows[] = {
    {"0.25", 0.25, 4},     {" \t-1.5e2x", -150.0, 8}, {"+.5", 0.5, 3},  {"0,25", 0.0, 1},
    {"abc", 0.0, 0},       {"", 0.0, 0},              {"1.", 1.0, 2},   {"0x10", 16.0, 4},
    {"-0.125 dB", -0.125, 6}, {".", 0.0, 0},          {"7e", 7.0, 1},
};

void ExpectCReading()
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.text);
        char* end = nullptr;
        EXPECT_EQ(Vellmar::ParseDoubleC(row.text, &end), row.value);
        EXPECT_EQ(static_cast<size_t>(end - row.text), row.consumed);
        EXPECT_EQ(Vellmar::AtofC(row.text), row.value);
        // Exact equality works because float32 holds every value in the table exactly.
        EXPECT_EQ(Vellmar::ParseFloatC(row.text), static_cast<float>(row.value));
    }
    EXPECT_TRUE(std::isinf(Vellmar::ParseDoubleC("-inf")));
    EXPECT_TRUE(std::isnan(Vellmar::AtofC("nan")));
    EXPECT_FLOAT_EQ(Vellmar::StofC(" 0.75px"), 0.75f);
    EXPECT_THROW(Vellmar::StofC("px"), std::invalid_argument);
    // 1e99 fits a double but lies beyond float32, whose largest value is about 3.4e38.
    EXPECT_THROW(Vellmar::StofC("1e99"), std::out_of_range);
}

struct Printed
{
    double value;
    int precision;
    const char* text; // printf's "%.*f" in the "C" locale
};

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// 0.125, 0.375 and 2.5 are exact in binary, so they are true ties and go to the even digit:
// "0.12", "0.38", "2". A negative value that rounds to zero keeps its sign.
const Printed kPrinted[] = {
    {0.25, 2, "0.25"},       {0.125, 2, "0.12"},  {0.375, 2, "0.38"}, {2.5, 0, "2"},       {-1.5, 1, "-1.5"},
    {-0.0, 2, "-0.00"},      {0.0, 0, "0"},       {1e30, 0, "1000000000000000019884624838656"},
    {0.1, 20, "0.10000000000000000555"},          {1234.5, -1, "1234.500000"}, {-0.0004, 3, "-0.000"},
    {kNan, 2, "nan"},        {-kNan, 2, "-nan"},  {kInf, 3, "inf"},   {-kInf, 0, "-inf"},
};

void ExpectCPrinting()
{
    for (const Printed& row : kPrinted) {
        SCOPED_TRACE(testing::Message() << row.text << " at " << row.precision);
        EXPECT_EQ(Vellmar::FormatFixedC(row.value, row.precision), row.text);
        char buffer[64];
        EXPECT_EQ(Vellmar::SnprintfC(buffer, sizeof(buffer), "%.*f", row.precision, row.value),
                  static_cast<int>(std::string(row.text).size()));
        EXPECT_STREQ(buffer, row.text);
    }
    // The default precision is std::to_string's "%f".
    EXPECT_EQ(Vellmar::FormatFixedC(0.5), "0.500000");
    // A sign, 309 digits, the point and 6 decimals make 317 characters.
    EXPECT_EQ(Vellmar::FormatFixedC(-DBL_MAX).size(), 317u);
    // 1 digit, the point and 500 decimals make 502 characters, more than the 400 of FormatFixedC's
    // stack buffer, so this takes its second, allocating print.
    EXPECT_EQ(Vellmar::FormatFixedC(1.0, 500).size(), 502u);

    char buffer[80];
    // The ' flag asks for digit grouping, which the "C" locale does not have, so 12345.25 prints
    // without a separator.
    Vellmar::SnprintfC(buffer, sizeof(buffer), "X:%.3f, %g %e %'.1f %d", 0.5, 0.25, 1234.5, 12345.25, 7);
    EXPECT_STREQ(buffer, "X:0.500, 0.25 1.234500e+03 12345.2 7");
    // Cut to the buffer as snprintf does, with the full length returned.
    char small[4];
    // "12.50" needs 5 characters; the buffer takes 3 and the terminating null.
    EXPECT_EQ(Vellmar::SnprintfC(small, sizeof(small), "%.2f", 12.5), 5);
    EXPECT_STREQ(small, "12.");

    // Printed with enough decimals, a value reads back exactly.
    for (double value : {0.1, -2.345, 1.0 / 3.0, 123456.789, 0.001, 5e-3}) {
        SCOPED_TRACE(value);
        // 80 decimals hold the full binary expansion of these values; 0.001 as a double needs at
        // most 62.
        const std::string text = Vellmar::FormatFixedC(value, 80);
        EXPECT_EQ(Vellmar::StodC(text), value);
        EXPECT_EQ(Vellmar::ParseFloatC(Vellmar::FormatFixedC(static_cast<float>(value), 60).c_str()),
                  static_cast<float>(value));
    }
}

TEST(CNumberText, ReadsAndPrintsAsTheCLocaleDoes)
{
    ExpectCReading();
    ExpectCPrinting();
}

TEST(CNumberText, ACommaDecimalLocaleChangesNothing)
{
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    // Proves that the locale took effect: atof stops at the "." and returns 0. Without this the
    // checks below could pass while testing nothing new.
    ASSERT_EQ(std::atof("0.25"), 0.0) << "the locale reads a comma";
    ExpectCReading();
    ExpectCPrinting();
    // The thread's own locale comes back after each print.
    char buffer[16];
    // Plain snprintf follows the thread's locale, so a "C" locale left behind by SnprintfC would
    // show as "0.5".
    std::snprintf(buffer, sizeof(buffer), "%.1f", 0.5);
    EXPECT_STREQ(buffer, "0,5");
}

TEST(CNumberText, StodAndStofTellWhereTheNumberEnds)
{
    const struct
    {
        const char* text;
        double value;
        size_t end;
    } rows[] = {{"0.25", 0.25, 4}, {" -1.5e2x", -150.0, 7}, {"0,25", 0.0, 1}, {"7e", 7.0, 1}, {"inf", kInf, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // 99 matches no row and is set again before each call, so a count left by the call before
        // cannot pass.
        size_t end = 99;
        EXPECT_EQ(Vellmar::StodC(row.text, &end), row.value);
        EXPECT_EQ(end, row.end);
        end = 99;
        EXPECT_EQ(Vellmar::StofC(row.text, &end), static_cast<float>(row.value));
        EXPECT_EQ(end, row.end);
        end = 99;
        EXPECT_EQ(Vellmar::StdStodC(row.text, &end), row.value);
        EXPECT_EQ(end, row.end);
        end = 99;
        EXPECT_EQ(Vellmar::StdStofC(row.text, &end), static_cast<float>(row.value));
        EXPECT_EQ(end, row.end);
    }
    size_t end = 99;
    EXPECT_THROW(Vellmar::StodC("px", &end), std::invalid_argument);
    // The exception leaves before the count is stored, so the caller's variable keeps its value.
    EXPECT_EQ(end, 99u);
    EXPECT_THROW(Vellmar::StodC("1e999"), std::out_of_range);
    // EXPECT_THROW checks only the type; the text needs a catch of its own.
    try {
        Vellmar::StodC("");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid stod argument");
    }
    try {
        Vellmar::StofC("1e99");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stof argument out of range");
    }
}

// The library's own functions fail with the same types and texts.
TEST(CNumberText, StdStofAndStdStodFailAsTheLibrarysDo)
{
    // Turns an outcome into one string of exception type and text, so that a single comparison
    // covers both.
    const auto whatOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::invalid_argument& error) {
            return "invalid_argument " + std::string(error.what());
        } catch (const std::out_of_range& error) {
            return "out_of_range " + std::string(error.what());
        }
        // Spelled as std::string because the return statements of a lambda must all deduce the
        // same type.
        return std::string("none");
    };
    // "1e99" and "-1e-300" are out of range for float only, the second by underflow; "1e999" is so
    // for double too.
    for (const char* text : {"px", "", "1e99", "1e999", "-1e-300", "0.5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(whatOf([&] { Vellmar::StdStofC(text); }), whatOf([&] { (void)std::stof(text); }));
        EXPECT_EQ(whatOf([&] { Vellmar::StdStodC(text); }), whatOf([&] { (void)std::stod(text); }));
    }
}

TEST(CNumberText, ErrnoTellsOverflowAndStofKeepsIt)
{
    errno = 0;
    char* end = nullptr;
    EXPECT_TRUE(std::isinf(Vellmar::ParseFloatC("1e99", &end)));
    EXPECT_EQ(errno, ERANGE);
    // Any non-zero value would do: StofC clears errno while it parses, so a missing restore would
    // leave 0.
    errno = EINTR;
    EXPECT_FLOAT_EQ(Vellmar::StofC("2"), 2.0f);
    EXPECT_EQ(errno, EINTR);
}

} // namespace
