/*
 * Builds small editors from XML and checks what the tooltip managers put in the status line, the
 * popup or the floating bubble. Each test describes its parameters in a Params map, builds the
 * editor, sends mouse events to a widget and reads the result back. Timer ticks are called by
 * hand, so the tests do not wait for a message loop. Several tests delete the widget, the status
 * line or the display target in the middle of a hover, to pin down what the managers must have let
 * go of by then.
 */
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/popups/Tooltip.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"
#include "duvezezorizido/src/widgets/text/ParamTextDisplay.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::DragEventAt;
using widgettest::EventAt;

// A parameter as the editor's controllers describe it.
struct Param
{
    std::string name;
    float value = 0.0f;
    // A non-empty list makes this a stepped parameter, whose value text is an item instead of the
    // output of format.
    std::vector<std::string> items;
    std::string description;
    // Continuous value text of a normalized value.
    std::function<std::string(float)> format = [](float v) { return std::to_string(v); };
    // A value here, even an empty string, makes this a data parameter.
    std::optional<std::string> data;
};

// Cutoff: 0..20 kHz, shown with two decimals.
std::string KiloHertz(float normalized)
{
    // The parameter's start value 0.06 gives 0.06 * 20 = 1.2, hence the "1.20 kHz" expected
    // throughout; 0.5 gives "10.00 kHz".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f kHz", static_cast<double>(normalized * 20.0f));
    return text;
}

// Holds a reference into the test's parameter table, not a copy. A widget's edit is therefore
// visible to the test at once, and a value the test writes is what the next poll reads.
class Controller : public DeclarativeUI::IParameterController
{
public:
    Controller(int32_t id, Param& param) : id(id), param(param) {}
    int32_t GetPlugInsBinding() const override { return id; }
    float GetValue() const override { return param.value; }
    bool SetValue(float value, bool) override
    {
        param.value = value;
        return true;
    }
    const std::vector<std::string>& GetTextArray() const override { return param.items; }
    const std::string& GetName() const override { return param.name; }
    std::string GetDescription() const override { return param.description; }
    std::string GetValueText() const override
    {
        // The item list must be checked first: with no items there is nothing to index, and the
        // continuous format applies.
        if (param.items.empty())
            return param.format(param.value);
        return param.items[static_cast<size_t>(GetItemIndex())];
    }
    bool IsDataParameter() const override { return param.data.has_value(); }
    const char* GetData(size_t& size) const override
    {
        // Without stored data the caller gets size 0 with a null pointer, so the two always agree.
        size = param.data ? param.data->size() : 0;
        return param.data ? param.data->data() : nullptr;
    }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }

private:
    int32_t id;
    Param& param;
};

struct Params : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // Indexing creates an empty parameter for an id the test did not describe. The reference
        // handed over stays valid when more ids are added, because std::map does not move its
        // elements.
        return std::make_unique<Controller>(id, params[id]);
    }
    std::map<int32_t, Param> params;
};

// An editor built as the builder builds a document: its shared components,
// then its components (a status line among them), the message manager
// placed, then the pass after the whole build. Parameter 1 is "Cutoff" at
// 1.20 kHz, parameter 2 "Sync" with the items Off and On, at On.
struct Editor
{
    // The shared components are wrapped in their root element here, so a test passes just the
    // elements inside it, or an empty string for none. The parameters are filled and the generator
    // is set before Build is called, as the bound widgets get their controllers from it.
    Editor(const std::string& sharedComponents, const std::string& components)
        : shared(xml_tools::CreateDocumentFromString("<sharedcomponents>" + sharedComponents + "</sharedcomponents>",
                                                     false)),
          tree(components)
    {
        Param& cutoff = params.params[1];
        cutoff.name = "Cutoff";
        cutoff.value = 0.06f;
        cutoff.format = KiloHertz;
        Param& sync = params.params[2];
        sync.name = "Sync";
        sync.value = 1.0f;
        sync.items = {"Off", "On"};
        tree.builder.shared.parameterControllerGenerator = &params;
    }

