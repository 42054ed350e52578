// The authored editor's richer controls, as a host on the SDK's interfaces
// sees them: an item picked from a combo box's menu is the value the plug-in
// reports, an envelope's drawn shape follows its parameters, the output
// meters follow a note the host plays; at "100%" and
// "200%" every one of them is shown and drawn.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The display colour of engine-written values and the recess of empty meters.
constexpr uint32_t kDisplayColour = 0x6FB3D2;

// The bar position of a linear level on the output meters' scale: linear in
// dB between 0 dB -> 1, -20 -> 0.5, -30 -> 0.3, -40 -> 0.15, -50 -> 0.075,
// -60 -> 0.05 and -70 -> 0.
double PpmPosition(double level)
{
    if (level <= 0.0)
        return 0.0;
    const double db = 20.0 * std::log10(level);
    const std::pair<double, double> points[] = {{-70.0, 0.0}, {-60.0, 0.05}, {-50.0, 0.075}, {-40.0, 0.15},
                                                {-30.0, 0.3}, {-20.0, 0.5},  {0.0, 1.0}};
    if (db <= points[0].first)
        return 0.0;
    for (size_t i = 1; i < std::size(points); ++i)
        if (db <= points[i].first) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            return y0 + (db - x0) * (y1 - y0) / (x1 - x0);
        }
    return 1.0 + db / 40.0;
}

class PlainHostEditorControls : public ::testing::Test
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

    Vst::ParamID Parameter(const std::u16string& title) { return session->Instance().FindParameter(title); }
    int32 StepCount(Vst::ParamID id) { return KestrolynHostTests::StepCount(*session->Instance().Controller(), id); }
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
    // The shown view of that name once the map has it; null when it never
    // shows. Valid until the map is read again.
    const EditorMapView* Named(const std::string& name)
    {
        const auto find = [&](const EditorMap& map) -> const EditorMapView* {
            for (const EditorMapView& view : map.views)
                if (view.showing && view.name == name && view.w > 0 && view.h > 0)
                    return &view;
            return nullptr;
        };
        session->WaitForMap([&](const EditorMap& map) { return find(map) != nullptr; }, 3s);
        return find(session->Map());
    }
    int PixelsNear(const EditorMapView& view, uint32_t colour)
    {
        return ColourPixels(session->Screen(view.w, view.h, view.x, view.y), colour, 40);
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorControls, ThreadedTheLastItemPickedFromEachKindOfComboBoxIsTheValueThePlugInReports)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Row
    {
        const char* param;
        std::u16string title;
        const char* tab;
        int effectType; // the first slot's type shown first, 0: none
    };
    // "Multimode Filter" is the twelfth effect type of seventeen.
    const Row rows[] = {
        {"FX1_ModuleType", u"FX 1 Module Type", "TabEffects", 0},
        {"FX1_MultiModeFilter_Mode", u"FX 1 Multimode Filter Mode", "TabEffects", 12},
        {"KestrolynVCF_Mode", u"Filter Mode", "TabMain", 0},
        {"Waveform", u"LFO Waveform", "TabMain", 0},
        {"PlayMode", u"Play Mode", "TabMain", 0},
        {"Arp_Pattern", u"Arpeggiator Pattern", "TabMain", 0},
        {"Arp_PitchScale", u"Arpeggiator Pitch Scale", "TabMain", 0},
    };
    HostWindow& host = session->Host();
    Vst::IEditController& controller = *session->Instance().Controller();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param);
        ShowPage(row.tab);
        const Vst::ParamID id = Parameter(row.title);
        ASSERT_NE(id, Vst::kNoParamId);
        // The first item, so that the last one is a change.
        controller.setParamNormalized(id, 0.0);
        if (row.effectType > 0)
            controller.setParamNormalized(Parameter(u"FX 1 Module Type"), row.effectType / 17.0);
        session->Run(200ms);
        const EditorMapView* combo = Named(row.param);
        ASSERT_NE(combo, nullptr);
        {
            // The last item; slow under ThreadSanitizer beside other programs, the menu may take seconds.
            MenuPicker picker(host.window, {{.fromBottom = 8}}, {}, 30s);
            Click(host.display, host.window, combo->x + combo->w / 2, combo->y + combo->h / 2);
            session->Run(300ms);
            // The picker's thread ends once the menu is closed.
        }
        double reported = -1.0;
        EXPECT_TRUE(session->Instance().Host().WaitForEdit(
            id, [](double value) { return std::abs(value - 1.0) < 1e-6; }, 3s, &reported))
            << "reported " << reported;
        session->Run(100ms);
    }
}

