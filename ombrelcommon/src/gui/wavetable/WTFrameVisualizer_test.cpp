/*
 * Checks the wavetable view through its public fields and the primitives its DrawView sends to a
 * recording painter, without going through RenderOwnOpenGL. WTFrameFixture holds a whole small
 * setup: the XML text, a fake parameter model, two sample memories and the widget the factory
 * makes from them. A test calls Build first, then stores a synthetic sample or sets model values,
 * and reads the outcome with MiddleValue, Draw or the view's own fields. Samples and parameter
 * values reach the view by notification from the memory and the model. Constant frames let one
 * value identify the chosen frame: 0.3 means frame 2.
 */
#include "ombrelcommon/src/gui/wavetable/WTFrameVisualizer.h"

#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::RecordingPainter;

// A sample of frameCount frames, frame i holding frameValue(i, sample index).
SampleData WTFrameSample(size_t frameCount, const std::function<float(size_t, size_t)>& frameValue)
{
    SampleData sample;
    sample.channelCount = 1;
    // The view takes its frame count from sampleRate, so the helper stores the count there instead
    // of a rate in hertz. The last test puts 44100 here to show that the count is still limited by
    // the data.
    sample.sampleRate = static_cast<float>(frameCount);
    sample.channels[0].resize(frameCount * WTFrameVisualizer::kFrameLength);
    // The flat index splits into frame and offset: i = 2050 is frame 1, sample 2. Frames lie back
    // to back with no gap, which is the layout the view cuts at every 2048 samples.
    for (size_t i = 0; i < sample.channels[0].size(); ++i)
        sample.channels[0][i] = frameValue(i / WTFrameVisualizer::kFrameLength, i % WTFrameVisualizer::kFrameLength);
    // Taken after the resize, so length and the channel's size agree; a test that resizes the
    // channel later has to keep in mind that length does not follow.
    sample.length = static_cast<int64_t>(sample.channels[0].size());
    return sample;
}

// Frame i is the constant 0.1 (i + 1).
SampleData WTFrameConstants(size_t frameCount)
{
    return WTFrameSample(frameCount, [](size_t frame, size_t) { return 0.1f * static_cast<float>(frame + 1); });
}

// One "wt-frame-visualizer" node built by the effect-screen factory over fake
// parameters (ids 1, 2, 3 for the titles given), its attributes applied as
// the builder does, laid out 300 x 200 (297 columns at thickness 3).
struct WTFrameFixture
{
    explicit WTFrameFixture(const std::vector<std::string>& titles, const std::string& attributes = "",
                            const std::string& slot = "listen-slot=\"1\"")
    {
        // memory-index 7 must match the index given to the memory member below; otherMemory has
        // index 3 and is there to show that the factory selects by index and not by place in the
        // list.
        text = "<wt-frame-visualizer title=\"Wt\" memory-index=\"7\" " + slot + " " + attributes + ">"
               + fxtest::Declarations(titles) + "</wt-frame-visualizer>";
        // Both have to be in place before Build, because the factory and SetAttributes receive
        // only builder.shared and find the parameters and memories through it.
        builder.shared.parameterControllerGenerator = &generator;
        builder.shared.sampleMemories = {&otherMemory, &memory};
    }
    WTFrameVisualizer* Build()
    {
        // The parser works in place: it writes into text, and the nodes point into that buffer. So
        // text must stay unchanged while document is in use, and Build is meant to run once per
        // fixture. A test that wants other XML replaces text before calling it.
        document.parse<0>(text.data());
        // Creation and attribute reading can both throw, and the tests for bad input expect
        // either. The message and source are kept for them, and a widget whose attributes were
        // only partly applied is dropped.
        try {
            widget = ReverbScreen::Create(document.first_node(), "Wt", builder.shared);
            if (widget)
                widget->SetAttributes(document.first_node(), nullptr, builder.shared);
        } catch (const CException& exception) {
            error = testsupport::MessageOf(exception);
            thrownSource = testsupport::SourceOf(exception);
            widget.reset();
            return nullptr;
        }
        // Gives null with an empty error when the factory returned nothing or a widget of another
        // type, so a null result alone does not prove that something was thrown.
        auto* view = dynamic_cast<WTFrameVisualizer*>(widget.get());
        if (view) {
            // Layout follows the attributes because the column count depends on the curve
            // thickness: 300 - 3 = 297. UpdateChildrenBounds is called explicitly so that the
            // count is up to date before a sample is resampled to it.
            view->setBounds(0, 0, 300, 200);
            view->UpdateChildrenBounds();
        }
        return view;
    }
    // The frame values the view shows at its middle column.
    float MiddleValue()
    {
        // Needs a successful Build, since widget is dereferenced unchecked, and at least one
        // column, since an empty list has no middle. With 297 columns the index read is 148.
        auto& view = dynamic_cast<WTFrameVisualizer&>(*widget);
        OpenGLHelpers::PointList points(view.columnCount);
        view.ComputeFramePoints(points);
        return points[points.size() / 2].y;
    }
    WTFrameVisualizer* As() { return dynamic_cast<WTFrameVisualizer*>(widget.get()); }
    RecordingPainter Draw()
    {
        // A fresh painter for each call, so the primitives a test counts come from one drawing
        // only. DrawView also rebuilds dirty geometry, which some tests rely on.
        RecordingPainter painter;
        dynamic_cast<WTFrameVisualizer&>(*widget).DrawView(painter);
        return painter;
    }

