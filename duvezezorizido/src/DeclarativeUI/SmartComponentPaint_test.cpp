/*
 * Paints widgets into images and compares single pixels, which fixes the order and the regions of
 * the drawing steps. Painted is the common fixture: it reads a widget from attributes, puts it on
 * a white panel and takes the panel's snapshot. Several tests set members such as highlighted,
 * paintFromCache or excludedRegion directly before painting, so a drawing step is tried apart from
 * the code that normally sets them. Other tests leave painting aside and check repaint requests,
 * numbered image series, the render context, the drawable parent and the highlight notifications.
 */
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/DrawableParent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/ComponentFXStack.h"
#include "duvezezorizido/src/graphics/IComponentFX.h"
#include "duvezezorizido/src/graphics/ImageResourcesTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The widget "W" read from `<w x="10" y="10" w="40" h="40" ` + attributes + `>` + children,
// on a white 60 x 60 panel, as the builder reads it.
struct Painted
{
    explicit Painted(const std::string& attributes, const std::string& children = {})
        : document(xml_tools::CreateDocumentFromString(
              R"(<w x="10" y="10" w="40" h="40" )" + attributes + ">" + children + "</w>", false))
    {
        // The widget sits at 10 to 50 on a panel of 60, so 10 white pixels remain around it to
        // show whether anything is painted beyond its edges. A widget coordinate plus 10 gives the
        // panel coordinate.
        panel.setBounds(0, 0, 60, 60);
        panel.SetBackgroundColour(0xFFFFFFFFu);
        panel.addAndMakeVisible(widget);
        guitest::ZeroLayoutConstants(shared);
        // Kept as text for the test to check, because gtest's ASSERT macros cannot be used in a
        // constructor.
        error = guitest::ReadAttributesError(document->root, widget, shared);
    }

    // Scale 1 makes one image pixel of each panel unit, so the tests can name pixels by panel
    // coordinates.
    juce::Image Snapshot() { return panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f); }

    std::unique_ptr<xml_tools::XmlDocument> document;
    // The panel is declared before the widget it holds, so the widget is destroyed first.
    SmartComponent panel{"Panel"};
    SmartComponent widget{"W"};
    DeclarativeUI::SShared shared;
    std::string error;
};

// Pixels in panel coordinates and the colour each must have.
struct PixelCase
{
    const char* name;
    std::string attributes;
    std::string children;
    // Runs after the attributes are read and before the snapshot; a null function means no change.
    std::function<void(SmartComponent&)> change;
    std::vector<std::pair<juce::Point<int>, uint32_t>> pixels;
};

