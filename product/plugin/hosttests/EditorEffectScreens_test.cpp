// The effect pages' screens through the bundle, as a host on the SDK's
// interfaces sees them: each page of a type with a screen shows it above its
// knobs, and one of the knobs it draws, dragged with the X pointer, is the
// host's value and redraws it.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

class PlainHostEffectScreens : public ::testing::Test
{
protected:
    void Open()
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
        ParkPointer(session->Host().display);
    }
    void TearDown() override { session.reset(); }

    void ShowPage(const std::string& tab)
    {
        for (const EditorMapView& view : session->Map().views)
            if (view.showing && view.params.empty() && view.name == tab) {
                Click(session->Host().display, session->Host().window, view.x + view.w / 2, view.y + view.h / 2);
                session->Run(200ms);
                return;
            }
        ADD_FAILURE() << "no tab " << tab;
    }
    // A copy of the shown view of that name once the map has it.
    std::optional<EditorMapView> Shown(const std::string& name)
    {
        const auto find = [&](const EditorMap& map) { return ShownView(map, name); };
        session->WaitForMap([&](const EditorMap& map) { return find(map) != nullptr; }, 3s);
        const EditorMapView* view = find(session->Map());
        return view != nullptr && view->w > 0 && view->h > 0 ? std::optional<EditorMapView>(*view) : std::nullopt;
    }

    // The knob dragged up from its centre with the X pointer, two pixels a
    // step, until the host receives a value above the wanted one (at most 150
    // steps); the last value the host received (-1: none).
    double DragUp(const EditorMapView& knob, Vst::ParamID id, double wanted)
    {
        HostWindow& host = session->Host();
        Hover(host.display, host.window, knob.x + knob.w / 2, knob.y + knob.h / 2);
        session->Run(50ms);
        double value = -1.0;
        {
            HeldPointer pointer(host.display, host.window, knob.x + knob.w / 2, knob.y + knob.h / 2);
            session->Run(50ms);
            for (int step = 1; step <= 150 && value <= wanted; ++step) {
                pointer.Move(0, -2 * step);
                session->Run(20ms);
                session->Instance().Host().WaitForEdit(id, [](double) { return true; }, 0ms, &value);
            }
        }
        ParkPointer(host.display);
        session->Run(50ms);
        session->Instance().Host().WaitForEdit(id, [](double) { return true; }, 0ms, &value);
        return value;
    }

    // The id of the host's parameter of that title; a test failure when none.
    Vst::ParamID Parameter(const std::string& title)
    {
        const std::u16string text(title.begin(), title.end());
        const Vst::ParamID id = session->Instance().FindParameter(text);
        EXPECT_NE(id, Vst::kNoParamId) << title;
        return id;
    }
    // The effects page with slot 1 of the type (value index of "FX 1 Module
    // Type"), and the view of that name once shown.
    std::optional<EditorMapView> ShowTypeScreen(int typeIndex, const std::string& name)
    {
        Vst::IEditController& controller = *session->Instance().Controller();
        const Vst::ParamID type = Parameter("FX 1 Module Type");
        ShowPage("TabEffects");
        controller.setParamNormalized(type, static_cast<double>(typeIndex) / StepCount(controller, type));
        return Shown(name);
    }
    // What the view shows once the editor has drawn the values set before.
    Snapshot ScreenOf(const EditorMapView& view)
    {
        session->Run(300ms);
        return session->Screen(view.w, view.h, view.x, view.y);
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

// The first and last columns in which the two snapshots differ (-1, -1 when none).
std::pair<int, int> DifferingColumns(const Snapshot& a, const Snapshot& b)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < a.width && x < b.width; ++x)
        for (int y = 0; y < a.height && y < b.height; ++y)
            if (!Near(a.At(x, y), b.At(x, y), 24)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(PlainHostEffectScreens, EachPageShowsItsScreenAndAKnobDraggedRedrawsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Row
    {
        int type; // value index of "FX 1 Module Type" ("Off" is 0)
        const char* screen;
        const char* knob;
    };
    const Row rows[] = {
        {1, "FX1_ReverbScreen", "FX1_Reverb_Decay"},
        {2, "FX1_DelayScreen", "FX1_Delay_Feedback"},
        {3, "FX1_TapeEchoScreen", "FX1_TapeEcho_Intensity"},
        {4, "FX1_OctaverDelayScreen", "FX1_OctaverDelay_PitchShift"},
        {5, "FX1_ChorusScreen", "FX1_Chorus_Depth"},
        {6, "FX1_EnsembleChorusScreen", "FX1_EnsembleChorus_DepthMs"},
        {9, "FX1_CompressorScreen", "FX1_Compressor_Ratio"},
        {10, "FX1_MultibandCompressorScreen", "FX1_MultibandCompressor_CompressorMid_ThresholdAbove"},
        {11, "FX1_BitCrusherScreen", "FX1_BitCrusher_Bitdepth"},
        {14, "FX1_StereoPanScreen", "FX1_StereoPan_Pan"},
        {15, "FX1_DistortionScreen", "FX1_Distortion_Drive"},
        {7, "FX1_FlangerScreen", "FX1_Flanger_MinDelay"},
        {16, "FX1_JetFlangerLiteScreen", "FX1_JetFlangerLite_ManualRange"},
        {17, "FX1_SuperUnisonScreen", "FX1_SuperUnison_Detune"},
        {8, "FX1_PhaserScreen", "FX1_Phaser_Freq"},
        {12, "FX1_MultiModeFilterScreen", "FX1_MultiModeFilter_Freq"},
        {13, "FX1_ParamEqScreen", "FX1_ParamEq_Gain3"},
    };
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID type = session->Instance().FindParameter(u"FX 1 Module Type");
    ASSERT_NE(type, Vst::kNoParamId);
    const int32 steps = StepCount(controller, type);
    ASSERT_GE(steps, 17);
    ShowPage("TabEffects");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        controller.setParamNormalized(type, static_cast<double>(row.type) / steps);
        const std::optional<EditorMapView> screen = Shown(row.screen);
        ASSERT_TRUE(screen) << "the page did not show its screen";
        const std::optional<EditorMapView> knob = Shown(row.knob);
        ASSERT_TRUE(knob && !knob->paramIds.empty());
        EXPECT_LT(screen->y + screen->h, knob->y + knob->h) << "the screen sits above the knobs";
        const Vst::ParamID id = knob->paramIds[0];
        controller.setParamNormalized(id, 0.1);
        ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) {
            const EditorMapView* shown = ShownView(map, row.knob);
            return shown != nullptr && std::abs(shown->value - 0.1) < 0.06;
        }, 3s)) << "the knob does not show the host's value";
        session->Run(200ms);
        const Snapshot before = session->Screen(screen->w, screen->h, screen->x, screen->y);
        const double dragged = DragUp(*knob, id, 0.6);
        EXPECT_GT(dragged, 0.6) << "the drag up reported " << dragged << " to the host";
        EXPECT_NEAR(controller.getParamNormalized(id), dragged, 1e-6);
        session->Run(300ms);
        const Snapshot after = session->Screen(screen->w, screen->h, screen->x, screen->y);
        ASSERT_TRUE(before.IsValid() && after.IsValid());
        EXPECT_GT(after.Differing(before, 0, 0, screen->w, screen->h, 24), screen->w * screen->h / 100)
            << "the screen did not follow the knob";
    }
}