    // The order of the members matters, as they are destroyed in reverse. The widget goes first,
    // while the memories it listens to, the generator, the builder and the parsed document still
    // exist, and text outlives the document whose nodes point into it.
    std::string text;
    fxtest::MappedGenerator generator;
    MultiSampleMemory otherMemory{3, 4};
    MultiSampleMemory memory{7, 4};
    SmartComponent root{"Root"};
    UIBuilder builder{nullptr, nullptr, &root, 0};
    xml_tools::Document document;
    std::unique_ptr<SmartComponent> widget;
    std::string error;
    std::string thrownSource; // "(source:line)" of the CException in error
};

juce::MouseEvent WTFrameDragEvent(juce::Component& widget, juce::Point<float> at, juce::Point<float> down)
{
    // The view is both event component and originator, so positions are already in its own
    // coordinates. The five zeros are pressure, orientation, rotation and the two tilts. The final
    // false says the mouse was not dragged, even when the event is handed to mouseDrag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1,
                            false);
}

// The order sets the ids: 1 is the position, 2 the position control and 3 the morph switch. The
// numbers passed to model.Set and model.Value below depend on it.
const std::vector<std::string> kAllRoles{"wt-pos", "wt-pos-cont", "morph"};

TEST(WTFrameVisualizer, TheFactoryHandsTheViewTheMemoryOfItsIndexAndNeedsTheListenedSlot)
{
    WTFrameFixture fixture(kAllRoles);
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->memory, &fixture.memory);
    EXPECT_EQ(view->listenSlot, 1u);
    EXPECT_EQ(view->paramList, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(view->fillMode, WTFrameVisualizer::kFillGradient);
    EXPECT_FLOAT_EQ(view->curveThickness, 3.0f);
    EXPECT_EQ(view->columnCount, 297u);

    WTFrameFixture unknown(kAllRoles);
    // Replaces the text before parsing. No memory has index 9, so the view is still built but with
    // a null memory, and "2*2" shows that the slot is evaluated as an expression, giving 4.
    unknown.text = "<wt-frame-visualizer title=\"Wt\" memory-index=\"9\" listen-slot=\"2*2\"/>";
    view = unknown.Build();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->memory, nullptr);
    EXPECT_EQ(view->listenSlot, 4u);
    EXPECT_TRUE(unknown.Draw().primitives.empty());

    WTFrameFixture noSlot(kAllRoles, "", "");
    EXPECT_EQ(noSlot.Build(), nullptr);
    EXPECT_EQ(noSlot.error, "Attribute (listen-slot) required not defined");

    // 2147483648 is one more than the largest int32_t. The messages are searched for rather than
    // compared whole, so text around them does not matter.
    for (const auto& [index, message] :
         {std::pair{std::string(), std::string("Attribute (memory-index) required not defined")},
          {std::string("memory-index=\"2147483648\""),
           std::string("attribute memory-index too big")}}) {
        WTFrameFixture badIndex(kAllRoles);
        badIndex.text = "<wt-frame-visualizer title=\"Wt\" " + index + " listen-slot=\"1\"/>";
        EXPECT_EQ(badIndex.Build(), nullptr);
        EXPECT_NE(badIndex.error.find(message), std::string::npos) << badIndex.error;
    }

    WTFrameFixture badTitle({"wt-pos", "position"});
    EXPECT_EQ(badTitle.Build(), nullptr);
    EXPECT_EQ(badTitle.error, "Wt : unsupported parameter position");
}

