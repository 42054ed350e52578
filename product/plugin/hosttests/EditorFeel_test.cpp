// How the authored editor answers the mouse, as a host on the SDK's
// interfaces sees it in the values the plug-in reports and in the editor's
// map: a bipolar knob holds its value at 0 for a stretch of the drag, a
// semitone knob reports whole semitones only, a knob marks the value the
// engine reports for it, a click on the product's name brings the main page
// back, a hovered knob keeps its value arc, and a knob given a "hover-color"
// (in a copy of the bundle) overlays it on its ring while hovered.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

class PlainHostEditorFeel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
    }
    void TearDown() override { session.reset(); }

    // The parameter the host lists under the title.
    Vst::ParamID Parameter(const std::u16string& title) { return session->Instance().FindParameter(title); }

    // The shown control of the parameter once the map has it; null when it never shows.
    // The knob of the parameter (an effect page's screen draws it too).
    const EditorMapView* Control(const std::string& param)
    {
        session->WaitForMap([&](const EditorMap& map) { return map.OwnControl(param) != nullptr; }, 3s);
        return session->Map().OwnControl(param);
    }

    // The shown button of that name; null when none.
    const EditorMapView* Button(const std::string& name)
    {
        for (const EditorMapView& view : session->Map().views)
            if (view.showing && view.params.empty() && view.name == name)
                return &view;
        return nullptr;
    }

    bool Showing(const std::string& param)
    {
        return session->WaitForMap([&](const EditorMap& map) { return map.Control(param) != nullptr; }, 2s);
    }

    // The values the plug-in reports while the knob is dragged up from its
    // centre, two pixels a step: the last one reported after each step (-1
    // before the first report).
    std::vector<double> DragUp(const EditorMapView& knob, Vst::ParamID id, int steps)
    {
        std::vector<double> values;
        HostWindow& host = session->Host();
        HeldPointer pointer(host.display, host.window, knob.x + knob.w / 2, knob.y + knob.h / 2);
        session->Run(50ms);
        for (int step = 1; step <= steps; ++step) {
            pointer.Move(0, -2 * step);
            session->Run(20ms);
            double value = -1.0;
            session->Instance().Host().WaitForEdit(id, [](double) { return true; }, 0ms, &value);
            values.push_back(value);
        }
        return values;
    }

    // Dragged up, the knob reports whole steps of its range only, several of them.
    void ExpectWholeSteps(const EditorMapView& knob, Vst::ParamID id, int steps)
    {
        const std::vector<double> values = DragUp(knob, id, 40);
        std::set<long> reached;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] < 0.0)
                continue;
            const double step = values[i] * steps;
            EXPECT_NEAR(step, std::round(step), 1e-3) << "step " << i;
            reached.insert(std::lround(step));
        }
        EXPECT_GE(reached.size(), 3u);
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorFeel, ABipolarKnobHoldsAtZeroForAStretchOfTheDragThroughIt)
{
    // The filter's envelope amount, -100 % to 100 %: 0 % is the normalized 0.5.
    const Vst::ParamID amount = Parameter(u"Filter Env Amount");
    ASSERT_NE(amount, Vst::kNoParamId);
    session->Instance().Controller()->setParamNormalized(amount, 0.4);
    session->Run(200ms);
    const EditorMapView* knob = Control("KestrolynVCF_AmtEnvCutoff");
    ASSERT_NE(knob, nullptr);

    const std::vector<double> values = DragUp(*knob, amount, 60);
    // The pointer's first and last travel (2 pixels a step) at which 0 % was reported.
    int first = -1;
    int last = -1;
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::abs(values[i] - 0.5) < 1e-6) {
            first = first < 0 ? 2 * static_cast<int>(i + 1) : first;
            last = 2 * static_cast<int>(i + 1);
        }
        if (i > 0) {
            EXPECT_GE(values[i], values[i - 1] - 1e-9) << "step " << i;
        }
    }
    // A plain knob passes 0 % within a pixel (a quarter of a percent a
    // pixel); held, it stays there while the pointer travels on.
    ASSERT_GE(first, 0) << "0 % was never reported";
    EXPECT_GE(last - first, 6);
    EXPECT_GT(values.back(), 0.5);
}

