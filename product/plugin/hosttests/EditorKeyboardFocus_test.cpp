// The editor from the keyboard, as a host on the SDK's interfaces meets it:
// real keys on the X server (XTest under Xvfb) move the focus with Tab and
// Shift+Tab through the shown page, step the focused knob with the arrow
// keys (finer with Ctrl), press the focused switch and open the focused menu
// with Return, and move through the browser's filter list with the arrows,
// Return choosing the focused item; the effects are read from the host's
// own parameter values and the editor's map (focus, titles, the results).
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// One notch of the wheel's drag at the knobs' sensitivity, in normalized units.
constexpr double kKnobKeyStep = 20.0 * 50.0 / 256.0 * 0.004;

// The colour (ARGB) drawn over the pixel (RGB).
uint32_t Over(uint32_t colour, uint32_t pixel)
{
    const uint32_t alpha = colour >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t top = (colour >> shift) & 0xFF;
        const uint32_t below = (pixel >> shift) & 0xFF;
        out |= ((top * alpha + below * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// The share of the pixels of the focus outline's straight top edge around
// the rectangle (two rows, the outline's margin above it) that the picture
// after shows in the colour drawn over the picture before.
double OutlinedShare(const Snapshot& before, const Snapshot& after, uint32_t colour, int x, int y, int w)
{
    int pixels = 0;
    int outlined = 0;
    for (int row = y - 3; row < y - 1; ++row)
        for (int column = x + 4; column < x + w - 4; ++column) {
            if (row < 0 || column < 0 || row >= after.height || column >= after.width)
                continue;
            ++pixels;
            outlined += Near(after.At(column, row), Over(colour, before.At(column, row)), 10) ? 1 : 0;
        }
    return pixels > 0 ? static_cast<double>(outlined) / pixels : 0.0;
}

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
        FocusEditorWindow(display(), session->Host().window);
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

    // The name of the focus order's control that has the focus; empty when none.
    std::string FocusedName()
    {
        const EditorMapFocus* focused = session->Map().Focused();
        return focused != nullptr ? focused->name : std::string();
    }
    // The key pressed, then the map read until the focus left the control
    // that had it (at most a second); the control that has it then.
    std::string PressAndFollowFocus(KeySym symbol, KeySym modifier = NoSymbol)
    {
        session->WaitForMap([](const EditorMap&) { return true; }, 1s);
        const std::string before = FocusedName();
        Press(symbol, modifier);
        session->WaitForMap(
            [&before](const EditorMap& map) {
                const EditorMapFocus* focused = map.Focused();
                return focused != nullptr && focused->name != before;
            },
            1s);
        return FocusedName();
    }
    // Tab (Shift+Tab backward) until the named control has the focus; false
    // when it never did within the bound.
    bool TabUntilFocused(const std::string& name, int bound, bool backward = false)
    {
        for (int tab = 0; tab < bound; ++tab)
            if (PressAndFollowFocus(XK_Tab, backward ? XK_Shift_L : NoSymbol) == name)
                return true;
        return false;
    }
    // The key pressed, then the map read until the predicate holds (at most
    // two seconds); whether it did.
    bool PressUntil(KeySym symbol, const std::function<bool(const EditorMap&)>& holds)
    {
        Press(symbol);
        return session->WaitForMap(holds, 2s);
    }
    // Clicks the page's tab and waits until a control of its layer shows.
    bool ShowPageOf(const std::string& tab, const std::string& layer)
    {
        const EditorMapView* shown = Shown(tab);
        if (shown == nullptr)
            return false;
        Click(display(), session->Host().window, shown->x + shown->w / 2, shown->y + shown->h / 2);
        return session->WaitForMap([&layer](const EditorMap& map) {
            for (const EditorMapFocus& control : map.focusOrder)
                if (control.layer == layer && control.showing)
                    return true;
            return false;
        });
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
};

// A host that keeps the keyboard focus on its own window: the editor, once
// open, takes the focus itself, and the keys typed then reach it (Tab
// enters its focus order).
TEST_F(PlainHostEditorKeyboardFocus, TheOpenedEditorTakesTheFocusFromTheHostsWindow)
{
    ASSERT_FALSE(dataRoot.Path().empty());
    session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
    const Window host = session->Host().window;
    XSetInputFocus(display(), host, RevertToParent, CurrentTime);
    XSync(display(), False);
    ASSERT_EQ(session->Open(), "");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }));
    ParkPointer(display());
    // Inside the host's window, and not the host's window itself.
    const auto focusInEditor = [&] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display(), &focused, &revert);
        for (Window window = focused; window != 0 && window != host;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display(), window, &root, &parent, &children, &count) == 0)
                return false;
            if (children != nullptr)
                XFree(children);
            if (parent == host)
                return true;
            window = parent == root ? 0 : parent;
        }
        return false;
    };
    bool taken = false;
    for (int tick = 0; tick < 40 && !taken; ++tick) {
        session->Run(50ms);
        taken = focusInEditor();
    }
    ASSERT_TRUE(taken) << "the focus stayed on the host's window";
    session->WaitForMap([](const EditorMap&) { return true; }, 1s);
    EXPECT_EQ(FocusedName(), "") << "the editor's root holds the focus, no control of it";
    EXPECT_NE(PressAndFollowFocus(XK_Tab), "") << "Tab did not reach the editor";
}