// The expected frames follow position * 6 rounded down and limited to the last frame: 0.3 gives
// 1.8, frame 1; 0.5 gives frame 3; 0.8 gives 4.8, frame 4; 1.0 gives 6, limited to 4.
TEST(WTFrameVisualizer, WithoutMorphThePositionCutsFiveFramesIntoSixParts)
{
    WTFrameFixture fixture(kAllRoles);
    ASSERT_NE(fixture.Build(), nullptr);
    fixture.memory.SetSample(1, WTFrameConstants(5));
    for (const auto& [position, frame] : {std::pair{0.0f, 0}, {0.3f, 1}, {0.5f, 3}, {0.8f, 4}, {1.0f, 4}}) {
        SCOPED_TRACE(position);
        fixture.generator.model.Set(1, position);
        EXPECT_FLOAT_EQ(fixture.MiddleValue(), 0.1f * static_cast<float>(frame + 1));
    }
}

// With morph on, the position spans the four gaps between five frames: 0.5 * 4 = 2 falls exactly
// on frame 2, and 0.625 * 4 = 2.5 mixes 0.3 and 0.4 into 0.35. Without morph both positions would
// pick frame 3, so the values also prove that the mode changed.
TEST(WTFrameVisualizer, MorphBlendsTheTwoFramesAroundAFractionalPosition)
{
    WTFrameFixture fixture(kAllRoles);
    ASSERT_NE(fixture.Build(), nullptr);
    fixture.memory.SetSample(1, WTFrameConstants(5));
    fixture.generator.model.Set(3, 0.5f);
    EXPECT_FALSE(fixture.As()->morph) << "exactly 0.5 leaves morphing off";
    fixture.generator.model.Set(3, 0.51f);
    ASSERT_TRUE(fixture.As()->morph);
    fixture.generator.model.Set(1, 0.5f);
    EXPECT_FLOAT_EQ(fixture.MiddleValue(), 0.3f) << "frame 2 alone";
    fixture.generator.model.Set(1, 0.625f);
    EXPECT_NEAR(fixture.MiddleValue(), 0.35f, 1e-6f) << "half of frame 2, half of frame 3";
}

TEST(WTFrameVisualizer, EachFrameIsResampledToOnePointPerColumn)
{
    WTFrameFixture fixture(kAllRoles);
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    // Frame 1 is a sine cycle; frame 0 is silent.
    const float twoPi = 6.2831853f;
    fixture.memory.SetSample(1, WTFrameSample(2, [twoPi](size_t frame, size_t i) {
        return frame == 1 ? std::sin(twoPi * static_cast<float>(i) / 2048.0f) : 0.0f;
    }));
    // The frames are there right after SetSample, with no drawing in between: resampling happens
    // on the sample notification, and only the geometry waits for the next drawing.
    ASSERT_EQ(view->frames.size(), 2u);
    ASSERT_EQ(view->frames[1].size(), 297u);
    for (const size_t k : {10u, 50u, 100u, 148u, 250u}) {
        SCOPED_TRACE(k);
        // Column k reads at 2048 * k / 297, so column 148 falls at about 1020.55, between two
        // samples. Taking the nearest sample there would be off by about 0.0014, far beyond the
        // 1e-4 allowed, so the test demands interpolation.
        const float position = 2048.0f * static_cast<float>(k) / 297.0f;
        EXPECT_NEAR(view->frames[1][k], std::sin(twoPi * position / 2048.0f), 1e-4f);
        EXPECT_FLOAT_EQ(view->frames[0][k], 0.0f) << "a frame never reads its neighbour";
    }
}

