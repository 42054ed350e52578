#include "duvezezorizido/src/AFont.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(AFont, SystemNamesAreCachedAndNamedAsAskedFor)
{
    AFont& fonts = AFont::GetInstance();
    const juce::Font first = fonts.GetFont("<Sans-Serif>");
    EXPECT_EQ(first, fonts.GetFont("<Sans-Serif>"));
    EXPECT_EQ(first.getHeight(), 14.0f);
    EXPECT_EQ(fonts.GetFontName(first), "<Sans-Serif>");
    // A font the manager never produced is named by its typeface.
    EXPECT_EQ(fonts.GetFontName(juce::Font("Unregistered Face", 12.0f, juce::Font::plain)), "Unregistered Face");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
