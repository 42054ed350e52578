// The macro panel built from GUI XML by the plug-in's builder over the
// product's controller and its mapping manager: rows bound to the current
// macro page, a destination assigned through the manager and moved by the
// macro up to the engine, deletions by key and menu, selection, assign mode
// and the reserved parameters' notifications.
#include "wrapperlib/src/Macros/MacroContentPanel.h"

#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/Macros/MappingTestHost_test.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/LibraryWidgets.h"
#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include "TestPaths.h"

namespace {

using namespace presettest;
using Vellmar::WrapperLib::MacroContentPanel;

// The generated panel gets this many rows, numbered from 1 in the titles and from 0 in GetRows(),
// so "Macro Container 16" is row 15. The unmapping loop in the macro knob test runs over the same
// sixteen rows with a literal, so both have to change together.
constexpr size_t kMacroPanelRows = 16;
// The number of macro knobs built into the macro area; the panel's toolbar is expected to have one
// entry for each.
constexpr size_t kMacroPanelMacros = 8;

// The mapping calls take signed ids because -1 stands for "no destination", so the unsigned
// product id is cast once here and the tests compare values of like sign.
int32_t MacroPanelId(const std::string& name)
{
    return static_cast<int32_t>(ProductParamId(name));
}

// The GUI: the macro area with its knobs, names and add button, and the
// panel with one row per destination of a macro page. skip names a widget
// left out.
std::string MacroPanelXml(const std::string& skip = {})
{
    // Yields the widget's XML unless its title is the one to leave out. The title is passed
    // separately from the text, so both must be kept in step when a widget is renamed.
    auto widget = [&](const std::string& text, const std::string& title) {
        return title == skip ? std::string() : text;
    };
    // The parentheses beside the numbers below belong to the raw string delimiters and not to the
    // XML: for i = 1 the knob gets the title "Macro 1 Knob" and the parameter "__Macro1".
    std::string xml = R"(<components><smartcomponent title="macroPanel" x="0" y="0" w="400" h="40">)";
    for (size_t i = 1; i <= kMacroPanelMacros; ++i) {
        const std::string n = std::to_string(i);
        xml += R"(<softknob title="Macro )" + n + R"( Knob" param="__Macro)" + n + R"(" x="0" y="0" w="10" h="10"/>)";
    }
    xml += widget(R"(<button title="Panel Macro Add Destination" x="0" y="0" w="10" h="10"/>)",
                  "Panel Macro Add Destination");
    // Macro 1 alone gets a toolbar slider, placed outside the macro area. The first test relies on
    // this to show that the slider is optional: entry 1 has a null toolbarSlider and the build
    // still succeeds.
    xml += R"(</smartcomponent><softknob title="Toolbar_Macros 1 Slider" param="__Macro1" x="0" y="0" w="10" h="10"/>)";
    xml += R"(<macro-content-panel title="MacroContent" x="0" y="40" w="400" h="260">)";
    for (size_t i = 1; i <= kMacroPanelRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string container = "Macro Container " + n;
        // The min and max knobs are children of the container button, so leaving out a container
        // takes both knobs with it. The envelope's view slider and editor are its siblings and
        // stay.
        if (container != skip) {
            xml += R"(<button title=")" + container + R"(" x="0" y="0" w="100" h="10">)";
            xml += widget(R"(<softknob title="Macro Min )" + n + R"( Knob" param="Macro1_Min)" + n
                              + R"(" x="0" y="0" w="10" h="10"/>)",
                          "Macro Min " + n + " Knob");
            xml += widget(R"(<softknob title="Macro Max )" + n + R"( Knob" param="Macro1_Max)" + n
                              + R"(" x="0" y="0" w="10" h="10"/>)",
                          "Macro Max " + n + " Knob");
            xml += "</button>";
        }
        xml += widget(R"(<softknob title="Macro Envelope )" + n + R"( Macro View" param="__Macro1" x="0" y="0" w="10" h="10"/>)",
                      "Macro Envelope " + n + " Macro View");
        // The editor starts from the curve's point count parameter, suffix _0. With max-points 2
        // the bound editor has five entries: x and y for two points, plus the count.
        xml += widget(R"(<multisegment title="Macro Envelope )" + n + R"( Editor" param="Macro1_Env)" + n
                          + R"(_0" x="0" y="0" w="10" h="10" segment-color="FFFFFFFF" max-points="2" has-tension="0"/>)",
                      "Macro Envelope " + n + " Editor");
    }
    return xml + "</macro-content-panel></components>";
}