    // The CException message of the build; empty when it succeeded.
    std::string Build()
    {
        try {
            tree.builder.BuildSharedComponentsNode(shared->root);
            const std::string error = tree.Build(false);
            if (!error.empty())
                return error;
            tree.builder.PlaceMessageManager();
            tree.Init();
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return {};
    }
    SmartComponent& Widget(const std::string& name) { return tree.Widget(name); }
    // Looks the label up again on every call, so it must not be used in an editor built without
    // the status line or after that label was deleted.
    std::string Status() { return tree.As<AutoScrollLabel>("Toolbar_bottom_Description").GetText(); }
    ParamTooltipManager& ParamManager() { return *tree.builder.paramTooltipManager; }
    TextTooltipManager& TextManager() { return *tree.builder.textTooltipManager; }
    // Goes through the widget's own mouse handler, so a manager reacts just when it was registered
    // with that widget. That is how the tests tell registered widgets from unregistered ones.
    void Enter(const std::string& name) { Widget(name).mouseEnter(EventAt(Widget(name), 5, 5)); }
    void Exit(const std::string& name) { Widget(name).mouseExit(EventAt(Widget(name), 5, 5)); }

    // Declared before the tree and so destroyed after it, because the controllers refer to the
    // entries in this table.
    Params params;
    std::unique_ptr<xml_tools::XmlDocument> shared;
    widgettest::Tree tree;
};

// The title has to match the name that Status() looks up.
const char* const kStatusLine = R"(<autoscroll-label title="Toolbar_bottom_Description" x="0" y="280" w="400" h="20"/>)";
const char* const kKnob = R"(<softknob title="Knob" param="1" x="10" y="10" w="40" h="40"/>)";
const char* const kSwitch = R"(<ibutton title="Switch" param="2" type="toggle-switch" x="60" y="10" w="40" h="20"/>)";

std::string Components(const std::string& widgets)
{
    return std::string(kStatusLine) + widgets;
}

// Each row gets a fresh editor, so no hover carries over. The switch stands at 1.0 with the items
// Off and On, which gives "Sync: On". The last row turns the parameter tooltip off in the markup,
// and its status must stay empty even during the hover.
TEST(ParamTooltipManager, HoveringABoundControlShowsItsNameAndValueTextUntilTheMouseLeaves)
{
    const struct
    {
        const char* widget;
        const char* name;
        const char* expected;
    } rows[] = {
        {kKnob, "Knob", "Cutoff: 1.20 kHz"},
        {kSwitch, "Switch", "Sync: On"},
        {R"(<param-label title="Label" param="1" min-val="0" max-val="10" x="10" y="10" w="40" h="20"/>)", "Label",
         "Cutoff: 1.20 kHz"},
        // Not registered: no status.
        {R"(<softknob title="Knob" param="1" param-tooltip="0" x="10" y="10" w="40" h="40"/>)", "Knob", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.widget);
        Editor editor(R"(<messagemanager show-description="2"/>)", Components(row.widget));
        ASSERT_EQ(editor.Build(), "");
        editor.Enter(row.name);
        EXPECT_EQ(editor.Status(), row.expected);
        editor.Exit(row.name);
        // Empty straight after the exit, with no tick in between: the hide delay applies to the
        // bubble, not to the message manager.
        EXPECT_EQ(editor.Status(), "");
        EXPECT_EQ(editor.ParamManager().GetCurrent(), nullptr);
        EXPECT_FALSE(editor.ParamManager().isTimerRunning());
    }
}

// The press and drag come without a mouse entry, so the drag alone has to start the polling. Each
// tick must then read the parameter anew.
TEST(ParamTooltipManager, DraggingAKnobUpdatesItsValueTextOnEveryPoll)
{
    Editor editor(R"(<messagemanager show-description="2"/>)", Components(kKnob));
    ASSERT_EQ(editor.Build(), "");
    SmartComponent& knob = editor.Widget("Knob");
    knob.mouseDown(EventAt(knob, 20, 30));
    knob.mouseDrag(DragEventAt(knob, 20, 30, 20, 0));
    ASSERT_TRUE(editor.ParamManager().isTimerRunning());
    const float dragged = editor.params.params[1].value;
    // Makes sure the drag moved the value; otherwise the start text would satisfy the next check
    // without any update.
    ASSERT_GT(dragged, 0.06f);
    editor.ParamManager().timerCallback();
    EXPECT_EQ(editor.Status(), "Cutoff: " + KiloHertz(dragged));
    knob.mouseDrag(DragEventAt(knob, 20, 30, 20, 25));
    editor.ParamManager().timerCallback();
    EXPECT_EQ(editor.Status(), "Cutoff: " + KiloHertz(editor.params.params[1].value));
    // The same precaution for the second drag: two equal values could not show that the second
    // poll wrote new text.
    EXPECT_NE(editor.params.params[1].value, dragged);
}

// With the start value 0.06, mode 0 gives the name alone, mode 1 adds the description, and mode 2
// gives the name, the value text and the description in brackets. An empty description leaves no
// separator behind: mode 1 then yields "Cutoff", not "Cutoff: ". An inactive popup setting
// silences the status line as well.
TEST(ParamTooltipManager, TheShowDescriptionModeChoosesNamesValuesOrDescriptions)
{
    const struct
    {
        const char* manager;
        const char* description;
        const char* expected;
    } rows[] = {
        {R"(<messagemanager show-description="0"/>)", "Cutoff frequency", "Cutoff"},
        {R"(<messagemanager show-description="1"/>)", "Cutoff frequency", "Cutoff: Cutoff frequency"},
        {R"(<messagemanager show-description="1"/>)", "", "Cutoff"},
        {R"(<messagemanager show-description="2"/>)", "Cutoff frequency", "Cutoff: 1.20 kHz [Cutoff frequency]"},
        // The engine-asking message manager: the descriptions alone when
        // there are any, each name with its value text otherwise.
        {R"(<messagemanager show-description="2" multiple_params="1" param="90,91"/>)", "Cutoff frequency",
         "Cutoff frequency"},
        {R"(<messagemanager show-description="2" multiple_params="1" param="90,91"/>)", "", "Cutoff: 1.20 kHz"},
        {R"(<messagemanager show-description="2" popup-active="0"/>)", "Cutoff frequency", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.manager) + " / " + row.description);
        Editor editor(row.manager, Components(kKnob));
        editor.params.params[1].description = row.description;
        ASSERT_EQ(editor.Build(), "");
        editor.Enter("Knob");
        EXPECT_EQ(editor.Status(), row.expected);
    }
}