// A view 2 wide under a curve 4 thick has no column: it draws nothing.
TEST(WTFrameVisualizer, AViewNarrowerThanItsCurveDrawsNoColumns)
{
    WTFrameFixture fixture(kAllRoles, R"(curve-thickness="4")");
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    fixture.memory.SetSample(1, WTFrameConstants(2));
    view->setBounds(0, 0, 2, 200);
    view->UpdateChildrenBounds();
    // The width left for columns is 2 - 4, a negative number, while columnCount is unsigned. It
    // has to be limited to 0 before the conversion, or it would wrap to a huge count.
    EXPECT_EQ(view->columnCount, 0u);
    view->UpdateGeometry();
    EXPECT_TRUE(view->curveStrip.empty());
    EXPECT_TRUE(view->fillPolygon.empty());
}

TEST(WTFrameVisualizer, TheCurveSpansTheHeightLessTheThicknessAndTheFillClosesAtItsBase)
{
    for (const bool unipolar : {false, true}) {
        SCOPED_TRACE(unipolar);
        WTFrameFixture fixture(kAllRoles, unipolar ? "unipolar-fill=\"true\" curve-color=\"FF336699\"" : "");
        WTFrameVisualizer* view = fixture.Build();
        ASSERT_NE(view, nullptr);
        fixture.memory.SetSample(1, WTFrameConstants(5));
        fixture.generator.model.Set(1, 1.0f); // frame 4: 0.5
        const RecordingPainter painter = fixture.Draw();
        // The polygon is a flat list of x, y pairs that ends with two points on the base line and
        // a repeat of the first point. These six floats are what the indices from n - 5 to n - 1
        // read.
        ASSERT_GE(view->fillPolygon.size(), 6u);
        const size_t n = view->fillPolygon.size();
        // x + t/2, (200 - 3)/2 * 0.5 + 100.
        EXPECT_FLOAT_EQ(view->fillPolygon[2 * 148], 148.0f + 1.5f);
        // The value 0.5 is scaled by half the usable height and moved to the centre line: 98.5 *
        // 0.5 + 100 = 149.25. Leaving the thickness out of the height keeps a full-scale curve
        // inside the view.
        EXPECT_FLOAT_EQ(view->fillPolygon[2 * 148 + 1], 197.0f / 4.0f + 100.0f);
        // y grows upwards in the drawing projection, so 0 is the bottom edge and 100 the centre
        // line of a view 200 high.
        const float base = unipolar ? 0.0f : 100.0f;
        EXPECT_FLOAT_EQ(view->fillPolygon[n - 5], base);
        EXPECT_FLOAT_EQ(view->fillPolygon[n - 3], base);
        EXPECT_FLOAT_EQ(view->fillPolygon[n - 2], view->fillPolygon[0]);
        EXPECT_FLOAT_EQ(view->fillPolygon[n - 1], view->fillPolygon[1]);

        const auto quads = painter.Of("quads");
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(quads[0]->insideFill);
        // Default fill: the curve colour at 0.3 of its alpha, 255 -> 76.
        const uint32_t fill = unipolar ? 0x4C336699u : 0x4CFFFFFFu;
        // A unipolar gradient is one quad from the top edge down to the bottom; otherwise there
        // are two quads of four vertices, the first running from the top edge to the centre line.
        ASSERT_EQ(quads[0]->vertices.size(), unipolar ? 4u : 8u);
        EXPECT_EQ(quads[0]->vertices[0].argb, fill);
        EXPECT_FLOAT_EQ(quads[0]->vertices[0].y, 200.0f);
        // The same red, green and blue with alpha 0: the gradient fades out towards the base
        // without shifting its hue.
        EXPECT_EQ(quads[0]->vertices[2].argb, fill & 0x00FFFFFFu);
        EXPECT_FLOAT_EQ(quads[0]->vertices[2].y, base);
        const auto strips = painter.Of("strip");
        ASSERT_EQ(strips.size(), 1u);
        EXPECT_FALSE(strips[0]->insideFill);
        EXPECT_EQ(strips[0]->vertices[0].argb, unipolar ? 0xFF336699u : 0xFFFFFFFFu);
    }
}