// The product's controller with its default macros, and the repository's
// resources (where "mapping.pref.xml" lies) while it lives.
struct MacroPanelResources
{
    // Declared before dataRoot, which reads its path during construction; being destroyed in
    // reverse order, the environment setting also goes before the folder does.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    MacroPanelResources()
    {
        LoadProductDescription();
        // The resources folder is held by a process-wide singleton, so the old value is saved
        // before it is replaced and put back by the destructor; otherwise later tests would
        // inherit this one.
        previous = Vellmar::Resources::GetInstance().GetResourcesFolder();
        Vellmar::Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
    }
    ~MacroPanelResources() { Vellmar::Resources::GetInstance().SetResourcesFolder(previous); }
    std::string previous;
};

// The order of the bases matters: MacroPanelResources is constructed before Fixture, so the
// product description and the resources folder are in place when the controller starts up, and it
// is destroyed after Fixture, so they outlast the controller. Build must have succeeded before
// Panel() or any helper that goes through it is used.
struct MacroPanelEditor : MacroPanelResources, Fixture
{
    // The build's message, empty when it succeeded.
    std::string Build(const std::string& xml = MacroPanelXml())
    {
        builder = MakeZevevUIBuilder(*controller, 0, &root);
        // The root's 300 pixels hold the macro area, 40 high, and the panel beneath it, 260 high.
        root.setBounds(0, 0, 400, 300);
        // Kept in a member so that the parsed nodes live on after this call instead of ending with
        // it.
        document = xml_tools::CreateDocumentFromString(xml, false);
        return Vellmar::DuveZezorizIdo::guitest::BuildAndInit(*builder, document->root, root);
    }
    // As Build: the CException's message and source (without its line), both
    // empty when the build succeeded.
    std::pair<std::string, std::string> BuildLocated(const std::string& xml)
    {
        builder = MakeZevevUIBuilder(*controller, 0, &root);
        root.setBounds(0, 0, 400, 300);
        document = xml_tools::CreateDocumentFromString(xml, false);
        try {
            // Building and initialising are run as two separate steps inside the try block, in
            // this order, because the panel looks its widgets up by title and can bind them only
            // once the whole tree exists.
            builder->BuildChildComponents(document->root, root, 0);
            Vellmar::DuveZezorizIdo::guitest::InitBuiltWidgets(*builder);
        } catch (const Vellmar::CException& error) {
            return {testsupport::MessageOf(error), testsupport::SourceNameOf(testsupport::SourceOf(error))};
        }
        return {};
    }
    ParamMappingMgr& Mappings() { return *controller->GetParamMappingMgr(); }
    // Fails by exception rather than by a null result: at() throws when the title is not in the
    // name table, and the reference cast throws when the component is of another type.
    MacroContentPanel& Panel() { return dynamic_cast<MacroContentPanel&>(*builder->shared.components.at("MacroContent")); }
    Dz::Button& Row(size_t r) { return *Panel().GetRows().at(r).selectButton; }
    // Reads the on state of all rows whether they are visible or not, so its result can be longer
    // than Shown(); after Ctrl+A it has sixteen entries while six rows are shown.
    std::vector<size_t> Selected()
    {
        std::vector<size_t> on;
        for (size_t r = 0; r < Panel().GetRows().size(); ++r)
            if (Row(r).GetState())
                on.push_back(r);
        return on;
    }
    // isVisible() is the row's own flag and ignores its ancestors, so this works without a window
    // and tells which rows the panel has switched on.
    std::vector<size_t> Shown()
    {
        std::vector<size_t> shown;
        for (size_t r = 0; r < Panel().GetRows().size(); ++r)
            if (Row(r).isVisible())
                shown.push_back(r);
        return shown;
    }
    // Both arguments count from 1, as in the parameter names: Mapped(1, 3) reads "Macro1_Mapped3",
    // which is row 2 of macro 1's page.
    int32_t Mapped(int macro, int k)
    {
        const std::optional<std::string> data =
            controller->GetParamData(ProductParamId("Macro" + std::to_string(macro) + "_Mapped" + std::to_string(k)));
        // Starts at -2 so that absent or short data can't be mistaken for -1, the value of a row
        // without destination.
        int32_t value = -2;
        if (data && data->size() >= 4)
            std::memcpy(&value, data->data(), 4);
        return value;
    }
    float Value(const std::string& name) { return controller->GetParamValue(ProductParamId(name)); }
    void Click(size_t r, juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        Dz::Button& button = Row(r);
        // A toggle button turns itself over before its listeners hear the click.
        if (!mods.isRightButtonDown())
            button.SetState(!button.GetState());
        // Calls the listener method directly, so the selection, menu and deletion have been
        // handled when Click returns and no message loop is needed.
        Panel().onSmartComponentClicked(&button, EventOn(button, mods));
    }
    static juce::MouseEvent EventOn(juce::Component& widget, juce::ModifierKeys mods)
    {
        const juce::Point<float> at{2.0f, 2.0f};
        // The widget is both the event's component and its originator. The press and the event
        // share position and time, one click and no drag, so it reads as a plain click.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &widget, &widget, juce::Time(1000), at, juce::Time(1000), 1, false);
    }
    // Macro 1 drives three destinations: the two defaults and the resonance in row 3.
    void AssignThirdRow()
    {
        // The row argument counts from 0, so 2 is the third row and shows up in "Macro1_Mapped3".
        Mappings().SetMacroDestination(MacroPanelId("__Macro1"), MacroPanelId("KestrolynVCF_Resonance"), 2);
    }

