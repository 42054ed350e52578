/*
 * Checks that valid UTF-8 comes through the conversions unchanged, that backslashes become
 * slashes, and that bad bytes or code points end in std::range_error.
 */
#include "basictools/system/TextConversions.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversions, ValidUtf8PassesUnchanged)
{
    const std::string text = "Pr\xC3\xA9sets/\xE2\x82\xAC.xml"; // "Présets/€.xml"
    EXPECT_EQ(StringToWString(text), text);
    EXPECT_EQ(WStringToString(text), text);
    EXPECT_EQ(WideToUtf8(text.c_str()), text);
    EXPECT_EQ(WideToUtf8(L"Pr\u00E9sets/\u20AC.xml"), text);
    EXPECT_EQ(WideToUtf8(static_cast<const char*>(nullptr)), "");
}

TEST(TextConversions, PathToGenericStringTurnsBackslashes)
{
    EXPECT_EQ(PathToGenericString(std::filesystem::path("a\\b\\c.txt")), "a/b/c.txt");
    EXPECT_EQ(PathToGenericString(std::filesystem::path("/x/y")), "/x/y");
}

TEST(TextConversions, InvalidInputThrowsBadConversion)
{
    // The first two are a byte that UTF-8 never uses and a two-byte sequence cut off after its
    // lead byte.
    const std::string invalid[] = {"\xFF", "ab\xC3", "\xED\xA0\x80" /* encoded surrogate */, "\xC0\xAF" /* overlong */};
    for (const std::string& text : invalid) {
        SCOPED_TRACE(testing::PrintToString(text));
        // Reaching the line after the call is itself a failure; without it, a conversion that
        // accepts bad input would pass unnoticed.
        const auto expectBadConversion = [](auto&& convert) {
            try {
                convert();
                ADD_FAILURE() << "no exception";
            } catch (const std::range_error& error) {
                EXPECT_STREQ(error.what(), "bad conversion");
            }
        };
        expectBadConversion([&] { StringToWString(text); });
        expectBadConversion([&] { WideToUtf8(text.c_str()); });
        expectBadConversion([&] { PathToGenericString(std::filesystem::path(text)); });
    }
    // 0xD800 is a surrogate and not a valid code point, so the encoder refuses it and WideToUtf8
    // rethrows that as std::range_error.
    const wchar_t surrogate[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    EXPECT_THROW(WideToUtf8(surrogate), std::range_error);
}

} // namespace
