/*
 * Builds widgets from short XML strings and checks the look that results, the error messages, the
 * copies and the painted pixels. The Appearance fixture holds the document, the parent panel, the
 * widget and the shared constants, and its Read returns an error text that is empty on success.
 * Attribute cases and errors are table-driven with a new fixture per row, so no state passes from
 * one row to the next. The later tests cover extra drawables, the look-and-feel, scaling and
 * effects, where relations between several objects matter.
 */
#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/DrawableImage.h"
#include "duvezezorizido/src/graphics/DrawableLine.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The widget "W" read from `<w x="0" y="0" w="100" h="50" ` + attributes + `>` + children
// inside a 200 x 100 panel, as the builder reads it.
struct Appearance
{
    // Everything the widget depends on is ready here, but nothing is parsed into it until Read is
    // called. That lets a test change the shared state first, for instance to register a style.
    explicit Appearance(const std::string& attributes, const std::string& children = {})
        : document(xml_tools::CreateDocumentFromString(
              R"(<w x="0" y="0" w="100" h="50" )" + attributes + ">" + children + "</w>", false))
    {
        panel.setBounds(0, 0, 200, 100);
        panel.addAndMakeVisible(widget);
        guitest::ZeroLayoutConstants(shared);
    }

    // The message of the exception it threw, without its source (kept in
    // thrownSource as "(source:line)"); empty when none.
    std::string Read() { return guitest::ReadAttributesError(document->root, widget, shared, &thrownSource); }

    std::unique_ptr<xml_tools::XmlDocument> document;
    // Declared before the widget, so it is destroyed after it and the widget leaves a parent that
    // still exists.
    SmartComponent panel{"Panel"};
    SmartComponent widget{"W"};
    DeclarativeUI::SShared shared;
    std::string thrownSource;
};

// Each row pairs the attributes with a check of the widget they produce, and each must be read
// without an error.
TEST(SmartComponentAppearance, StatesColoursImagesClippingAndNoise)
{
    using Check = std::function<void(const SmartComponent&)>;
    struct Row
    {
        const char* attributes;
        // Receives the widget after Read, as a const reference, so a check can only inspect it.
        Check check;
    };
    const Row rows[] = {
        {R"(bg-color="FF102030" border-color="FF000001")",
         [](const SmartComponent& w) {
             EXPECT_EQ(w.GetBackgroundColour(), 0xFF102030u);
             EXPECT_EQ(w.GetBorderColour(), 0xFF000001u);
             // Local bounds: the origin is 0,0 and the size is the w and h of the element.
             EXPECT_EQ(w.GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 50.0f));
             EXPECT_FALSE(w.GetRepaintsOnMouseActivity());
         }},
        {R"(hover-color="FF00FF00")",
         [](const SmartComponent& w) {
             // hover-color itself starts with "hover-", which is what switches on the repaint in
             // ReadDrawableSets.
             EXPECT_TRUE(w.GetRepaintsOnMouseActivity());
             EXPECT_EQ(w.GetHoverSet().GetBackgroundColour(), 0xFF00FF00u);
         }},
        {R"(bg-color="FF000010" hover-bg-color="FF000020" hover-text-color="FF000030")",
         [](const SmartComponent& w) {
             // These two arrive through the prefixed read of the hover set, unlike hover-color,
             // which is applied as a single attribute.
             EXPECT_EQ(w.GetHoverSet().GetBackgroundColour(), 0xFF000020u);
             EXPECT_EQ(w.GetHoverSet().GetTextColour(), 0xFF000030u);
         }},
        {R"(disable-bg-color="FF000040" text-disable-color="FF000050" disable-color="80123456")",
         [](const SmartComponent& w) {
             // The row mixes both routes into the disabled set: disable-bg-color by prefix,
             // text-disable-color by its own name. Neither may undo the other.
             EXPECT_EQ(w.GetDisabledSet().GetBackgroundColour(), 0xFF000040u);
             EXPECT_EQ(w.GetDisabledSet().GetTextColour(), 0xFF000050u);
             // The overlay is kept apart from the disabled set, and its alpha of 80 must survive.
             EXPECT_EQ(w.disabledOverlayColour, 0x80123456u);
         }},
        {R"(bg-disable-color="FF000060" border-disable-color="FF000070" opengl-overlay-color="10FFFFFF")",
         [](const SmartComponent& w) {
             EXPECT_EQ(w.GetDisabledSet().GetBackgroundColour(), 0xFF000060u);
             EXPECT_EQ(w.GetDisabledSet().GetBorderColour(), 0xFF000070u);
             EXPECT_EQ(w.openGLOverlayColour, 0x10FFFFFFu);
         }},
        {R"(bg-image-margin-x="200" bg-image-margin-y="5" bg-image-corners="1")",
         [](const SmartComponent& w) {
             // 200 is not below the width of 100, so the margin is dropped and stays 0, while 5 is
             // below the height of 50 and is stored.
             EXPECT_EQ(w.imageMarginX, 0.0);
             EXPECT_EQ(w.imageMarginY, 5.0);
             EXPECT_TRUE(w.clipImageToOutline);
         }},
        {R"(clip-children="1" clip-inside-borders="1")",
         [](const SmartComponent& w) {
             EXPECT_TRUE(w.clipChildren);
             EXPECT_TRUE(w.clipInsideBorders);
         }},
        {R"(clip-children="0" clip-inside-borders="nonsense" excluded-region="c,c,20,10")",
         [](const SmartComponent& w) {
             // With clipping off, the malformed clip-inside-borders is never parsed and
             // excluded-region is allowed, so the row reads without an error.
             EXPECT_FALSE(w.clipChildren);
             // The region is stored as a fraction of the widget: 20 centred in 100 starts at 40,
             // and 40 / 100 = 0.4.
             EXPECT_FLOAT_EQ(w.excludedRegion[0], 0.4f);
         }},
        {R"(bg-noise="0" bg-noise-alpha="nonsense")", [](const SmartComponent& w) { EXPECT_FALSE(w.noiseEnabled); }},
        {R"(bg-noise="1" bg-noise-texture="noise.png" bg-noise-alpha="0.25")",
         [](const SmartComponent& w) {
             // ReadNoise discards the result of setting the texture, so the flag does not tell
             // whether the image was found.
             EXPECT_TRUE(w.noiseEnabled);
             EXPECT_FLOAT_EQ(w.noiseAlpha, 0.25f);
         }},
    };
    for (const Row& row : rows) {
        // Names the failing row by its attributes, since all rows share the same assertion lines.
        SCOPED_TRACE(row.attributes);
        Appearance appearance(row.attributes);
        EXPECT_EQ(appearance.Read(), "");
        row.check(appearance.widget);
    }
}