TEST_F(PlainHostEditorKeyboardFocus, TabReachesTheCutoffKnobWhoseArrowsStepTheHostsValue)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const Vst::ParamID cutoff = Parameter(u"Cutoff");
    // Arrows that no focused control takes step the presets, so the knob is
    // found by its name in the focus order.
    ASSERT_TRUE(TabUntilFocused("Cutoff", 60)) << "Tab never reached the cutoff knob";
    const double start = Value(cutoff);
    Press(XK_Up);
    const double rise = Value(cutoff) - start;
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
    EXPECT_NE(PressAndFollowFocus(XK_Tab), "Cutoff") << "the focus stayed on the cutoff knob after Tab";
    EXPECT_EQ(PressAndFollowFocus(XK_Tab, XK_Shift_L), "Cutoff");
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

TEST_F(PlainHostEditorKeyboardFocus, ShiftTabWalksBackTheControlsTabWalkedThroughInTheirReverseOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(TabUntilFocused("Cutoff", 60)) << "Tab never reached the cutoff knob";
    std::vector<std::string> forward{"Cutoff"};
    for (int tab = 0; tab < 5; ++tab)
        forward.push_back(PressAndFollowFocus(XK_Tab));
    EXPECT_EQ(std::set<std::string>(forward.begin(), forward.end()).size(), forward.size())
        << "Tab stayed on a control";
    for (size_t back = forward.size() - 1; back-- > 0;)
        EXPECT_EQ(PressAndFollowFocus(XK_Tab, XK_Shift_L), forward[back]) << "Shift+Tab " << forward.size() - 1 - back;
}

TEST_F(PlainHostEditorKeyboardFocus, ReturnOnTheFocusedMenuOpensItAndItsPickIsTheHostsValue)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const Vst::ParamID mode = Parameter(u"Filter Mode");
    ASSERT_NE(mode, Vst::kNoParamId);
    session->Instance().Controller()->setParamNormalized(mode, 0.0);
    ASSERT_TRUE(TabUntilFocused("KestrolynVCF_Mode", 60)) << "Tab never reached the filter mode menu";
    bool sawMenu = false;
    {
        // The menu's last item, picked once the menu shows.
        MenuPicker picker(session->Host().window, {{.fromBottom = 8}}, {}, 30s);
        Press(XK_Return);
        session->Run(300ms);
        while (!picker.Done())
            session->Run(100ms);
        sawMenu = picker.SawMenu();
    }
    EXPECT_TRUE(sawMenu) << "Return did not open the focused menu";
    double reported = -1.0;
    EXPECT_TRUE(session->Instance().Host().WaitForEdit(
        mode, [](double value) { return std::abs(value - 1.0) < 1e-6; }, 3s, &reported))
        << "reported " << reported;
}