// A fresh sound's Distortion page draws its drive of 0 as it draws that drive
// once the host has moved it away and back.
TEST_F(PlainHostEffectScreens, AFreshDistortionPageDrawsItsDrive)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID drive = Parameter("FX 1 Distortion Drive");
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_EQ(controller.getParamNormalized(drive), 0.0);
    const std::optional<EditorMapView> screen = ShowTypeScreen(15, "FX1_DistortionScreen");
    ASSERT_TRUE(screen);
    // The fresh page, then the drive at 1 and back at 0.
    Snapshot shown[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            controller.setParamNormalized(drive, i == 1 ? 1.0 : 0.0);
        shown[i] = ScreenOf(*screen);
        ASSERT_TRUE(shown[i].IsValid()) << i;
    }
    const int area = screen->w * screen->h;
    ASSERT_GT(shown[1].Differing(shown[2], 0, 0, screen->w, screen->h, 24), area / 100) << "the drive is not drawn";
    EXPECT_LE(shown[2].Differing(shown[0], 0, 0, screen->w, screen->h, 24), area / 1000)
        << "the fresh page drew another drive";
}

// The multimode filter's comb items show the comb screen in the filter
// screen's place, drawn from the comb frequency; the filter items bring the
// filter screen back.
TEST_F(PlainHostEffectScreens, TheMultimodeFilterCombItemsShowTheCombScreen)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID type = session->Instance().FindParameter(u"FX 1 Module Type");
    const Vst::ParamID mode = session->Instance().FindParameter(u"FX 1 Multimode Filter Mode");
    const Vst::ParamID combFreq = session->Instance().FindParameter(u"FX 1 Multimode Filter Comb Frequency");
    const Vst::ParamID q = session->Instance().FindParameter(u"FX 1 Multimode Filter Q");
    for (const Vst::ParamID id : {type, mode, combFreq, q})
        ASSERT_NE(id, Vst::kNoParamId);
    // The comb's gain: at Q's lowest it is 0 and the comb flat.
    controller.setParamNormalized(q, 0.8);
    ASSERT_EQ(StepCount(controller, mode), 4);
    ShowPage("TabEffects");
    controller.setParamNormalized(type, 12.0 / StepCount(controller, type));
    ASSERT_TRUE(Shown("FX1_MultiModeFilterScreen"));
    const auto hidden = [&](const std::string& name) {
        return session->WaitForMap([&](const EditorMap& map) { return ShownView(map, name) == nullptr; }, 3s);
    };
    EXPECT_TRUE(hidden("FX1_MultiModeFilterCombScreen"));
    for (const double item : {3.0, 4.0}) {
        SCOPED_TRACE(item);
        controller.setParamNormalized(mode, item / 4.0);
        const std::optional<EditorMapView> comb = Shown("FX1_MultiModeFilterCombScreen");
        ASSERT_TRUE(comb) << "a comb item shows the comb screen";
        EXPECT_TRUE(hidden("FX1_MultiModeFilterScreen"));
        controller.setParamNormalized(combFreq, 0.1);
        session->Run(300ms);
        const Snapshot before = session->Screen(comb->w, comb->h, comb->x, comb->y);
        controller.setParamNormalized(combFreq, 0.6);
        session->Run(300ms);
        const Snapshot after = session->Screen(comb->w, comb->h, comb->x, comb->y);
        ASSERT_TRUE(before.IsValid() && after.IsValid());
        EXPECT_GT(after.Differing(before, 0, 0, comb->w, comb->h, 24), comb->w * comb->h / 100);
    }
    controller.setParamNormalized(mode, 1.0 / 4.0);
    EXPECT_TRUE(Shown("FX1_MultiModeFilterScreen"));
    EXPECT_TRUE(hidden("FX1_MultiModeFilterCombScreen"));
}