// The request timer must run for the length of the hover and no longer. An index of -1 means that
// no view is hovered.
TEST(ParamTooltipManager, TheControlledMessageManagerTracksTheHoveredView)
{
    Editor editor(R"(<messagemanager show-description="2" multiple_params="1" param="90,91"/>)", Components(kKnob));
    ASSERT_EQ(editor.Build(), "");
    // The cast to a reference throws if the build made a plain message manager, so the test cannot
    // go on with the wrong kind.
    auto& manager = dynamic_cast<MessageManagerControlled&>(editor.Widget("Message Manager"));
    editor.Enter("Knob");
    EXPECT_TRUE(manager.isTimerRunning(MessageManager::kRequestTimer));
    editor.Exit("Knob");
    EXPECT_FALSE(manager.isTimerRunning(MessageManager::kRequestTimer));
    EXPECT_EQ(manager.GetHoveredIndex(), -1);
    EXPECT_EQ(editor.Status(), "");
}

TEST(ParamTooltipManager, AWidgetDeletedWhileHoveredHidesItsTooltipAndLeavesTheMap)
{
    Editor editor(R"(<messagemanager show-description="2"/>)", Components(kKnob));
    ASSERT_EQ(editor.Build(), "");
    SmartComponent* knob = &editor.Widget("Knob");
    ASSERT_EQ(editor.ParamManager().registered.count(knob), 1u);
    editor.Enter("Knob");
    ASSERT_EQ(editor.Status(), "Cutoff: 1.20 kHz");
    // The name entry goes before the widget does, so the table is not left naming a deleted
    // component. The other deletions in these tests keep the same order.
    editor.tree.builder.shared.components.erase("Knob");
    editor.tree.root.RemoveAndDeleteSmartChild(knob);
    // From here on the pointer serves as a map key for the count and is not dereferenced, as the
    // widget is gone.
    EXPECT_EQ(editor.ParamManager().registered.count(knob), 0u);
    EXPECT_EQ(editor.ParamManager().GetCurrent(), nullptr);
    EXPECT_FALSE(editor.ParamManager().isTimerRunning());
    EXPECT_EQ(editor.Status(), "");
}

