// The macro panel's response curves as a host on the SDK's interfaces meets
// them: the end point of a row's curve dragged with the X pointer moves the
// row's destination as the host reads it, in one gesture from press to
// release, and the curve drawn with it; the macro then drives the
// destination along the new curve, and the host's saved state and a user
// preset saved from it keep the curve. A knob clicked while the panel adds a
// destination joins the macro.

#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

class PlainHostEditorMacroCurves : public ::testing::Test
{
protected:
    void TearDown() override { session.reset(); }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorMacroCurves, TheFirstRowsEndPointDraggedDownBendsTheMacroOverItsDestinationAndStaysInTheStateAndAPreset)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(session->Open(), "");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
    HostWindow& host = session->Host();
    ParkPointer(host.display);
    PlainInstance& instance = session->Instance();
    Vst::IEditController& controller = *instance.Controller();
    const Vst::ParamID macro = instance.FindParameter(u"Brightness");
    const Vst::ParamID cutoff = instance.FindParameter(u"Cutoff");
    ASSERT_NE(macro, Vst::kNoParamId);
    ASSERT_NE(cutoff, Vst::kNoParamId);
    // The first macro fully up: the cutoff at the top of its row's range.
    const auto macroAt = [&](double value) {
        controller.setParamNormalized(macro, value);
        session->Run(200ms);
        return controller.getParamNormalized(cutoff);
    };
    const double low = macroAt(0.0);
    const double open = macroAt(1.0);
    ASSERT_GT(open, low + 0.5) << "the macro does not open the cutoff: " << low << " to " << open;
    // The sound before any bend, as the host saves it.
    const std::string unbent = instance.GetState();
    ASSERT_FALSE(unbent.empty());

    const EditorMapView* edit = session->Map().Button("MacrosEdit");
    ASSERT_NE(edit, nullptr);
    Hover(host.display, host.window, edit->x + edit->w / 2, edit->y + edit->h / 2);
    session->Run(100ms);
    Click(host.display, host.window, edit->x + edit->w / 2, edit->y + edit->h / 2);
    const std::optional<EditorMapView> curve = WaitForShownView(*session, "Macro Envelope 1 Editor");
    ASSERT_TRUE(curve.has_value()) << "the macro panel shows no curve on its first row";
    // x and y of the two points, then their count: parameters of the
    // plug-in's own, which the host meets through the destination.
    ASSERT_EQ(curve->paramIds.size(), 5u);
    ASSERT_EQ(curve->params[3], "Macro1_Env1_4");
    // The row's curve rises to the top at the macro's top: its last point
    // sits in the top right corner (a 16-of-40 point within the row).
    const double point = curve->h * 0.4;
    const int x = curve->x + curve->w - 2;
    const auto drag = [&](int from, int dy) {
        HeldPointer pointer(host.display, host.window, x, from);
        session->Run(50ms);
        for (int step = 1; step <= 6; ++step) {
            pointer.Move(0, dy * step / 6);
            session->Run(20ms);
        }
    };
    session->Run(200ms);
    const auto picture = [&] { return session->Screen(curve->w, curve->h, curve->x, curve->y); };
    // The curve drawn follows the drag: a rising line before, a flat one after.
    const Snapshot rising = picture();
    instance.Host().TakeGestures();
    drag(curve->y + static_cast<int>(point / 2), curve->h);
    session->Run(200ms);
    double bent = -1.0;
    ASSERT_TRUE(instance.Host().WaitForEdit(cutoff, [&](double value) { return value < low + 0.05; }, 2s, &bent))
        << "the host got no cutoff at the bottom of the row's range: " << bent;
    EXPECT_NEAR(controller.getParamNormalized(cutoff), bent, 1e-6);
    // The drag is one gesture on the row's destination: begun at the press,
    // ended at the release, however many values it wrote between.
    const std::vector<std::pair<Vst::ParamID, bool>> gestures = instance.Host().TakeGestures();
    const std::vector<std::pair<Vst::ParamID, bool>> oneGesture{{cutoff, true}, {cutoff, false}};
    EXPECT_EQ(gestures, oneGesture) << gestures.size() << " gesture events";
    const Snapshot flat = picture();
    ASSERT_TRUE(rising.IsValid() && flat.IsValid());
    const int bentPixels = flat.Differing(rising, 0, 0, curve->w, curve->h, 24);
    EXPECT_GT(bentPixels, curve->w * curve->h / 50) << "the curve drawn did not follow the drag";
    // The curve is flat at the bottom now: the macro no longer opens the cutoff.
    EXPECT_NEAR(macroAt(0.5), low, 0.05);
    EXPECT_NEAR(macroAt(1.0), low, 0.05);

    // The state keeps the bent curve: dragged back up, then restored.
    const std::string state = instance.GetState();
    ASSERT_FALSE(state.empty());
    drag(curve->y + curve->h - static_cast<int>(point / 2), -curve->h);
    session->Run(200ms);
    ASSERT_NEAR(controller.getParamNormalized(cutoff), open, 0.05) << "dragged back up";
    // Back at the top within a pixel or two of where it rose before.
    EXPECT_LT(picture().Differing(rising, 0, 0, curve->w, curve->h, 24), bentPixels / 4)
        << "the curve dragged back up is not drawn as it rose";
    ASSERT_EQ(instance.SetState(state), kResultOk);
    session->Run(300ms);
    EXPECT_NEAR(macroAt(0.5), low, 0.05);
    EXPECT_NEAR(macroAt(1.0), low, 0.05);

    // A user preset saved with the bent curve brings it back over the unbent
    // sound: saved on BROWSER, the unbent state restored, the preset found by
    // its name and loaded with a click.
    ASSERT_TRUE(ClickShownView(*session, "Macro Panel Close"));
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return ShownView(map, "Macro Panel Close") == nullptr; }));
    ASSERT_TRUE(ShowPage(*session, "TabBrowser", "Browser Save As"));
    ASSERT_EQ(SaveAsThroughThePopup(*session, 1, "qzbent"), "");
    ASSERT_EQ(instance.SetState(unbent), kResultOk);
    session->Run(300ms);
    ASSERT_NEAR(macroAt(1.0), open, 0.05) << "the unbent state did not come back";
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.PresetList("PRL Body") != nullptr; }));
    Click(host.display, host.window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY);
    session->Run(200ms);
    TypeText(host.display, host.window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY, "qzbent");
    // Past the search bar's pause the list holds the one preset of that name.
    session->Run(700ms);
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* list = map.PresetList("PRL Body");
        return list != nullptr && list->rows == 1;
    })) << "the search found no single preset named qzbent";
    Click(host.display, host.window, BrowserPlaces::kRowX, BrowserPlaces::kRowY);
    double loaded = open;
    for (int wait = 0; wait < 40 && loaded > low + 0.05; ++wait)
        loaded = macroAt(1.0);
    EXPECT_NEAR(loaded, low, 0.05) << "the loaded preset does not hold the bent curve";
    EXPECT_NEAR(macroAt(0.5), low, 0.05);
}

