// The velocity curve, note curve, five-point envelope, envelope mixer and
// trance gate editors built from XML by the plug-in's builder over a controller whose
// instrument holds the parameters they need: a mouse edit reaches the host
// as one gesture per parameter with the values the editor wrote, and host
// changes move the view.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/curves/NoteCurveEditor.h"
#include "duvezezorizido/src/widgets/curves/VelocityCurveEditor.h"
#include "duvezezorizido/src/widgets/envelopes/EnvelopeEditor.h"
#include "duvezezorizido/src/widgets/envelopes/EnvelopeMixer.h"
#include "duvezezorizido/src/widgets/envelopes/TranceGateSequencerEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace Vellmar::WrapperLib;

// Key of this instrument's table in the process-wide descriptor array; the filling function and
// the controller must use the same one.
constexpr uint32_t kEnvelopesInstrument = 9375;
// Host-visible parameters.
constexpr uint32_t kVelocityFeedback = 0; // 128 of them
// The ids in this block are positions in the table, so they must follow the order in which
// FillEnvelopesInstrument adds the descriptors. Each range starts where the one before ends: 128 +
// 1 = 129, 129 + 8 = 137, 137 + 11 = 148, 148 + 14 = 162.
constexpr uint32_t kVelocityCount = 128;  // items 0..4
// X and Y alternate, so point n has its X at 2n and its Y at 2n + 1: point 1 is 131 and 132.
constexpr uint32_t kVelocityPoints = 129; // X and Y of 4 points
constexpr uint32_t kEnvelopeParams = 137; // 11
constexpr uint32_t kMixerParams = 148;    // 14
constexpr uint32_t kGateLength = 162;
constexpr uint32_t kGateCurrent = 163; // items 0..31
// Internal parameters: the gate's 32-byte step and tie flags, the note
// curve block and its note table.
constexpr uint32_t kGateSteps = kInternalParamBit | 0;
// Internal parameters are counted on their own from 0, and kInternalParamBit keeps their ids apart
// from the host-visible ones.
constexpr uint32_t kGateTies = kInternalParamBit | 1;
constexpr uint32_t kNoteCurve = kInternalParamBit | 2;
constexpr uint32_t kNoteTable = kInternalParamBit | 3;

// Can be called again at will: a table that already has host-visible parameters is left as it is.
void FillEnvelopesInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kEnvelopesInstrument);
    // A second fill would append after the 164 existing parameters, and the new ids would no
    // longer match the constants.
    if (table.GetVstParamCount() > 0)
        return;
    // Takes the id from the number of descriptors already in the table, counted separately for
    // host-visible and internal ones. After the 128 feedback parameters the next host-visible id
    // is therefore 128, kVelocityCount. Inserting or moving a call below shifts the ids after it.
    const auto add = [&](bool vst, const std::string& name, auto&& adjust) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        // Runs after the common defaults are set, so a caller can replace the zero default or
        // attach an item list.
        adjust(d);
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount());
        table.AddParamDescriptor(vst, d, local);
    };
    const auto plain = [](ParamDescriptor&) {};
    // Built once: other tests of the program may empty the process-wide
    // tables, and the table is then filled again over the same lists.
    static const ItemList counts = [] {
        ItemList list;
        list.names = {"0", "1", "2", "3", "4"};
        return list;
    }();
    static const ItemList steps = [] {
        ItemList list;
        for (int i = 0; i < 32; ++i)
            list.names.push_back(std::to_string(i));
        return list;
    }();
    for (uint32_t i = 0; i < 128; ++i)
        add(true, "Feedback " + std::to_string(i), plain);
    add(true, "Count", [](ParamDescriptor& d) {
        // The descriptor holds the list's address and not a copy, which is why the lists are
        // static and outlive this call.
        d.mItemList = &counts;
        d.mHasItems = true;
    });
    // The names count from 0 within each group, "Point 0" to "Point 7" here; the XML refers to the
    // parameters by these names.
    for (uint32_t i = kVelocityPoints; i < kEnvelopeParams; ++i)
        add(true, "Point " + std::to_string(i - kVelocityPoints), plain);
    for (uint32_t i = kEnvelopeParams; i < kMixerParams; ++i)
        add(true, "Env " + std::to_string(i - kEnvelopeParams), plain);
    for (uint32_t i = kMixerParams; i < kGateLength; ++i)
        add(true, "Mix " + std::to_string(i - kMixerParams), plain);
    add(true, "Gate Length", plain);
    add(true, "Gate Step", [](ParamDescriptor& d) {
        d.mItemList = &steps;
        d.mHasItems = true;
    });
    // The size given here is the block size the gate test expects back: one byte for each of 32
    // steps.
    add(false, "Gate Steps", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 32); });
    add(false, "Gate Ties", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 32); });
    add(false, "Note Curve", [](ParamDescriptor& d) {
        // Two points, (0, 0.5) and (1, 0.5).
        Dz::NoteCurveModel model;
        model.count = 2;
        model.x[1] = 1.0f;
        model.y = {0.5f, 0.5f};
        const std::string block = model.ToBlock();
        d.mDefaultValue.SetData(block.data(), block.size());
    });
    // 512 bytes hold one four-byte float for each of the 128 notes.
    add(false, "Note Table", [](ParamDescriptor& d) { d.mDefaultValue.SetData(nullptr, 512); });
}