// The BROWSER page's types list: Tab stops on the list, the arrows move the
// focus through its items (Down from the list to the first), Return on an
// item chooses it as the filter of the result list and again drops it, Tab
// from an item gives the focus back to the list and the next Tab leaves it.
TEST_F(PlainHostEditorKeyboardFocus, TheBrowsersTypesListTakesTheArrowsAndReturnChoosesTheFocusedTypeForTheResults)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string list = "List Types Filter";
    const std::string item = list + " filters button ";
    ASSERT_TRUE(ShowPageOf("TabBrowser", "Browser Page Layer")) << "the browser page did not show";
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* results = map.PresetList("PRL Body");
        return results != nullptr && results->rows > 0;
    })) << "the result list shows no preset";
    const int allRows = session->Map().PresetList("PRL Body")->rows;
    const Snapshot page = session->Screen(session->Map().width, session->Map().height);
    ASSERT_TRUE(TabUntilFocused(list, 80)) << "Tab never reached the types list";

    const auto focusedItemIs = [&item](int index) {
        return [name = item + std::to_string(index)](const EditorMap& map) {
            const EditorMapOverlay* focused = map.FocusedItem();
            return focused != nullptr && focused->name == name;
        };
    };
    ASSERT_TRUE(PressUntil(XK_Down, focusedItemIs(0))) << "Down did not focus the list's first item";
    {
        // The item the arrows focused is outlined.
        session->Run(300ms);
        const EditorMapOverlay first = *session->Map().FocusedItem();
        const Snapshot focused = session->Screen(session->Map().width, session->Map().height);
        ASSERT_TRUE(page.IsValid() && focused.IsValid());
        EXPECT_GE(OutlinedShare(page, focused, SkinColour("FOCUS"), first.x, first.y, first.w), 0.9)
            << "the focused item is not outlined";
    }
    EXPECT_TRUE(PressUntil(XK_Right, focusedItemIs(1))) << "Right did not move to the next item";
    EXPECT_TRUE(PressUntil(XK_Down, focusedItemIs(2))) << "Down did not move to the next item";
    EXPECT_TRUE(PressUntil(XK_Left, focusedItemIs(1))) << "Left did not move back";
    EXPECT_TRUE(PressUntil(XK_Up, focusedItemIs(0))) << "Up did not move back";
    EXPECT_TRUE(PressUntil(XK_Up, focusedItemIs(0))) << "Up on the first item left it";
    EXPECT_TRUE(PressUntil(XK_Right, focusedItemIs(1)));
    EXPECT_TRUE(PressUntil(XK_Home, focusedItemIs(0))) << "Home did not focus the first item";

    const EditorMapOverlay* focused = session->Map().FocusedItem();
    ASSERT_NE(focused, nullptr);
    const std::string type = focused->text;
    EXPECT_FALSE(focused->selected);
    ASSERT_TRUE(PressUntil(XK_Return, [&type](const EditorMap& map) {
        const EditorMapOverlay* chosen = map.FocusedItem();
        const EditorMapPresetList* results = map.PresetList("PRL Body");
        if (chosen == nullptr || !chosen->selected || results == nullptr || results->rows == 0)
            return false;
        // A row's type column: "<type> > <subtype>".
        for (const std::string& shown : results->types)
            if (shown != type && shown.rfind(type + " > ", 0) != 0)
                return false;
        return true;
    })) << "Return did not make the focused type \"" << type << "\" the results' filter";
    EXPECT_LT(session->Map().PresetList("PRL Body")->rows, allRows);
    EXPECT_TRUE(PressUntil(XK_Return, [allRows](const EditorMap& map) {
        const EditorMapOverlay* chosen = map.FocusedItem();
        const EditorMapPresetList* results = map.PresetList("PRL Body");
        return chosen != nullptr && !chosen->selected && results != nullptr && results->rows == allRows;
    })) << "a second Return did not drop the type filter";

    EXPECT_TRUE(PressUntil(XK_Tab, [&list](const EditorMap& map) {
        const EditorMapFocus* control = map.Focused();
        return control != nullptr && control->name == list && map.FocusedItem() == nullptr;
    })) << "Tab from an item did not give the focus back to the list";
    const std::string next = PressAndFollowFocus(XK_Tab);
    EXPECT_NE(next, list) << "Tab did not leave the list";
    EXPECT_FALSE(next.empty());
}