TEST_F(PlainHostEditorFeel, ASemitoneKnobReportsWholeSemitonesOnly)
{
    const EditorMapView* tab = Button("TabEffects");
    ASSERT_NE(tab, nullptr);
    Click(session->Host().display, session->Host().window, tab->x + tab->w / 2, tab->y + tab->h / 2);
    // The first slot's type "Octaver Delay", item 4 of 17; its pitch shift spans -24 to 24 semitones.
    const Vst::ParamID type = Parameter(u"FX 1 Module Type");
    const Vst::ParamID shift = Parameter(u"FX 1 Octaver Delay Pitch Shift");
    ASSERT_NE(type, Vst::kNoParamId);
    ASSERT_NE(shift, Vst::kNoParamId);
    session->Instance().Controller()->setParamNormalized(type, 4.0 / 17.0);
    session->Instance().Controller()->setParamNormalized(shift, 0.3);
    const EditorMapView* knob = Control("FX1_OctaverDelay_PitchShift");
    ASSERT_NE(knob, nullptr);
    session->Run(200ms);

    ExpectWholeSteps(*knob, shift, 48);
}

// The pixels of the knob's picture near the display colour of engine-written values.
int DisplayPixels(PlainEditorSession& session, const EditorMapView& knob)
{
    constexpr uint32_t kDisplay = 0x6FB3D2;
    return ColourPixels(session.Screen(knob.w, knob.h, knob.x, knob.y), kDisplay, 40);
}

TEST_F(PlainHostEditorFeel, AKnobMarksTheCurrentValueTheEngineReportsForIt)
{
    // At "200%", where the marker is wide enough to count its pixels.
    session->Zoom(PlainEditorSession::kVirtualAdd, 2);
    session->Run(300ms);
    session->WaitForMap([](const EditorMap& map) { return map.width > 1500; });
    const EditorMapView* tab = Button("TabEffects");
    ASSERT_NE(tab, nullptr);
    Click(session->Host().display, session->Host().window, tab->x + tab->w / 2, tab->y + tab->h / 2);
    const Vst::ParamID mix = Parameter(u"FX 1 Dry/Wet");
    const Vst::ParamID current = Parameter(u"FX 1 Dry/Wet (Current)");
    ASSERT_NE(mix, Vst::kNoParamId);
    ASSERT_NE(current, Vst::kNoParamId);
    Vst::IEditController& controller = *session->Instance().Controller();
    controller.setParamNormalized(mix, 0.0);
    controller.setParamNormalized(current, 0.0);
    const EditorMapView* knob = Control("FX1_Dry_Wet");
    ASSERT_NE(knob, nullptr);
    const EditorMapView place = *knob;
    session->Run(300ms);
    const int before = DisplayPixels(*session, place);

    // The engine's mix moves on (a fade, say) while the setting stays.
    controller.setParamNormalized(current, 0.7);
    session->Run(300ms);
    EXPECT_GT(DisplayPixels(*session, place), before + 4);
}

TEST_F(PlainHostEditorFeel, AClickOnTheProductNameBringsTheMainPageBack)
{
    const EditorMapView* tab = Button("TabEffects");
    const EditorMapView* mainTab = Button("TabMain");
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(mainTab, nullptr);
    // The name stands at the header's upper left: at "100%" (1000 wide) its
    // centre is at (96, 19).
    const double scale = session->Map().width / 1000.0;
    const int nameX = static_cast<int>(96 * scale);
    const int nameY = static_cast<int>(19 * scale);
    HostWindow& host = session->Host();
    Click(host.display, host.window, tab->x + tab->w / 2, tab->y + tab->h / 2);
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") == nullptr; }, 2s));

    Click(host.display, host.window, nameX, nameY);
    EXPECT_TRUE(Showing("Cutoff"));
}

// The Cutoff knob at "200%" set to 0.8, pictured with the pointer away from
// the editor, then over the knob's centre (where it stays); invalid pictures
// when the knob never showed.
struct HoveredKnobShots
{
    Snapshot away;
    Snapshot hovered;
};

HoveredKnobShots ShootTheHoveredCutoffKnob(PlainEditorSession& session)
{
    HoveredKnobShots shots;
    session.Zoom(PlainEditorSession::kVirtualAdd, 2);
    session.Run(300ms);
    if (!session.WaitForMap([](const EditorMap& map) { return map.width > 1500; }))
        return shots;
    const Vst::ParamID cutoff = session.Instance().FindParameter(u"Cutoff");
    if (cutoff == Vst::kNoParamId)
        return shots;
    session.Instance().Controller()->setParamNormalized(cutoff, 0.8);
    if (!session.WaitForMap([](const EditorMap& map) { return map.OwnControl("Cutoff") != nullptr; }, 3s))
        return shots;
    const EditorMapView place = *session.Map().OwnControl("Cutoff");
    HostWindow& host = session.Host();
    LeaveTheEditor(host.display, host.window, [&](std::chrono::milliseconds time) { session.Run(time); });
    session.Run(300ms);
    shots.away = session.Screen(place.w, place.h, place.x, place.y);
    WarpPointerTo(host.display, host.window, place.x + place.w / 2, place.y + place.h / 2);
    session.Run(300ms);
    shots.hovered = session.Screen(place.w, place.h, place.x, place.y);
    return shots;
}

