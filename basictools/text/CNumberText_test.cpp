#include "basictools/text/CNumberText.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>

namespace {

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
        EXPECT_EQ(Vellmar::ParseFloatC(row.text), static_cast<float>(row.value));
    }
    EXPECT_TRUE(std::isinf(Vellmar::ParseDoubleC("-inf")));
    EXPECT_TRUE(std::isnan(Vellmar::AtofC("nan")));
    EXPECT_FLOAT_EQ(Vellmar::StofC(" 0.75px"), 0.75f);
    EXPECT_THROW(Vellmar::StofC("px"), std::invalid_argument);
    EXPECT_THROW(Vellmar::StofC("1e99"), std::out_of_range);
}

TEST(CNumberText, ReadsAsTheCLocaleDoes)
{
    ExpectCReading();
}

TEST(CNumberText, ACommaDecimalLocaleChangesNothing)
{
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    ASSERT_EQ(std::atof("0.25"), 0.0) << "the locale reads a comma";
    ExpectCReading();
}

TEST(CNumberText, ErrnoTellsOverflowAndStofKeepsIt)
{
    errno = 0;
    char* end = nullptr;
    EXPECT_TRUE(std::isinf(Vellmar::ParseFloatC("1e99", &end)));
    EXPECT_EQ(errno, ERANGE);
    errno = EINTR;
    EXPECT_FLOAT_EQ(Vellmar::StofC("2"), 2.0f);
    EXPECT_EQ(errno, EINTR);
}

} // namespace