// A drag on the parametric equaliser's display moves the point of the band
// under the pointer: the host gets the band's gain, -15..+15 dB over the
// display's height less a point's radius at each edge.
TEST_F(PlainHostEffectScreens, ADragOnTheEqualiserDisplayIsTheHostsGain)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID type = session->Instance().FindParameter(u"FX 1 Module Type");
    ASSERT_NE(type, Vst::kNoParamId);
    const auto parameter = [&](const std::string& title) {
        const std::u16string text(title.begin(), title.end());
        const Vst::ParamID id = session->Instance().FindParameter(text);
        EXPECT_NE(id, Vst::kNoParamId) << title;
        return id;
    };
    // Only band 3 shows, at 0 dB: its point alone sits on the middle row.
    for (int band = 1; band <= 5; ++band) {
        controller.setParamNormalized(parameter("FX 1 Parametric EQ Gain " + std::to_string(band)), 0.5);
        if (band != 3)
            controller.setParamNormalized(parameter("FX 1 Parametric EQ On " + std::to_string(band)), 0.0);
    }
    const Vst::ParamID on = parameter("FX 1 Parametric EQ On 3");
    const Vst::ParamID gain = parameter("FX 1 Parametric EQ Gain 3");
    controller.setParamNormalized(parameter("FX 1 Parametric EQ Cutoff 3"), 0.5);
    controller.setParamNormalized(on, 0.0);
    ShowPage("TabEffects");
    controller.setParamNormalized(type, 13.0 / StepCount(controller, type));
    const std::optional<EditorMapView> screen = Shown("FX1_ParamEqScreen");
    ASSERT_TRUE(screen);
    session->Run(300ms);
    const Snapshot without = session->Screen(screen->w, screen->h, screen->x, screen->y);
    controller.setParamNormalized(on, 1.0);
    session->Run(300ms);
    const Snapshot with = session->Screen(screen->w, screen->h, screen->x, screen->y);
    ASSERT_TRUE(without.IsValid() && with.IsValid());
    const int mid = screen->h / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < screen->w; ++x)
        if (!Near(with.At(x, mid), without.At(x, mid), 24)) {
            first = first < 0 ? x : first;
            last = x;
        }
    ASSERT_GE(first, 0) << "the band's point is not drawn";
    ASSERT_LT(last - first, screen->w / 8) << "only the point changed";
    {
        HostWindow& host = session->Host();
        HeldPointer pointer(host.display, host.window, screen->x + (first + last) / 2, screen->y + mid);
        session->Run(50ms);
        for (int step = 1; step <= 6; ++step) {
            pointer.Move(0, -screen->h / 4 * step / 6);
            session->Run(20ms);
        }
    }
    session->Run(100ms);
    double dragged = -1.0;
    ASSERT_TRUE(session->Instance().Host().WaitForEdit(
        gain, [](double value) { return value > 0.6; }, 2s, &dragged))
        << "the host got no gain edit above 0.6: " << dragged;
    // The points sit on the curve's scale: +15 dB on the top row, -15 dB on
    // the bottom one.
    const double gainRows = screen->h - 1;
    // Within two and a half pixels: the drag starts past a small slack.
    EXPECT_NEAR(dragged, 0.5 + (screen->h / 4) / gainRows, 2.5 / gainRows);
    EXPECT_NEAR(controller.getParamNormalized(gain), dragged, 1e-6);
}