// Covers the exact message and the reported source of each error. The last row has neither a known
// kind nor a title, and expects the complaint about the title, which is checked first.
TEST(SmartComponentAppearance, Errors)
{
    constexpr const char* kSmartComponent = "duvezezorizido/src/DeclarativeUI/SmartComponent";
    struct Row
    {
        const char* attributes;
        const char* children;
        const char* error;
        const char* source;
    };
    const Row rows[] = {
        {R"(clip-children="1" excluded-region="0,0,10,10")", "", "W: excluded-region and clip-children are incompatible",
         kSmartComponent},
        {R"(bg-noise="1")", "", "Attribute (bg-noise-texture) required not defined", kSmartComponent},
        {R"(hover-bg-image="missing.png")", "", "Can't find background image hover missing.png for component W",
         kSmartComponent},
        {"", R"(<graphics><polygon title="P"/></graphics>)", "Unknown drawable type : polygon for drawable P",
         "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::GetSmartComponentAttribute"},
        {"", R"(<graphics><polygon/></graphics>)", "Attribute (title) required not defined", kSmartComponent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        Appearance appearance(row.attributes, row.children);
        EXPECT_EQ(appearance.Read(), row.error);
        // The line number is stripped before the comparison, so moving code within the reader does
        // not break the test.
        EXPECT_EQ(testsupport::SourceNameOf(appearance.thrownSource), row.source);
    }
    // The first drawable has no previous sibling, so PXB has been erased from the constants and
    // the expression must fail. Only the presence of an error is checked, not its wording.
    Appearance previousSibling("", R"(<graphics><drawable title="D" x="PXB"/></graphics>)");
    EXPECT_NE(previousSibling.Read(), "");

    // Only image, set and line drawables can be copied.
    const TextDrawable text("Caption");
    // Wrapped in a lambda because the call is made twice, once for the message and once for the
    // source.
    const auto copy = [&] { SmartComponent::CopyDrawable(&text); };
    EXPECT_EQ(testsupport::ThrownMessage(copy), "Can't copy drawable Caption: Unknown drawable type.");
    EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource(copy)),
              "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::CopyDrawable");
}

