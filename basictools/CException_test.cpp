/*
 * Checks the exception text for direct construction and for both throwing macros, the first of
 * them caught as std::exception to show that what() is overridden.
 */
#include "basictools/CException.h"

#include <gtest/gtest.h>

using Vellmar::CException;

TEST(CException, TextJoinsMessagePathAndLine)
{
    EXPECT_STREQ(CException("Bad value", "src/x.cpp", 7).what(), "Bad value(src/x.cpp:7)");
    EXPECT_STREQ(CException("", "src/x.cpp", 7).what(), "(src/x.cpp:7)");
}

TEST(CException, CopyKeepsTextAndCatchesAsStdException)
{
    try {
        THROW_CEXCEPTION("boom");
    } catch (const std::exception& e) {
        const std::string text = e.what();
        // The directory part of __FILE__ depends on the build, so just the start and the file name
        // are compared.
        EXPECT_EQ(text.rfind("boom(", 0), 0u);
        EXPECT_NE(text.find("CException_test.cpp:"), std::string::npos);
    }
}

TEST(CException, StatedSourceAndLineStandAsGiven)
{
    try {
        THROW_CEXCEPTION_AT("Bad slider", "Sliders", 372);
        FAIL() << "no throw";
    } catch (const Vellmar::CException& e) {
        EXPECT_STREQ(e.what(), "Bad slider(Sliders:372)");
    }
}
