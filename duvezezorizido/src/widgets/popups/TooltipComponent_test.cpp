/*
 * Checks the tooltip's width formula, diagnostic text, placement, painting and template form. Most
 * placement and painting tests build a TooltipScene, attach the tooltip to its anchor and then set
 * lines, in that order, because the side is decided by the show that follows AttachTo. The
 * expected coordinates follow from the scene's fixed bounds and zero offsets.
 */
#include "duvezezorizido/src/widgets/popups/TooltipComponent.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 400 x 300 parent with an anchor and the tooltip, 30 pixels high.
struct TooltipScene
{
    TooltipScene()
    {
        parent.setBounds(0, 0, 400, 300);
        parent.addAndMakeVisible(anchor);
        parent.addAndMakeVisible(tooltip);
        anchor.setBounds(100, 100, 40, 40);
        // The bubble keeps the height of 30 and recomputes the width, so the expected numbers come
        // from 30: pointer 10 wide, corner radius 4.5, least width 70.
        tooltip.setBounds(0, 0, 10, 30);
    }
    ~TooltipScene()
    {
        // Both children are members rather than owned by the parent, so they are detached while
        // all three still exist.
        parent.removeChildComponent(&tooltip);
        parent.removeChildComponent(&anchor);
    }
    static std::vector<TooltipLine> Value(const std::string& text)
    {
        TooltipLine line;
        line.text = text;
        return {line};
    }

    SmartComponent parent{"Parent"};
    SmartComponent anchor{"Knob"};
    TooltipComponent tooltip{"Manager_Popup"};
};

// Calls PaintDrawables directly on a cleared image, so a pixel the bubble does not cover keeps
// alpha 0. Lines must be shown first to give the tooltip its size and pointer.
juce::Image TooltipPaint(TooltipComponent& tooltip)
{
    juce::Image image(juce::Image::ARGB, tooltip.getWidth(), tooltip.getHeight(), true);
    juce::Graphics g(image);
    tooltip.PaintDrawables(g);
    return image;
}

} // namespace

TEST(TooltipComponent, BubbleWidthFromTheTextWidth)
{
    const struct
    {
        // The first row meets the minimum of twice the height (60 + 10), the second adds 0.7 * 30
        // to the text (121 + 10), and at height 0 only the text remains.
        float height, textWidth, width;
    } rows[] = {{30.0f, 10.0f, 70.0f}, {30.0f, 100.0f, 131.0f}, {0.0f, 12.0f, 12.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.textWidth);
        EXPECT_NEAR(TooltipComponent::BubbleWidth(row.height, row.textWidth), row.width, 1e-4);
    }
}

TEST(TooltipComponent, DiagnosticModeAddsTheKeyAndNormalizedValue)
{
    TooltipComponent tooltip("Popup");
    TooltipLine line;
    line.text = "V";
    line.name = "K";
    line.value = "0.500000";
    tooltip.SetDiagnosticMode(false);
    EXPECT_EQ(tooltip.LineText(line), "V");
    tooltip.SetDiagnosticMode(true);
    EXPECT_EQ(tooltip.LineText(line), "V [K:0.500000]");
    // Without a normalized value the whole bracket goes, key included, even in diagnostic mode.
    line.value.clear();
    EXPECT_EQ(tooltip.LineText(line), "V");
}

TEST(TooltipComponent, TheMarkerFileSwitchesTheDiagnosticModeOn)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialised();
    const std::filesystem::path folder = std::filesystem::path(resources.GetProgramDataFolder()) / "Vellmar";
    std::filesystem::create_directories(folder);
    const std::filesystem::path marker = folder / "tooltipmode.txt";
    // The marker is read in the constructor, so each step builds a new object, and this one must
    // come before the file exists.
    EXPECT_FALSE(TooltipComponent("Before").IsDiagnosticMode());
    std::ofstream(marker).put('\n');
    EXPECT_TRUE(TooltipComponent("With").IsDiagnosticMode());
    // Removed again so that tooltips built by later tests do not start in diagnostic mode.
    std::filesystem::remove(marker);
}

TEST(TooltipComponent, ShowsTheActiveLineBesideTheAnchor)
{
    TooltipScene scene;
    scene.tooltip.AttachTo(&scene.anchor);
    std::vector<TooltipLine> lines = TooltipScene::Value("first");
    lines.push_back(TooltipScene::Value("second").front());
    lines.back().active = true;
    lines.back().colour = 0xFF00FF00u;
    scene.tooltip.SetLines(lines);
    EXPECT_EQ(scene.tooltip.GetText(), "second");
    EXPECT_EQ(scene.tooltip.GetTextColour(), 0xFF00FF00u);
    EXPECT_EQ(scene.tooltip.GetBackgroundColour(), 0xFF000000u);
    // Right of the anchor, vertically centred on it.
    EXPECT_EQ(scene.tooltip.getX(), 145);
    // The anchor's centre at 120 minus half the bubble's height of 30.
    EXPECT_EQ(scene.tooltip.getY(), 105);
    EXPECT_EQ(scene.tooltip.getHeight(), 30);
    // Only a lower bound is checked, since the measured text width depends on the font.
    EXPECT_GE(scene.tooltip.getWidth(), 70);
    EXPECT_FLOAT_EQ(scene.tooltip.GetRoundedCornersSize(), 4.5f);

    // An empty list changes nothing.
    const juce::Rectangle<int> before = scene.tooltip.getBounds();
    scene.tooltip.ShowLines({});
    EXPECT_EQ(scene.tooltip.getBounds(), before);
    EXPECT_EQ(scene.tooltip.GetText(), "second");
}

