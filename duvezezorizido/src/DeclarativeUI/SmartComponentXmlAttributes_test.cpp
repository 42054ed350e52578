/*
 * Checks what reading one XML element does to a widget, from its bounds to its error messages.
 * Build sets up a panel, a widget and the shared constants, and its Read turns an exception into a
 * string, so that tables of elements can be compared with expected bounds or messages. The
 * constants and the widget keep their state between reads, which is why the tables create a new
 * Build for each row. The last test calls the reader directly, to watch the hook of a derived
 * widget.
 */
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 200 x 100 panel, optionally holding a sibling at (10, 20, 30, 40), into
// which the widget "Knob" is read from the element as the builder reads it.
struct Build
{
    explicit Build(const std::string& element, bool withSibling = false)
        : document(xml_tools::CreateDocumentFromString(element, false))
    {
        panel.setBounds(0, 0, 200, 100);
        if (withSibling) {
            auto sibling = std::make_unique<SmartComponent>("Sibling");
            sibling->setBounds(10, 20, 30, 40);
            // Both calls are needed: the JUCE hierarchy places the sibling, while the panel's own
            // list is where the reader looks for the previous child.
            panel.addAndMakeVisible(sibling.get());
            panel.AddSmartChild(std::move(sibling));
        }
        // Joins the JUCE hierarchy only. Were it in the panel's own list too, it would be taken
        // for the previous sibling and offsets would start from itself.
        panel.addAndMakeVisible(widget);
        guitest::ZeroLayoutConstants(shared);
    }

    // The message of the CException it threw, without its source; empty when none.
    std::string Read() { return guitest::ReadAttributesError(document->root, widget, shared, &source); }

    // Declared first and so destroyed last; the element handed to the reader belongs to it.
    std::unique_ptr<xml_tools::XmlDocument> document;
    SmartComponent panel{"Panel"};
    SmartComponent widget{"Knob"};
    DeclarativeUI::SShared shared;
    std::string source;
};