TEST(SmartComponentPaint, DrawableSetsPaintInTheirOrderAndRegions)
{
    // The points follow from the widget's place at 10 to 50. A border 4 thick covers x 10 to 13,
    // so x 11 is border and x 30 is not. A drawable with w PW/2 is 20 wide and ends before x 30,
    // and the one with PW/4 covers 10 x 10 at the corner, so (12, 12) shows the later of the two.
    const std::vector<PixelCase> cases = {
        {"background fills the outline", R"(bg-color="FFFF0000")", "", nullptr,
         {{{30, 30}, 0xFFFF0000u}, {{5, 5}, 0xFFFFFFFFu}, {{52, 30}, 0xFFFFFFFFu}}},
        {"border goes over the background", R"(bg-color="FFFF0000" border="1" border-color="FF0000FF" border-thickness="4")",
         "", nullptr, {{{11, 30}, 0xFF0000FFu}, {{30, 30}, 0xFFFF0000u}}},
        {"foreground covers background and border",
         R"(bg-color="FFFF0000" border="1" border-color="FF0000FF" border-thickness="4" fg-color="FF00FF00")", "",
         nullptr, {{{11, 30}, 0xFF00FF00u}, {{30, 30}, 0xFF00FF00u}}},
        {"graphics drawables paint after the text, in order, before the foreground", R"(bg-color="FFFF0000")",
         R"(<graphics><drawable title="Left" w="PW/2" bg-color="FF0000FF"/>
            <drawable title="TopLeft" w="PW/4" h="PH/4" bg-color="FF00FFFF"/></graphics>)",
         nullptr, {{{15, 30}, 0xFF0000FFu}, {{12, 12}, 0xFF00FFFFu}, {{40, 30}, 0xFFFF0000u}}},
        {"an explicit image replaces every drawable", R"(bg-color="FFFF0000" fg-color="FF00FF00")", "",
         [](SmartComponent& w) {
             // The 4 x 4 image is stretched over the full 40 x 40, so one pixel at the centre is
             // enough to see it.
             juce::Image image(juce::Image::ARGB, 4, 4, true);
             image.clear(image.getBounds(), juce::Colour(0xFF123456u));
             w.SetImage(image);
         },
         {{{30, 30}, 0xFF123456u}}},
        {"the disabled set shows while disabled", R"(bg-color="FFFF0000" disable-bg-color="FF00FF00")", "",
         [](SmartComponent& w) { w.setEnabled(false); }, {{{30, 30}, 0xFF00FF00u}}},
        {"the highlight overlay goes over the children", R"(bg-color="FF000000")", "",
         [](SmartComponent& w) { w.highlighted = true; },
         {{{30, 30}, juce::Colour(0xFF000000u).overlaidWith(juce::Colour(0x33FF0000u)).getARGB()},
          {{10, 30}, 0xFFFF0000u}}},
        {"a widget painting from its cache paints only the image", R"(bg-color="FFFF0000")", "",
         [](SmartComponent& w) {
             w.cachedImage = juce::Image(juce::Image::ARGB, 2, 2, true);
             w.cachedImage.clear(w.cachedImage.getBounds(), juce::Colour(0xFF00FF00u));
             w.paintFromCache = true;
         },
         {{{30, 30}, 0xFF00FF00u}}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget for each case, so no change carries over to the next.
        Painted painted(c.attributes, c.children);
        ASSERT_EQ(painted.error, "");
        if (c.change)
            c.change(painted.widget);
        const juce::Image image = painted.Snapshot();
        for (const auto& [point, argb] : c.pixels)
            EXPECT_EQ(image.getPixelAt(point.x, point.y).getARGB(), argb) << point.toString();
    }
}

TEST(SmartComponentPaint, TextIsDrawnOverTheBorderAndUnderTheForeground)
{
    // Counts the bright pixels inside the widget. The text is the one white thing on a black
    // background, and the threshold of one half leaves out the faint edges of the glyphs.
    const auto textPixels = [](const std::string& attributes) {
        Painted painted(R"(bg-color="FF000000" text="WWWW" text-color="FFFFFFFF" text-fontsize="30" )" + attributes);
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // has to return an int.
        EXPECT_EQ(painted.error, "");
        const juce::Image image = painted.Snapshot();
        int white = 0;
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 50; ++x)
                white += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return white;
    };
    // The lower limit is loose, as the exact count depends on the font; under an opaque black
    // foreground no bright pixel may remain.
    EXPECT_GT(textPixels(""), 20);
    EXPECT_EQ(textPixels(R"(fg-color="FF000000")"), 0);
}

TEST(SmartComponentPaint, ChildrenAreClippedAndPaintNothingUnderACachedAncestor)
{
    // With a radius of 15 the corner pixel (10, 10) lies outside the arc. The child fills the
    // widget with square corners, so it would colour that pixel if it were not clipped.
    Painted painted(R"(bg-color="FFFF0000" rounded-corners="1" rounded-corners-size="15" clip-children="1")");
    ASSERT_EQ(painted.error, "");
    auto child = std::make_unique<SmartComponent>("C");
    child->setBounds(0, 0, 40, 40);
    child->SetBackgroundColour(0xFF0000FFu);
    painted.widget.addAndMakeVisible(child.get());
    // Taken before the move, which leaves child empty; the test still needs to ask the component
    // afterwards.
    SmartComponent* raw = child.get();
    painted.widget.AddSmartChild(std::move(child));
    juce::Image image = painted.Snapshot();
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), 0xFFFFFFFFu); // cut by the rounded corner

    painted.widget.cachedImage = juce::Image(juce::Image::ARGB, 2, 2, true);
    painted.widget.cachedImage.clear({0, 0, 2, 2}, juce::Colour(0xFF00FF00u));
    painted.widget.paintFromCache = true;
    image = painted.Snapshot();
    EXPECT_TRUE(raw->IsRenderedFromCache());
    // The blue child still covers the whole widget, so green here means that it painted nothing.
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), 0xFF00FF00u);
}

