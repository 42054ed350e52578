// The MAIN page's envelope shapes and voice lights as a host on the SDK's
// interfaces meets them: a point dragged on a shape is an edit of its
// parameter the host receives, the stage's knob turns to it, and the value
// stays over the host's save and restore; a chord the host plays lights one
// light per voice it takes, a key held on the keyboard one until its note ends,
// in the host's own copy of the values and with no gesture of a light.

#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

class PlainHostEditorEnvelopes : public ::testing::Test
{
protected:
    void Open(bool activate = false)
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(activate), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
        ParkPointer(session->Host().display);
    }
    void TearDown() override { session.reset(); }

    Vst::ParamID Parameter(const std::u16string& title) { return session->Instance().FindParameter(title); }
    std::optional<EditorMapView> Named(const std::string& name) { return WaitForShownView(*session, name); }
    // The host's parameters of the voice lights "Dispersion Light 1" to "8".
    void VoiceLights(std::vector<Vst::ParamID>& lights)
    {
        for (int n = 1; n <= 8; ++n) {
            const std::string title = "Dispersion Light " + std::to_string(n);
            lights.push_back(Parameter(std::u16string(title.begin(), title.end())));
            ASSERT_NE(lights.back(), Vst::kNoParamId) << title;
        }
    }
    // The lights the host reads on.
    int LitVoices(const std::vector<Vst::ParamID>& lights)
    {
        int lit = 0;
        for (const Vst::ParamID id : lights)
            lit += session->Instance().Controller()->getParamNormalized(id) == 1.0 ? 1 : 0;
        return lit;
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorEnvelopes, TheAmpReleaseDraggedOnMainIsTheHostsValueOverSaveAndRestore)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID attack = Parameter(u"Amp Attack");
    const Vst::ParamID decay = Parameter(u"Amp Decay");
    const Vst::ParamID release = Parameter(u"Amp Release");
    ASSERT_NE(release, Vst::kNoParamId);
    for (const Vst::ParamID id : {attack, decay, release})
        controller.setParamNormalized(id, 0.2);
    session->Run(300ms);
    const std::optional<EditorMapView> shape = Named("AmpEnvsShape");
    ASSERT_TRUE(shape.has_value());
    // Without delay three stages share the width the one-slot plateau
    // leaves: the release point sits a plateau and 0.6 slot from the left, on
    // the bottom edge (no release level).
    const double slot = EnvelopeSlot(*shape);
    const auto [x, y] = EnvelopeReleasePoint(*shape, 0.2, 0.2, 0.2);
    const int dx = static_cast<int>(std::lround(0.3 * slot));
    {
        HostWindow& host = session->Host();
        HeldPointer pointer(host.display, host.window, x, y);
        session->Run(50ms);
        for (int step = 1; step <= 6; ++step) {
            pointer.Move(dx * step / 6, 0);
            session->Run(20ms);
        }
    }
    session->Run(100ms);
    double dragged = -1.0;
    ASSERT_TRUE(session->Instance().Host().WaitForEdit(
        release, [](double value) { return value > 0.35; }, 2s, &dragged))
        << "the host got no release edit above 0.35: " << dragged;
    EXPECT_NEAR(dragged, 0.5, 2.0 / slot);
    EXPECT_NEAR(controller.getParamNormalized(release), dragged, 1e-6);
    EXPECT_NEAR(controller.getParamNormalized(attack), 0.2, 1e-6) << "only the release moved";
    EXPECT_NEAR(controller.getParamNormalized(decay), 0.2, 1e-6);

    const std::string state = session->Instance().GetState();
    ASSERT_FALSE(state.empty());
    controller.setParamNormalized(release, 0.9);
    session->Run(100ms);
    ASSERT_EQ(session->Instance().SetState(state), kResultOk);
    session->Run(200ms);
    EXPECT_NEAR(controller.getParamNormalized(release), dragged, 1e-6);
}