// An effect type's page is built the first time it shows: its knobs show the
// values their parameters took before, and, with MIDI learn on, the learn
// state the slot's knobs built with the editor show.
TEST_F(PlainHostEditorControls, AnEffectTypePageFirstShownShowsItsParametersValuesAndTheLearnState)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID type = Parameter(u"FX 1 Module Type");
    const Vst::ParamID decay = Parameter(u"FX 1 Reverb Decay");
    ASSERT_NE(type, Vst::kNoParamId);
    ASSERT_NE(decay, Vst::kNoParamId);
    const int32 steps = StepCount(type);
    ASSERT_GT(steps, 1);
    ShowPage("TabEffects");
    ASSERT_NE(Named("FX1_SendLevel"), nullptr);
    EXPECT_EQ(session->Map().Button("FX1_Reverb_Decay"), nullptr) << "the reverb page was built before it showed";

    controller.setParamNormalized(decay, 0.75);
    ASSERT_TRUE(ClickShownView(*session, "MidiLearn"));
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        const EditorMapView* send = ShownView(map, "FX1_SendLevel");
        return send != nullptr && send->learn.find('L') != std::string::npos;
    })) << "learn did not reach the slot's knobs";
    const std::string eagerLearn = ShownView(session->Map(), "FX1_SendLevel")->learn;

    // "Reverb" is the first type.
    controller.setParamNormalized(type, 1.0 / steps);
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        const EditorMapView* knob = ShownView(map, "FX1_Reverb_Decay");
        return knob != nullptr && knob->value >= 0.0;
    })) << "the reverb page did not show";
    const EditorMapView knob = *ShownView(session->Map(), "FX1_Reverb_Decay");
    EXPECT_NEAR(knob.value, 0.75, 1e-4);
    EXPECT_EQ(knob.learn, eagerLearn);
    EXPECT_EQ(knob.controller, -1);
    // The page's other knobs are there too, at their own values.
    const EditorMapView* damping = ShownView(session->Map(), "FX1_Reverb_Damping");
    ASSERT_NE(damping, nullptr);
    EXPECT_EQ(damping->learn, eagerLearn);
    EXPECT_NEAR(damping->value, controller.getParamNormalized(Parameter(u"FX 1 Reverb Damping")), 1e-4);

    ASSERT_TRUE(ClickShownView(*session, "MidiLearn"));
    EXPECT_TRUE(session->WaitForMap([](const EditorMap& map) {
        const EditorMapView* shown = ShownView(map, "FX1_Reverb_Decay");
        return shown != nullptr && shown->learn.empty();
    })) << "learn off did not reach the page built when shown";
}

TEST_F(PlainHostEditorControls, AnEnvelopesDrawnShapeFollowsEachOfItsParameters)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Row
    {
        const char* shape;
        std::u16string title;
    };
    const Row rows[] = {
        {"AmpEnvsShape", u"Amp Attack"},     {"AmpEnvsShape", u"Amp Decay"},
        {"AmpEnvsShape", u"Amp Sustain"},    {"AmpEnvsShape", u"Amp Release"},
        {"FilterEnvsShape", u"Filter Attack"}, {"FilterEnvsShape", u"Filter Sustain"},
    };
    Vst::IEditController& controller = *session->Instance().Controller();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape + std::string(" ") + std::string(row.title.begin(), row.title.end()));
        const Vst::ParamID id = Parameter(row.title);
        ASSERT_NE(id, Vst::kNoParamId);
        const EditorMapView* found = Named(row.shape);
        ASSERT_NE(found, nullptr);
        const EditorMapView shape = *found;
        controller.setParamNormalized(id, 0.1);
        session->Run(300ms);
        const Snapshot low = session->Screen(shape.w, shape.h, shape.x, shape.y);
        controller.setParamNormalized(id, 0.8);
        session->Run(300ms);
        const Snapshot high = session->Screen(shape.w, shape.h, shape.x, shape.y);
        ASSERT_TRUE(low.IsValid() && high.IsValid());
        EXPECT_GT(high.Differing(low, 0, 0, shape.w, shape.h, 24), shape.w * shape.h / 50);
    }
}

