/*
 * Tests the tooltip and description logic against small GUIs built in memory, with fakes in place
 * of the engine's parameters and the hovered view. A shared fixture runs the load steps in their
 * required order and records the values of the "is-showing-tooltip" signal, so tests can compare
 * both the label text and the sequence of signals. Timer callbacks are called by hand, so no test
 * waits for a message loop. Table-driven tests build a fresh fixture for each row, which keeps
 * stored engine texts from leaking between cases.
 */
#include "duvezezorizido/src/widgets/popups/MessageManager.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Acts as a data parameter only when isData is set; otherwise GetData returns null with size 0,
// which the manager reads as an empty text. SetValue stores the last request so that a test can
// check it.
struct FakeParameter : DeclarativeUI::IParameterController
{
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool IsDataParameter() const override { return isData; }
    const char* GetData(size_t& size) const override
    {
        size = isData ? data.size() : 0;
        return isData ? data.data() : nullptr;
    }
    float GetValue() const override { return static_cast<float>(value); }
    bool SetValue(float v, bool) override
    {
        value = v;
        return true;
    }
    const std::string& GetName() const override { return name; }
    std::string GetValueText() const override { return "1200 Hz"; }
    std::vector<std::string> items;
    std::string name = "Filter Cutoff";
    bool isData = false;
    std::string data;
    double value = 0.0;
};

// The parameter is null unless a test sets it, which also covers views without one: the manager
// then uses an empty name and value text.
struct FakeView : IHoveredParameterView
{
    int32_t GetMainEngineIndex() const override { return index; }
    std::string GetViewTitle() const override { return title; }
    DeclarativeUI::IParameterController* GetMainParameter() const override { return parameter; }
    SmartComponent* GetViewComponent() override { return &component; }
    int32_t index = 12;
    std::string title = "Cutoff";
    DeclarativeUI::IParameterController* parameter = nullptr;
    SmartComponent component{"Knob"};
};

// A message manager in a GUI with a description label, loaded as the builder does.
template <typename Manager>
struct Gui
{
    // The order matters. The manager needs root as its parent before UpdateAfterChildrenLoading,
    // which throws otherwise, and the label must be registered before InitAfterAllGUILoaded
    // searches for it.
    Gui()
    {
        root.setBounds(0, 0, 400, 300);
        root.addChildComponent(manager);
        root.addChildComponent(label);
        label.setVisible(true);
        shared.rootComponent = &root;
        shared.components["Toolbar_bottom_Description"] = &label;
        manager.buildContext = &shared;
        manager.UpdateAfterChildrenLoading();
        manager.InitAfterAllGUILoaded();
        // Connected after loading, so the list holds only what the test itself triggers.
        manager.template GetSignalAs<void(int)>("is-showing-tooltip")->connect([this](int v) { emitted.push_back(v); });
    }

    // Declared first and so destroyed last: the label, the manager and the pop-up are gone before
    // the root that holds them.
    SmartComponent root{"Root"};
    AutoScrollLabel label{"Toolbar_bottom_Description"};
    Manager manager{"Message Manager"};
    DeclarativeUI::SShared shared;
    std::vector<int> emitted;
};

TEST(MessageManager, SlotsWriteTheDescription)
{
    Gui<MessageManager> gui;
    EXPECT_EQ(gui.manager.GetDescriptionLabel(), &gui.label);
    EXPECT_EQ(gui.manager.GetTooltipRoot(), &gui.root);
    (*gui.manager.GetSlotAs<void(const std::string&)>("show-msg-window"))("ignored");
    EXPECT_EQ(gui.label.GetText(), "");
    (*gui.manager.GetSlotAs<void(const std::string&)>("show-msg-notif"))("Hello");
    EXPECT_EQ(gui.label.GetText(), "Hello");
    // Restarted from the start; it moves once the mouse is over it.
    EXPECT_EQ(gui.label.GetScrollOffset(), 0.0f);
    EXPECT_FALSE(gui.label.IsScrolling());
    (*gui.manager.GetSlotAs<void(int)>("ShowDescription"))(2);
    EXPECT_EQ(gui.manager.showDescriptionMode, 2);
    gui.manager.HideTooltip();
    EXPECT_EQ(gui.label.GetText(), "");
    EXPECT_FALSE(gui.label.IsScrolling());
    // One entry for the notification and one for hiding; the ignored window message and the mode
    // change emit nothing.
    EXPECT_EQ(gui.emitted, (std::vector<int>{1, 0}));
}