// MACROS > EDIT > ADD DESTINATION, then a click on a knob beside the open
// panel: the edited macro drives the knob's parameter from then on, and a
// saved state brought back keeps it.
TEST_F(PlainHostEditorMacroCurves, AKnobClickedWhileAddingADestinationJoinsTheMacroAndTheStateKeepsIt)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(session->Open(), "");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
    HostWindow& host = session->Host();
    ParkPointer(host.display);
    PlainInstance& instance = session->Instance();
    Vst::IEditController& controller = *instance.Controller();
    const std::string before = instance.GetState();
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(ClickShownView(*session, "MacrosEdit"));
    ASSERT_TRUE(WaitForShownView(*session, "Panel Macro Add Destination").has_value()) << "the macro panel did not open";
    // The macros' host parameters, from their knobs in the panel.
    std::vector<Vst::ParamID> macros;
    for (int m = 1; m <= 8; ++m) {
        const EditorMapView* knob = session->Map().Button("Macro " + std::to_string(m) + " Knob");
        ASSERT_NE(knob, nullptr);
        ASSERT_EQ(knob->paramIds.size(), 1u);
        macros.push_back(knob->paramIds.front());
    }
    ASSERT_TRUE(ClickShownView(*session, "Panel Macro Add Destination"));
    session->Run(300ms);

    const EditorMapView* found = session->Map().OwnControl("KestrolynVCO_VolumeSaw");
    ASSERT_NE(found, nullptr) << "the saw knob does not show beside the panel";
    const EditorMapView saw = *found;
    ASSERT_FALSE(saw.paramIds.empty());
    const int x = saw.x + saw.w / 2;
    const int y = saw.y + saw.h / 2;
    for (const EditorMapView& view : session->Map().views)
        if (view.showing && view.name.rfind("Macro Container", 0) == 0) {
            ASSERT_FALSE(x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h)
                << "the saw knob lies under the panel's " << view.name;
        }
    const double sawBefore = controller.getParamNormalized(saw.paramIds.front());
    Hover(host.display, host.window, x, y);
    session->Run(200ms);
    Click(host.display, host.window, x, y);
    session->Run(300ms);
    EXPECT_NEAR(controller.getParamNormalized(saw.paramIds.front()), sawBefore, 1e-6)
        << "the click moved the knob it assigned";

    // The macros that move the saw's level, as the host sees it.
    const auto driving = [&] {
        std::vector<Vst::ParamID> moving;
        for (const Vst::ParamID macro : macros) {
            const double kept = controller.getParamNormalized(macro);
            controller.setParamNormalized(macro, 0.0);
            session->Run(100ms);
            const double low = controller.getParamNormalized(saw.paramIds.front());
            controller.setParamNormalized(macro, 1.0);
            session->Run(100ms);
            const double high = controller.getParamNormalized(saw.paramIds.front());
            controller.setParamNormalized(macro, kept);
            session->Run(100ms);
            if (std::abs(high - low) > 0.1)
                moving.push_back(macro);
        }
        return moving;
    };
    const std::vector<Vst::ParamID> assigned = driving();
    ASSERT_EQ(assigned.size(), 1u) << "the click gave the saw's level to " << assigned.size() << " macros";
    const std::string with = instance.GetState();
    ASSERT_FALSE(with.empty());

    ASSERT_EQ(instance.SetState(before), kResultOk);
    session->Run(300ms);
    EXPECT_TRUE(driving().empty()) << "the state before the click drives the saw's level";
    ASSERT_EQ(instance.SetState(with), kResultOk);
    session->Run(300ms);
    EXPECT_EQ(driving(), assigned) << "the state saved after the click lost the destination";
}

} // namespace