TEST(SmartComponentPaint, DisabledOverlayAndHighlightWithoutOutline)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    SmartComponent widget("W");
    widget.setBounds(0, 0, 20, 20);
    {
        // The Graphics ends with this block, so the drawing is complete before the pixel is read.
        // The blocks below do the same.
        juce::Graphics g(image);
        widget.PaintDisabledOverlay(g); // enabled: nothing
    }
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0u);
    widget.setEnabled(false);
    {
        juce::Graphics g(image);
        widget.PaintDisabledOverlay(g);
    }
    const juce::Colour overlay = image.getPixelAt(5, 5);
    // On a fully transparent image the pixel is the overlay colour itself, here the one a widget
    // has when none was set.
    EXPECT_EQ(overlay.getAlpha(), 0xD4);
    EXPECT_NEAR(overlay.getRed(), 0x55, 1); // premultiplied storage rounds
    EXPECT_NEAR(overlay.getBlue(), 0x55, 1);

    // Without bounds the outline is empty, so the highlight flag alone draws nothing.
    SmartComponent empty("E");
    empty.highlighted = true;
    juce::Image blank(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g(blank);
        empty.PaintHighlightOverlay(g);
    }
    EXPECT_EQ(blank.getPixelAt(0, 0).getARGB(), 0u);
}

// An effect painted over the children that covers the widget in one colour.
class OverChildrenEffectFill : public IComponentFX
{
public:
    // The 2 is the effect layer that SmartComponent::paintOverChildren draws.
    OverChildrenEffectFill(SmartComponent* widget, uint32_t argb) : IComponentFX(widget, 2), argb(argb)
    {
        useCache = false;
    }
    juce::Rectangle<int> GetBounds() const override { return GetComponent()->getBounds(); }
    std::string_view GetTypeName() const override { return "over-children-fill"; }
    void Paint(juce::Graphics& g, const juce::Rectangle<int>& area) override
    {
        g.setColour(juce::Colour(argb));
        g.fillRect(area);
    }
    void CopyToImpl(IComponentFX&) const override {}

private:
    uint32_t argb;
};

// The effects over the children come after the highlight, so they cover it,
// and the excluded region, which keeps the widget's own painting out, does not
// cut them.
TEST(SmartComponentPaint, EffectsOverTheChildrenCoverTheHighlightAndTheExcludedRegion)
{
    Painted painted(R"(bg-color="FF000000")");
    ASSERT_EQ(painted.error, "");
    SmartComponent& widget = painted.widget;
    widget.highlighted = true;
    // The left half of the widget, panel x 10 to 29.
    widget.excludedRegion[2] = 0.5f;
    widget.excludedRegion[3] = 1.0f;

    // Without the effect the region shows the panel and the rest is highlighted.
    const juce::Image plain = painted.Snapshot();
    EXPECT_EQ(plain.getPixelAt(20, 30).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(plain.getPixelAt(40, 30).getARGB(),
              juce::Colour(0xFF000000u).overlaidWith(juce::Colour(0x33FF0000u)).getARGB());

    // Added after the first snapshot, so the two images differ by the effect alone.
    widget.effectStack = std::make_unique<ComponentFXStack>();
    widget.effectStack->effects.push_back(std::make_unique<OverChildrenEffectFill>(&widget, 0xFF0000FFu));
    const juce::Image image = painted.Snapshot();
    // x 20 lies in the excluded half and x 40 in the highlight's fill; x 49 is the widget's last
    // column, where the 3 wide stroke of the highlight runs.
    const struct
    {
        juce::Point<int> pixel;
        const char* where;
    } rows[] = {{{20, 30}, "inside the excluded region"},
                {{40, 30}, "over the highlight's fill"},
                {{49, 30}, "over the highlight's outline"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(image.getPixelAt(row.pixel.x, row.pixel.y).getARGB(), 0xFF0000FFu);
    }
    EXPECT_EQ(image.getPixelAt(5, 30).getARGB(), 0xFFFFFFFFu) << "outside the widget";
}

// A drawable change repaints when it is in the set painted now: a hover
// colour set at run time shows at once on a hovered widget.
TEST(SmartComponentPaint, AChangeToTheShownSetRepaints)
{
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered);
        SmartComponent widget("W");
        widget.setBounds(0, 0, 30, 30);
        widget.setVisible(true);
        // Makes the hover set the one that is painted, without a real pointer over the widget.
        widget.forcedHover = hovered;
        int repaints = 0;
        // The widget takes ownership of the counter, so it is not deleted here.
        widget.setCachedComponentImage(new guitest::RepaintCounter(repaints));
        repaints = 0; // installing the counter repaints
        widget.GetHoverSet().SetBackgroundColour(0xFF112233u);
        // The same change must cause no repaint at all when the hover set is not the one shown.
        EXPECT_EQ(repaints > 0, hovered);
        // The counter refers to repaints, which is declared after the widget and so is destroyed
        // before it. It has to be removed while that variable still exists.
        widget.setCachedComponentImage(nullptr);
    }
}