TEST(WTFrameVisualizer, TheFillModeAndColourDecideWhatFills)
{
    struct Case
    {
        std::string attributes;
        size_t rects, quads;
    };
    // A curve colour of alpha 1 gives a derived fill alpha of 0.3, which becomes 0, and a fully
    // transparent fill is not drawn at all. The curve itself remains, so one strip is expected in
    // every case.
    for (const Case& c : std::vector<Case>{{"fill-mode=\"none\"", 0, 0},
                                           {"fill-mode=\"plain\"", 1, 0},
                                           {"fill-mode=\"\"", 0, 1},
                                           {"curve-color=\"01FFFFFF\"", 0, 0},
                                           {"fill-color=\"80FF0000\"", 0, 1}}) {
        SCOPED_TRACE(c.attributes);
        WTFrameFixture fixture(kAllRoles, c.attributes);
        ASSERT_NE(fixture.Build(), nullptr);
        fixture.memory.SetSample(1, WTFrameConstants(2));
        const RecordingPainter painter = fixture.Draw();
        EXPECT_EQ(painter.Of("rect").size(), c.rects);
        EXPECT_EQ(painter.Of("quads").size(), c.quads);
        EXPECT_EQ(painter.Of("strip").size(), 1u);
    }
    WTFrameFixture invalid(kAllRoles, "fill-mode=\"Gradient\"");
    EXPECT_EQ(invalid.Build(), nullptr);
    EXPECT_EQ(invalid.error, "WTFrameVisualizer : invalid fill-mode Gradient");
}

// A fill mode that is none of the three names, matched case for case, is refused
// naming the view's fixed source and line.
TEST(WTFrameVisualizer, AnUnknownFillModeNamesTheViewsSourceAndLine)
{
    for (const char* mode : {"Gradient", "solid"}) {
        SCOPED_TRACE(mode);
        WTFrameFixture fixture(kAllRoles, "fill-mode=\"" + std::string(mode) + "\"");
        EXPECT_EQ(fixture.Build(), nullptr);
        EXPECT_EQ(fixture.error, "WTFrameVisualizer : invalid fill-mode " + std::string(mode));
        // The whole text is compared, so changing the path or the number the view throws with
        // breaks this test even if the message stays the same.
        EXPECT_EQ(fixture.thrownSource, "(ombrelcommon/src/gui/wavetable/WTFrameVisualizer:320)");
    }
}

