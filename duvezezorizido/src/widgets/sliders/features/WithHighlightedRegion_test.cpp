/*
 * Runs composed sliders over a test parameter bank and checks that drags, double-clicks, slots and
 * host updates leave the right range in the region parameter. The fixture puts data in the bank,
 * builds the slider from XML and records the values the signal sends. ReadRegion shows what the
 * parameter holds, whereas the feature's region member lags until an update arrives, and several
 * tests turn on that difference. Tests that need a fresh slider per case build their own.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// Parameter 1 is the slider's, 5 the region (data), 6 "highlight-on",
// 7 "highlight-edit", 8 "highlight-hover".
std::string RegionSlider(const std::string& optional = R"(<multiple_params param="7" title="highlight-edit"/>)")
{
    return R"(<slider param="1" unbounded-drag="0"><multiple_params param="1" title="main"/>)"
           R"(<multiple_params param="5" title="highlighted-region"/>)"
           + optional + "</slider>";
}

struct RegionFixture : ::testing::Test
{
    // The bank has to hold valid region data before the XML is built, since binding checks it and
    // a failure comes back as a message. The signal is connected after that, so values sent during
    // the build are not recorded.
    void Build(float minimum, float maximum, const std::string& optional = R"(<multiple_params param="7" title="highlight-edit"/>)")
    {
        slider.bank[5].isData = true;
        slider.bank[5].data = RegionBytes(minimum, maximum);
        slider.bank[7].value = 1.0f;
        ASSERT_EQ(slider.Build(RegionSlider(optional)), "");
        slider.Get<WithHighlightedRegion>().hasHighlightSignal.connect([this](int has) { emitted.push_back(has); });
    }
    WithHighlightedRegion& Feature() { return slider.Get<WithHighlightedRegion>(); }
    WithHighlightedRegion::Region Stored() { return Feature().ReadRegion(); }
    void Drag(float y0, std::initializer_list<float> ys, juce::ModifierKeys mods = kLeftButton)
    {
        DragVertically(*slider, y0, ys, mods);
    }

    ComposedSlider<WithHighlightedRegion> slider;
    std::vector<int> emitted;
};

void ExpectRegion(WithHighlightedRegion::Region region, float minimum, float maximum)
{
    EXPECT_NEAR(region.first, minimum, 1e-5f);
    EXPECT_NEAR(region.second, maximum, 1e-5f);
}

TEST_F(RegionFixture, DraggingTheUpperBoundKeepsTheBoundsApart)
{
    Build(0.28f, 0.5f);
    // 0.004 per pixel: 50 px down moves the upper bound to 0.3.
    Drag(100.0f, {150.0f});
    // 0.28 is nearer than 0.05 to the new 0.3, so the lower bound is pushed to 0.25.
    ExpectRegion(Stored(), 0.25f, 0.3f);
    EXPECT_EQ(slider.bank[1].value, 0.0f); // the slider's value stays
    Drag(100.0f, {170.0f});                // 0.3 - 0.28 = 0.02
    // With the upper bound at 0.02 there is no room left below: the lower one stops at 0 and the
    // upper one goes back up to 0.05.
    ExpectRegion(Stored(), 0.0f, 0.05f);
}

TEST_F(RegionFixture, ShiftDragsTheLowerBound)
{
    Build(0.5f, 1.0f);
    // 117.5 px up at 0.004 is 0.47, taking the lower bound from 0.5 to 0.97.
    Drag(150.0f, {32.5f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    ExpectRegion(Stored(), 0.95f, 1.0f); // the lower bound at 0.97 pushes against the top
}

TEST_F(RegionFixture, DefaultRangesAreMadeAtTheValue)
{
    struct Case
    {
        bool doubleClick;
        bool reverse;
        float value, minimum, maximum;
    };
    // The two ways differ near the top: at 0.9 a double-click gives (0.95, 1.0),
    // CreateDefaultHighlight (0.9, 1.0). Reversed, a value of 0.6 is displayed as 0.4, so the
    // range runs from 0.4 to 0.65.
    const Case cases[] = {
        {true, false, 0.9f, 0.95f, 1.0f},
        {true, false, 0.2f, 0.2f, 0.45f},
        {true, false, 0.5f, 0.5f, 0.75f},
        {true, true, 0.6f, 0.4f, 0.65f},
        {false, false, 0.9f, 0.9f, 1.0f},
        {false, false, 0.2f, 0.2f, 0.45f},
        {false, false, 0.5f, 0.5f, 0.75f},
        {false, true, 0.6f, 0.4f, 0.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.doubleClick ? "double-click " : "CreateDefaultHighlight ") << c.value
                                        << (c.reverse ? " reversed" : ""));
        ComposedSlider<WithHighlightedRegion> s;
        s.bank[1].value = c.value;
        s.bank[5].isData = true;
        // A reversed slider reads its switch parameters reversed too.
        s.bank[7].value = c.reverse ? 0.0f : 1.0f;
        // A double-click edits an existing range only; CreateDefaultHighlight needs none.
        s.bank[5].data = c.doubleClick ? RegionBytes(0.1f, 0.2f) : RegionBytes(-1.0f, -1.0f);
        std::string xml = RegionSlider();
        if (c.reverse)
            xml.insert(xml.find("unbounded-drag"), R"(reverse="1" )");
        ASSERT_EQ(s.Build(xml), "");
        WithHighlightedRegion& feature = s.Get<WithHighlightedRegion>();
        if (c.doubleClick)
            s->mouseDoubleClick(MouseAt(*s, {5, 5}, kLeftButton, false, std::nullopt, 2));
        else
            feature.CreateDefaultHighlight();
        ExpectRegion(feature.ReadRegion(), c.minimum, c.maximum);
        EXPECT_NEAR(s.bank[1].value, c.value, 1e-6f); // the double-click reset did not run
    }
}

TEST_F(RegionFixture, AddingKeepsARangeAndTheSlotRemovesIt)
{
    Build(0.3f, 0.4f);
    EXPECT_EQ(Feature().region, WithHighlightedRegion::kNoRegion); // until the parameter's first update
    // The parameter already holds a range, so nothing is written.
    Feature().AddDefaultHighlight();
    ExpectRegion(Stored(), 0.3f, 0.4f);
    EXPECT_EQ(slider.bank.writes, std::vector<std::string>{});
    EXPECT_EQ(Feature().GetHighlightParamId(), 5);
    // The host update fills the cache. Without it the cache would still hold (-1, -1), equal to
    // what the slot asks for, and SetRegion would return before writing.
    slider.bank.HostSetData(5, RegionBytes(0.3f, 0.4f));
    CallSlot<void()>(*slider, "RemoveHighlight");
    ExpectRegion(Stored(), -1.0f, -1.0f);
    EXPECT_EQ(Feature().region, WithHighlightedRegion::kNoRegion);
    // The 1 comes from the host update, the 0 from the notification that follows the slot's write.
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
}

// The parameter, not the feature's copy, tells whether a range exists.
TEST_F(RegionFixture, ADefaultRangeIsMadeOnlyWhileTheParameterHoldsNone)
{
    Build(-1.0f, -1.0f);
    slider.bank[5].data = RegionBytes(0.1f, 0.2f); // not notified yet
    Feature().CreateDefaultHighlight();
    ExpectRegion(Stored(), 0.1f, 0.2f);
    EXPECT_EQ(slider.bank.writes, std::vector<std::string>{});
}

// Dragging a bound while the range is editable: the upper bound without a
// modifier, the lower one with shift or the right button; 0.004 per pixel.
TEST_F(RegionFixture, DraggingABoundMovesOnlyThatBound)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        float y;
        float minimum, maximum;
    };
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The cases start from (0.3, 0.5). 25 px make 0.1 and 10 px make 0.04; in the last case 75 px
    // up take the lower bound to 0.6, past the upper one, which moves to 0.65.
    const Case cases[] = {
        {"upper bound up", kLeftButton, 75.0f, 0.3f, 0.6f},
        {"upper bound down", kLeftButton, 125.0f, 0.3f, 0.4f},
        {"lower bound down with shift", shift, 125.0f, 0.2f, 0.5f},
        {"lower bound up with the right button", right, 90.0f, 0.34f, 0.5f},
        {"lower bound pushing the upper one", shift, 25.0f, 0.6f, 0.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComposedSlider<WithHighlightedRegion> s;
        s.bank[5].isData = true;
        s.bank[5].data = RegionBytes(0.3f, 0.5f);
        s.bank[7].value = 1.0f;
        ASSERT_EQ(s.Build(RegionSlider()), "");
        DragVertically(*s, 100.0f, {c.y}, c.mods);
        ExpectRegion(s.Get<WithHighlightedRegion>().ReadRegion(), c.minimum, c.maximum);
        EXPECT_EQ(s.bank[1].value, 0.0f);
    }
}

TEST_F(RegionFixture, WithoutAnEditParameterTheRangeIsOnlyShown)
{
    // The bank's parameter 7 is still 1, but without its title in the XML the feature does not
    // know it, so the drag goes to the slider.
    Build(0.3f, 0.4f, "");
    slider.bank[1].value = 0.5f;
    Drag(100.0f, {75.0f}); // +0.1 on the slider's own value
    EXPECT_NEAR(slider.bank[1].value, 0.6f, 1e-5f);
    ExpectRegion(Stored(), 0.3f, 0.4f);
    EXPECT_TRUE(Feature().IsShown());
    EXPECT_FALSE(Feature().IsEditEnabled());
    // An existing range is not enough for the signal: it also needs editing or hover.
    EXPECT_TRUE(emitted.empty());
}

TEST_F(RegionFixture, TheOnParameterHidesTheRangeAndHasHighlightFollowsEditing)
{
    Build(0.3f, 0.4f, R"(<multiple_params param="6" title="highlight-on"/><multiple_params param="7" title="highlight-edit"/>)");
    // Switching on makes editing effective, as parameter 7 is already 1. The signal goes by the
    // stored range, so 1 is sent although the cache is still empty.
    slider.bank.HostSet(6, 1.0f);
    EXPECT_TRUE(Feature().IsShown());
    EXPECT_EQ(emitted, std::vector<int>{1});
    // Parameter 7 stays at 1; hiding the range ends editing and so sends 0.
    slider.bank.HostSet(6, 0.0f);
    EXPECT_FALSE(Feature().IsShown());
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
}

// Data of another length or of no numbers used to be read as two floats.
TEST_F(RegionFixture, RegionDataOfAnotherShapeLaterCountsAsNoRange)
{
    // Building needs data of the right size, so the odd data arrives afterwards.
    Build(0.3f, 0.4f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Wrong lengths of 4, 12 and 0 bytes, then the right length with a NaN in it.
    const std::string cases[] = {std::string("\x01\x02\x03\x04", 4), std::string(12, '\x7F'), std::string(),
                                 RegionBytes(nan, 0.5f)};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        // A valid range first, so that each case has a cached pair to drop.
        slider.bank.HostSetData(5, RegionBytes(0.3f, 0.4f));
        slider.bank.HostSetData(5, bytes);
        EXPECT_EQ(Feature().region, WithHighlightedRegion::kNoRegion);
        EXPECT_EQ(Stored(), WithHighlightedRegion::kNoRegion);
        slider.bank[1].value = 0.5f;
        Drag(100.0f, {75.0f}); // no range to edit: the slider's own drag
        EXPECT_NEAR(slider.bank[1].value, 0.6f, 1e-5f);
    }
}

TEST(WithHighlightedRegion, TheBarViewPaintsTheShownRange)
{
    struct Case
    {
        float on;
        bool painted;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.on);
        ComposedSliderOn<SoftBar, WithHighlightedRegion> slider;
        slider.bank[5].isData = true;
        slider.bank[5].data = RegionBytes(0.25f, 0.75f);
        slider.bank[6].value = c.on;
        ASSERT_EQ(slider.Build(RegionSlider(R"(<multiple_params param="6" title="highlight-on"/>)")), "");
        const auto paint = [&slider] {
            juce::Image image(juce::Image::ARGB, 20, 200, true);
            juce::Graphics g(image);
            slider->PaintDrawables(g);
            return image;
        };
        // The XML sets no colour, so the range appears in the default 0xFFFFFF00; the margins
        // leave room for blending at edges.
        const auto isYellow = [](juce::Colour colour) {
            return colour.getRed() > 200 && colour.getGreen() > 200 && colour.getBlue() < 60 && colour.getAlpha() > 200;
        };
        // Nothing of the range until the region parameter's first update.
        EXPECT_FALSE(isYellow(paint().getPixelAt(0, 100)));
        // Same bytes as before: what matters is the notification, which brings them into the cache
        // that Paint uses.
        slider.bank.HostSetData(5, RegionBytes(0.25f, 0.75f));
        const juce::Image image = paint();
        // The bar outlines the range 0.25..0.75: rows 50 to 150 of 200.
        EXPECT_EQ(isYellow(image.getPixelAt(0, 100)), c.painted);
        // Row 50 is the range's top edge, 200 * (1 - 0.75).
        EXPECT_EQ(isYellow(image.getPixelAt(10, 50)), c.painted);
        EXPECT_FALSE(isYellow(image.getPixelAt(0, 20))); // value 0.9
    }
}

TEST(WithHighlightedRegion, ARegionParameterMustBeEightBytesOfData)
{
    struct Case
    {
        const char* xml;
        bool isData;
        std::string data;
        const char* message;
    };
    // The first case has good data but no parameter with the title; the second has four bytes
    // instead of eight; the third is not a data parameter. Each message ends with the component
    // name, here s.
    const Case cases[] = {
        {R"(<slider param="1"><multiple_params param="1" title="main"/></slider>)", true, RegionBytes(0, 1),
         "WithHighlightedRegion: Can't find highlighted-region parameter for component s"},
        {nullptr, true, "abcd",
         "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max value)s"},
        {nullptr, false, "", "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min "
                             "value & max value)s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ComposedSlider<WithHighlightedRegion> slider;
        slider.bank[5].isData = c.isData;
        slider.bank[5].data = c.data;
        EXPECT_EQ(slider.Build(c.xml ? c.xml : RegionSlider()), c.message);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