// The cache image of a widget on no display is the null image.
TEST(SmartComponentPaint, AWidgetOnNoDisplayRendersTheNullImage)
{
    SmartComponent widget("W");
    widget.setBounds(0, 0, 20, 20);
    // At the origin the widget counts as being on a display, even without a window of its own.
    EXPECT_TRUE(widget.RenderToImage().isValid());
    // Far off the displays the lookup still answers the nearest one, but its area does not
    // intersect the widget.
    widget.setBounds(1000000, 1000000, 20, 20);
    EXPECT_FALSE(widget.RenderToImage().isValid());
}

TEST(SmartComponentPaint, CacheRefreshRendersTheWidgetOnce)
{
    Painted painted(R"(bg-color="FFFF0000")");
    ASSERT_EQ(painted.error, "");
    painted.widget.paintFromCache = true;
    painted.widget.cacheDirty = true;
    painted.panel.RefreshCachedImage(); // reaches the widget through the visible children
    EXPECT_FALSE(painted.widget.cacheDirty);
    EXPECT_TRUE(painted.widget.paintFromCache);
    ASSERT_TRUE(painted.widget.cachedImage.isValid());
    // Red although paintFromCache was set with no image yet: the refresh has to paint the
    // drawables and not the empty cache.
    EXPECT_EQ(painted.widget.cachedImage.getPixelAt(20, 20).getARGB(), 0xFFFF0000u);
    painted.widget.SetBackgroundColour(0xFF0000FFu); // the cache stays until refreshed again
    EXPECT_EQ(painted.Snapshot().getPixelAt(30, 30).getARGB(), 0xFFFF0000u);
}

// Image files of a temporary folder, which is the resources folder meanwhile
// (images are read from the resource folders only).
struct ImageFiles : imagetest::ImageResourcesFolder
{
    ImageFiles() : ImageResourcesFolder("paint_images") {}
    std::string Png(const std::string& name, juce::Colour colour) const
    {
        // Each bitmap is 8 x 8, the size that the test of the numbered series expects for a frame.
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        image.clear(image.getBounds(), colour);
        const juce::File file = folder.getChildFile(name);
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return file.getFullPathName().toStdString();
    }
    std::string Svg(const std::string& name) const
    {
        const juce::File file = folder.getChildFile(name);
        // The fill is the opaque black that painting replaces with the tint or text colour;
        // another colour would stay as it is in the file.
        file.replaceWithText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                             R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)");
        return file.getFullPathName().toStdString();
    }
};