// Every control of the focus order that shows on a page, those of each
// effect type's page built when shown included, has an accessible title.
TEST_F(PlainHostEditorKeyboardFocus, EveryFocusableControlOfEachPageHasAnAccessibleTitle)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Vst::IEditController& controller = *session->Instance().Controller();
    const Vst::ParamID type = Parameter(u"FX 1 Module Type");
    ASSERT_NE(type, Vst::kNoParamId);
    const int32 steps = StepCount(controller, type);
    ASSERT_GT(steps, 1);
    const auto expectTitles = [this](int least) {
        session->WaitForMap([](const EditorMap&) { return true; }, 1s);
        int shown = 0;
        for (const EditorMapFocus& control : session->Map().focusOrder) {
            if (!control.showing)
                continue;
            ++shown;
            EXPECT_FALSE(control.title.empty()) << control.name << " has no accessible title";
            if (control.name == "FX1_Reverb_Decay") {
                EXPECT_NE(control.title.find("Decay"), std::string::npos) << control.title;
            }
        }
        EXPECT_GE(shown, least) << "few controls of the focus order show";
    };
    const struct
    {
        const char* tab;
        const char* layer;
    } pages[] = {{"TabMain", "Main Page Layer"},
                 {"TabEffects", "Effects Page Layer"},
                 {"TabMatrix", "Matrix Page Layer"},
                 {"TabBrowser", "Browser Page Layer"},
                 {"TabMidi", "Midi Page Layer"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        ASSERT_TRUE(ShowPageOf(page.tab, page.layer)) << "the page did not show";
        expectTitles(10);
        if (std::string(page.tab) != "TabEffects")
            continue;
        // Each type's page, built as it first shows, adds its controls.
        controller.setParamNormalized(type, 0.0);
        session->Run(300ms);
        session->WaitForMap([](const EditorMap&) { return true; }, 1s);
        std::set<std::string> slotOnly;
        for (const EditorMapFocus& control : session->Map().focusOrder)
            if (control.showing)
                slotOnly.insert(control.name);
        std::set<std::string> before = slotOnly;
        for (int32 chosen = 1; chosen <= steps; ++chosen) {
            SCOPED_TRACE("effect type " + std::to_string(chosen));
            controller.setParamNormalized(type, static_cast<double>(chosen) / steps);
            // The map shows a control neither the slot nor the type before showed.
            ASSERT_TRUE(session->WaitForMap([&before](const EditorMap& map) {
                for (const EditorMapFocus& control : map.focusOrder)
                    if (control.showing && before.count(control.name) == 0)
                        return true;
                return false;
            })) << "the type's page added no control to the focus order";
            expectTitles(static_cast<int>(slotOnly.size()) + 1);
            before = slotOnly;
            for (const EditorMapFocus& control : session->Map().focusOrder)
                if (control.showing)
                    before.insert(control.name);
        }
    }
}

TEST_F(PlainHostEditorKeyboardFocus, TheFocusedControlIsOutlinedInTheSkinsFocusColour)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const uint32_t focus = SkinColour("FOCUS");
    ASSERT_NE(focus, 0u) << "the skin has no focus colour";
    const EditorMapView* shown = Shown("Cutoff");
    ASSERT_NE(shown, nullptr);
    const EditorMapView knob = *shown;
    const int width = session->Map().width;
    const int height = session->Map().height;
    const Snapshot before = session->Screen(width, height);
    ASSERT_TRUE(TabUntilFocused("Cutoff", 60)) << "Tab never reached the cutoff knob";
    session->Run(300ms);
    const Snapshot after = session->Screen(width, height);
    ASSERT_TRUE(before.IsValid() && after.IsValid());
    EXPECT_GE(OutlinedShare(before, after, focus, knob.x, knob.y, knob.w), 0.9)
        << "the knob's outline is not in the skin's focus colour";
}

} // namespace