// The GUI going away while a control is hovered: its status line may go first.
TEST(ParamTooltipManager, AStatusLineThatIsGoneIsNoLongerWritten)
{
    Editor editor(R"(<messagemanager show-description="2"/>)", Components(kKnob));
    ASSERT_EQ(editor.Build(), "");
    auto& manager = dynamic_cast<MessageManager&>(editor.Widget("Message Manager"));
    editor.Enter("Knob");
    SmartComponent* label = &editor.Widget("Toolbar_bottom_Description");
    editor.tree.builder.shared.components.erase("Toolbar_bottom_Description");
    editor.tree.root.RemoveAndDeleteSmartChild(label);
    // The message manager must have dropped its label by now, because the knob is still hovered
    // and its deletion below hides the tooltip once more.
    EXPECT_EQ(manager.GetDescriptionLabel(), nullptr);
    SmartComponent* knob = &editor.Widget("Knob");
    editor.tree.builder.shared.components.erase("Knob");
    editor.tree.root.RemoveAndDeleteSmartChild(knob);
    EXPECT_EQ(editor.ParamManager().GetCurrent(), nullptr);
}

TEST(ParamTooltipManager, AHoveredViewThatDiesStopsBeingAskedFor)
{
    Editor editor(R"(<messagemanager show-description="2" multiple_params="1" param="90,91"/>)", Components(kKnob));
    ASSERT_EQ(editor.Build(), "");
    auto& manager = dynamic_cast<MessageManagerControlled&>(editor.Widget("Message Manager"));
    SmartComponent* knob = &editor.Widget("Knob");
    editor.Enter("Knob");
    // Establishes that the knob, bound to parameter 1, is the hovered view; without this the -1
    // after the deletion would prove nothing.
    ASSERT_EQ(manager.GetHoveredIndex(), 1);
    editor.tree.builder.shared.components.erase("Knob");
    editor.tree.root.RemoveAndDeleteSmartChild(knob);
    EXPECT_EQ(manager.GetHoveredIndex(), -1);
    EXPECT_FALSE(manager.isTimerRunning(MessageManager::kRequestTimer));
}

// A widget is registered for text tooltips when its markup carries a tooltip text, so "Browse" is
// in the map and "Plain" is not. The text reaches the status line even though this message manager
// does not ask for the text popup.
TEST(TextTooltipManager, AWidgetsTooltipTextShowsInTheStatusLine)
{
    Editor editor(R"(<messagemanager/>)",
                  Components(R"(<label title="Browse" tooltip="Opens the browser" x="0" y="0" w="50" h="20"/>)"
                             R"(<label title="Plain" x="0" y="30" w="50" h="20"/>)"));
    ASSERT_EQ(editor.Build(), "");
    EXPECT_EQ(editor.TextManager().registered.count(&editor.Widget("Browse")), 1u);
    EXPECT_EQ(editor.TextManager().registered.count(&editor.Widget("Plain")), 0u);
    editor.Enter("Browse");
    EXPECT_EQ(editor.Status(), "Opens the browser");
    editor.Exit("Browse");
    EXPECT_EQ(editor.Status(), "");
}