TEST(MessageManager, TransientMessageHoldsUntilItsTimer)
{
    Gui<MessageManager> gui;
    Gui<MessageManager> mainGui;
    // Only this manager points to the other, so the end of its message must clear both labels.
    gui.manager.redirect = &mainGui.manager;
    mainGui.manager.ShowNotification("Main");
    gui.manager.ShowNotification("Undo: Cutoff");
    // Started after the first notification on purpose, since a running transient timer would have
    // refused that text as well.
    gui.manager.startTimer(MessageManager::kTransientTimer, 2000);
    gui.manager.ShowNotification("Other");
    gui.manager.HideTooltip();
    EXPECT_EQ(gui.label.GetText(), "Undo: Cutoff");
    // The refused notification and the refused hide add no signal; the single 1 comes from "Undo:
    // Cutoff".
    EXPECT_EQ(gui.emitted, std::vector<int>{1});
    // Stands in for the timer firing, so the 2000 ms never have to pass.
    gui.manager.timerCallback(MessageManager::kTransientTimer);
    EXPECT_FALSE(gui.manager.isTimerRunning(MessageManager::kTransientTimer));
    EXPECT_EQ(gui.label.GetText(), "");
    EXPECT_EQ(gui.emitted, (std::vector<int>{1, 0}));
    // The redirect's timer-1 ending runs as well.
    EXPECT_EQ(mainGui.label.GetText(), "");
    EXPECT_EQ(mainGui.emitted, (std::vector<int>{1, 0}));
}

TEST(MessageManager, ParentMustBeASmartComponent)
{
    // A plain JUCE component is a valid parent for JUCE, but the cast to SmartComponent gives
    // null, which triggers the exception.
    juce::Component plain;
    MessageManager manager("Message Manager");
    plain.addChildComponent(manager);
    try {
        manager.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error),
                  "The parent component of toplevel Message Manager should be a smartcomponent");
    }
}

