// The editor from the keyboard, as a host on the SDK's interfaces meets it:
// real keys on the X server (XTest under Xvfb) move the focus with Tab and
// Shift+Tab through the shown page, step the focused knob with the arrow
// keys (finer with Ctrl) and press the focused switch with Return; the
// effects are read from the host's own parameter values.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// One notch of the wheel's drag at the knobs' sensitivity, in normalized units.
constexpr double kKnobKeyStep = 20.0 * 50.0 / 256.0 * 0.004;

class PlainHostEditorKeyboardFocus : public ::testing::Test
{
protected:
    void Open()
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
        ParkPointer(display());
        // The X input focus on the editor's own window (the host window's last child).
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window target = session->Host().window;
        if (XQueryTree(display(), target, &root, &parent, &children, &count) != 0 && count > 0)
            target = children[count - 1];
        if (children != nullptr)
            XFree(children);
        XSetInputFocus(display(), target, RevertToParent, CurrentTime);
        XSync(display(), False);
        session->Run(200ms);
    }
    void TearDown() override { session.reset(); }

    Display* display() { return session->Host().display; }
    // The key pressed and released, with the modifier held around it.
    void Press(KeySym symbol, KeySym modifier = NoSymbol)
    {
        const KeyCode held = modifier != NoSymbol ? XKeysymToKeycode(display(), modifier) : 0;
        if (held != 0)
            XTestFakeKeyEvent(display(), held, True, CurrentTime);
        const KeyCode key = XKeysymToKeycode(display(), symbol);
        XTestFakeKeyEvent(display(), key, True, CurrentTime);
        XTestFakeKeyEvent(display(), key, False, CurrentTime);
        if (held != 0)
            XTestFakeKeyEvent(display(), held, False, CurrentTime);
        XSync(display(), False);
        session->Run(120ms);
    }
    double Value(Vst::ParamID id) { return session->Instance().Controller()->getParamNormalized(id); }
    Vst::ParamID Parameter(const std::u16string& title) { return session->Instance().FindParameter(title); }
    // The shown view of that name in the map; null when none.
    const EditorMapView* Shown(const std::string& name)
    {
        session->WaitForMap([](const EditorMap&) { return true; }, 1s);
        for (const EditorMapView& view : session->Map().views)
            if (view.showing && view.name == name && view.w > 0 && view.h > 0)
                return &view;
        return nullptr;
    }
    // Tab until Up raises the parameter (the focused control is its knob),
    // Down putting back what each Up moved on the way; the rise, 0 when the
    // focus never reached it.
    double TabUntilUpRaises(Vst::ParamID id, int bound)
    {
        for (int tab = 0; tab < bound; ++tab) {
            Press(XK_Tab);
            const double before = Value(id);
            Press(XK_Up);
            if (Value(id) > before)
                return Value(id) - before;
            Press(XK_Down);
        }
        return 0.0;
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

TEST_F(PlainHostEditorKeyboardFocus, TabReachesTheCutoffKnobWhoseArrowsStepTheHostsValue)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const Vst::ParamID cutoff = Parameter(u"Cutoff");
    const double rise = TabUntilUpRaises(cutoff, 60);
    ASSERT_GT(rise, 0.0) << "Tab never reached the cutoff knob";
    EXPECT_NEAR(rise, kKnobKeyStep, 0.004);

    double before = Value(cutoff);
    Press(XK_Up, XK_Control_L);
    const double fine = Value(cutoff) - before;
    EXPECT_GT(fine, 0.0) << "Ctrl+Up left the cutoff";
    EXPECT_LT(fine, rise / 2.0) << "Ctrl+Up is not finer";

    before = Value(cutoff);
    Press(XK_Down);
    EXPECT_LT(Value(cutoff), before) << "Down did not lower the cutoff";

    // Tab leaves the knob, Shift+Tab comes back to it.
    Press(XK_Tab);
    before = Value(cutoff);
    Press(XK_Up);
    EXPECT_EQ(Value(cutoff), before) << "the focus stayed on the cutoff knob after Tab";
    Press(XK_Down);
    Press(XK_Tab, XK_Shift_L);
    before = Value(cutoff);
    Press(XK_Up);
    EXPECT_GT(Value(cutoff), before) << "Shift+Tab did not come back to the cutoff knob";
}

TEST_F(PlainHostEditorKeyboardFocus, ReturnOnTheFocusedSwitchTogglesItsParameter)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // A click on the EFFECTS tab shows the page and focuses the tab; Tab
    // passes the header's last tabs and the hidden MAIN page to the page's
    // first control, its effects switch.
    const EditorMapView* tab = Shown("TabEffects");
    ASSERT_NE(tab, nullptr);
    Click(display(), session->Host().window, tab->x + tab->w / 2, tab->y + tab->h / 2);
    session->Run(300ms);
    const EditorMapView* effects = Shown("FX_Enable");
    ASSERT_NE(effects, nullptr) << "the effects page did not show";
    ASSERT_FALSE(effects->paramIds.empty());
    const Vst::ParamID id = effects->paramIds.front();
    for (int n = 0; n < 4; ++n)
        Press(XK_Tab);
    const double before = Value(id);
    Press(XK_Return);
    EXPECT_NE(Value(id), before) << "Return did not toggle the effects switch";
    Press(XK_Return);
    EXPECT_EQ(Value(id), before) << "a second Return did not toggle it back";
}

TEST_F(PlainHostEditorKeyboardFocus, TabReachesAKnobOfTheChosenEffectTypesPageWhoseUpRaisesTheHostsValue)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID type = Parameter(u"FX 1 Module Type");
    const Vst::ParamID decay = Parameter(u"FX 1 Reverb Decay");
    ASSERT_NE(type, Vst::kNoParamId);
    ASSERT_NE(decay, Vst::kNoParamId);
    const int32 steps = StepCount(controller, type);
    ASSERT_GT(steps, 1);
    const EditorMapView* tab = Shown("TabEffects");
    ASSERT_NE(tab, nullptr);
    Click(display(), session->Host().window, tab->x + tab->w / 2, tab->y + tab->h / 2);
    session->Run(300ms);
    // "Reverb" is the first type; its page is built as it shows.
    controller.setParamNormalized(type, 1.0 / steps);
    controller.setParamNormalized(decay, 0.5);
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        for (const EditorMapView& view : map.views)
            if (view.showing && view.name == "FX1_Reverb_Decay" && view.w > 0)
                return true;
        return false;
    })) << "the reverb page did not show";
    const double rise = TabUntilUpRaises(decay, 80);
    EXPECT_GT(rise, 0.0) << "Tab never reached the reverb's decay knob";
}

} // namespace