    // Declared first so that it is destroyed last of these members: the builder receives its
    // address and must not outlive it. All three go before the Fixture base, while the controller
    // still exists.
    Dz::SmartComponent root{"Root"};
    std::unique_ptr<ZevevUIBuilder> builder;
    std::unique_ptr<xml_tools::XmlDocument> document;
};

TEST(MacroContentPanel, TheBuiltPanelShowsTheCurrentMacrosDestinations)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_EQ(f.Build(), "");
    MacroContentPanel& panel = f.Panel();
    EXPECT_TRUE(panel.IsInitialised());
    // Nothing here registers the panel by hand; its constructor makes it the manager's panel,
    // which is why later manager calls refresh it by themselves.
    EXPECT_EQ(f.Mappings().GetMacroPanel(), &panel);
    ASSERT_EQ(panel.GetRows().size(), kMacroPanelRows);
    ASSERT_EQ(panel.GetToolbar().size(), kMacroPanelMacros);
    EXPECT_NE(panel.GetToolbar()[0].toolbarSlider, nullptr);
    EXPECT_EQ(panel.GetToolbar()[1].toolbarSlider, nullptr);
    EXPECT_NE(panel.GetToolbar()[0].macroKnob, nullptr);
    EXPECT_EQ(panel.GetIconText().GetText(), "\xEE\xA8\x8A");

    panel.Refresh();
    // Macro 1 drives the cutoff and the filter envelope amount by default.
    EXPECT_EQ(f.Shown(), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(f.Row(0).GetText(), f.Mappings().GetDestinationName(MacroPanelId("Cutoff"), false));
    EXPECT_FALSE(f.Row(0).GetText().empty());
    EXPECT_EQ(f.Row(2).GetText(), "");
    // Row 1 is used rather than row 0 so that a mix-up between the index and the parameters'
    // numbering shows: index 1 belongs to the suffix 2, as in "Macro1_Min2".
    const MacroContentPanel::MacroRow& row = panel.GetRows()[1];
    EXPECT_EQ(row.minKnob->GetParamIdFromIdx(0), MacroPanelId("Macro1_Min2"));
    EXPECT_EQ(row.maxKnob->GetParamIdFromIdx(0), MacroPanelId("Macro1_Max2"));
    EXPECT_EQ(row.viewSlider->GetParamIdFromIdx(0), MacroPanelId("__Macro1"));
    // The curve: x and y of each point, then the point count last.
    ASSERT_EQ(row.envelopeEditor->GetEntries().size(), 5u);
    // The parameter suffixes and the entry order differ. Suffix 0 is the point count and sits at
    // index 4, after the coordinates, while suffixes 1 to 4 sit at indices 0 to 3.
    EXPECT_EQ(row.envelopeEditor->GetParamIdFromIdx(4), MacroPanelId("Macro1_Env2_0"));
    EXPECT_EQ(row.envelopeEditor->GetParamIdFromIdx(0), MacroPanelId("Macro1_Env2_1"));
    EXPECT_EQ(row.envelopeEditor->GetParamIdFromIdx(3), MacroPanelId("Macro1_Env2_4"));
    EXPECT_TRUE(row.envelopeEditor->HasController());
    // Mapped macros have their knob enabled.
    EXPECT_TRUE(panel.GetToolbar()[0].macroKnob->isEnabled());
}

