#include "basictools/text/NameTables.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(MidiNoteNames, SharpNamesWithOctaveFromMinusTwo)
{
    const std::pair<int, std::string> cases[] = {
        {0, "C-2"},  {1, "C#-2"}, {11, "B-2"}, {12, "C-1"}, {23, "B-1"},  {24, "C0"},  {59, "B2"},
        {60, "C3"},  {61, "C#3"}, {69, "A3"},  {70, "A#3"}, {120, "C8"}, {127, "G8"},
    };
    for (const auto& [note, name] : cases) {
        SCOPED_TRACE(note);
        EXPECT_EQ(MidiNoteNames[note], name);
    }
}

TEST(TextCharacterSets, CoverPrintableAsciiExceptEightSymbols)
{
    const std::string_view name = NameCharacters;
    const std::string_view extra = TextExtraCharacters;
    const std::string_view refusedByBoth = "$%*@^`|~";
    for (char c = 0x20; c < 0x7f; ++c) {
        SCOPED_TRACE(std::string(1, c));
        const bool inName = name.find(c) != std::string_view::npos;
        const bool inExtra = extra.find(c) != std::string_view::npos;
        EXPECT_FALSE(inName && inExtra);
        EXPECT_EQ(inName || inExtra, refusedByBoth.find(c) == std::string_view::npos);
    }

    // A name refuses the slash, backslash and colon but takes brackets, "&" and "'".
    for (char c : std::string_view("/\\:"))
        EXPECT_EQ(name.find(c), std::string_view::npos) << c;
    for (char c : std::string_view("()&'"))
        EXPECT_NE(name.find(c), std::string_view::npos) << c;
    EXPECT_EQ(extra, "+,;:!?=<>#/\\\"");
}