// Checks that PW and PH carry the size of the widget, that an XML comment between drawables is
// skipped, and that a copy keeps the name and colour.
TEST(SmartComponentAppearance, GraphicsDrawablesTakeTheWidgetsSize)
{
    Appearance appearance("", R"(<graphics>
        <drawable title="Half" x="PW/2" w="PW/2" bg-color="FF0000FF"/>
        <!-- a comment -->
        <drawable title="Whole"/>
    </graphics>)");
    ASSERT_EQ(appearance.Read(), "");
    const auto& drawables = appearance.widget.GetGraphicsDrawables();
    // Two elements and one comment give two drawables. The assertion also guards the indexing
    // below.
    ASSERT_EQ(drawables.size(), 2u);
    const auto* half = dynamic_cast<const ADrawable*>(drawables[0].get());
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetName(), "Half");
    // PW is 100, so x and w are both 50. The height is not given and stays at the full 50.
    EXPECT_EQ(half->GetScaledBounds(), juce::Rectangle<float>(50.0f, 0.0f, 50.0f, 50.0f));
    EXPECT_EQ(half->GetBackgroundColour(), 0xFF0000FFu);
    // Repaints of an extra drawable must reach the widget that owns it.
    EXPECT_EQ(half->GetOwnRepaintHandler(), &appearance.widget);
    // Without a position or size of its own, a drawable covers the whole widget.
    EXPECT_EQ(drawables[1]->GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 50.0f));

    const std::unique_ptr<IDrawable> copy = SmartComponent::CopyDrawable(half);
    const auto* copied = dynamic_cast<const ADrawable*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetName(), "Half");
    EXPECT_EQ(copied->GetBackgroundColour(), 0xFF0000FFu);
    EXPECT_EQ(SmartComponent::CopyDrawable(nullptr), nullptr);
}