// The pointer entering a widget whose tooltip uses the message manager's
// pop-up readies the pop-up for it (anchor, text, offsets) and starts
// its delay; a widget whose tooltip does not use the pop-up leaves it alone.
TEST(TooltipManagers, EnteringAWidgetWithAPopupTooltipPreparesThePopupForIt)
{
    // Every row carries these same settings. Where the popup is not prepared, the zeros expected
    // below therefore show that it was left alone, not that there was nothing to apply.
    const char* const offsets = R"( tooltip-offset-x-left="3" tooltip-offset-x="7" tooltip-offset-y="-2")"
                                R"( tooltip-on-left="true" tooltip-delay-ms="600")";
    // A label's text needs the popup switched on in the message manager. A knob can ask for it
    // itself through its parameter tooltip, unless the message manager's popup is inactive.
    const struct
    {
        const char* manager;
        std::string widget;
        bool prepared;
    } rows[] = {
        {R"(<messagemanager text-popup-active="1"/>)",
         std::string(R"(<label title="W" tooltip="Opens the browser" x="0" y="0" w="50" h="20")") + offsets + "/>",
         true},
        {R"(<messagemanager/>)",
         std::string(R"(<label title="W" tooltip="Opens the browser" x="0" y="0" w="50" h="20")") + offsets + "/>",
         false},
        {R"(<messagemanager/>)",
         std::string(R"(<softknob title="W" param="1" param-tooltip-popup="1" tooltip="Opens the browser")"
                     R"( x="10" y="10" w="40" h="40")") + offsets + "/>",
         true},
        {R"(<messagemanager popup-active="0"/>)",
         std::string(R"(<softknob title="W" param="1" param-tooltip-popup="1" tooltip="Opens the browser")"
                     R"( x="10" y="10" w="40" h="40")") + offsets + "/>",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.manager) + " " + row.widget);
        Editor editor(row.manager, Components(row.widget));
        ASSERT_EQ(editor.Build(), "");
        auto* manager = dynamic_cast<MessageManager*>(editor.TextManager().GetTarget());
        ASSERT_NE(manager, nullptr);
        TooltipComponent& popup = manager->GetPopup();
        editor.Enter("W");
        EXPECT_EQ(manager->tooltipArmed, row.prepared);
        EXPECT_EQ(popup.target, row.prepared ? &editor.Widget("W") : nullptr);
        EXPECT_EQ(popup.tooltipText, row.prepared ? "Opens the browser" : "");
        EXPECT_EQ(popup.leftOffset, row.prepared ? 3 : 0);
        EXPECT_EQ(popup.rightOffset, row.prepared ? 7 : 0);
        EXPECT_EQ(popup.verticalOffset, row.prepared ? -2 : 0);
        EXPECT_EQ(popup.isTimerRunning(), row.prepared);
        // The interval has a meaning just for a started timer. It must be the widget's own 600 ms,
        // not the manager's fallback of 350 ms.
        if (row.prepared) {
            EXPECT_EQ(popup.getTimerInterval(), 600);
        }
        editor.Exit("W");
    }
}

// The target here is the floating bubble instead of a message manager, and the editor has no
// status line. Entry shows the bubble without a delay, while the exit merely schedules the hide.
TEST(TextTooltipManager, TheBubbleShowsAtOnceAndFadesAfterTheScheduledHide)
{
    Editor editor(R"(<text_tooltip/>)",
                  R"(<label title="Browse" tooltip="Opens the browser" x="10" y="10" w="50" h="20"/>)");
    ASSERT_EQ(editor.Build(), "");
    editor.tree.Show();
    auto* bubble = dynamic_cast<Tooltip*>(editor.TextManager().GetTarget());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(editor.tree.builder.shared.tooltipManager, &editor.TextManager());

    editor.Enter("Browse");
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->GetText(), "Opens the browser");
    int width = 0;
    int height = 0;
    bubble->getContentSize(width, height);
    EXPECT_GT(width, 16);
    EXPECT_LE(width, 256 + 16);

    // Read before the exit, so it can be no later than the time the bubble counts from. The check
    // is "at least" because the clock may advance in between: from 1000, the expiry is 1050 or a
    // little more.
    const uint32_t before = juce::Time::getMillisecondCounter();
    editor.Exit("Browse");
    EXPECT_GE(bubble->expiryTime, before + 50);
    EXPECT_TRUE(bubble->isTimerRunning());
    bubble->timerCallback(); // not yet due
    EXPECT_TRUE(bubble->isVisible());
    // Stands in for waiting. It is 1 and not 0 because 0 is the value of a bubble with no hide
    // pending.
    bubble->expiryTime = 1; // long passed
    bubble->timerCallback();
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_FALSE(bubble->isTimerRunning());
}