// The equaliser display draws a band as the filter its "Mode" menu gives:
// raised below its frequency as a low shelf, a bump around it as a bell, and
// no curve (only its point) for a mode it has no drawing for.
TEST_F(PlainHostEffectScreens, TheEqualiserDisplayDrawsEachBandAsItsMode)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID mode = Parameter("FX 1 Parametric EQ Mode 1");
    const Vst::ParamID on = Parameter("FX 1 Parametric EQ On 1");
    const Vst::ParamID gain = Parameter("FX 1 Parametric EQ Gain 1");
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_EQ(StepCount(controller, mode), 5);
    for (int band = 2; band <= 5; ++band)
        controller.setParamNormalized(Parameter("FX 1 Parametric EQ On " + std::to_string(band)), 0.0);
    const Vst::ParamID scale = session->Instance().FindParameter(u"FX 1 Parametric EQ Scale");
    if (scale != Vst::kNoParamId)
        controller.setParamNormalized(scale, 1.0);
    // Band 1 at 500 Hz, the middle of the display, +12 dB and a Q near 1.
    controller.setParamNormalized(Parameter("FX 1 Parametric EQ Cutoff 1"), 1.0);
    controller.setParamNormalized(Parameter("FX 1 Parametric EQ Q 1"), 0.5);
    controller.setParamNormalized(gain, 0.9);
    controller.setParamNormalized(on, 0.0);
    const std::optional<EditorMapView> screen = ShowTypeScreen(13, "FX1_ParamEqScreen");
    ASSERT_TRUE(screen);
    const Snapshot off = ScreenOf(*screen);
    ASSERT_TRUE(off.IsValid());
    controller.setParamNormalized(on, 1.0);
    const int w = screen->w;
    const struct
    {
        const char* item;
        int index;
    } rows[] = {{"Low Shelf", 3}, {"Bell", 4}, {"Low Pass", 0}, {"High Shelf", 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        controller.setParamNormalized(mode, row.index / 5.0);
        const Snapshot shown = ScreenOf(*screen);
        ASSERT_TRUE(shown.IsValid());
        const auto [first, last] = DifferingColumns(shown, off);
        ASSERT_GE(first, 0) << "the band's point at least is drawn";
        if (row.index == 3) {
            EXPECT_LT(first, w / 10) << "a low shelf raises the lowest frequencies";
            EXPECT_LT(last, w * 9 / 10) << "and leaves the highest alone";
        } else if (row.index == 5) {
            EXPECT_GT(first, w / 10);
            EXPECT_GT(last, w * 9 / 10) << "a high shelf raises the highest frequencies";
        } else if (row.index == 4) {
            EXPECT_GT(first, w / 10) << "a bell leaves both ends alone";
            EXPECT_LT(last, w * 9 / 10);
            EXPECT_GT(last - first, w / 4) << "but rises around its frequency";
        } else {
            EXPECT_LT(last - first, w / 8) << "a mode without a drawing shows only the point, not another type";
        }
    }
}

