/*
 * Builds windows from one-element XML through the widget test tree and checks title bar geometry,
 * attribute bounds, closing, colours and painted pixels. Each test gets its markup from Window(),
 * builds it, looks the window up by its component name "W" and then either reads its state or
 * paints it into an in-memory image. The table-driven tests build a new tree for each row, so no
 * state carries over from one row to the next. Where several rows share a size, 200 x 100, the
 * expected coordinates and ratios follow directly from it.
 */
#include "duvezezorizido/src/widgets/panels/AWindow.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The component is named by title="W", while the text in the bar comes from window-title, which a
// caller has to pass in attributes. The raw string ends in a space, so the attributes can be
// appended as they are.
std::string Window(const std::string& attributes)
{
    return R"(<window title="W" x="0" y="0" w="200" h="100" )" + attributes + "/>";
}

// The gap e = (title height - button size) / 2 is used both from the top and from the right edge,
// so x = 200 - size - e. Row one gives 200 - 40 + 7 = 167; row two has e = (30 - 20) / 2 = 5 and x
// = 175. In row three "2*30" is evaluated to 60, the default size becomes max(60 - 10, 40) = 50
// and x = 145. The ratio is the title height over the window height of 100.
TEST(AWindow, CloseButtonSitsInTheTitleBarCorner)
{
    struct Row
    {
        const char* attributes;
        juce::Rectangle<int> button;
        float ratio;
    };
    const Row rows[] = {
        // max(26 - 10, 40) = 40 and e = (26 - 40) / 2 = -7: above the top edge.
        {R"(window-title="Hello")", {167, -7, 40, 40}, 0.26f},
        {R"(window-title="Hello" close-button-size="20" title-height="30")", {175, 5, 20, 20}, 0.30f},
        {R"(window-title="Hello" title-height="2*30")", {145, 5, 50, 50}, 0.60f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(Window(row.attributes));
        ASSERT_EQ(tree.Build(), "");
        auto& window = tree.As<AWindow>("W");
        EXPECT_EQ(window.GetAttributes().title, "Hello");
        EXPECT_EQ(window.GetFlags(), ATopLevelComponent::kCentreOnOpening);
        SmartComponent& button = window.GetCloseButton();
        EXPECT_EQ(button.GetComponentName(), "W_Close");
        EXPECT_EQ(button.getBounds(), row.button);
        // The button can be found by name among the window's smart children, and it is the same
        // object that GetCloseButton returns.
        EXPECT_EQ(window.FindChildByName("W_Close", false), &button);
        EXPECT_TRUE(button.noAlphaHitTest);
        EXPECT_FLOAT_EQ(window.GetTitleBarRatio(), row.ratio);
    }
}

// A title-text-x that is not finite (0/0) or too large (10^20) fails the build with a message. A
// hugely negative one is accepted, since a negative inset just means a centred title.
TEST(AWindow, InsetsNoPixelHoldsAreRefusedAndAZeroHeightHasNoTitleBar)
{
    for (const char* inset : {"0/0", "10^20"}) {
        SCOPED_TRACE(inset);
        widgettest::Tree tree(Window(std::string(R"(window-title="T" title-text-x=")") + inset + R"(")"));
        EXPECT_EQ(tree.Build(), "W: title-text-x is not finite or out of the integer range.");
    }
    widgettest::Tree tree(Window(R"(window-title="T" title-text-x="0 - 10^30" title-height="0 - 10^30")"));
    ASSERT_EQ(tree.Build(), "");
    auto& window = tree.As<AWindow>("W");
    // With a height of 0 the ratio title height / window height has no value, so it has to come
    // out as 0 instead of an infinity or NaN.
    window.setSize(200, 0);
    window.UpdateAfterChildrenLoading();
    EXPECT_EQ(window.GetTitleBarRatio(), 0.0f);
    // Painting at a normal height afterwards runs with the ratio still 0, as the loading step is
    // not repeated. There is no expectation on the pixels; the call only has to return.
    window.setSize(200, 100);
    juce::Image image(juce::Image::ARGB, 200, 100, true);
    juce::Graphics g(image);
    window.PaintDrawables(g);
}

// The build error starts with the component's name, W, which shows which element lacks the
// attribute.
TEST(AWindow, TitleIsRequired)
{
    widgettest::Tree tree(Window(""));
    EXPECT_EQ(tree.Build(), "W: Attribute (window-title) required not defined");
}

TEST(AWindow, CloseButtonClosesAndTheSlotHidesIt)
{
    widgettest::Tree tree(Window(R"(window-title="T")"));
    ASSERT_EQ(tree.Build(), "");
    auto& window = tree.As<AWindow>("W");
    SmartComponent& button = window.GetCloseButton();
    EXPECT_TRUE(button.isVisible());
    // The slot is looked up by name and signature; the assertion keeps the calls below from
    // dereferencing an empty optional.
    const auto slot = window.GetSlotAs<void(int)>("CloseOrOpenCloseButton");
    ASSERT_TRUE(slot.has_value());
    (*slot)(1);
    EXPECT_FALSE(button.isVisible());
    (*slot)(0);
    EXPECT_TRUE(button.isVisible());

    // The window is opened first, so that its being invisible at the end can only come from the
    // click. The slot was last called with 0, which leaves the button visible for it.
    window.Open();
    ASSERT_TRUE(window.isVisible());
    // Released over the button.
    dynamic_cast<Button&>(button).forcedHover = true;
    const juce::MouseEvent click = widgettest::EventOn(button);
    button.mouseDown(click);
    button.mouseUp(click);
    EXPECT_FALSE(window.isVisible());
}

// Both rows ask for the same hover colour and differ in the alpha of the title text colour only.
// With alpha 00 the hover set does not get the requested red.
TEST(AWindow, HoverColourNeedsAVisibleTitleText)
{
    struct Row
    {
        const char* attributes;
        bool hovered;
    };
    const Row rows[] = {
        {R"(title-text-color="FFEEEEEE" close-button-hover-color="FFFF0000")", true},
        {R"(title-text-color="00EEEEEE" close-button-hover-color="FFFF0000")", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(Window(std::string(R"(window-title="T" )") + row.attributes));
        ASSERT_EQ(tree.Build(), "");
        SmartComponent& button = tree.As<AWindow>("W").GetCloseButton();
        EXPECT_EQ(button.GetTextColour(), tree.As<AWindow>("W").GetAttributes().titleTextColour);
        EXPECT_EQ(button.GetHoverSet().GetTextColour() == 0xFFFF0000u, row.hovered);
    }
}

// The default title bar covers rows 0 to 25, so the separator is expected in row 26. Row 60 lies
// well inside the body, and x = 8 falls within the 16 pixels left free at the separator's end.
TEST(AWindow, PaintsTitleBarAndSeparator)
{
    struct Row
    {
        const char* attributes;
        uint32_t titleBar, separatorRow, body;
    };
    const Row rows[] = {
        {R"(title-bg-color="FF101010" title-separator-color="FF00FF00")", 0xFF101010u, 0xFF00FF00u, 0xFF27272Du},
        // A fully transparent separator draws no line.
        {R"(title-bg-color="FF101010" title-separator-color="0000FF00")", 0xFF101010u, 0xFF27272Du, 0xFF27272Du},
        // Defaults: the colour table's window colours.
        {"", 0xFF111015u, 0xFFB3B3B3u, 0xFF27272Du},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(Window(std::string(R"(window-title="T" )") + row.attributes));
        ASSERT_EQ(tree.Build(), "");
        auto& window = tree.As<AWindow>("W");
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics g(image);
        window.PaintDrawables(g);
        EXPECT_EQ(image.getPixelAt(2, 2).getARGB(), row.titleBar);
        EXPECT_EQ(image.getPixelAt(100, 26).getARGB(), row.separatorRow);
        EXPECT_EQ(image.getPixelAt(100, 60).getARGB(), row.body);
        // The separator leaves 16 pixels at each end.
        EXPECT_EQ(image.getPixelAt(8, 26).getARGB(), row.body);
    }
}

// Whether any pixel of the title bar's columns [from, to) differs from its fill.
bool TitleInk(const juce::Image& image, int from, int to)
{
    // Stopping at row 24 keeps the scan inside the 26-pixel title bar and clear of the separator.
    // The fill compared with is the title-bg-color that the calling test sets; another background
    // would count as ink everywhere.
    for (int y = 0; y < 25; ++y)
        for (int x = from; x < to; ++x)
            if (image.getPixelAt(x, y).getARGB() != 0xFF101010u)
                return true;
    return false;
}

// An inset of 0 puts the text against the left edge, so columns 0 to 7 hold ink. An inset of -1
// centres it, so the ink shows in columns 96 to 103, around the middle of the 200-pixel width.
// Each row also checks that the other strip stays empty.
TEST(AWindow, TitleIsCentredOrInsetFromTheLeft)
{
    struct Row
    {
        const char* inset;
        bool left, centre;
    };
    const Row rows[] = {
        {"-1", false, true},
        {"0", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.inset);
        widgettest::Tree tree(Window(std::string(R"(window-title="MM" title-bg-color="FF101010" title-text-x=")")
                                     + row.inset + R"(")"));
        ASSERT_EQ(tree.Build(), "");
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics g(image);
        tree.As<AWindow>("W").PaintDrawables(g);
        EXPECT_EQ(TitleInk(image, 0, 8), row.left);
        EXPECT_EQ(TitleInk(image, 96, 104), row.centre);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