// Each point of both shapes dragged with the X pointer: the host receives its
// stage's value, its knob draws that value (the picture a host's setting of it
// gives), and the envelope's other stages keep theirs. All stages start at
// 0.2: without delay the three timed stages share the width the one-slot
// plateau leaves, the peak sits at the top margin (half a point), the end of
// the decay at the sustain level, the end of the release on the bottom edge.
TEST_F(PlainHostEditorEnvelopes, EachPointDraggedOnMainMovesItsKnobAndTheHostsValue)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    enum Point { kPeak, kDecayEnd, kReleaseEnd };
    struct Row
    {
        const char* envelope; // the parameters' prefix and the shape's name
        const char* title;    // the host's title of the envelope's parameters
        const char* stage;    // the dragged stage
        Point point;
        bool vertical;        // up by 0.3 of the level's height, else right by 0.3 slot
    };
    const Row rows[] = {
        {"AmpEnvs", "Amp", "Attack", kPeak, false},       {"AmpEnvs", "Amp", "Decay", kDecayEnd, false},
        {"AmpEnvs", "Amp", "Sustain", kDecayEnd, true},   {"AmpEnvs", "Amp", "Release", kReleaseEnd, false},
        {"FilterEnvs", "Filter", "Attack", kPeak, false}, {"FilterEnvs", "Filter", "Decay", kDecayEnd, false},
        {"FilterEnvs", "Filter", "Sustain", kDecayEnd, true}, {"FilterEnvs", "Filter", "Release", kReleaseEnd, false},
    };
    const char* const stages[] = {"Attack", "Decay", "Sustain", "Release"};
    const auto id = [&](const std::string& title) { return Parameter(std::u16string(title.begin(), title.end())); };
    const auto knobValuesAre = [&](const std::string& envelope, double wanted) {
        return session->WaitForMap([&](const EditorMap& map) {
            for (const char* stage : stages) {
                const EditorMapView* knob = ShownView(map, envelope + "_" + stage);
                if (knob == nullptr || std::abs(knob->value - wanted) > 1e-3)
                    return false;
            }
            return true;
        }, 5s);
    };
    const auto picture = [&](const EditorMapView& view) { return session->Screen(view.w, view.h, view.x, view.y); };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.envelope) + " " + row.stage);
        const std::string prefix = std::string(row.title) + " ";
        for (const char* stage : stages) {
            ASSERT_NE(id(prefix + stage), Vst::kNoParamId) << stage;
            controller.setParamNormalized(id(prefix + stage), 0.2);
        }
        ASSERT_TRUE(knobValuesAre(row.envelope, 0.2)) << "the knobs do not show the host's 0.2";
        const std::optional<EditorMapView> shape = Named(std::string(row.envelope) + "Shape");
        // The knob is named as its parameter; the shape also draws the parameter.
        const EditorMapView* found = ShownView(session->Map(), std::string(row.envelope) + "_" + row.stage);
        ASSERT_TRUE(shape.has_value() && found != nullptr);
        const EditorMapView knob = *found;
        session->Run(100ms);
        const Snapshot before = picture(knob);

        // The shape is laid out for 216 by 92 with points of 12.
        const double half = std::trunc(shape->w / 216.0 * 12.0) / 2.0;
        const double slot = EnvelopeSlot(*shape);
        const double level = shape->h - half;
        double x = 0.0;
        double y = 0.0;
        switch (row.point) {
        case kPeak: x = 0.2 * slot; y = half; break;
        case kDecayEnd: x = 0.4 * slot; y = shape->h - 0.2 * level; break;
        case kReleaseEnd: {
            const auto [releaseX, releaseY] = EnvelopeReleasePoint(*shape, 0.2, 0.2, 0.2);
            x = releaseX - shape->x;
            y = releaseY - shape->y;
            break;
        }
        }
        const int dx = row.vertical ? 0 : static_cast<int>(std::lround(0.3 * slot));
        const int dy = row.vertical ? -static_cast<int>(std::lround(0.3 * level)) : 0;
        const Vst::ParamID dragged = id(prefix + row.stage);
        {
            HostWindow& host = session->Host();
            HeldPointer pointer(host.display, host.window, shape->x + static_cast<int>(x), shape->y + static_cast<int>(y));
            session->Run(50ms);
            for (int step = 1; step <= 6; ++step) {
                pointer.Move(dx * step / 6, dy * step / 6);
                session->Run(20ms);
            }
        }
        double value = -1.0;
        ASSERT_TRUE(session->Instance().Host().WaitForEdit(
            dragged, [](double edit) { return edit > 0.35; }, 2s, &value))
            << "the host got no edit above 0.35: " << value;
        EXPECT_NEAR(value, 0.5, 2.0 / std::min(slot, level));
        EXPECT_NEAR(controller.getParamNormalized(dragged), value, 1e-6);
        for (const char* stage : stages)
            if (std::string(stage) != row.stage) {
                // The end of the decay writes the sustain level it stays at.
                EXPECT_NEAR(controller.getParamNormalized(id(prefix + stage)), 0.2, 0.02) << stage << " moved";
            }

        // The knob shows the dragged value, drawn as the host's own setting of it draws.
        ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) {
            const EditorMapView* shown = ShownView(map, knob.name);
            return shown != nullptr && std::abs(shown->value - value) < 1e-3;
        }, 3s)) << "the knob's value did not follow the drag";
        session->Run(100ms);
        const Snapshot afterDrag = picture(knob);
        const int area = knob.w * knob.h;
        EXPECT_GT(afterDrag.Differing(before, 0, 0, knob.w, knob.h, 24), area / 100) << "the knob did not turn";
        controller.setParamNormalized(dragged, 0.2);
        controller.setParamNormalized(dragged, value);
        session->Run(200ms);
        EXPECT_LE(picture(knob).Differing(afterDrag, 0, 0, knob.w, knob.h, 24), area / 200)
            << "the knob draws the dragged value otherwise than the host's";
    }
}