// The product's knobs: the value arc in ACCENT over a TRACK ring, the centre
// KNOB_CENTER, KNOB_HOVER while hovered.
constexpr uint32_t kAccent = 0xF2A03D;

// A copy of the built bundle at the path whose knob style gives every product
// knob the "hover-color" (ARGB text); empty when it was made, else what failed.
std::string CopyBundleWithKnobHoverColour(const std::filesystem::path& copy, const std::string& argb)
{
    std::error_code error;
    std::filesystem::create_directories(copy.parent_path(), error);
    std::filesystem::copy(BundlePath(), copy, std::filesystem::copy_options::recursive, error);
    if (error)
        return "the bundle was not copied: " + error.message();
    const std::filesystem::path gui = copy / "Contents" / "Resources" / "Kestrolyn One_gui.xml";
    std::string text;
    {
        std::ifstream in(gui, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string style = "<predefined-style title=\"Knob\" ";
    const size_t at = text.find(style);
    if (at == std::string::npos)
        return "the knob style is not in " + gui.string();
    text.insert(at + style.size(), "hover-color=\"" + argb + "\" ");
    std::ofstream out(gui, std::ios::binary | std::ios::trunc);
    out << text;
    return out ? "" : "the copy's GUI description was not written";
}

} // namespace

TEST_F(PlainHostEditorFeel, AHoveredKnobKeepsTheColourOfItsValueArc)
{
    constexpr uint32_t kKnobHover = 0x474E59;
    constexpr int kCentreTolerance = 3; // KNOB_CENTER lies a dozen away
    const HoveredKnobShots shots = ShootTheHoveredCutoffKnob(*session);
    ASSERT_TRUE(shots.hovered.IsValid()) << "the Cutoff knob did not show at 200%";
    const int arcBefore = ColourPixels(shots.away, kAccent);
    ASSERT_GT(arcBefore, 40) << "no value arc shows";
    WriteScreenshot(shots.hovered, "hovered-cutoff-knob.png");
    EXPECT_GT(ColourPixels(shots.hovered, kKnobHover, kCentreTolerance),
              ColourPixels(shots.away, kKnobHover, kCentreTolerance) + 40)
        << "the knob never showed hovered";
    EXPECT_GE(ColourPixels(shots.hovered, kAccent), arcBefore * 9 / 10) << "the hover hides the value arc";
    HostWindow& host = session->Host();
    LeaveTheEditor(host.display, host.window, [&](std::chrono::milliseconds time) { session->Run(time); });
}

// The same knob of a bundle copy whose knob style sets a "hover-color": the
// hovered knob overlays it on its whole ring, the value arc included, and
// shows none of it with the pointer away.
TEST(PlainHostEditorFeelHoverColour, AHoveredKnobWithAHoverColourOverlaysItOnItsRing)
{
    constexpr uint32_t kHoverColour = 0xE040FF;
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    const std::filesystem::path bundle =
        std::filesystem::path(dataRoot.Path()) / "bundle" / std::filesystem::path(BundlePath()).filename();
    ASSERT_EQ(CopyBundleWithKnobHoverColour(bundle, "FFE040FF"), "");
    PlainModule module(
        (bundle / "Contents" / "x86_64-linux" / std::filesystem::path(ModulePath()).filename()).string());
    ASSERT_EQ(module.Error(), "");
    PlainEditorSession session(module, dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(session.Open(), "");
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));

    const HoveredKnobShots shots = ShootTheHoveredCutoffKnob(session);
    ASSERT_TRUE(shots.hovered.IsValid()) << "the Cutoff knob did not show at 200%";
    const int arcAway = ColourPixels(shots.away, kAccent);
    ASSERT_GT(arcAway, 40) << "no value arc shows";
    WriteScreenshot(shots.hovered, "hovered-cutoff-knob-hover-color.png");
    EXPECT_EQ(ColourPixels(shots.away, kHoverColour, 3), 0) << "the hover colour shows with the pointer away";
    EXPECT_GT(ColourPixels(shots.hovered, kHoverColour, 3), arcAway) << "the ring does not take the hover colour";
    EXPECT_LT(ColourPixels(shots.hovered, kAccent), arcAway / 10) << "the hover colour lies under the value arc";
    HostWindow& host = session.Host();
    LeaveTheEditor(host.display, host.window, [&](std::chrono::milliseconds time) { session.Run(time); });
    session.Close();
}