TEST_F(PlainHostEditorControls, TheOutputMetersFollowAPlayedNote)
{
    // Activated for audio: the host's process calls play the note.
    ASSERT_FALSE(dataRoot.Path().empty());
    session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(session->Open(true), "");
    ParkPointer(session->Host().display);
    // Copies: each look at the map replaces the one read before.
    const EditorMapView* found = Named("VU_LevelLeft");
    ASSERT_NE(found, nullptr);
    const EditorMapView left = *found;
    found = Named("VU_LevelRight");
    ASSERT_NE(found, nullptr);
    const EditorMapView right = *found;
    const Vst::ParamID leftLevel = Parameter(u"Meters Level Left");
    const Vst::ParamID rightLevel = Parameter(u"Meters Level Right");
    ASSERT_NE(leftLevel, Vst::kNoParamId);
    ASSERT_NE(rightLevel, Vst::kNoParamId);
    Vst::IEditController& controller = *session->Instance().Controller();
    const auto lit = [&](const EditorMapView& meter) {
        return static_cast<double>(PixelsNear(meter, kDisplayColour)) / (meter.w * meter.h);
    };
    // Silent before the note.
    session->Run(300ms);
    EXPECT_EQ(controller.getParamNormalized(leftLevel), 0.0);
    EXPECT_LT(lit(left), 0.05);

    // A note held by the host's process calls, the host's loop between them.
    const auto sounding = [&] {
        return controller.getParamNormalized(leftLevel) > 0.05 && controller.getParamNormalized(rightLevel) > 0.05;
    };
    for (int i = 0; i < 100 && !sounding(); ++i) {
        ASSERT_TRUE(session->Instance().Play(40ms));
        session->Run(20ms);
    }
    ASSERT_TRUE(sounding()) << "the host reads no level: " << controller.getParamNormalized(leftLevel) << " / "
                            << controller.getParamNormalized(rightLevel);
    session->Run(200ms);
    for (const auto& [meter, id] : {std::pair{left, leftLevel}, std::pair{right, rightLevel}}) {
        SCOPED_TRACE(meter.name);
        // The bar lights about the share of its height the level takes on
        // the meters' PPM scale.
        const double level = controller.getParamNormalized(id);
        const double position = PpmPosition(level);
        EXPECT_GT(lit(meter), std::min(0.04, position / 2.0)) << "level " << level;
        EXPECT_LT(lit(meter), position + 0.2) << "level " << level;
    }
}