TEST(MessageManager, TooltipShowsOnlyWhenArmedAndActive)
{
    // Each refused row breaks one condition of ShowTooltip. The second row shows that the text
    // pop-up flag is enough on its own.
    struct Row
    {
        const char* name;
        bool armed, popupActive, textPopupActive, withLines;
        bool shown;
    };
    const Row rows[] = {
        {"armed", true, true, false, true, true},
        {"text pop-up only", true, false, true, true, true},
        {"not armed", false, true, false, true, false},
        {"no pop-up", true, false, false, true, false},
        {"no lines", true, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Gui<MessageManager> gui;
        gui.manager.tooltipArmed = row.armed;
        gui.manager.popupActive = row.popupActive;
        gui.manager.textPopupActive = row.textPopupActive;
        SmartComponent target("Knob");
        std::vector<TooltipLine> lines;
        if (row.withLines)
            lines.push_back({3, "Cutoff", "Filter cutoff", std::nullopt, "1200 Hz", "Cutoff"});
        gui.manager.ShowTooltip(lines, &target);
        TooltipComponent& popup = gui.manager.GetPopup();
        EXPECT_EQ(popup.isVisible(), row.shown);
        // The pop-up gets a parent only when it is first shown, so a null parent proves that the
        // refusal came before any placement.
        EXPECT_EQ(popup.getParentComponent(), row.shown ? &gui.root : nullptr);
        EXPECT_EQ(popup.lines.size(), row.shown ? 1u : 0u);
        EXPECT_EQ(popup.target, row.shown ? &target : nullptr);
    }
}

TEST(MessageManager, PreparingThePopupGivesItTheWidgetsTextOffsetsAndSide)
{
    Gui<MessageManager> gui;
    SmartComponent knob("Knob");
    knob.tooltip = "Filter cutoff";
    knob.tooltipOffsetXLeft = 4;
    knob.tooltipOffsetX = 6;
    knob.tooltipOffsetY = -3;
    knob.tooltipOnLeft = true;
    gui.manager.PreparePopup(&knob);
    const TooltipComponent& popup = gui.manager.GetPopup();
    EXPECT_EQ(popup.target, &knob);
    EXPECT_EQ(popup.tooltipText, "Filter cutoff");
    // The knob has no render context yet and the offsets come through unchanged, as at scale 1.
    EXPECT_EQ(popup.leftOffset, 4);
    EXPECT_EQ(popup.rightOffset, 6);
    EXPECT_EQ(popup.verticalOffset, -3);
    EXPECT_TRUE(popup.onLeft);
    // Preparing for no widget must clear what the knob left behind.
    gui.manager.PreparePopup(nullptr);
    EXPECT_EQ(popup.target, nullptr);
    EXPECT_EQ(popup.tooltipText, "");
    EXPECT_FALSE(popup.onLeft);

    // At 150 % and 200 % the offsets grow with the widget's GUI scale.
    RenderContext context;
    knob.SetRenderContext(&context);
    // At 1.5 the offsets 4, 6 and -3 become 6, 9 and -4.5, and the last is cut toward zero to -4;
    // at 2.0 they are 8, 12 and -6.
    for (const auto& [scale, left, right, vertical] :
         {std::tuple{1.5f, 6, 9, -4}, std::tuple{2.0f, 8, 12, -6}}) {
        SCOPED_TRACE(scale);
        context.scale = scale;
        // Offsets are computed during this call, so it has to be repeated after each change of
        // scale.
        gui.manager.PreparePopup(&knob);
        EXPECT_EQ(popup.leftOffset, left);
        EXPECT_EQ(popup.rightOffset, right);
        EXPECT_EQ(popup.verticalOffset, vertical);
    }
}

TEST(MessageManager, DetachedPopupFollowsTheOpenGLContext)
{
    Gui<MessageManager> gui;
    EXPECT_FALSE(gui.manager.popupOpenGLReady);
    // No tooltip was shown, so the pop-up has no parent and the manager itself forwards the
    // context calls.
    gui.manager.OnOpenGLContextCreated();
    EXPECT_TRUE(gui.manager.popupOpenGLReady);
    gui.manager.OnOpenGLContextClosing();
}

TEST(MessageManagerControlled, EngineTextsMakeTheDescription)
{
    struct Row
    {
        const char* name;
        int mode;
        bool popupActive;
        const char* engineText;
        // No value means that ShowNotification is not called at all; an empty string calls it with
        // an empty text, which gives a different result.
        std::optional<std::string> notification;
        const char* description;
    };
    // The first two rows replace the "@" by a comma or a space and then add a space and the text.
    // The mode 2 and mode 1 rows get their description from the notification alone, since the
    // engine's answer writes the label only in mode 0.
    const Row rows[] = {
        {"completed by the notification", 0, true, "Cutoff@", "1200 Hz", "Cutoff, 1200 Hz"},
        {"completed by an empty notification", 0, true, "Cutoff@", "", "Cutoff  "},
        {"title and engine text in brackets", 2, true, "Resonance", "0.50", "Cutoff: Resonance [0.50]"},
        {"title and engine text without brackets", 2, true, "Resonance", "", "Cutoff: Resonance"},
        {"engine text without the pop-up", 0, false, "Resonance", std::nullopt, "Cutoff: Resonance"},
        {"engine text with the pop-up: the title", 0, true, "Resonance", std::nullopt, "Cutoff"},
        {"mode 1: the notification alone", 1, true, "Resonance", "0.50", "0.50"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Gui<MessageManagerControlled> gui;
        gui.manager.showDescriptionMode = row.mode;
        // The tooltip is never armed here, so even rows with the pop-up enabled show none; the
        // flag only decides whether mode 0 writes the title or the title with the engine text.
        gui.manager.popupActive = row.popupActive;
        auto request = std::make_unique<FakeParameter>();
        auto text = std::make_unique<FakeParameter>();
        text->isData = true;
        // Taken before the move; the object stays at its address, now owned by the manager, so the
        // answer can still be changed through it.
        FakeParameter& answer = *text;
        gui.manager.BindParameters(5, std::move(request), 6, std::move(text));
        FakeView view;
        gui.manager.SetHoveredView(&view);
        // Until an answer arrives, the placeholder is the stored engine text.
        EXPECT_EQ(gui.manager.GetEngineText(), "waitingforengine");
        answer.data = row.engineText;
        // The id must equal the text parameter's id bound above, or the update is ignored.
        gui.manager.UpdateViewFromModel(6);
        if (row.notification)
            gui.manager.ShowNotification(*row.notification);
        EXPECT_EQ(gui.label.GetText(), row.description);
    }
}

TEST(MessageManagerControlled, HoveringAsksTheEngineOnce)
{
    Gui<MessageManagerControlled> gui;
    auto request = std::make_unique<FakeParameter>();
    FakeParameter& asked = *request;
    gui.manager.BindParameters(5, std::move(request), 6, std::make_unique<FakeParameter>());
    FakeParameter knobParameter;
    FakeView view;
    view.parameter = &knobParameter;
    gui.manager.SetHoveredView(&view);
    EXPECT_EQ(gui.manager.GetHoveredIndex(), 12);
    ASSERT_TRUE(gui.manager.isTimerRunning(MessageManager::kRequestTimer));
    EXPECT_EQ(gui.manager.getTimerInterval(MessageManager::kRequestTimer), 20);
    gui.manager.timerCallback(MessageManager::kRequestTimer);
    // The view's index 12 arrives as the value of the request parameter.
    EXPECT_EQ(asked.value, 12.0);
    // The same parameter again does not restart the request.
    gui.manager.stopTimer(MessageManager::kRequestTimer);
    gui.manager.SetHoveredView(&view);
    EXPECT_FALSE(gui.manager.isTimerRunning(MessageManager::kRequestTimer));
    // Leaving clears the request and the texts.
    gui.manager.startTimer(MessageManager::kRequestTimer, 20);
    gui.manager.SetHoveredView(nullptr);
    EXPECT_EQ(gui.manager.GetHoveredIndex(), -1);
    EXPECT_EQ(gui.manager.GetEngineText(), "");
    EXPECT_FALSE(gui.manager.isTimerRunning(MessageManager::kRequestTimer));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
