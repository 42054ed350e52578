/*
 * Runs Encode and Decode over fixed pairs of plain and encoded text, then gives Decode faulty text
 * and checks both the refusal and the bytes left in the output. Each row decodes into a new
 * vector, because Decode appends to what it is given.
 */
#include "basictools/text/Base64.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

} // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : rows) {
        SCOPED_TRACE(plain);
        const std::vector<std::uint8_t> bytes = Bytes(plain);
        EXPECT_EQ(base64::Encode(bytes.data(), bytes.size()), encoded);
        std::vector<std::uint8_t> decoded;
        EXPECT_TRUE(base64::Decode(encoded, decoded));
        EXPECT_EQ(decoded, bytes);
    }
    // The first three bytes split into 62, 63, 60 and 0, which covers "+" and "/"; the rows above
    // produce neither.
    const std::vector<std::uint8_t> high = {0xFB, 0xFF, 0x00, 0x3E};
    EXPECT_EQ(base64::Encode(high.data(), high.size()), "+/8APg==");
}

TEST(Base64, InvalidTextKeepsTheBytesDecodedBeforeTheFault)
{
    // The 7 characters of "Zm9vYmF" carry 42 bits, so 5 bytes are out before the length check
    // refuses the text.
    const std::pair<const char*, std::string> rows[] = {
        {"Zm9v!mFy", "foo"}, // character outside the alphabet
        {"Zm9vYmF", "fooba"}, // length not a multiple of 4
        {"Zm=vYmFy", "f"},   // padding inside the text
        {"Zg===", "f"},      // three padding characters
        {"Zm9vYg=\n", "foob"},
    };
    for (const auto& [text, kept] : rows) {
        SCOPED_TRACE(text);
        std::vector<std::uint8_t> decoded;
        EXPECT_FALSE(base64::Decode(text, decoded));
        EXPECT_EQ(decoded, Bytes(kept));
    }
}