TEST(SmartComponentPaint, ImagesFillTheImageRectangle)
{
    // Declared before the cases, whose functions refer to it and write their files when they run.
    ImageFiles files;
    struct Case
    {
        const char* name;
        std::function<void(SmartComponent&)> setUp;
        std::vector<std::pair<juce::Point<int>, uint32_t>> pixels;
    };
    // Margins of 5 leave the image panel x 15 to 44, so x 12 shows the red background and x 16 the
    // bitmap. In the vector case no tint is set, so the text colour is used.
    const std::vector<Case> cases = {
        {"a bitmap is stretched inside the margins",
         [&](SmartComponent& w) {
             w.imageNames["bg-image"] = files.Png("a.png", juce::Colour(0xFF00FF00u));
             w.imageMarginX = 2.5; // 5 pixels each side
         },
         {{{30, 30}, 0xFF00FF00u}, {{12, 30}, 0xFFFF0000u}, {{16, 30}, 0xFF00FF00u}}},
        {"the hover image shows while hovered",
         [&](SmartComponent& w) {
             w.imageNames["bg-image"] = files.Png("a.png", juce::Colour(0xFF00FF00u));
             w.imageNames["bg-image-hover"] = files.Png("b.png", juce::Colour(0xFF0000FFu));
             w.forcedHover = true;
         },
         {{{30, 30}, 0xFF0000FFu}}},
        {"a vector image is drawn in the text colour",
         [&](SmartComponent& w) {
             w.imageNames["bg-image"] = files.Svg("v.svg");
             w.SetTextColour(0xFFFFFF00u);
         },
         {{{30, 30}, 0xFFFFFF00u}}},
        {"a name ending in .SVG is a bitmap name",
         [&](SmartComponent& w) {
             // The ending is compared with its case, so this file is treated as a bitmap, gives no
             // valid image and leaves the red background visible.
             w.imageNames["bg-image"] = files.Svg("v.SVG");
             w.SetTextColour(0xFFFFFF00u);
         },
         {{{30, 30}, 0xFFFF0000u}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painted painted(R"(bg-color="FFFF0000")");
        ASSERT_EQ(painted.error, "");
        c.setUp(painted.widget);
        const juce::Image image = painted.Snapshot();
        for (const auto& [point, argb] : c.pixels)
            EXPECT_EQ(image.getPixelAt(point.x, point.y).getARGB(), argb) << point.toString();
    }
}

// A vector image named with the size placeholder gives a widget without w
// and h the drawable's size, and it is drawn.
TEST(SmartComponentPaint, AVectorImageNamedWithAPlaceholderSizesAndPaintsTheWidget)
{
    ImageFiles files;
    ASSERT_TRUE(files.folder.getChildFile("100%").createDirectory());
    files.Svg("100%/v.svg");
    // The placeholder __SIZE__ now stands for this folder, so the attribute below leads to the
    // file just written.
    VellmarImageManager::GetInstance().SetSizeFolder("100%");
    SmartComponent panel{"Panel"};
    panel.setBounds(0, 0, 60, 60);
    panel.SetBackgroundColour(0xFFFFFFFFu);
    SmartComponent widget{"W"};
    panel.addAndMakeVisible(widget);
    DeclarativeUI::SShared shared;
    guitest::ZeroLayoutConstants(shared);
    const auto document = xml_tools::CreateDocumentFromString(R"(<w x="10" y="10" bg-image="__SIZE__/v.svg"/>)", false);
    ASSERT_EQ(guitest::ReadAttributesError(document->root, widget, shared), "");
    EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(10, 10, 10, 10));
    widget.SetTextColour(0xFFFFFF00u);
    const juce::Image image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    // The widget covers 10 to 19 in both directions, so (15, 15) is inside it and (25, 25) shows
    // the panel.
    EXPECT_EQ(image.getPixelAt(15, 15).getARGB(), 0xFFFFFF00u);
    EXPECT_EQ(image.getPixelAt(25, 25).getARGB(), 0xFFFFFFFFu);
}

TEST(SmartComponentPaint, AStateImageMayBeANumberedSeriesAPlainImageMayNot)
{
    ImageFiles files;
    files.Png("state1.png", juce::Colour(0xFF00FF00u));
    files.Png("state2.png", juce::Colour(0xFF0000FFu));
    SmartComponent widget("W");
    // There is no state.png, just state1.png and state2.png, and a plain image attribute does not
    // look for numbered files. The failed call leaves no attribute behind.
    EXPECT_FALSE(widget.SetImageAttribute("bg-image", "state.png", true));
    EXPECT_FALSE(widget.HasImageAttribute("bg-image"));
    // An empty name fails just like one without any matching file, and neither sets the attribute.
    EXPECT_FALSE(widget.LoadStateImage("image", ""));
    EXPECT_FALSE(widget.LoadStateImage("image", "missing.png"));
    EXPECT_FALSE(widget.HasImageAttribute("image"));
    ASSERT_TRUE(widget.LoadStateImage("image", "state.png"));
    // Frames count from 1, so frame 2 is the blue state2.png.
    EXPECT_EQ(widget.GetImageAttributeFrame("image", 2).getPixelAt(3, 3).getARGB(), 0xFF0000FFu);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(widget.GetImageAttributeFrameSize("image", 2, width, height));
    EXPECT_EQ(width, 8);
    // Frame 0 does not exist, and "bg-image" was never set, so both queries fail.
    EXPECT_FALSE(widget.GetImageAttributeFrameSize("image", 0, width, height));
    EXPECT_FALSE(widget.GetImageAttributeFrameSize("bg-image", 1, width, height));
}

TEST(SmartComponentPaint, ChildrenTakeTheirAncestorsRenderContext)
{
    // Context and state are declared before the widgets that come to point at them, so they
    // outlive them.
    RenderContext context;
    OpenGLRenderState state;
    context.openGL = &state;
    SmartComponent root("R");
    root.SetRenderContext(&context);
    SmartComponent middle("M");
    root.addChildComponent(middle);
    SmartComponent leaf("L");
    middle.addChildComponent(leaf);
    // middle was given no context itself, so the one it passes on to leaf has to come from root.
    leaf.AttachToParentRenderContext();
    EXPECT_EQ(leaf.GetOwnScaleContext(), &context);
    EXPECT_FALSE(state.usesOpenGL.load()); // the leaf draws in software
    // The flag is raised while attaching, so changing this member has no effect on it until the
    // second call.
    leaf.openGLRendered = true;
    leaf.AttachToParentRenderContext();
    EXPECT_TRUE(state.usesOpenGL.load());
    middle.removeChildComponent(&leaf);
    root.removeChildComponent(&middle);
}

TEST(SmartComponentPaint, TheDrawableParentIsTheNearestWidgetAncestorsSet)
{
    SmartComponent root("R");
    root.SetBackgroundColour(0xFF112233u);
    root.SetRoundedCorners(kSideTop);
    // A plain JUCE component between the two widgets, which the search for the ancestor has to
    // step over.
    juce::Component plain;
    root.addChildComponent(plain);
    SmartComponent leaf("L");
    UpdateDrawableParent(leaf);
    EXPECT_EQ(leaf.GetParent(), nullptr) << "no ancestor: nothing";
    plain.addChildComponent(leaf);
    UpdateDrawableParent(leaf);
    // The casts go through ADrawable as in UpdateDrawableParent, so both sides point at the same
    // base part of root.
    EXPECT_EQ(leaf.GetParent(), static_cast<IDrawable*>(static_cast<ADrawable*>(&root)));
    // leaf has set neither colour nor corners itself, so both values come through the link to
    // root.
    EXPECT_EQ(leaf.GetBackgroundColour(), 0xFF112233u);
    EXPECT_EQ(leaf.GetRoundedCorners(), kSideTop);
    leaf.SetBackgroundColour(0xFF445566u);
    EXPECT_EQ(leaf.GetBackgroundColour(), 0xFF445566u) << "its own value first";
    EXPECT_EQ(leaf.GetHoverSet().GetBackgroundColour(), 0xFF445566u) << "the hover set still follows the main set";
    plain.removeChildComponent(&leaf);
    root.removeChildComponent(&plain);
}

// Records the highlight notifications it hears.
struct HighlightHeard : ISmartComponentListener
{
    HighlightHeard() : ISmartComponentListener("Heard") {}
    void onSmartComponentHighlightChanged(SmartComponent* widget, bool on) override
    {
        // Joins name and state, for example "P on", so one list shows who was highlighted, how and
        // in which order.
        heard.push_back(widget->GetComponentName() + (on ? " on" : " off"));
    }
    std::vector<std::string> heard;
};

TEST(SmartComponentPaint, AHighlightReachesTheListenersAndTheOpenGLDrawnChildrenOnly)
{
    SmartComponent parent("P");
    SmartComponent drawnByOpenGL("G");
    drawnByOpenGL.openGLRendered = true;
    SmartComponent painted("S");
    parent.addChildComponent(drawnByOpenGL);
    parent.addChildComponent(painted);
    HighlightHeard listener;
    SmartComponent::AddListener(&parent, &listener);
    SmartComponent::AddListener(&drawnByOpenGL, &listener);
    parent.SetHighlighted(true);
    EXPECT_TRUE(parent.highlighted);
    EXPECT_TRUE(drawnByOpenGL.highlighted);
    // This child is painted in software, so the highlight is not passed on to it.
    EXPECT_FALSE(painted.highlighted);
    parent.SetHighlighted(false);
    EXPECT_FALSE(drawnByOpenGL.highlighted);
    // A widget tells its own listeners before it goes on to its children, so P comes before G both
    // times.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"P on", "G on", "P off", "G off"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