TEST(WTFrameVisualizer, TheWidgetEditorReadsAndSetsItsOwnAttributes)
{
    WTFrameFixture fixture(kAllRoles, "curve-color=\"FF102030\" fill-mode=\"plain\"");
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    WTFrameFixture other(kAllRoles);
    ASSERT_NE(other.Build(), nullptr);
    const AttributesDescription& description = view->DescribeAttributes();
    EXPECT_EQ(&description, &other.As()->DescribeAttributes()) << "one table for every view";
    EXPECT_EQ(description.className, "wt-frame-visualizer");
    // The view's table has to include all of the base component's attributes, or an editor working
    // from this table alone could not reach them.
    for (const auto& [name, entry] : view->SmartComponent::DescribeAttributes().attributes)
        EXPECT_NE(description.FindAttribute(name), nullptr) << name;
    // The table is shared between views, so getters and setters receive the view to work on as an
    // argument.
    const auto get = [&](const char* name) { return description.GetAttribute(name).getter(*view); };
    const auto set = [&](const char* name, const AttributeValue& value) {
        description.GetAttribute(name).setter(*view, value);
    };
    EXPECT_EQ(static_cast<juce::Colour>(get("curve-color")).getARGB(), 0xFF102030u);
    // No fill-color was given, so it is derived from the curve colour: the same 102030 with alpha
    // 255 * 0.3, cut to 76, which is 4C.
    EXPECT_EQ(static_cast<juce::Colour>(get("fill-color")).getARGB(), 0x4C102030u) << "0.3 of the curve's alpha";
    EXPECT_EQ(static_cast<const std::string&>(get("fill-mode")), "plain");
    EXPECT_FLOAT_EQ(static_cast<float>(get("curve-thickness")), 3.0f);
    EXPECT_FALSE(static_cast<bool>(get("unipolar-fill")));
    // The value in the table is the default, not this view's state: it says gradient although this
    // view was built with plain.
    EXPECT_EQ(static_cast<const std::string&>(description.GetAttribute("fill-mode").value), "gradient");
    EXPECT_FLOAT_EQ(static_cast<float>(description.GetAttribute("curve-thickness").value), 3.0f);

    set("fill-mode", AttributeValue("none"));
    EXPECT_EQ(view->fillMode, WTFrameVisualizer::kFillNone);
    set("fill-mode", AttributeValue("Gradient"));
    // The setter ignores an unknown name, unlike SetAttributes, which throws for the same text
    // while the view is being built.
    EXPECT_EQ(view->fillMode, WTFrameVisualizer::kFillNone) << "not one of the names: unchanged";
    set("curve-color", AttributeValue(juce::Colour(0xFF00FF00u)));
    set("fill-color", AttributeValue(juce::Colour(0x80FF0000u)));
    EXPECT_EQ(view->curveColour.normal.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(view->fillColour.normal.getARGB(), 0x80FF0000u);

    // A changed thickness or fill base rebuilds the geometry; the same value does not.
    fixture.memory.SetSample(1, WTFrameConstants(2));
    // Drawing with a sample present clears geometryDirty, so the flag checked afterwards shows
    // only what the setters did.
    fixture.Draw();
    set("unipolar-fill", AttributeValue(false));
    set("curve-thickness", AttributeValue(3.0f));
    EXPECT_FALSE(view->geometryDirty);
    set("unipolar-fill", AttributeValue(true));
    EXPECT_TRUE(view->unipolarFill);
    EXPECT_TRUE(view->geometryDirty);
    fixture.Draw();
    set("curve-thickness", AttributeValue(5.0f));
    EXPECT_FLOAT_EQ(view->curveThickness, 5.0f);
    EXPECT_TRUE(view->geometryDirty);
}

// A declared morph parameter wins over the attribute: its model value is still off here, so
// morph="true" has no effect. Without that parameter nothing else sets the flag, and the attribute
// decides.
TEST(WTFrameVisualizer, TheMorphAttributeCountsOnlyWithoutAMorphParameter)
{
    WTFrameFixture bound(kAllRoles, "morph=\"true\"");
    ASSERT_NE(bound.Build(), nullptr);
    EXPECT_FALSE(bound.As()->morph);
    WTFrameFixture unbound({"wt-pos", "wt-pos-cont"}, "morph=\"true\"");
    ASSERT_NE(unbound.Build(), nullptr);
    EXPECT_TRUE(unbound.As()->morph);
}

TEST(WTFrameVisualizer, AVerticalDragEditsThePositionControlAtOneSixHundredthPerPixel)
{
    WTFrameFixture fixture(kAllRoles);
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    fixture.generator.model.Set(2, 0.5f);
    const juce::Point<float> down(100.0f, 100.0f);
    view->mouseDown(WTFrameDragEvent(*view, down, down));
    view->mouseDrag(WTFrameDragEvent(*view, {160.0f, 100.0f}, down));
    EXPECT_FLOAT_EQ(fixture.generator.model.Value(2), 0.5f) << "horizontal movement changes nothing";
    // 30 pixels upwards at 1/600 each add 0.05 to 0.5. Screen y grows downwards, so a smaller y
    // raises the value.
    view->mouseDrag(WTFrameDragEvent(*view, {160.0f, 70.0f}, down));
    EXPECT_NEAR(fixture.generator.model.Value(2), 0.55f, 1e-6f);
    ASSERT_FALSE(fixture.generator.model.journal.empty());
    EXPECT_EQ(fixture.generator.model.journal.back().substr(0, 2), "2=") << "written with notification";
    // 930 pixels downwards would take off 1.55 and leave -1.0; the result is limited to 0.
    view->mouseDrag(WTFrameDragEvent(*view, {160.0f, 1000.0f}, down));
    EXPECT_EQ(fixture.generator.model.Value(2), 0.0f);
    view->mouseUp(WTFrameDragEvent(*view, {160.0f, 1000.0f}, down));

    // Without a wt-pos-cont parameter the drag has nothing to edit. All three mouse handlers must
    // cope with that and write nothing to the model, not even to wt-pos.
    WTFrameFixture unbound({"wt-pos"});
    view = unbound.Build();
    ASSERT_NE(view, nullptr);
    view->mouseDown(WTFrameDragEvent(*view, down, down));
    view->mouseDrag(WTFrameDragEvent(*view, {100.0f, 40.0f}, down));
    view->mouseUp(WTFrameDragEvent(*view, {100.0f, 40.0f}, down));
    EXPECT_TRUE(unbound.generator.model.journal.empty());
}

TEST(WTFrameVisualizer, OnlyItsOwnSlotsSamplesRebuildTheFramesAndEmptySlotsKeepThem)
{
    WTFrameFixture fixture(kAllRoles);
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(fixture.Draw().primitives.empty()) << "nothing before a sample";
    fixture.memory.SetSample(2, WTFrameConstants(3));
    EXPECT_TRUE(view->frames.empty());
    fixture.memory.SetSample(1, WTFrameConstants(3));
    EXPECT_EQ(view->frames.size(), 3u);
    // An empty sample in the listened slot does notify the view, but there is nothing to resample,
    // so the three earlier frames and their count stay.
    fixture.memory.SetSample(1, SampleData{});
    EXPECT_EQ(view->frames.size(), 3u);
    EXPECT_EQ(view->frameCount, 3u);

    WTFrameFixture all(kAllRoles, "", "listen-slot=\"all\"");
    view = all.Build();
    ASSERT_NE(view, nullptr);
    // "all" is stored as a slot number that equals no real slot, so a change in slot 0 does not
    // match it and the view stays empty.
    all.memory.SetSample(0, WTFrameConstants(3));
    EXPECT_TRUE(view->frames.empty()) << "no slot has the index of every slot";
    EXPECT_TRUE(all.Draw().primitives.empty());
}

TEST(WTFrameVisualizer, AFrameCountBeyondTheChannelIsLimitedToItsWholeFrames)
{
    WTFrameFixture fixture(kAllRoles);
    WTFrameVisualizer* view = fixture.Build();
    ASSERT_NE(view, nullptr);
    SampleData sample = WTFrameConstants(2);
    sample.sampleRate = 44100.0f; // a loaded file's rate, not a frame count
    // 4196 samples hold two whole frames and a remainder of 100, which must not become a third,
    // partly filled frame.
    sample.channels[0].resize(2 * 2048 + 100);
    fixture.memory.SetSample(1, std::move(sample));
    EXPECT_EQ(view->frameCount, 2u);
    fixture.generator.model.Set(1, 1.0f);
    // Position 1 must land on the last real frame, value 0.2. A frame index worked out from 44100
    // would point far past the end of the channel.
    EXPECT_FLOAT_EQ(fixture.MiddleValue(), 0.2f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