// The click is given to the manager directly, so the combobox's own mouse handling plays no part.
// The bubble must vanish without a tick, since this branch hides the target itself besides
// scheduling the delayed hide, and it returns before the polling could start again.
TEST(TextTooltipManager, AClickOnAComboboxHidesTheTooltipAndItsTarget)
{
    Editor editor(R"(<text_tooltip/>)",
                  R"(<combobox title="Choice" param="2" tooltip="Pick one" x="10" y="10" w="60" h="20"/>)"
                  R"(<label title="Browse" tooltip="Opens the browser" x="10" y="40" w="50" h="20"/>)");
    ASSERT_EQ(editor.Build(), "");
    editor.tree.Show();
    auto* bubble = dynamic_cast<Tooltip*>(editor.TextManager().GetTarget());
    ASSERT_NE(bubble, nullptr);

    editor.Enter("Choice");
    ASSERT_TRUE(bubble->isVisible());
    editor.TextManager().onSmartComponentClicked(&editor.Widget("Choice"), EventAt(editor.Widget("Choice"), 5, 5));
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(editor.TextManager().GetCurrent(), nullptr);
    EXPECT_FALSE(editor.TextManager().isTimerRunning());

    // Any other widget's click shows its tooltip at once.
    editor.TextManager().onSmartComponentClicked(&editor.Widget("Browse"), EventAt(editor.Widget("Browse"), 5, 5));
    EXPECT_EQ(editor.TextManager().GetCurrent(), &editor.Widget("Browse"));
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->GetText(), "Opens the browser");
}

// A bubble shown with "Help" beside a label on the desktop.
struct TooltipBubble : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        bubble.ShowFor(&tree.Widget("Anchor"), "Help");
    }

    widgettest::Tree tree{R"(<label title="Anchor" x="10" y="10" w="50" h="20"/>)"};
    Tooltip bubble;
};

// The click must reset the expiry to 0, so that the following tick finds nothing due and leaves
// the bubble up.
TEST_F(TooltipBubble, AClickOnTheBubbleCancelsItsPendingHide)
{
    bubble.HideAfter(50);
    bubble.mouseDown(EventAt(bubble, 2, 2));
    EXPECT_EQ(bubble.expiryTime, 0u);
    bubble.timerCallback();
    EXPECT_TRUE(bubble.isVisible());
}

// One line is as high as the 14-point font (not a 14-pixel one), plus the padding.
TEST_F(TooltipBubble, AOneLineTextIsOneFourteenPointLineHigh)
{
    int width = 0;
    int height = 0;
    bubble.getContentSize(width, height);
    const float lineHeight = juce::Font().withPointHeight(14.0f).getHeight();
    // Both heights are compared as whole numbers, because the bubble's height is one too. If they
    // were equal, the next check could not tell points from pixels.
    ASSERT_NE(static_cast<int>(lineHeight), static_cast<int>(juce::Font(14.0f).getHeight()));
    // The line height is cut to a whole number before the padding is added: a height of 18.7 would
    // count as 18.
    EXPECT_EQ(height, static_cast<int>(lineHeight) + Tooltip::kPadding);
}

// Replaces "a delay of 0 sets no pending hide", which left the bubble up.
TEST_F(TooltipBubble, HidingWithoutDelayHidesAtOnce)
{
    ASSERT_TRUE(bubble.isVisible());
    bubble.HideAfter(0);
    EXPECT_FALSE(bubble.isVisible());
}

// The refusal of the other order is among the shared components' failures.
TEST(TooltipSharedComponents, ATextTooltipAfterAMessageManagerTakesOverTheTextTooltips)
{
    Editor replaced(R"(<messagemanager/><text_tooltip/>)", Components(kKnob));
    ASSERT_EQ(replaced.Build(), "");
    EXPECT_NE(dynamic_cast<Tooltip*>(replaced.TextManager().GetTarget()), nullptr);
    EXPECT_EQ(replaced.ParamManager().GetTarget(), &replaced.Widget("Message Manager"));
    EXPECT_EQ(replaced.tree.builder.shared.paramTooltipManager, &replaced.ParamManager());
}