// Both shapes draw their editable curve in their foreground colour, the
// skin's accent: a stroke across the shape, on top of the fill below it.
TEST_F(PlainHostEditorEnvelopes, TheShapesDrawTheirCurvesInTheAccentColour)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    session->Run(300ms);
    for (const char* name : {"FilterEnvsShape", "AmpEnvsShape"}) {
        SCOPED_TRACE(name);
        const std::optional<EditorMapView> shape = Named(name);
        ASSERT_TRUE(shape.has_value());
        const Snapshot picture = session->Screen(shape->w, shape->h, shape->x, shape->y);
        ASSERT_TRUE(picture.IsValid());
        EXPECT_TRUE(WriteScreenshot(picture, std::string(name) + ".png"));
        EXPECT_GT(ColourPixels(picture, 0xF2A03D, 40), shape->w) << "no accent curve across the shape";
    }
}

// The voice lights' pixels near the accent colour.
int VoiceLightsLitPixels(const Snapshot& picture)
{
    return ColourPixels(picture, 0xF2A03D, 40);
}

TEST_F(PlainHostEditorEnvelopes, AChordLightsItsVoices)
{
    ASSERT_NO_FATAL_FAILURE(Open(true));
    std::vector<Vst::ParamID> lights;
    ASSERT_NO_FATAL_FAILURE(VoiceLights(lights));
    const std::optional<EditorMapView> panel = Named("VoiceLights");
    ASSERT_TRUE(panel.has_value());
    session->Run(300ms);
    EXPECT_EQ(VoiceLightsLitPixels(session->Screen(panel->w, panel->h, panel->x, panel->y)), 0);

    ASSERT_TRUE(session->Instance().Play(40ms, {}, {60, 64, 67}));
    // The notes stay on: the picture is taken as soon as the editor has the
    // lights, which a loaded machine may take a while to deliver.
    int lit = 0;
    int pixels = 0;
    for (int i = 0; i < 300 && pixels == 0; ++i) {
        session->Run(10ms);
        lit = LitVoices(lights);
        if (lit > 0)
            pixels = VoiceLightsLitPixels(session->Screen(panel->w, panel->h, panel->x, panel->y));
    }
    ASSERT_GE(lit, 3) << "the host reads fewer voices than notes";
    // Each lit light covers most of its square (rounded corners), no more:
    // two rows of four squares of 10 with gaps of 4 (in 100 % units).
    const int side = panel->w * 10 / 52;
    const int area = side * side;
    EXPECT_GT(pixels, lit * area / 2) << lit << " voices";
    EXPECT_LE(pixels, lit * area) << lit << " voices";
}

// A key held on the keyboard under the pages lights one voice light while its
// note sounds, as the host reads the lights and as the panel draws them; both
// go dark once the note has ended (the amp's release at its shortest).
TEST_F(PlainHostEditorEnvelopes, AKeyHeldOnTheKeyboardLightsOneVoiceUntilItsNoteEnds)
{
    ASSERT_NO_FATAL_FAILURE(Open(true));
    Vst::IEditController& controller = *session->Instance().Controller();
    std::vector<Vst::ParamID> lights;
    ASSERT_NO_FATAL_FAILURE(VoiceLights(lights));
    const Vst::ParamID release = Parameter(u"Amp Release");
    ASSERT_NE(release, Vst::kNoParamId);
    controller.setParamNormalized(release, 0.0);
    const std::optional<EditorMapView> panel = Named("VoiceLights");
    const std::optional<EditorMapView> key = Named("Keyboard_60");
    ASSERT_TRUE(panel.has_value() && key.has_value());
    PlainHostContext& hostContext = session->Instance().Host();
    hostContext.TakeGestures();
    const auto voices = [&] { return LitVoices(lights); };
    const auto pixels = [&] { return VoiceLightsLitPixels(session->Screen(panel->w, panel->h, panel->x, panel->y)); };
    // Blocks of audio while the loop runs, until the condition holds (at most 300 rounds).
    const auto playUntil = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 300; ++i) {
            if (!session->Instance().Play(10ms, {{release, 0.0}}, {}))
                return false;
            session->Run(10ms);
            if (condition())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(playUntil([&] { return voices() == 0 && pixels() == 0; })) << "a light on before any note";
    // The lower part of the white key, where no black key lies.
    const int x = key->x + key->w / 2;
    const int y = key->y + key->h * 7 / 8;
    HostWindow& host = session->Host();
    Hover(host.display, host.window, x, y);
    session->Run(100ms);
    {
        HeldPointer press(host.display, host.window, x, y);
        EXPECT_TRUE(playUntil([&] { return voices() == 1 && pixels() > 0; }))
            << voices() << " voices lit, " << pixels() << " lit pixels while the key is held";
    }
    EXPECT_TRUE(playUntil([&] { return voices() == 0 && pixels() == 0; }))
        << voices() << " voices lit, " << pixels() << " lit pixels after the release";
    // Read-only: no gesture of a light, nothing for the host's undo or automation.
    for (const auto& [id, begun] : hostContext.TakeGestures())
        EXPECT_EQ(std::count(lights.begin(), lights.end(), id), 0) << "a gesture of light " << id;
}

} // namespace