// The multimode filter's two comb items draw two combs: the feed-forward one
// dips where the feed-back one peaks, each as the filter sounds.
TEST_F(PlainHostEffectScreens, TheCombScreenDrawsTheCombItemThatSounds)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID mode = Parameter("FX 1 Multimode Filter Mode");
    ASSERT_FALSE(::testing::Test::HasFailure());
    controller.setParamNormalized(Parameter("FX 1 Multimode Filter Q"), 0.8);
    controller.setParamNormalized(Parameter("FX 1 Multimode Filter Comb Frequency"), 0.5);
    controller.setParamNormalized(mode, 3.0 / 4.0);
    const std::optional<EditorMapView> comb = ShowTypeScreen(12, "FX1_MultiModeFilterCombScreen");
    ASSERT_TRUE(comb);
    const Snapshot feedBack = ScreenOf(*comb);
    controller.setParamNormalized(mode, 4.0 / 4.0);
    ASSERT_TRUE(Shown("FX1_MultiModeFilterCombScreen"));
    const Snapshot feedForward = ScreenOf(*comb);
    controller.setParamNormalized(mode, 3.0 / 4.0);
    const Snapshot again = ScreenOf(*comb);
    ASSERT_TRUE(feedBack.IsValid() && feedForward.IsValid() && again.IsValid());
    EXPECT_GT(feedForward.Differing(feedBack, 0, 0, comb->w, comb->h, 24), comb->w * comb->h / 50)
        << "the feed-forward item draws the feed-back comb";
    EXPECT_LT(again.Differing(feedBack, 0, 0, comb->w, comb->h, 24), comb->w * comb->h / 500)
        << "the feed-back item draws its comb again";
}

// The delay's screen follows its stereo mode: in ping-pong the echoes
// alternate between the channels, in stereo they follow the stereo width.
TEST_F(PlainHostEffectScreens, TheDelayScreenFollowsTheStereoMode)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID stereoMode = Parameter("FX 1 Delay Stereo Mode");
    const Vst::ParamID width = Parameter("FX 1 Delay Stereo Width");
    ASSERT_FALSE(::testing::Test::HasFailure());
    controller.setParamNormalized(Parameter("FX 1 Delay Feedback"), 0.7);
    controller.setParamNormalized(Parameter("FX 1 Delay Stereo Width Ping-Pong"), 1.0);
    controller.setParamNormalized(width, 0.0);
    controller.setParamNormalized(stereoMode, 1.0);
    const std::optional<EditorMapView> screen = ShowTypeScreen(2, "FX1_DelayScreen");
    ASSERT_TRUE(screen);
    const Snapshot pingPong = ScreenOf(*screen);
    controller.setParamNormalized(stereoMode, 0.0);
    const Snapshot stereo = ScreenOf(*screen);
    controller.setParamNormalized(width, 1.0);
    const Snapshot spread = ScreenOf(*screen);
    ASSERT_TRUE(pingPong.IsValid() && stereo.IsValid() && spread.IsValid());
    const int area = screen->w * screen->h;
    EXPECT_GT(stereo.Differing(pingPong, 0, 0, screen->w, screen->h, 24), area / 100)
        << "the stereo mode does not change the screen";
    EXPECT_GT(spread.Differing(stereo, 0, 0, screen->w, screen->h, 24), area / 100)
        << "the stereo width does not spread the echoes";
}