// The concrete type matters here, both when the reader picks it from the element name and when
// CopyDrawable picks it from the object.
TEST(SmartComponentAppearance, LinesAndImageDrawablesAreBuiltAndCopiedByKind)
{
    Appearance appearance("", R"(<graphics>
        <line title="Rule" x1="0" y1="PH/2" x2="PW" y2="PH/2" line-thickness="1" line-color="FF000000"/>
        <drawable-image title="Picture" bg-color="FF00FF00" bg-image=""/>
    </graphics>)");
    ASSERT_EQ(appearance.Read(), "");
    const auto& drawables = appearance.widget.GetGraphicsDrawables();
    ASSERT_EQ(drawables.size(), 2u);
    const auto* line = dynamic_cast<const DrawableLine*>(drawables[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetName(), "Rule");
    // The rectangle carries x1, y1, x2, y2 as fractions of the widget, not a position and a size.
    // PH/2 is 25, and 25 / 50 = 0.5 for both ends; x2 is 100 / 100 = 1.
    EXPECT_EQ(line->GetLine(), juce::Rectangle<float>(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(line->GetThickness(), 1.0f);
    const auto* image = dynamic_cast<const DrawableImage*>(drawables[1].get());
    ASSERT_NE(image, nullptr);
    // An image drawable is also a drawable set, so it takes bg-color like a plain one.
    EXPECT_EQ(image->GetBackgroundColour(), 0xFF00FF00u);
    EXPECT_EQ(image->GetOwnRepaintHandler(), &appearance.widget);

    const std::unique_ptr<IDrawable> lineCopy = SmartComponent::CopyDrawable(line);
    ASSERT_NE(dynamic_cast<const DrawableLine*>(lineCopy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const DrawableLine&>(*lineCopy).GetLine(), line->GetLine());
    const std::unique_ptr<IDrawable> imageCopy = SmartComponent::CopyDrawable(image);
    // Fails if CopyDrawable tests for ADrawable before DrawableImage, because the copy would then
    // be sliced to the base type.
    ASSERT_NE(dynamic_cast<const DrawableImage*>(imageCopy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const DrawableImage&>(*imageCopy).GetBackgroundColour(), 0xFF00FF00u);
}

TEST(SmartComponentAppearance, OwnLookAndFeelFromTheNodeOrItsStyleServesTheWidgetAndItsChildren)
{
    const std::string lookAndFeel = R"(<lookandfeel><colour name="popupmenu-text" value="FF123456"/></lookandfeel>)";
    auto style = xml_tools::CreateDocumentFromString("<style>" + lookAndFeel + "</style>", false);
    // The same element is placed once in the node and once in a predefined style, and both must
    // give the same result.
    for (const bool onStyle : {false, true}) {
        SCOPED_TRACE(onStyle ? "style" : "node");
        Appearance appearance(onStyle ? R"(predefined-style="Styled")" : "", onStyle ? "" : lookAndFeel);
        appearance.shared.predefinedStyles["Styled"] = style->root;
        SmartComponent child("Child");
        appearance.widget.addAndMakeVisible(child);
        ASSERT_EQ(appearance.Read(), "");
        const auto* own = dynamic_cast<const BaseLookAndFeel*>(&appearance.widget.getLookAndFeel());
        ASSERT_NE(own, nullptr);
        // The look-and-feel takes its name from the component that read it.
        EXPECT_EQ(own->GetName(), "W");
        EXPECT_EQ(own->findColour(juce::PopupMenu::textColourId), juce::Colour(0xFF123456u));
        // The child sets none itself, so JUCE walks up to the widget's. The panel above the widget
        // must not be affected.
        EXPECT_EQ(&child.getLookAndFeel(), own);
        EXPECT_NE(&appearance.panel.getLookAndFeel(), own);
        // The child is a local of this pass, so it is taken out of the widget before either is
        // destroyed.
        appearance.widget.removeChildComponent(&child);
    }
}

// Every re-layout gives the widget's own look-and-feel the widget's GUI
// scale: its pop-up menus follow the resolution.
TEST(SmartComponentAppearance, OwnLookAndFeelDrawsAtTheWidgetsScale)
{
    Appearance appearance("", R"(<lookandfeel><colour name="popupmenu-text" value="FF123456"/></lookandfeel>)");
    ASSERT_EQ(appearance.Read(), "");
    auto* own = dynamic_cast<BaseLookAndFeel*>(&appearance.widget.getLookAndFeel());
    ASSERT_NE(own, nullptr);
    // The unscaled height, taken before a render context is set, is the reference for every scale
    // below.
    const float height = own->GetTextFont().getHeight();
    // A height of zero would make the scaled comparisons pass for no reason.
    ASSERT_GT(height, 0.0f);
    RenderContext context;
    appearance.widget.SetRenderContext(&context);
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        context.scale = scale;
        appearance.widget.UpdateChildrenBounds();
        // Compared with the first height and not the previous one, so a scale applied on top of
        // the last would show: at 2.0 the result must be twice the reference, not three times.
        EXPECT_FLOAT_EQ(own->getPopupMenuFont().getHeight(), height * scale);
    }
}

// A copy whose drawables have no render context takes the source's, also
// inside a widget that has one: a copied font size follows a re-scale.
TEST(SmartComponentAppearance, ACopiedFontSizeFollowsARescale)
{
    RenderContext context;
    SmartComponent panel{"Panel"};
    panel.SetRenderContext(&context);
    SmartComponent source{"Source"};
    source.SetRenderContext(&context);
    source.GetTextDrawable().SetFontSize(12.0f);
    SmartComponent copy{"Copy"};
    panel.addAndMakeVisible(copy);
    copy.CopyAppearanceFrom(source);
    // Changed only after the copy was made. A copy that had stored a finished pixel size would
    // stay at 12.
    context.scale = 2.0f;
    // 12 at a scale of 2 gives 24.
    EXPECT_FLOAT_EQ(copy.GetTextDrawable().GetFontSize(), 24.0f);
    panel.removeChildComponent(&copy);
}

// Follows one drop shadow from its attributes to the pixels: first the geometry and the clipping
// flag, then a real paint through the parent.
TEST(SmartComponentAppearance, EffectsWidenThePaintBoundsAndPaintOutsideTheWidget)
{
    Appearance appearance(R"(fx1="drop-shadow" fx1-drop-shadow-color="FF000000" fx1-drop-shadow-radius="2" )"
                          R"(fx1-drop-shadow-offset="10,10" bg-color="FFFFFFFF")");
    ASSERT_EQ(appearance.Read(), "");
    ASSERT_NE(appearance.widget.effectStack, nullptr);
    const juce::Rectangle<int> paintBounds = appearance.widget.GetPaintBounds();
    EXPECT_TRUE(paintBounds.contains(appearance.widget.getBoundsInParent()));
    // The widget covers 0,0 to 100,50 and the shadow is moved by 10,10, so the paint bounds must
    // reach at least 110,60.
    EXPECT_TRUE(paintBounds.contains(juce::Rectangle<int>(10, 10, 100, 50)));
    // Set through ReadEffects; with normal clipping, the part of the shadow outside the widget
    // would be cut off.
    EXPECT_TRUE(appearance.widget.isPaintingUnclipped());

    appearance.panel.setOpaque(true);
    juce::Image image(juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g(image);
        // Mid grey lies between the black shadow and the white widget, so the three areas can be
        // told apart by brightness alone.
        g.fillAll(juce::Colour(0xFF808080u));
        // Painting starts at the panel because the shadow falls on the parent's area, outside the
        // widget.
        appearance.panel.paintEntireComponent(g, true);
    }
    // The shadow shows below and right of the widget, the widget is white.
    EXPECT_LT(image.getPixelAt(105, 55).getBrightness(), 0.2f);
    // The point 105,55 above lies outside the widget but 5 pixels inside the shifted shadow,
    // beyond the reach of its radius of 2. The point 50,25 is the middle of the widget, which must
    // cover the shadow.
    EXPECT_GT(image.getPixelAt(50, 25).getBrightness(), 0.9f);
    // Outside both widget and shadow the background must be untouched: 0x80 is 128 / 255, about
    // 0.5.
    EXPECT_NEAR(image.getPixelAt(150, 80).getBrightness(), 0.5f, 0.05f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