TEST(TooltipComponent, FlipsLeftNearTheRightEdgeUntilAttachedAgain)
{
    TooltipScene scene;
    scene.anchor.setBounds(340, 100, 40, 40);
    scene.tooltip.AttachTo(&scene.anchor);
    scene.tooltip.SetLines(TooltipScene::Value("value"));
    EXPECT_TRUE(scene.tooltip.onLeft);
    // The bubble ends one gap before the anchor's left edge: 340 - 5 here, and 100 - 5 = 95 after
    // the move.
    EXPECT_EQ(scene.tooltip.getRight(), 335);
    // Moved away from the edge, it stays on the left.
    scene.anchor.setBounds(100, 100, 40, 40);
    // UpdatePosition alone keeps the stored side; it takes AttachTo to have it decided again.
    scene.tooltip.UpdatePosition();
    EXPECT_TRUE(scene.tooltip.onLeft);
    EXPECT_EQ(scene.tooltip.getRight(), 95);
    // Attached again, the side is evaluated anew.
    scene.tooltip.AttachTo(&scene.anchor);
    scene.tooltip.SetLines(TooltipScene::Value("value"));
    EXPECT_FALSE(scene.tooltip.onLeft);
    EXPECT_EQ(scene.tooltip.getX(), 145);

    // "tooltip-on-left": on the left from the first show.
    scene.anchor.tooltipOnLeft = true;
    scene.tooltip.AttachTo(&scene.anchor);
    scene.tooltip.SetLines(TooltipScene::Value("value"));
    EXPECT_TRUE(scene.tooltip.onLeft);
    EXPECT_EQ(scene.tooltip.getRight(), 95);
}

TEST(TooltipComponent, PaintsTheBubbleWithItsPointer)
{
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        TooltipScene scene;
        scene.anchor.tooltipOnLeft = left;
        scene.tooltip.AttachTo(&scene.anchor);
        scene.tooltip.SetLines(TooltipScene::Value("1.5 dB"));
        // The points sampled below depend on the side, so a wrong side ends the test here.
        ASSERT_EQ(scene.tooltip.onLeft, left);
        const juce::Image image = TooltipPaint(scene.tooltip);
        const int width = image.getWidth();
        // Three pixels in from the pointer's edge, mirrored for the left side: width - 1 - 3.
        const int tipX = left ? width - 4 : 3;
        // The pointer's tip at half height is filled; beside it, above the
        // pointer, nothing; the body is black; its corners are round.
        EXPECT_GT(image.getPixelAt(tipX, 15).getAlpha(), 100);
        EXPECT_EQ(image.getPixelAt(tipX, 3).getAlpha(), 0);
        const juce::Colour body = image.getPixelAt(left ? 12 : width - 12, 4);
        EXPECT_EQ(body.getAlpha(), 255);
        EXPECT_EQ(body.getRed(), 0);
        EXPECT_EQ(image.getPixelAt(left ? 0 : width - 1, 0).getAlpha(), 0);
        // The text is drawn in white inside the body.
        bool white = false;
        // The bubble itself has no red, so a value above 200 can only come from the white text.
        for (int x = 0; x < width && !white; ++x)
            for (int y = 0; y < 30 && !white; ++y)
                white = image.getPixelAt(x, y).getRed() > 200;
        EXPECT_TRUE(white);
    }
}

TEST(TooltipComponent, ATemplateShowsTheNameAndValue)
{
    TooltipScene scene;
    SmartComponent templateComponent("ValueCard");
    templateComponent.setBounds(0, 0, 120, 50);
    templateComponent.AddSmartChild(std::make_unique<SmartComponent>("ValueCard_param_name"));
    templateComponent.AddSmartChild(std::make_unique<SmartComponent>("ValueCard_param_value"));
    scene.tooltip.AttachTo(&scene.anchor);
    // The children have to be added before this call, which looks them up by name and caches them.
    scene.tooltip.UseTemplate(&templateComponent);
    TooltipLine line;
    line.title = "Cutoff";
    line.text = "1200 Hz";
    scene.tooltip.SetLines({line});
    EXPECT_EQ(templateComponent.FindChildByName("ValueCard_param_name", false)->GetText(), "Cutoff");
    EXPECT_EQ(templateComponent.FindChildByName("ValueCard_param_value", false)->GetText(), "1200 Hz");
    EXPECT_EQ(scene.tooltip.getWidth(), 120);
    EXPECT_EQ(scene.tooltip.getHeight(), 50);
    EXPECT_EQ(scene.tooltip.GetBackgroundColour(), 0u);
    EXPECT_EQ(scene.tooltip.GetText(), "");
    EXPECT_EQ(templateComponent.getParentComponent(), &scene.tooltip);
    // Back to the bubble: the template hides.
    scene.tooltip.UseTemplate(nullptr);
    EXPECT_EQ(scene.tooltip.GetCurrentTemplate(), nullptr);
    // This time the cached entry is used, which shows the component again, so the hide checked
    // below is a new one.
    scene.tooltip.UseTemplate(&templateComponent);
    scene.tooltip.UseTemplate(nullptr);
    EXPECT_FALSE(templateComponent.isVisible());
    // The template is a local that is destroyed before the scene, so it is detached from the
    // tooltip first.
    scene.tooltip.removeChildComponent(&templateComponent);
}

} // namespace Vellmar::DuveZezorizIdo