// A plain button shows its active colours while on and its own once off
// again: "Liked" on the BROWSER page and the macro panel's "ADD
// DESTINATION", each clicked on and off, the pointer moved off it before each
// picture (pictures of the on states into the build tree:
// screenshots/button-on-*).
TEST_F(PlainHostEditorControls, AButtonClickedOnShowsItsActiveColoursAndOffItsOwnAgain)
{
    constexpr uint32_t kAccent = 0xF2A03D;
    constexpr uint32_t kRecess = 0x16181C;
    constexpr uint32_t kTab = 0x23272D;
    ASSERT_NO_FATAL_FAILURE(Open());
    Display* display = session->Host().display;
    const Window window = session->Host().window;
    struct Row
    {
        const char* tab;
        const char* opener; // the button that shows it; null: its page does
        const char* name;
        uint32_t off;       // its background while off
        const char* picture;
    };
    const Row rows[] = {
        {"TabBrowser", nullptr, "Liked", kRecess, "button-on-liked.png"},
        {"TabMain", "MacrosEdit", "Panel Macro Add Destination", kTab, "button-on-add-destination.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShowPage(row.tab);
        if (row.opener != nullptr) {
            ASSERT_NE(Named(row.opener), nullptr);
            ASSERT_TRUE(ClickShownView(*session, row.opener));
        }
        const EditorMapView* shown = Named(row.name);
        ASSERT_NE(shown, nullptr);
        const EditorMapView button = *shown;
        const auto picture = [&] {
            Hover(display, window, 1, 1);
            session->Run(300ms);
            return session->Screen(button.w, button.h, button.x, button.y);
        };
        const auto share = [](const Snapshot& snapshot, uint32_t colour) {
            return static_cast<double>(ColourPixels(snapshot, colour, 24)) / (snapshot.width * snapshot.height);
        };
        const Snapshot off = picture();
        ASSERT_TRUE(off.IsValid());
        ASSERT_TRUE(ClickShownView(*session, row.name));
        const Snapshot on = picture();
        EXPECT_TRUE(WriteScreenshot(on, row.picture));
        ASSERT_TRUE(ClickShownView(*session, row.name));
        const Snapshot offAgain = picture();

        EXPECT_GT(share(off, row.off), 0.6) << "off, it does not show its own background";
        EXPECT_GT(share(on, kAccent), 0.6) << "on, it does not show its active background";
        EXPECT_GT(share(on, kRecess), 0.005) << "on, its text does not show its active colour";
        EXPECT_GT(share(offAgain, row.off), 0.6) << "off again, it does not show its own background";
    }
}

// The new controls at both ends of the editor's sizes: shown, scaled with the
// editor, and drawn (not all one colour).
class PlainHostEditorControlSizes : public PlainHostEditorControls, public ::testing::WithParamInterface<int>
{
};

TEST_P(PlainHostEditorControlSizes, EachNewControlIsShownAndDrawnAtTheSize)
{
    const int percent = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open());
    const ViewRect size =
        session->Zoom(percent == 100 ? PlainEditorSession::kVirtualSubtract : PlainEditorSession::kVirtualAdd, 3);
    ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) { return map.width == size.getWidth(); }));
    const double scale = percent / 100.0;
    struct Row
    {
        const char* tab;
        const char* name;
        int w; // at "100%"
        int h;
    };
    const Row rows[] = {
        {"TabMain", "KestrolynVCF_Mode", 56, 20},  {"TabMain", "Waveform", 56, 20},
        {"TabMain", "PlayMode", 56, 20},           {"TabMain", "Arp_Pattern", 56, 20},
        {"TabMain", "Arp_PitchScale", 56, 20},     {"TabMain", "Arp_ScaleRootNote", 56, 20},
        {"TabMain", "AmpEnvsShape", 108, 46},      {"TabMain", "FilterEnvsShape", 108, 46},
        {"TabMain", "VU_LevelLeft", 10, 46},       {"TabMain", "VU_LevelRight", 10, 46},
        {"TabEffects", "FX1_ModuleType", 160, 26},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShowPage(row.tab);
        const EditorMapView* view = Named(row.name);
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(view->w, row.w * scale, 2.0);
        EXPECT_NEAR(view->h, row.h * scale, 2.0);
        const Snapshot picture = session->Screen(view->w, view->h, view->x, view->y);
        ASSERT_TRUE(picture.IsValid());
        int differing = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                differing += Near(picture.At(x, y), picture.At(0, 0), 6) ? 0 : 1;
        EXPECT_GT(differing, 0) << "drawn in one colour";
    }
    const std::string page = "controls-" + std::to_string(percent) + ".png";
    EXPECT_TRUE(WriteScreenshot(session->Screen(size.getWidth(), size.getHeight()), page));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainHostEditorControlSizes, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

} // namespace