// The host's calls for one parameter, in order: "begin", "perform", "end".
std::string EnvelopesGestureOf(const std::vector<std::string>& calls, uint32_t id)
{
    // Expects calls written as a word, a space and the id, with an optional value after another
    // space. From "begin 140", "perform 140 0.7" and "end 140", id 140 gives "begin perform end".
    // An id without calls gives an empty string.
    std::string words;
    const std::string suffix = " " + std::to_string(id);
    for (const std::string& call : calls) {
        const size_t space = call.find(' ');
        // The rest keeps its leading space and has to equal the suffix or go on with a space, so
        // id 14 does not pick up calls for 140.
        const std::string rest = call.substr(space);
        if (rest == suffix || rest.rfind(suffix + " ", 0) == 0)
            words += (words.empty() ? "" : " ") + call.substr(0, space);
    }
    return words;
}

juce::MouseEvent EnvelopesMouse(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt,
                                juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
{
    // One fixed time serves both the press and the event, so nothing here depends on the clock.
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// Writes one element per parameter in rising order: ("Point ", 0, 8) gives "Point 0" to "Point 7".
// The tests address an editor's parameters by this position.
std::string EnvelopesParams(const std::string& prefix, uint32_t first, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; i < count; ++i)
        text += R"(<multiple_params param=")" + prefix + std::to_string(first + i) + R"("/>)";
    return text;
}

// One editor under test with its controller, parent component and builder. The builder is declared
// last, so it is destroyed before the root and the controller it was made with.
struct EnvelopesEditors
{
    explicit EnvelopesEditors(const std::string& components)
        : controller(new GuiBindingTesting::GuiController(kEnvelopesInstrument, FillEnvelopesInstrument)),
          builder(MakeZevevUIBuilder(*controller, 0, &root))
    {
        root.setBounds(0, 0, 1000, 500);
        builder->shared.rootComponent = &root;
        const auto document = xml_tools::CreateDocumentFromString("<components>" + components + "</components>", false);
        builder->SetBuildFlags(2u);
        builder->BuildChildComponents(document->root, root, 0);
        // Drops whatever was recorded during the build, so that a test sees only the calls its own
        // edits cause.
        controller->handler.calls.clear();
    }
    template <typename T>
    T& As(const std::string& name)
    {
        // The name must exist in the XML; a widget of another type makes the reference cast throw,
        // which fails the test.
        return dynamic_cast<T&>(*builder->FindNamedComponent(name));
    }
    double Host(uint32_t id) { return controller->getParamNormalized(id); }
    std::string Calls(uint32_t id) { return EnvelopesGestureOf(controller->handler.calls, id); }

    GuiBindingTesting::GuiControllerPtr controller;
    Dz::SmartComponent root{"Root"};
    std::unique_ptr<ZevevUIBuilder> builder;
};

TEST(EnvelopeEditorsBinding, AVelocityPointDragReachesTheHostAtTheMidiStep)
{
    std::string params;
    for (uint32_t i = 0; i < 128; ++i)
        params += R"(<multiple_params param="Feedback )" + std::to_string(i) + R"("/>)";
    params += R"(<multiple_params param="Count"/>)" + EnvelopesParams("Point ", 0, 8);
    EnvelopesEditors editors(R"(<velocitycurveeditor title="Vel" x="0" y="0" w="1000" h="127">)" + params
                             + "</velocitycurveeditor>");
    auto& editor = editors.As<Dz::VelocityCurveEditor>("Vel");
    // The eight point parameters are X and Y pairs, which makes room for four points.
    ASSERT_EQ(editor.GetMaxPointCount(), 4);
    // Three points from the host: (0, 0), (0.5, 0.5) and (1, 1).
    for (const uint32_t offset : {2u, 3u})
        ASSERT_EQ(editors.controller->setParamNormalized(kVelocityPoints + offset, 0.5), Steinberg::kResultOk);
    // Offsets 4 and 5 are X and Y of point 2. Point 0 is not set and stays at its default (0, 0).
    for (const uint32_t offset : {4u, 5u})
        ASSERT_EQ(editors.controller->setParamNormalized(kVelocityPoints + offset, 1.0), Steinberg::kResultOk);
    // The count has five items, so 0.6 picks item 3 (0.6 * 5 = 3), the entry "3".
    ASSERT_EQ(editors.controller->setParamNormalized(kVelocityCount, 0.6), Steinberg::kResultOk);
    ASSERT_EQ(editor.GetPointCount(), 3);
    // Pixels run downwards: value 1 is at y 0, and 0.5 of the 127 pixels is 63.5, cut to 63.
    EXPECT_EQ(editor.GetPoint(1).GetCentre(), juce::Point<int>(500, 63));
    EXPECT_EQ(editor.GetPoint(2).GetCentre(), juce::Point<int>(1000, 0));
    editors.controller->handler.calls.clear();

    // Calls the point's drag handler directly, with no press or release around it. Moving 3 pixels
    // right gives 503 / 1000 = 0.503, and 0.503 * 127 = 63.9 lands on MIDI step 64. Vertically,
    // pixel 63 is (127 - 63) / 127, which is 64 / 127 as well.
    editor.OnPointDragged(editor.GetPoint(1), 1, {503, 63}, EnvelopesMouse(editor, {503, 63}, {500, 63}));
    EXPECT_NEAR(editors.Host(kVelocityPoints + 2), 64.0 / 127.0, 1e-6);
    EXPECT_NEAR(editors.Host(kVelocityPoints + 3), 64.0 / 127.0, 1e-6);
    // Only "perform" is looked for, because without a press and a release this edit is not a
    // complete gesture.
    EXPECT_NE(EnvelopesGestureOf(editors.controller->handler.calls, kVelocityPoints + 2).find("perform"),
              std::string::npos);
    // A played velocity starts a marker.
    ASSERT_EQ(editors.controller->setParamNormalized(kVelocityFeedback + 9, 0.5), Steinberg::kResultOk);
    EXPECT_EQ(editor.GetFadeCounter(9), 20);
}

TEST(EnvelopeEditorsBinding, ANoteCurveDragWritesTheCurveBlockAndTheNoteTable)
{
    std::string params;
    for (uint32_t i = 0; i < 128; ++i)
        params += R"(<multiple_params param="Feedback )" + std::to_string(i) + R"("/>)";
    params += R"(<multiple_params param="Note Curve"/><multiple_params param="Note Table"/>)";
    // Points of 16 px: the vertical span is 200 px.
    EnvelopesEditors editors(R"(<notecurveeditor title="Notes" x="0" y="0" w="635" h="216" max-points="32")"
                             R"( segment-color="FFFF8000" widgets-scale="0.25">)"
                             + params + "</notecurveeditor>");
    auto& editor = editors.As<Dz::NoteCurveEditor>("Notes");
    ASSERT_EQ(editor.GetActivePointCount(), 2);
    // Half a point's height, 8 pixels, stays free above and below: 8 + 0.5 * 200 = 108.
    EXPECT_EQ(editor.Point(1).GetCentre(), juce::Point<int>(635, 108));

    // 50 pixels up is a quarter of the 200 pixel span.
    editor.OnPointDragged(editor.Point(1), 1, {635, 58}, EnvelopesMouse(editor, {635, 58}, {635, 108}));
    // With value_or a missing block turns into an empty string and fails the size check below,
    // rather than throwing.
    const std::string block = editors.controller->GetParamData(kNoteCurve).value_or("");
    ASSERT_EQ(block.size(), Dz::NoteCurveModel::kBlockSize);
    Dz::NoteCurveModel sent;
    ASSERT_TRUE(sent.ConsumeGuiData(block.data(), block.size()));
    EXPECT_EQ(sent.count, 2);
    // The block measures y from the top: (58 - 8) / 200 = 0.25. The note table below runs the
    // other way and holds 1 - 0.25 = 0.75 for the same point.
    EXPECT_FLOAT_EQ(sent.y[1], 0.25f);
    const std::string table = editors.controller->GetParamData(kNoteTable).value_or("");
    // Must hold before the memcpy, which reads all 512 bytes.
    ASSERT_EQ(table.size(), 512u);
    float notes[128];
    std::memcpy(notes, table.data(), sizeof(notes));
    EXPECT_FLOAT_EQ(notes[0], 0.5f);
    // Notes between the points lie on the straight line from 0.5 at note 0 to 0.75 at note 127;
    // note 64 comes to about 0.626.
    EXPECT_NEAR(notes[64], 0.5f + 0.25f * 64.0f / 127.0f, 1e-5f);
    EXPECT_FLOAT_EQ(notes[127], 0.75f);

    // A played note marks it.
    ASSERT_EQ(editors.controller->setParamNormalized(kVelocityFeedback + 60, 1.0), Steinberg::kResultOk);
    EXPECT_EQ(editor.GetFadeCounter(60), 20);
    // A feedback value of 1.0 makes the marker as tall as the editor, 216 pixels.
    EXPECT_EQ(editor.GetMarkerHeight(60), 216);
}

TEST(EnvelopeEditorsBinding, AnEnvelopeDragIsOneHostGesturePerParameterOfThePoint)
{
    // 430 x 107: one value unit is 100 pixels; the press on point 3 at (1.0, 0.5).
    EnvelopesEditors editors(R"(<envelopeeditor title="Env" x="0" y="0" w="430" h="107">)"
                             + EnvelopesParams("Env ", 0, 11) + "</envelopeeditor>");
    // Positions 3 and 4 are the two values that a drag of point 3 changes; position 1 is set too,
    // to show later that it is not written.
    for (const auto& [position, value] : std::vector<std::pair<uint32_t, double>>{{1, 0.5}, {3, 0.5}, {4, 0.5}})
        ASSERT_EQ(editors.controller->setParamNormalized(kEnvelopeParams + position, value), Steinberg::kResultOk);
    auto& editor = editors.As<Dz::EnvelopeEditor>("Env");
    EXPECT_FLOAT_EQ(editor.PointValue(3).x, 1.0f) << "host changes reach the editor";
    // From here on the recorded calls belong to the mouse gesture alone.
    editors.controller->handler.calls.clear();
    // The view spans 4.29 by 1.06 units over 430 by 107 pixels. The press at about (105, 53.5) and
    // the target at about (125, 33.3) lie 20 pixels apart each way, so both values rise by 0.2,
    // from 0.5 to 0.7.
    const juce::Point<float> down(1.05f / 4.29f * 430.0f, 0.53f / 1.06f * 107.0f);
    const juce::Point<float> to(1.25f / 4.29f * 430.0f, 0.33f / 1.06f * 107.0f);
    editor.mouseDown(EnvelopesMouse(editor, down, down));
    editor.mouseDrag(EnvelopesMouse(editor, to, down));
    editor.mouseUp(EnvelopesMouse(editor, to, down));
    EXPECT_EQ(editors.Calls(kEnvelopeParams + 3), "begin perform end");
    EXPECT_EQ(editors.Calls(kEnvelopeParams + 4), "begin perform end");
    // An empty string means the host got no call at all for this parameter.
    EXPECT_EQ(editors.Calls(kEnvelopeParams + 1), "");
    EXPECT_NEAR(editors.Host(kEnvelopeParams + 3), 0.7, 1e-4);
    EXPECT_NEAR(editors.Host(kEnvelopeParams + 4), 0.7, 1e-4);
}

TEST(EnvelopeEditorsBinding, AMixerDragWritesThePointAndCornerWeightsSummingToOne)
{
    EnvelopesEditors editors(R"(<envelopemixer title="Mix" x="0" y="0" w="401" h="401" compute-coeff="true">)"
                             + EnvelopesParams("Mix ", 0, 14) + "</envelopemixer>");
    // Positions 2 and 3 are X and Y of point 2, which starts in the centre.
    for (uint32_t position : {2u, 3u})
        ASSERT_EQ(editors.controller->setParamNormalized(kMixerParams + position, 0.5), Steinberg::kResultOk);
    auto& mixer = editors.As<Dz::EnvelopeMixer>("Mix");
    // Point 2 dragged from the centre to where the diamond shows (0.8, 0.3).
    const juce::Point<int> centre = Dz::EnvelopeMixer::ValueToPixel({0.5f, 0.5f}, 401, 401);
    // Both pixels come from the mixer's own conversion, so the test does not repeat the diamond's
    // geometry. They are whole pixels, which is why the dragged values are compared within 0.01
    // only.
    const juce::Point<int> target = Dz::EnvelopeMixer::ValueToPixel({0.8f, 0.3f}, 401, 401);
    editors.controller->handler.calls.clear();
    mixer.mouseDown(EnvelopesMouse(mixer, centre.toFloat(), centre.toFloat()));
    mixer.mouseDrag(EnvelopesMouse(mixer, target.toFloat(), centre.toFloat()));
    mixer.mouseUp(EnvelopesMouse(mixer, target.toFloat(), centre.toFloat()));
    EXPECT_EQ(editors.Calls(kMixerParams + 2), "begin perform end");
    EXPECT_NEAR(editors.Host(kMixerParams + 2), 0.8, 0.01);
    EXPECT_NEAR(editors.Host(kMixerParams + 3), 0.3, 0.01);
    double sum = 0.0;
    // Positions 10 to 13 are the four corner weights, which the drag writes together with the
    // point.
    for (uint32_t corner = 10; corner < 14; ++corner)
        sum += editors.Host(kMixerParams + corner);
    EXPECT_NEAR(sum, 1.0, 1e-5);
    // This corner's weight is the product of the point's coordinates, about 0.8 * 0.3 = 0.24. It
    // is compared with the values the host really received, so pixel rounding drops out and the
    // tolerance can be tight.
    EXPECT_NEAR(editors.Host(kMixerParams + 12), editors.Host(kMixerParams + 2) * editors.Host(kMixerParams + 3),
                1e-5);
}

TEST(EnvelopeEditorsBinding, AGateClickWritesTheStepFlagsAndTheHostMovesThePlayingStep)
{
    EnvelopesEditors editors(R"(<trance-gate-sequencer-editor title="Gate" x="0" y="0" w="200" h="200">)"
                             R"(<multiple_params title="steps" param="Gate Steps"/>)"
                             R"(<multiple_params title="ties" param="Gate Ties"/>)"
                             R"(<multiple_params title="nb-steps" param="Gate Length"/>)"
                             R"(<multiple_params title="current-step" param="Gate Step"/>)"
                             R"(</trance-gate-sequencer-editor>)");
    auto& gate = editors.As<Dz::TranceGateSequencerEditor>("Gate");
    ASSERT_EQ(editors.controller->setParamNormalized(kGateLength, 2.0 / 31.0), Steinberg::kResultOk);
    // The click position below relies on four steps, each a quarter of the circle.
    ASSERT_EQ(gate.GetShownStepCount(), 4);
    // The middle of step 1 of 4 (three o'clock side), pressed and released.
    const juce::Point<float> step1(180.0f, 150.0f);
    // The point is 80 pixels right of and 50 below the centre (100, 100), in the lower right
    // quarter, which is step 1 counted from 0.
    gate.mouseDown(EnvelopesMouse(gate, step1, step1));
    gate.mouseUp(EnvelopesMouse(gate, step1, step1));
    const std::string steps = editors.controller->GetParamData(kGateSteps).value_or("");
    // The whole 32-byte block is sent, although only four steps are shown.
    ASSERT_EQ(steps.size(), 32u);
    // The length 4 is needed because the literal starts with a zero byte; without it the string
    // would be empty.
    EXPECT_EQ(steps.substr(0, 4), std::string("\0\1\0\0", 4));
    // The click must leave the gate length alone: 2 / 31 still stands for four steps.
    EXPECT_EQ(Dz::TranceGateSequencerEditor::StepCountOf(static_cast<float>(editors.Host(kGateLength))), 4);
    // The current step is a list of 32 items, so item 3 is 3 / 31 on the host's 0 to 1 scale.
    ASSERT_EQ(editors.controller->setParamNormalized(kGateCurrent, 3.0 / 31.0), Steinberg::kResultOk);
    EXPECT_EQ(gate.GetCurrentStep(), 3);
}

} // namespace
