/*
 * Paints a three-key keyboard through the zone's clip operations and reads single pixels to see
 * which keys stayed drawable. Each case passes a clip call to Drawn, which fills the whole canvas
 * afterwards, so an opaque pixel means that the clip still held it.
 */
#include "duvezezorizido/src/widgets/rolls/KeyZoneClip.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Notes 60 (white, x 0..20), 61 (black, x 14..26, upper 60 rows), 62 (white, x 20..40).
KeyRectangles ThreeKeys()
{
    // Note 61 overlaps both neighbours, x 14..20 of note 60 and x 20..26 of note 62; the other 125
    // rectangles stay empty.
    KeyRectangles keys{};
    keys[60] = {0, 0, 20, 100};
    keys[61] = {14, 0, 12, 60};
    keys[62] = {20, 0, 20, 100};
    return keys;
}

// Fills a 40 x 100 canvas after the clip operation; true where it drew.
template <typename Clip>
juce::Image Drawn(Clip&& clip)
{
    // The image starts transparent, so alpha 255 can only come from the fill.
    juce::Image image(juce::Image::ARGB, 40, 100, true);
    juce::Graphics g(image);
    clip(g);
    g.fillAll(juce::Colours::white);
    return image;
}

bool At(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getAlpha() == 255; }

TEST(KeyZone, OutsideTheZoneOnlyItsBlackKeysOverWhiteKeysStayDrawable)
{
    const KeyRectangles keys = ThreeKeys();
    // The zone starts on the black key: note 60 is outside, 61 and 62 are inside.
    const KeyZone zone{61, 70};
    const juce::Image outside = Drawn([&](juce::Graphics& g) { zone.ExcludeKeysOutsideZone(g, keys, 60, 62); });
    EXPECT_FALSE(At(outside, 5, 50));  // note 60
    EXPECT_TRUE(At(outside, 16, 30));  // under note 61's black key
    EXPECT_FALSE(At(outside, 16, 80)); // note 60 below the black key
    EXPECT_TRUE(At(outside, 30, 50));  // note 62

    const juce::Image inside = Drawn([&](juce::Graphics& g) { zone.ExcludeKeysInsideZone(g, keys, 60, 62); });
    EXPECT_TRUE(At(inside, 5, 50));
    EXPECT_FALSE(At(inside, 16, 30));
    EXPECT_FALSE(At(inside, 30, 50));
    // Row 80 lies below the black key's 60 rows, so this point belongs to note 60 alone, which is
    // outside the zone and stays.
    EXPECT_TRUE(At(inside, 16, 80));
}

TEST(KeyZone, AZoneHoldingEveryKeyAndAnEmptyRange)
{
    const KeyRectangles keys = ThreeKeys();
    const KeyZone all{0, 127};
    const juce::Image outside = Drawn([&](juce::Graphics& g) { all.ExcludeKeysOutsideZone(g, keys, 60, 62); });
    EXPECT_TRUE(At(outside, 5, 50));
    EXPECT_TRUE(At(outside, 30, 50));
    const juce::Image inside = Drawn([&](juce::Graphics& g) { all.ExcludeKeysInsideZone(g, keys, 60, 62); });
    EXPECT_FALSE(At(inside, 5, 50));
    EXPECT_FALSE(At(inside, 16, 30));
    EXPECT_FALSE(At(inside, 30, 50));
    // With firstKey 62 above lastKey 60 the loop over the keys never runs, so neither call removes
    // anything.
    for (bool insideZone : {false, true}) {
        SCOPED_TRACE(insideZone);
        const juce::Image reversed = Drawn([&](juce::Graphics& g) {
            if (insideZone)
                all.ExcludeKeysInsideZone(g, keys, 62, 60);
            else
                all.ExcludeKeysOutsideZone(g, keys, 62, 60);
        });
        EXPECT_TRUE(At(reversed, 5, 50));
        EXPECT_TRUE(At(reversed, 30, 50));
    }
}

TEST(KeyZone, BlackKeysByPitchClass)
{
    const std::pair<int, bool> rows[] = {{60, false}, {61, true}, {63, true}, {64, false}, {66, true}, {70, true}, {71, false}};
    for (const auto& [note, black] : rows) {
        SCOPED_TRACE(note);
        EXPECT_EQ(KeyZone::IsBlackKey(note), black);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