// The multiband compressor's screen describes the handle under the pointer:
// moving from the low band's upper threshold to the mid band's changes the
// status line from the one parameter to the other, and between two handles
// it describes none.
TEST_F(PlainHostEffectScreens, TheMultibandScreensFeedbackFollowsTheHoveredHandle)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    // Both outer bands on, both sides shown; the upper thresholds at -40 and
    // -20 dB, the lower ones at the floor of the scale.
    const std::pair<const char*, double> values[] = {
        {"FX 1 Multiband Compressor Low", 1.0},
        {"FX 1 Multiband Compressor High", 1.0},
        {"FX 1 Multiband Compressor Mode", 0.0},
        {"FX 1 Multiband Compressor Low Threshold Below", 0.0},
        {"FX 1 Multiband Compressor Mid Threshold Below", 0.0},
        {"FX 1 Multiband Compressor Low Threshold Above", 0.5},
        {"FX 1 Multiband Compressor Mid Threshold Above", 0.75},
    };
    for (const auto& [title, value] : values)
        controller.setParamNormalized(Parameter(title), value);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::optional<EditorMapView> screen = ShowTypeScreen(10, "FX1_MultibandCompressorScreen");
    ASSERT_TRUE(screen);
    session->Run(300ms);
    // A handle's centre line: the level's place on the screen's -85..5 dB scale.
    const auto handleY = [&](double levelDb) {
        return screen->y + static_cast<int>(std::lround((1.0 - (levelDb + 85.0) / 90.0) * screen->h));
    };
    const auto statusAt = [&](int x, int y, const std::string& expected) {
        // The real pointer: the toolkit follows where it is while no button is held.
        HostWindow& host = session->Host();
        WarpPointerTo(host.display, host.window, x, y);
        session->WaitForMap([&](const EditorMap& map) {
            const EditorMapOverlay* status = map.Label("Toolbar_bottom_Description");
            return status != nullptr && status->text.find(expected) != std::string::npos;
        }, 3s);
        const EditorMapOverlay* status = session->Map().Label("Toolbar_bottom_Description");
        return status != nullptr ? status->text : std::string("(no status line)");
    };
    const int column = screen->w / 3;
    const std::string low = statusAt(screen->x + column / 2, handleY(-40.0), "Low Threshold Above");
    EXPECT_NE(low.find("Low Threshold Above"), std::string::npos) << low;
    const std::string mid = statusAt(screen->x + column + column / 2, handleY(-20.0), "Mid Threshold Above");
    EXPECT_NE(mid.find("Mid Threshold Above"), std::string::npos) << mid;
    EXPECT_EQ(mid.find("Low"), std::string::npos) << mid;
    // Between the mid band's handles no part is hovered: no parameter is described.
    WarpPointerTo(session->Host().display, session->Host().window, screen->x + column + column / 2,
                  (handleY(-20.0) + handleY(-85.0)) / 2);
    EXPECT_TRUE(session->WaitForMap([&](const EditorMap& map) {
        const EditorMapOverlay* status = map.Label("Toolbar_bottom_Description");
        return status != nullptr && status->text.find("Multiband") == std::string::npos;
    }, 3s)) << session->Map().Label("Toolbar_bottom_Description")->text;
    ParkPointer(session->Host().display);
}

} // namespace
