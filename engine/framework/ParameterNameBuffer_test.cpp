/*
 * Checks how names are assembled in a caller's character array: the text is cut to the capacity,
 * which includes the terminator, while wanted goes on counting the full length. Comparing the two
 * counters therefore reveals a cut.
 */
#include "engine/framework/ParameterNameBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::dsp {
namespace {

TEST(ParameterNameBufferTest, PrefixAndNameAreJoinedAndCutToCapacity)
{
    struct Case
    {
        const char* prefix;
        const char* name;
        uint32_t capacity;
        std::string text;
        uint32_t wanted;
    };
    // Capacity 5 leaves four characters and the terminator, so AmpEnvs_Attack becomes AmpE while
    // wanted stays at 7 + 1 + 6 = 14. An empty prefix drops the separator too, and capacity 1
    // holds just the terminator.
    const Case cases[] = {
        {"AmpEnvs", "Attack", 5, "AmpE", 14},
        {"AmpEnvs", "Attack", 64, "AmpEnvs_Attack", 14},
        {"AmpEnvs", "Attack", 9, "AmpEnvs_", 14},
        {"", "Attack", 64, "Attack", 6},
        {"FX1", "Wet", 1, "", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.prefix) + "/" + c.name + " in " + std::to_string(c.capacity));
        char text[64];
        // Filled with x so that a terminator missing after the last kept character shows up as a
        // wrong text.
        std::fill(std::begin(text), std::end(text), 'x');
        ParameterNameBuffer buffer(text, c.capacity);
        AppendParameterName(c.prefix, c.name, buffer);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(buffer.length, c.text.size());
        EXPECT_EQ(buffer.wanted, c.wanted);
    }
}

TEST(ParameterNameBufferTest, AppendingAfterTheBufferIsFullOnlyCountsWantedLength)
{
    char text[4];
    ParameterNameBuffer buffer(text, sizeof(text), 1);
    buffer.Append("abc");
    buffer.AppendSeparator();
    buffer.Append("de");
    EXPECT_EQ(std::string(text), "abc");
    // The leading 1 is the third constructor argument, counted in wanted though no character
    // stands for it in text. Then come abc, the separator and de, 7 in all.
    EXPECT_EQ(buffer.wanted, 1u + 3u + 1u + 2u);
}

TEST(ParameterNameBufferTest, NumbersAreWrittenInDecimal)
{
    // Zero must still give one digit, and 4294967295 is the largest uint32_t.
    const std::pair<uint32_t, const char*> cases[] = {{0, "0"}, {7, "7"}, {255, "255"}, {256, "256"}, {4294967295u, "4294967295"}};
    for (const auto& [number, expected] : cases)
    {
        SCOPED_TRACE(expected);
        char text[32];
        ParameterNameBuffer buffer(text, sizeof(text));
        buffer.Append("Slot");
        AppendParameterNumber(number, buffer);
        EXPECT_EQ(std::string(text), std::string("Slot") + expected);
        EXPECT_EQ(buffer.wanted, 4 + std::string(expected).size());
    }
}

TEST(ParameterNameBufferTest, ZeroCapacityWritesNothing)
{
    // Capacity 0 has no room even for a terminator, so the x must survive.
    char text[1] = {'x'};
    ParameterNameBuffer buffer(text, 0);
    buffer.Append("abc");
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_EQ(buffer.wanted, 3u);
}

}  // namespace
}  // namespace Vellmar::dsp