TEST(TooltipSharedComponents, ThePopupTakesTheMessageManagersFontJustificationAndTextColour)
{
    // Declared before the editors, so the font folder outlasts all of them.
    laftest::FontResources fonts;
    // The product's own text font, so that its typeface shows by name.
    std::filesystem::copy_file(std::string(KESTROLYN_SOURCE_DIR) + "/resources/fonts/Inter-Regular.ttf",
                               fonts.folder.path + "/fonts/Inter-Regular.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    // Comes after the copy, so that font handling starts afresh with the new file in place.
    AFont::DestroyInstance();
    // Both rows share these settings, so the popup's own colour attribute is the one difference
    // between them.
    const char* const text = R"(font="Inter-Regular.ttf" text-fontsize="22" text-color="FF112233" text-justify="l")";
    const struct
    {
        std::string manager;
        uint32_t popupText;
    } rows[] = {
        // The pop-up's text colour defaults to the manager's own.
        {std::string("<messagemanager ") + text + "/>", 0xFF112233u},
        {std::string("<messagemanager ") + text + R"( popup-text-color="FF445566"/>)", 0xFF445566u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.manager);
        Editor editor(row.manager, Components(""));
        ASSERT_EQ(editor.Build(), "");
        auto& manager = dynamic_cast<MessageManager&>(editor.Widget("Message Manager"));
        const TooltipComponent& popup = manager.GetPopup();
        EXPECT_FLOAT_EQ(popup.GetTextDrawable().GetFontSize(), 22.0f);
        EXPECT_EQ(popup.GetTextDrawable().GetFont().getTypefaceName(), "Inter");
        // The markup names just the horizontal side; the expected value pairs it with the top.
        EXPECT_EQ(popup.GetTextDrawable().GetJustification(), TextDrawable::GetJustificationFromAttribute("l", "t"));
        EXPECT_EQ(popup.GetTextColour(), row.popupText);
    }
}

// Deletes the display target while the knob is hovered, so the manager still has a current widget
// but nothing to show it on.
TEST(TooltipSharedComponents, TheTargetGoingFirstLeavesTheManagersHarmless)
{
    Editor editor(R"(<messagemanager show-description="2"/>)", Components(kKnob));
    ASSERT_EQ(editor.Build(), "");
    editor.Enter("Knob");
    SmartComponent* manager = &editor.Widget("Message Manager");
    editor.tree.builder.shared.components.erase("Message Manager");
    editor.tree.root.RemoveAndDeleteSmartChild(manager);
    EXPECT_EQ(editor.ParamManager().GetTarget(), nullptr);
    // The knob is still in the map, so this tick reaches ShowTooltip with the target gone.
    editor.ParamManager().timerCallback();
    editor.Exit("Knob");
    // The exit must forget the widget even with no target left to clear.
    EXPECT_EQ(editor.ParamManager().GetCurrent(), nullptr);
}

// One widget shows a stored string, the other a formatted value. The editor has no shared
// components and no status line.
TEST(ParamTextDisplay, ShowsAStoredStringOrTheValueTextAndFollowsChanges)
{
    Editor editor("", R"(<paramtext title="Name" param="3" x="0" y="0" w="80" h="20"/>)"
                      R"(<paramtext title="Value" param="1" x="0" y="30" w="80" h="20"/>)");
    editor.params.params[3].name = "Preset";
    // The explicit length keeps the four zero bytes after the 8 characters; without it the string
    // would end at the first zero. The widget must show the 8 characters without the padding.
    editor.params.params[3].data = std::string("Warm Pad\0\0\0\0", 12);
    ASSERT_EQ(editor.Build(), "");
    auto& name = editor.tree.As<ParamTextDisplay>("Name");
    auto& value = editor.tree.As<ParamTextDisplay>("Value");
    EXPECT_EQ(name.GetText(), "Warm Pad");
    EXPECT_EQ(value.GetText(), "1.20 kHz");
    editor.params.params[1].value = 0.5f;
    // The value was written straight into the table, past the controller, so the widget has to be
    // told to read it again: 0.5 * 20 gives 10.00.
    value.UpdateViewFromModel(1);
    EXPECT_EQ(value.GetText(), "10.00 kHz");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