TEST(MacroContentPanel, MissingMandatoryWidgetsFailTheBuild)
{
    // Each pair is the title left out and the message expected. The rows vary up to the last one,
    // 16, so the search has to check beyond the first row. For "Macro Container 3" the knobs are
    // gone too, yet the message names the button, which shows that it is checked before them.
    const std::pair<std::string, std::string> rows[] = {
        {"Macro Container 3", "Error in MacroContentPanel mButton"},
        {"Macro Min 2 Knob", "Error in MacroContentPanel mMinSlider"},
        {"Macro Max 16 Knob", "Error in MacroContentPanel mMaxSlider"},
        {"Macro Envelope 4 Macro View", "Error in MacroContentPanel mMacroViewSlider"},
        {"Macro Envelope 1 Editor", "Error in MacroContentPanel mMacroEnv"},
        {"Panel Macro Add Destination", "Error in MacroContentPanel mAddDestination"},
    };
    for (const auto& [skipped, message] : rows) {
        SCOPED_TRACE(skipped);
        // A new fixture for each case, since a failed build leaves its widgets half set up.
        MacroPanelEditor f;
        EXPECT_EQ(f.Build(MacroPanelXml(skipped)), message);
    }
    MacroPanelEditor f;
    std::string xml = MacroPanelXml();
    // The 18 characters are exactly title="macroPanel" with its quotes. Renaming the area leaves
    // its children in place, so the failure can come only from the panel not finding the area by
    // that title.
    xml.replace(xml.find("title=\"macroPanel\""), 18, "title=\"otherArea\"");
    EXPECT_EQ(f.Build(xml), "Error in MacroContentPanel parent");
}

// A missing mandatory widget fails the build naming the panel's source.
TEST(MacroContentPanel, MissingMandatoryWidgetsNameThePanelsSource)
{
    const std::pair<std::string, std::string> rows[] = {
        {"Macro Container 3", "Error in MacroContentPanel mButton"},
        {"Macro Envelope 1 Editor", "Error in MacroContentPanel mMacroEnv"},
        {"Panel Macro Add Destination", "Error in MacroContentPanel mAddDestination"},
    };
    for (const auto& [skipped, message] : rows) {
        SCOPED_TRACE(skipped);
        MacroPanelEditor f;
        const std::pair<std::string, std::string> thrown = f.BuildLocated(MacroPanelXml(skipped));
        EXPECT_EQ(thrown.first, message);
        // The expected name is the source path without extension.
        EXPECT_EQ(thrown.second, "wrapperlib/src/Macros/MacroContentPanel");
    }
}