// Compares both the real bounds and declaredBounds, which agree as long as nothing resizes the
// widget after the declared size is applied.
TEST(SmartComponentXmlAttributes, BoundsFromPositionsCentresOffsetsAndScale)
{
    struct Row
    {
        const char* element;
        bool sibling;
        juce::Rectangle<int> bounds;
    };
    // The sibling spans 10 to 40 across and 20 to 60 down, so PXC is 25 and PYC is 40. In the
    // centred row FILL is 2 * min(100, 100) = 200, a fifth of it is 40, and the left edge is 100 -
    // 20 = 80. In the last row FILL gives 200 for w and 100 for h, as it is set anew between the
    // two.
    const Row rows[] = {
        {R"(<knob x="10" y="10" w="100" h="20"/>)", false, {10, 10, 100, 20}},
        {R"(<knob center-x="PW/2" y="0" w="FILL/5" h="20"/>)", false, {80, 0, 40, 20}},
        {R"(<knob center-x="PW/2" x="7" y="0" w="40" h="20"/>)", false, {7, 0, 40, 20}},
        {R"(<knob offset-x="5"/>)", true, {45, 20, 30, 40}},
        {R"(<knob offset-y="5" h="10"/>)", true, {10, 65, 30, 10}},
        {R"(<knob offset-x="5" w="PXC" h="PYC"/>)", true, {45, 20, 25, 40}},
        {R"(<knob x="10.9" y="0" w="20.7" h="1"/>)", false, {10, 0, 20, 1}},
        {R"(<knob x="190" y="0" w="20" h="10" check-bounds="0"/>)", false, {190, 0, 20, 10}},
        {R"(<knob x="0" y="0" w="FILL" h="FILL"/>)", false, {0, 0, 200, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Build build(row.element, row.sibling);
        EXPECT_EQ(build.Read(), "");
        EXPECT_EQ(build.widget.getBounds(), row.bounds);
        EXPECT_EQ(build.widget.declaredBounds, row.bounds);
    }
}

// Messages are compared in full, so the wording, the six decimals and the closing line break of
// the bounds failures are all fixed by this table.
TEST(SmartComponentXmlAttributes, FailuresNameTheWidget)
{
    struct Row
    {
        const char* element;
        const char* message;
    };
    // The order of the checks decides which message appears. An offset without a sibling gives w =
    // h = 0, and the height is reported because it is checked first. A width of -0.5 is refused
    // before truncation could turn it into 0. The x of 0/0 is NaN, for which every "less than" and
    // "greater than" is false, so it passes the bounds check and is stopped just before the cast.
    const Row rows[] = {
        {R"(<knob y="0" w="1" h="1"/>)", "Knob: Attribute (x) required not defined"},
        {R"(<knob x="0" y="0" h="1"/>)", "Width is negative or null for component Knob (w=0.000000)"},
        {R"(<knob x="0" y="0" w="1"/>)", "Height is negative or null for component Knob (h=0.000000)"},
        {R"(<knob x="0" y="0" w="-5" h="1"/>)", "Width is negative or null for component Knob (w=-5.000000)"},
        {R"(<knob x="0" y="0" w="-0.5" h="1"/>)", "Width is negative or null for component Knob (w=-0.500000)"},
        {R"(<knob offset-x="5"/>)", "Height is negative or null for component Knob (h=0.000000)"},
        {R"(<knob x="0" y="0" w="scale" h="5"/>)", "Knob: 'scale' is available only when using an image to deduce the size."},
        {R"(<knob x="190" y="0" w="20" h="10"/>)",
         "Horizontal Bounds Failure: Knob (x:190.000000,w:20.000000,right:210.000000) Parent : Panel (w:200)\n"},
        {R"(<knob x="0" y="95" w="20" h="10"/>)",
         "Vertical Bounds Failure: Knob (y:95.000000,h:10.000000,bot:105.000000) Parent : Panel (h:100)\n"},
        {R"(<knob x="-1" y="0" w="20" h="10"/>)", "Position X is negative for component Knob (x=-1.000000)"},
        {R"(<knob x="0" y="0" w="1" h="1" check-bounds="yes"/>)",
         "Invalid argument for attribute check-bounds in node knob: required one of 0, false, 1, true instead of : yes"},
        {R"(<knob x="0" y="0" w="1" h="1" using-scale="1" using-desktop-scale="1"/>)",
         "Knob: Can't use both 'using-scale' and 'using-desktop-scale'"},
        {R"(<knob x="0" y="0" w="1" h="1" popup-position="10"/>)",
         "Poupup position must be defined as a string \"x,y\" for component Knob"},
        {R"(<knob x="0" y="0" w="1" h="1" popup-position="10, 20"/>)",
         "x and y position for popup must be integers for component Knob"},
        {R"(<knob x="0" y="0" w="1" h="1" popup-position="123456789012,20"/>)",
         "x and y position for popup must be integers for component Knob"},
        {R"(<knob x="0" y="0" w="1" h="1" tooltip-container="Nowhere"/>)",
         "The tooltip container Nowhere has not been found."},
        {R"(<knob x="0" y="0" w="1" h="1" excluded-region="1,2,3"/>)",
         "Excluded region must explicit x, y, w & h coordinates for component Knob"},
        {R"(<knob x="0" y="0" w="1" h="1" extend-painting-bounds-by="1,2"/>)",
         "Extended painting bounds must explicit l, t, r & b offsets for component Knob"},
        {R"(<knob x="0" y="0" w="1" h="1" fit-height-to-text="1" fit-width-to-text="1"/>)",
         "Knob: fit-height-to-text and fit-width-to-text are incompatible"},
        // Values no int holds, with or without the bounds check.
        {R"(<knob x="0/0" y="0" w="1" h="1"/>)", "Knob: x is not finite or out of the integer range."},
        {R"(<knob x="0" y="1/0" w="1" h="1" check-bounds="0"/>)", "Knob: y is not finite or out of the integer range."},
        {R"(<knob x="0" y="0" w="1/0" h="1" check-bounds="0"/>)", "Knob: w is not finite or out of the integer range."},
        {R"(<knob x="0" y="0" w="1" h="10^10" check-bounds="0"/>)", "Knob: h is not finite or out of the integer range."},
        {R"(<knob x="0 - 10^10" y="0" w="1" h="1" check-bounds="0"/>)",
         "Knob: x is not finite or out of the integer range."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Build build(row.element);
        EXPECT_EQ(build.Read(), row.message);
    }
    Build own(R"(<knob y="0" w="1" h="1"/>)");
    own.Read();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(own.source.rfind("(duvezezorizido/src/DeclarativeUI/SmartComponent:", 0), 0u) << own.source;
    // The widget needs a size first: at 0 x 0 the missing reference would be reported instead,
    // since it is checked before the double 'scale'.
    Build both(R"(<knob x="0" y="0" w="scale" h="scale"/>)");
    both.widget.setSize(20, 10); // a reference size without an image
    EXPECT_EQ(both.Read(), "Knob: can't use 'scale' for both w and h.");
}

// Sets many independent attributes in one element, then looks at what an element without them
// leaves.
TEST(SmartComponentXmlAttributes, BehaviourAttributes)
{
    Build build(R"(<knob x="0" y="0" w="100" h="50" is-resizing="0" alpha-hit-test="0"
        alpha-hit-test-threshold="64/255" intercept-mouse="0" disable="${Off}" url="https://example.invalid"
        rotate="0" tooltip="Cutoff" tooltip-on-left="1" bring-to-front-on-click="true" popup-position="10,,20"
        excluded-region="c,c,50,10" extend-painting-bounds-by="10, 5, 10, 5" save-buffer-to-image="1" is-opaque="1"/>)");
    // The constant has to exist before the read, which resolves ${Off} to 1 and so disables the
    // widget.
    build.shared.numericConstants["Off"] = 1.0;
    // Stops here on an error, as the values below would then say little.
    ASSERT_EQ(build.Read(), "");
    SmartComponent& knob = build.widget;
    // An explicit 0 gives mode 0; the element without is-resizing further down keeps mode 1.
    EXPECT_EQ(knob.resizeMode, 0);
    EXPECT_TRUE(knob.noAlphaHitTest);
    // The threshold is evaluated like every number; reading it with atof gave
    // 64, above any alpha, so that nothing was ever hit.
    EXPECT_DOUBLE_EQ(knob.alphaHitTestThreshold, 64.0 / 255.0);
    // Both start as true, so a false can only come from the call.
    bool self = true;
    bool children = true;
    knob.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_FALSE(knob.isEnabled());
    EXPECT_EQ(knob.GetURL(), "https://example.invalid");
    EXPECT_FALSE(knob.isTransformed());
    EXPECT_EQ(knob.tooltip, "Cutoff");
    // The element sets neither a delay nor offsets for the tooltip, so these are the defaults.
    EXPECT_EQ(knob.tooltipDelayMs, 350);
    EXPECT_EQ(knob.tooltipOffsetX, 1);
    EXPECT_EQ(knob.tooltipOffsetXLeft, 1);
    EXPECT_EQ(knob.tooltipOffsetY, 1);
    EXPECT_TRUE(knob.tooltipOnLeft);
    EXPECT_TRUE(knob.isBroughtToFrontOnMouseClick());
    // The empty piece in "10,,20" is skipped.
    EXPECT_EQ(knob.popupPosition, std::make_pair(10, 20));
    // The region is stored as fractions of the 100 x 50 widget, and "c" centres it on its axis:
    // (100 - 50) / 2 = 25 gives 0.25, (50 - 10) / 2 = 20 gives 0.4, and the size of 50 x 10 gives
    // 0.5 and 0.2.
    EXPECT_FLOAT_EQ(knob.excludedRegion[0], 0.25f);
    EXPECT_FLOAT_EQ(knob.excludedRegion[1], 0.4f);
    EXPECT_FLOAT_EQ(knob.excludedRegion[2], 0.5f);
    EXPECT_FLOAT_EQ(knob.excludedRegion[3], 0.2f);
    // Left and top move out by 10 and 5, and the size grows by both sides: 100 + 20 and 50 + 10.
    EXPECT_EQ(knob.GetPaintBounds(), juce::Rectangle<int>(-10, -5, 120, 60));
    EXPECT_TRUE(knob.IsBufferedToImage());
    EXPECT_TRUE(knob.isOpaque());
    // THIS_W is gone after the read, while the parent's constants stay for whoever reads next.
    EXPECT_FALSE(build.shared.numericConstants.count("THIS_W"));
    EXPECT_EQ(build.shared.numericConstants.at("PW"), 200.0);

    Build defaults(R"(<knob x="0" y="0" w="10" h="10" hide="1"/>)");
    // Visible beforehand, so that being hidden is the work of the attribute.
    defaults.widget.setVisible(true);
    ASSERT_EQ(defaults.Read(), "");
    EXPECT_EQ(defaults.widget.resizeMode, 1);
    EXPECT_FALSE(defaults.widget.isVisible());
    EXPECT_DOUBLE_EQ(defaults.widget.alphaHitTestThreshold, 64.0 / 255.0);
    Build quarter(R"(<knob x="0" y="0" w="10" h="10" alpha-hit-test-threshold="0.25" hide="true"/>)");
    // "hide" is a number: "true" names a constant that does not exist.
    EXPECT_NE(quarter.Read(), "");
    // A failed read is not undone: the threshold stored before the error remains.
    EXPECT_DOUBLE_EQ(quarter.widget.alphaHitTestThreshold, 0.25);
}

// A 0 size (w="0.5" truncates to 0) or a number beyond the pixels an int holds
// leaves the region and the painting bounds inactive; only a non-finite
// offset is refused.
TEST(SmartComponentXmlAttributes, RegionsThatNoPixelsHoldStayInactive)
{
    struct Row
    {
        const char* attributes;
        const char* message;
    };
    // The sizes differ in how they fail to fit: 10^39 is beyond the largest float, about 3.4 *
    // 10^38, while 10^20 fits a float but no int. A width of 10^-320 is still above 0 as a double,
    // so it passes the size check and then truncates to 0.
    const Row rows[] = {
        {R"(w="0.5" h="0.5" extend-painting-bounds-by="1,1,1,1")", ""},
        {R"(w="10" h="10" extend-painting-bounds-by="10^39,0,0,0")", ""},
        {R"(w="10" h="10" extend-painting-bounds-by="0,0,10^20,0")", ""},
        {R"(w="10" h="10" excluded-region="0,0,10^39,1")", ""},
        {R"(w="10^-320" h="10" excluded-region="0,0,1,1")", ""},
        {R"(w="10" h="10" extend-painting-bounds-by="0,1/0,0,0")",
         "Extended painting bounds offsets must be finite numbers for component Knob"},
        {R"(w="10" h="10" extend-painting-bounds-by="0,0,0,0/0")",
         "Extended painting bounds offsets must be finite numbers for component Knob"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Build build(std::string(R"(<knob x="0" y="0" check-bounds="0" )") + row.attributes + "/>");
        EXPECT_EQ(build.Read(), row.message);
        SmartComponent& knob = build.widget;
        // Four zeros are the inactive region; this also has to hold after a refused read.
        for (const float fraction : knob.excludedRegion)
            EXPECT_EQ(fraction, 0.0f);
        // Inactive painting bounds fall back to the widget's own bounds.
        EXPECT_EQ(knob.GetPaintBounds(), knob.getBoundsInParent());
        // Painting and a later size keep every cast defined.
        knob.setSize(200, 100);
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics g(image);
        knob.paintEntireComponent(g, false);
    }
}

// Numbers are read alike whatever the C locale writes decimals with.
TEST(SmartComponentXmlAttributes, NumbersIgnoreTheLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    Build build(R"(<knob x="10.5" y="0.5" w="20.75" h="10" alpha-hit-test-threshold="0.5" rotate="0.0"/>)");
    const std::string message = build.Read();
    // Restored before the skip and the checks, so that neither can leave the other tests in the
    // German locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(message, "");
    EXPECT_EQ(build.widget.getBounds(), juce::Rectangle<int>(10, 0, 20, 10));
    // The more telling check: 10.5 cut off at its point would still give the expected 10 for x,
    // but 0.5 would become 0.
    EXPECT_DOUBLE_EQ(build.widget.alphaHitTestThreshold, 0.5);
}

// The widget's own hook sees its size as THIS_W and THIS_H.
TEST(SmartComponentXmlAttributes, TheWidgetsHookSeesItsSize)
{
    struct Hooked : SmartComponent
    {
        Hooked() : SmartComponent("Hooked") {}
        void SetAttributes(const xml_tools::Node*, const xml_tools::Node*, DeclarativeUI::SShared& shared) override
        {
            // at() throws when the name is missing, so the test also fails if the hook runs before
            // the bounds are applied.
            seen = shared.numericConstants.at("THIS_W");
        }
        // Starts at 0, so the expected 100 proves that the hook ran.
        double seen = 0.0;
    };
    auto document = xml_tools::CreateDocumentFromString(R"(<knob x="10" y="10" w="100" h="20"/>)", false);
    SmartComponent panel("Panel");
    panel.setBounds(0, 0, 200, 100);
    Hooked widget;
    panel.addAndMakeVisible(widget);
    DeclarativeUI::SShared shared;
    SmartComponent::GetSmartComponentAttribute(document->root, widget, shared);
    EXPECT_EQ(widget.seen, 100.0);
    EXPECT_EQ(shared.numericConstants.count("THIS_W"), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
