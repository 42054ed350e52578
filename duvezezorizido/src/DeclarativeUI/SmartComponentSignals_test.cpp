/*
 * Exercises the signals of SmartComponent from request to emission: a signal comes into being when
 * it is asked for by name, slots are connected to it directly or by a SignalConnector, and the
 * Emit methods then fire it. The signal pointers in the widget are the shared state, and they stay
 * null until a request. A test therefore has to connect before it emits, or nothing is recorded.
 * The last two tests follow an emission into slots that are looked up by name, including one that
 * throws.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using DeclarativeUI::SignalSlotEntry;
using DeclarativeUI::SignalType;
using Journal = std::vector<std::string>;

TEST(SmartComponentSignals, TheTwentyBuiltInNamesAndTheirSignatures)
{
    const std::pair<const char*, SignalType> rows[] = {
        {"ComponentChanged", DeclarativeUI::e_void_string}, {"MouseDown", DeclarativeUI::e_void_string},
        {"MouseDownVoid", DeclarativeUI::e_void_void},      {"MouseUpVoid", DeclarativeUI::e_void_void},
        {"MouseClick", DeclarativeUI::e_void_int},          {"MouseDoubleClickVoid", DeclarativeUI::e_void_void},
        {"MouseHover", DeclarativeUI::e_void_int},          {"IsVisible", DeclarativeUI::e_void_void},
        {"IsNotVisible", DeclarativeUI::e_void_void},       {"SwitchToVisible", DeclarativeUI::e_void_void},
        {"SwitchToNotVisible", DeclarativeUI::e_void_void}, {"HeightChanged", DeclarativeUI::e_void_int},
        {"WidthChanged", DeclarativeUI::e_void_int},        {"ComponentDraggedY", DeclarativeUI::e_void_int},
        {"TextChanged", DeclarativeUI::e_void_string},      {"TextChangedVoid", DeclarativeUI::e_void_void},
        {"VisibilityChanged", DeclarativeUI::e_void_int},   {"IsShown", DeclarativeUI::e_void_int},
        {"EnablementChanged", DeclarativeUI::e_void_int},   {"NewTooltipMessage", DeclarativeUI::e_void_string},
    };
    SmartComponent widget("W");
    // The lookup must report the right type as well as succeed, because the type tells which
    // signature the signal has: MouseDown carries a string, MouseClick an int and MouseDownVoid
    // nothing.
    for (const auto& [name, type] : rows) {
        SignalSlotEntry entry;
        ASSERT_TRUE(widget.GetSignal(name, entry)) << name;
        EXPECT_EQ(entry.type, type) << name;
    }
    SignalSlotEntry entry;
    // Names are matched with their case, so a lower-case first letter is enough to miss MouseDown.
    EXPECT_FALSE(widget.GetSignal("mouseDown", entry));
    EXPECT_FALSE(widget.GetSignal("ParameterValueChanged", entry)) << "not parameter-bound";
}

// Journals "<signal>[ value]" for every mouse signal of the widget.
void JournalMouseSignals(SmartComponent& widget, Journal& journal)
{
    // The signals are requested in three groups because the template argument has to be the
    // signature of the named signal. The journal is held by reference and must live as long as the
    // widget still emits.
    widget.GetSignalAs<void(const std::string&)>("MouseDown")->connect(
        [&journal](const std::string& name) { journal.push_back("MouseDown " + name); });
    for (const char* name : {"MouseDownVoid", "MouseUpVoid", "MouseDoubleClickVoid"})
        widget.GetSignalAs<void()>(name)->connect([&journal, name] { journal.push_back(name); });
    for (const char* name : {"MouseClick", "MouseHover", "ComponentDraggedY"})
        widget.GetSignalAs<void(int)>(name)->connect(
            [&journal, name](int value) { journal.push_back(std::string(name) + " " + std::to_string(value)); });
}

TEST(SmartComponentSignals, MouseEmissionPointsInTheirOrder)
{
    struct Row
    {
        const char* what;
        std::function<void(SmartComponent&)> act;
        Journal emitted;
    };
    // The whole journal is compared, so a missing, extra or swapped emission fails the row. A
    // press must give the string signal, then the void one, then MouseClick with 1.
    const Row rows[] = {
        {"press", [](SmartComponent& w) { w.EmitMousePressSignals(); },
         {"MouseDown Knob", "MouseDownVoid", "MouseClick 1"}},
        {"release", [](SmartComponent& w) { w.EmitMouseReleaseSignals(); }, {"MouseUpVoid", "MouseClick 0"}},
        {"double click", [](SmartComponent& w) { w.EmitMouseDoubleClickSignal(); }, {"MouseDoubleClickVoid"}},
        {"enter", [](SmartComponent& w) { w.EmitMouseHoverSignal(true); }, {"MouseHover 1"}},
        {"exit", [](SmartComponent& w) { w.EmitMouseHoverSignal(false); }, {"MouseHover 0"}},
        {"drag", [](SmartComponent& w) { w.EmitDraggedYSignal(-17); }, {"ComponentDraggedY -17"}},
        {"disabled press",
         [](SmartComponent& w) {
             // The Emit methods do not look at the enabled state, so a disabled widget gives the
             // same three entries as an enabled one.
             w.setEnabled(false);
             w.EmitMousePressSignals();
         },
         {"MouseDown Knob", "MouseDownVoid", "MouseClick 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new widget for each row keeps the disabled state and the connections of one row out of
        // the next.
        SmartComponent widget("Knob");
        Journal journal;
        JournalMouseSignals(widget, journal);
        row.act(widget);
        EXPECT_EQ(journal, row.emitted);
    }
}

TEST(SmartComponentSignals, NothingIsCreatedByEmittingOnly)
{
    SmartComponent widget("W");
    // None of these signals has been requested, so each call must return without creating one; the
    // null checks below cover four of the pointers.
    widget.EmitMousePressSignals();
    widget.EmitMouseReleaseSignals();
    widget.EmitMouseDoubleClickSignal();
    widget.EmitMouseHoverSignal(true);
    widget.EmitDraggedYSignal(3);
    EXPECT_EQ(widget.mouseDownSignal, nullptr);
    EXPECT_EQ(widget.mouseClick, nullptr);
    EXPECT_EQ(widget.mouseHover, nullptr);
    EXPECT_EQ(widget.componentDraggedY, nullptr);

    // Requested later, MouseClick gives 1 on a press and 0 on a release.
    std::vector<int> clicks;
    // Earlier emissions are not replayed to a late subscriber: clicks ends up with 1 and 0 from
    // the two calls below and nothing from the ones above.
    widget.GetSignalAs<void(int)>("MouseClick")->connect([&clicks](int value) { clicks.push_back(value); });
    widget.EmitMousePressSignals();
    widget.EmitMouseReleaseSignals();
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
}

// The widget's own slots reached from the signals of another, as the GUI
// description's connections join them.
TEST(SmartComponentSignals, ASignalOfOneWidgetDrivesTheSlotOfAnother)
{
    SmartComponent button("Button");
    SmartComponent panel("Panel");
    // The panel has to start visible, because the toggle slot acts on the current visibility and
    // the first press is expected to hide it.
    panel.setVisible(true);
    DeclarativeUI::SignalConnector connector(&button, &panel);
    EXPECT_TRUE(connector.Connect("MouseDownVoid", "OpenOrCloseVoid"));
    // The argument written in the slot text replaces the value of the signal: the slot gets 128,
    // about 0.502 as alpha, and not the 1 that a press emits.
    EXPECT_TRUE(connector.Connect("MouseClick", "SetAlpha(128)"));
    EXPECT_TRUE(connector.Connect("MouseDown", "SetText"));
    button.EmitMousePressSignals();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_NEAR(panel.getAlpha(), 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(panel.GetText(), "Button");
    // The toggle reads the visibility again at each call, so the second press finds the panel
    // hidden and shows it.
    button.EmitMousePressSignals();
    EXPECT_TRUE(panel.isVisible());
}

// Registers a slot that throws, as a parameter binding's may.
class ThrowingListener : public DeclarativeUI::IRegisterSignalSlotListener
{
public:
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent* component, const std::string& name) override
    {
        // Returning false hands the name back to CreateSlot, which goes on to the attribute slots.
        if (name != "ResetParam")
            return false;
        component->RegisterSlot<void(int)>(name, [](int) { throw CException("no controller", __FILE__, __LINE__); });
        return true;
    }
};

TEST(SmartComponentSignals, AFailingSlotStopsAtTheMouseEmission)
{
    // Formerly the exception went on into the JUCE mouse callback.
    testsupport::LogCapture log("gui debug\n");
    // Declared before the widget, so it is destroyed after it and the pointer stored in the widget
    // stays valid.
    ThrowingListener listener;
    SmartComponent widget("W");
    widget.signalSlotListener = &listener;
    // The listener must be set before this call, since the slot ResetParam does not exist until
    // the connector asks for it.
    EXPECT_TRUE(DeclarativeUI::SignalConnector(&widget, &widget).Connect("MouseClick", "ResetParam"));
    EXPECT_NO_THROW(widget.EmitMousePressSignals());
    EXPECT_NO_THROW(widget.EmitMouseReleaseSignals());
    // Two lines are expected because MouseClick fires once on the press and once on the release;
    // the first failure does not disconnect the slot.
    if (testsupport::LogCapture::Active("gui", 4)) {
        // The slot's registration reports it before the emission would.
        EXPECT_EQ(log.Matching(4, "Slot ResetParam of component W failed: no controller").size(), 2u);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