TEST(MacroContentPanel, AnAssignedDestinationShowsAndFollowsTheMacroIntoTheEngine)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_EQ(f.Build(), "");
    // The engine is already running and has processed a block when the row is assigned, so the new
    // mapping has to reach it live and not just at start-up.
    f.StartProcessing();
    f.ProcessBlock();
    f.AssignThirdRow();
    // The manager refreshed its panel.
    EXPECT_EQ(f.Shown(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(f.Row(2).GetText(), f.Mappings().GetDestinationName(MacroPanelId("KestrolynVCF_Resonance"), false));
    EXPECT_EQ(f.Mapped(1, 3), MacroPanelId("KestrolynVCF_Resonance"));
    // The macro rests where its new row gives the resonance its value, and
    // moves it from there in the engine.
    const uint32_t resonance = ProductParamId("KestrolynVCF_Resonance");
    const float rest = f.Value("__Macro1");
    const float saved = f.controller->GetParamValue(resonance);
    // Sends the macro as a single host parameter change in one block, then clears the count so
    // that the change isn't delivered again, and runs an empty block before reading the engine's
    // value.
    auto engineAt = [&](double macro) {
        f.changes.queues[0].id = ProductParamId("__Macro1");
        f.changes.queues[0].value = macro;
        f.changes.count = 1;
        f.ProcessBlock();
        f.changes.count = 0;
        f.ProcessBlock();
        return EngineValue(f, resonance);
    };
    // The resting position is tried before the extremes: assigning the row must not make the
    // resonance jump, so sending the macro's own value has to give back the saved one. Then 0
    // brings it down to 0 and 1 lifts it above the saved value.
    EXPECT_NEAR(engineAt(rest), saved, 1e-4f);
    EXPECT_NEAR(engineAt(0.0), 0.0f, 1e-4f);
    EXPECT_GT(engineAt(1.0), saved + 0.01f);
    // Deleted from the panel, the row no longer moves it.
    f.Click(2);
    ASSERT_TRUE(f.Panel().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(f.Mapped(1, 3), -1);
    const float released = engineAt(0.0);
    // Compares the engine at both ends of the macro with each other instead of with a fixed value:
    // what counts is that the macro no longer has an effect, not where the resonance stays.
    EXPECT_NEAR(engineAt(1.0), released, 1e-6f);
}

TEST(MacroContentPanel, TheDeleteKeyRemovesTheSelectedRows)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    f.AssignThirdRow();
    f.Click(0);
    // With Ctrl held the click adds row 2 and keeps row 0; without it row 0 would be cleared.
    f.Click(2, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ(f.Selected(), (std::vector<size_t>{0, 2}));
    EXPECT_TRUE(f.Panel().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(f.Mapped(1, 1), -1);
    EXPECT_EQ(f.Mapped(1, 3), -1);
    // Deleting doesn't close the gaps: with rows 0 and 2 gone, the remaining destination is still
    // in row 1 and not moved up to row 0.
    EXPECT_EQ(f.Mapped(1, 2), MacroPanelId("KestrolynVCF_AmtEnvCutoff"));
    EXPECT_EQ(f.Shown(), (std::vector<size_t>{1}));
    // Nothing selected: Backspace deletes nothing but is answered.
    EXPECT_TRUE(f.Panel().keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(f.Shown(), (std::vector<size_t>{1}));
    // An unhandled key returns false, which lets JUCE offer it to the parent component.
    EXPECT_FALSE(f.Panel().keyPressed(juce::KeyPress('x')));
}

TEST(MacroContentPanel, RightClickDeleteTakesTheRowOrTheSelection)
{
    struct Case
    {
        const char* what;
        size_t clicked;
        std::vector<int32_t> keptRows; // rows of Macro 1 still mapped afterwards
    };
    // Rows 0 and 2 are selected in both cases. A right click on row 1, outside the selection,
    // deletes that row and keeps {0, 2}; one on row 2, inside it, deletes both selected rows and
    // keeps {1}.
    const Case cases[] = {
        {"unselected row: only it", 1, {0, 2}},
        {"selected row: the whole selection", 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroPanelEditor f;
        ASSERT_EQ(f.Build(), "");
        f.AssignThirdRow();
        f.Click(0);
        f.Click(2, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
        std::vector<std::string> items;
        // Takes the place of the real menu and answers at once with the Delete id, after noting
        // the entries offered. It captures locals by reference, which works because it runs within
        // the Click below.
        f.Panel().menuRunner = [&](const juce::PopupMenu& menu, Dz::Button& button) {
            EXPECT_EQ(&button, &f.Row(c.clicked));
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.push_back(it.getItem().text.toStdString() + ":" + std::to_string(it.getItem().itemID));
            return MacroContentPanel::kDeleteItemId;
        };
        // Has to exist before the click, since the line it looks for is written while the click is
        // handled.
        testsupport::LogCapture capture("gui debug\n");
        f.Click(c.clicked, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ(items, (std::vector<std::string>{"Delete:1"}));
        std::vector<int32_t> kept;
        for (int k = 1; k <= 3; ++k)
            if (f.Mapped(1, k) != -1)
                kept.push_back(k - 1);
        EXPECT_EQ(kept, c.keptRows);
        bool logged = false;
        for (const std::string& line : capture.lines)
            logged = logged || line.find("Right-Click - Delete Mapping " + std::to_string(c.clicked + 1)) != std::string::npos;
        EXPECT_TRUE(logged);
    }
    // A dismissed menu deletes nothing.
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    // JUCE menus return 0 when dismissed, so no item may use that id.
    f.Panel().menuRunner = [](const juce::PopupMenu&, Dz::Button&) { return 0; };
    f.Click(0, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(f.Mapped(1, 1), MacroPanelId("Cutoff"));
}

TEST(MacroContentPanel, SelectionByClicksShiftRangesAndCtrlA)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    const char* destinations[] = {"KestrolynVCF_Resonance", "FilterEnvs_Attack", "FilterEnvs_Decay", "AmpEnvs_Attack"};
    // Fills rows 2 to 5 after the two default destinations, giving six mapped rows to select from.
    for (int k = 0; k < 4; ++k)
        f.Mappings().SetMacroDestination(MacroPanelId("__Macro1"), MacroPanelId(destinations[k]), k + 2);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // A plain click selects one row, which becomes the anchor, and focuses its destination.
    f.Click(1);
    EXPECT_EQ(f.Selected(), (std::vector<size_t>{1}));
    EXPECT_EQ(f.Panel().GetAnchorRow(), 1);
    // The parameter's value is a float, so the expected id is cast the same way; an id above 2^24
    // may lose its low digits, but then equally on both sides.
    EXPECT_EQ(f.Value("CurrentMapAssignTargetParamId"), static_cast<float>(MacroPanelId("KestrolynVCF_AmtEnvCutoff")));
    // Shift-click selects exactly the rows from the anchor to it.
    f.Click(4, shift);
    // Row 1 is the anchor from the plain click, so a Shift-click on row 4 gives rows 1 to 4, with
    // both ends included.
    EXPECT_EQ(f.Selected(), (std::vector<size_t>{1, 2, 3, 4}));
    // Another plain click leaves only itself.
    f.Click(0);
    EXPECT_EQ(f.Selected(), (std::vector<size_t>{0}));
    // Ctrl+A with row 0 on: all off; again: all bound rows on.
    const juce::KeyPress ctrlA('a', juce::ModifierKeys::ctrlModifier, 'a');
    EXPECT_TRUE(f.Panel().keyPressed(ctrlA));
    EXPECT_EQ(f.Selected(), std::vector<size_t>{});
    EXPECT_TRUE(f.Panel().keyPressed(ctrlA));
    // The selection covers all sixteen rows of the page, including the ten that have no
    // destination and stay hidden, which the next check confirms.
    EXPECT_EQ(f.Selected().size(), kMacroPanelRows);
    EXPECT_EQ(f.Shown(), (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(MacroContentPanel, TheAddButtonEntersAndLeavesAssignMode)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    MacroContentPanel& panel = f.Panel();
    std::vector<int> opened;
    // Connected before the click because the signal is emitted while the click is handled; the
    // recorded argument is the slot whose edit view is to open.
    panel.GetSignalAs<void(int)>("OpenEditViewPanel")->connect([&](int slot) { opened.push_back(slot); });
    ASSERT_NE(panel.GetSignalAs<void()>("OpenMacroPanel"), nullptr);
    ASSERT_NE(panel.GetSignalAs<void()>("CloseMacroPanel"), nullptr);
    auto* add = dynamic_cast<Dz::Button*>(f.builder->shared.components.at("Panel Macro Add Destination"));
    ASSERT_NE(add, nullptr);
    // Gives the focused destination a real value first, so that finding -1 at the end proves that
    // leaving assign mode reset it.
    f.Click(0);
    ASSERT_NE(f.Value("CurrentMapAssignTargetParamId"), -1.0f);

    add->SetState(true);
    panel.onSmartComponentClicked(add, MacroPanelEditor::EventOn(*add, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(opened, std::vector<int>{0});
    EXPECT_FLOAT_EQ(f.Value("MapAssignModeOn"), 1.0f);
    EXPECT_TRUE(f.Mappings().IsAssignModeOn());
    // Clicked again while assigning: assign mode ends, the button goes off.
    panel.onSmartComponentClicked(add, MacroPanelEditor::EventOn(*add, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ(f.Value("MapAssignModeOn"), 0.0f);
    EXPECT_FALSE(add->GetState());
    EXPECT_FLOAT_EQ(f.Value("CurrentMapAssignTargetParamId"), -1.0f);

    // The slot "QuitAssignMode" leaves it.
    f.Mappings().SetAssignMode(true);
    auto quit = panel.GetSlotAs<void()>("QuitAssignMode");
    ASSERT_TRUE(quit.has_value());
    (*quit)();
    EXPECT_FALSE(f.Mappings().IsAssignModeOn());
}

TEST(MacroContentPanel, HidingThePanelLeavesAssignModeAndShowingItRefreshes)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    MacroContentPanel& panel = f.Panel();
    panel.Refresh();
    // Remembers the rows of the default page, to be compared after they have been hidden by hand.
    const std::vector<size_t> bound = f.Shown();
    ASSERT_FALSE(bound.empty());

    f.Mappings().SetAssignMode(true);
    panel.setVisible(false);
    EXPECT_FALSE(f.Mappings().IsAssignModeOn());
    EXPECT_FALSE(panel.highlighted) << "showing changes never paint the authoring overlay";

    // Rows hidden meanwhile come back with the refresh that showing runs;
    // the editor's showing state reaches the panel through its ancestors.
    for (size_t r = 0; r < panel.GetRows().size(); ++r)
        f.Row(r).setVisible(false);
    // Switched on again because showing, like hiding, has to end assign mode; without this the
    // check below would pass trivially.
    f.Mappings().SetAssignMode(true);
    panel.setVisible(true);
    f.root.NotifyShowingChanged(true);
    EXPECT_EQ(f.Shown(), bound);
    EXPECT_FALSE(f.Mappings().IsAssignModeOn());
    EXPECT_FALSE(panel.highlighted);
}

TEST(MacroContentPanel, TheReservedParametersDriveTheRows)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    MacroContentPanel& panel = f.Panel();
    panel.Refresh();
    const int32_t cutoff = MacroPanelId("Cutoff");
    const int32_t envAmount = MacroPanelId("KestrolynVCF_AmtEnvCutoff");
    // 16: the last destination shown is highlighted, as {id, on}.
    const std::optional<std::string> highlighted = f.controller->GetParamData(ProductParamId("MacroAssignedParamIdChanged"));
    ASSERT_TRUE(highlighted.has_value());
    ASSERT_EQ(highlighted->size(), 8u);
    // The eight bytes start with the id as int32_t, and byte 4 holds the on flag. Row 1 is the
    // last one shown, so its destination, the envelope amount, is the one found here.
    int32_t id = -2;
    std::memcpy(&id, highlighted->data(), 4);
    EXPECT_EQ(id, envAmount);
    EXPECT_EQ((*highlighted)[4], 1);

    // 15: the focused destination's row is selected by a refresh.
    ASSERT_EQ(f.Mappings().SetFocusedDestination(cutoff), 1);
    panel.Refresh();
    EXPECT_EQ(f.Selected(), std::vector<size_t>{0});
    // -1 clears the focus; the refresh then has no row to select and turns the old one off.
    f.Mappings().SetFocusedDestination(-1);
    panel.Refresh();
    EXPECT_EQ(f.Selected(), std::vector<size_t>{});

    // 14 from a gesture (origin 11): the rows show the second macro's page.
    f.Mappings().SetEditedMacroIndex(1);
    ASSERT_EQ(f.Mappings().GetCurrentPageIndex(), 1);
    EXPECT_EQ(panel.GetRows()[0].minKnob->GetParamIdFromIdx(0), MacroPanelId("Macro2_Min1"));
    EXPECT_EQ(panel.GetRows()[0].viewSlider->GetParamIdFromIdx(0), MacroPanelId("__Macro2"));
    int32_t first = -1;
    ASSERT_TRUE(f.Mappings().FindMacroDestination(MacroPanelId("__Macro2"), first, 0));
    EXPECT_EQ(f.Row(0).GetText(), f.Mappings().GetDestinationName(first, false));
    // 14 from the controller's own logic (origin 2): no refresh.
    const uint32_t page = ProductParamId("Macro Edited");
    // The origin makes the difference: the manager's page index follows the edit, but the widgets
    // keep the second macro's parameters until Refresh is called. Code that edits this parameter
    // with origin 2 has to refresh the panel itself.
    f.controller->PerformEdit(2, page, ::ParamValue(0.0f));
    EXPECT_EQ(f.Mappings().GetCurrentPageIndex(), 0);
    EXPECT_EQ(panel.GetRows()[0].minKnob->GetParamIdFromIdx(0), MacroPanelId("Macro2_Min1"));
    panel.Refresh();
    EXPECT_EQ(panel.GetRows()[0].minKnob->GetParamIdFromIdx(0), MacroPanelId("Macro1_Min1"));

    // 13: another instrument slot (no part loaded: its pages have no rows)
    // hides the rows; back in slot 0 they show the main macros again.
    f.controller->SwitchMappingTab(0, 1);
    ASSERT_EQ(f.Mappings().GetCurrentSlot(), 1);
    EXPECT_EQ(f.Shown(), std::vector<size_t>{});
    f.controller->SwitchMappingTab(1, 0);
    EXPECT_EQ(f.Shown(), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(f.Row(0).GetText(), f.Mappings().GetDestinationName(cutoff, false));

    // 12 follows assign mode.
    f.Mappings().SetAssignMode(true);
    EXPECT_FLOAT_EQ(f.Value("MapAssignModeOn"), 1.0f);
    f.Mappings().SetAssignMode(false);
    EXPECT_FLOAT_EQ(f.Value("MapAssignModeOn"), 0.0f);
}

TEST(MacroContentPanel, MacroKnobsAreEnabledForMappedMacrosOrInMidiAssign)
{
    MacroPanelEditor f;
    ASSERT_EQ(f.Build(), "");
    MacroContentPanel& panel = f.Panel();
    // Macro 2 loses every destination.
    for (int k = 0; k < 16; ++k)
        f.Mappings().SetMacroDestination(MacroPanelId("__Macro2"), -1, k);
    panel.UpdateMacroEnablement();
    EXPECT_TRUE(panel.GetToolbar()[0].macroKnob->isEnabled());
    EXPECT_FALSE(panel.GetToolbar()[1].macroKnob->isEnabled());
    // MIDI assign on: every macro can be learned.
    const std::optional<uint32_t> midiAssign = f.controller->GetParameterRegistry()->GetReservedInternalParamId(2, 0);
    ASSERT_TRUE(midiAssign.has_value());
    // Assign mode is put on first to show that the two modes exclude each other: turning MIDI
    // assign on ends it, as the last check states.
    f.Mappings().SetAssignMode(true);
    f.controller->PerformEdit(2, *midiAssign, ::ParamValue(1.0f));
    EXPECT_TRUE(panel.GetToolbar()[1].macroKnob->isEnabled());
    EXPECT_FALSE(f.Mappings().IsAssignModeOn());
}

// The panel over the mapping manager of a stand-in host that records
// gestures: two macros of two rows each.
TEST(MacroContentPanel, DraggingACurveIsAGestureOnTheRowsMinParameter)
{
    namespace mt = Vellmar::WrapperLib::testing;
    testsupport::TempFolder folder;
    folder.MakeFile("mapping.pref.xml",
                    R"(<rootnode><param name="__Mapped__" dest_slot="0"><dest name="Cutoff"/></param></rootnode>)");
    const std::string previous = Vellmar::Resources::GetInstance().GetResourcesFolder();
    {
        mt::MappingRig rig(std::vector<mt::DestSpec>{{"Cutoff", 0.4f}, {"Other", 0.6f}}, 2, 2, folder.path, 1);
        // Gives macro 1's second row a destination, so that row 1 is visible and has a curve to
        // drag.
        rig.manager.AssignMapping(rig.host.Sid("__Macro1"), rig.host.Sid("Other"), 1);
        Dz::RegisterLibraryWidgets();
        Dz::widgettest::FakeGenerator generator;
        Dz::guitest::Tree tree(R"(<smartcomponent title="macroPanel"><button title="Panel Macro Add Destination"/></smartcomponent>)");
        tree.builder.shared.parameterControllerGenerator = &generator;
        ASSERT_EQ(tree.Build(false), "");
        // Constructed directly and declared after the rig and the tree, because it keeps
        // references to the rig's manager and the tree's shared context and so must be destroyed
        // before them.
        MacroContentPanel panel("Panel", rig.manager, tree.builder.shared);
        panel.setBounds(0, 0, 400, 300);
        std::string rows;
        for (const char* n : {"1", "2"})
            rows += std::string(R"(<button title="Macro Container )") + n + R"("><softknob title="Macro Min )" + n
                    + R"( Knob" param="1"/><softknob title="Macro Max )" + n + R"( Knob" param="1"/></button>)"
                    + R"(<softknob title="Macro Envelope )" + n + R"( Macro View" param="1"/>)"
                    + R"(<multisegment title="Macro Envelope )" + n + R"( Editor" param="1" segment-color="FFFFFFFF" max-points="2" has-tension="0"/>)";
        const auto document =
            xml_tools::CreateDocumentFromString(Dz::guitest::Placed("<components>" + rows + "</components>"), false);
        // The rows are built into the panel through the same shared context, whose name table the
        // following initialisation searches; the two calls can't be swapped.
        tree.builder.BuildChildComponents(document->root, panel, 1);
        panel.InitAfterAllGUILoaded();
        ASSERT_TRUE(panel.IsInitialised());
        panel.Refresh();
        ASSERT_TRUE(panel.GetRows()[1].selectButton->isVisible());

        Dz::SmartComponent point("Point");
        // The search for a row starts at the parent of the event's component, so the event needs a
        // child of the editor. From this point it climbs to the editor of row 1 and so to
        // "Macro1_Min2".
        panel.GetRows()[1].envelopeEditor->addAndMakeVisible(point);
        const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        // Drops whatever was recorded during setup, so that the final comparison sees the mouse
        // events alone.
        rig.host.gestures.clear();
        panel.mouseDown(MacroPanelEditor::EventOn(point, left));
        panel.mouseUp(MacroPanelEditor::EventOn(point, left));
        // On the editor itself or elsewhere: no gesture.
        panel.mouseDown(MacroPanelEditor::EventOn(*panel.GetRows()[1].envelopeEditor, left));
        panel.mouseDown(MacroPanelEditor::EventOn(panel, left));
        const uint32_t min2 = rig.host.Id("Macro1_Min2");
        // One begin and one end with origin 11, the panel's kGestureOrigin. Compared after the
        // last two presses, so the list also proves that these added nothing: starting from the
        // parent, the search passes over the editor itself.
        EXPECT_EQ(rig.host.gestures, (std::vector<std::tuple<int32_t, uint32_t, bool>>{{11, min2, true}, {11, min2, false}}));
    }
    Vellmar::Resources::GetInstance().SetResourcesFolder(previous);
}

} // namespace
