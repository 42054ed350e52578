// Part editors built into a main editor of the test's own: a main GUI with the
// slot view and its placeholders, a part GUI "<instrument>_gui.xml" with its
// toolbars and settings panel, in a temporary resources folder.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/Performance/PerformanceManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/nks/NKSInterfaces.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/widgets/panels/BaseViewOpenGLAdapter.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Vellmar::Resources;
using Vellmar::DuveZezorizIdo::SmartComponent;
using Vellmar::DuveZezorizIdo::UIBuilder;
using namespace Vellmar::WrapperLib;

// The id and the name are tied together by FillPartInstrument, and the name also forms the part's
// file name, kPartName + "_gui.xml". A change to the name therefore moves the file Open writes and
// the one a build looks for.
constexpr uint32_t kPartInstrument = 9330;
constexpr const char* kPartName = "Skellig Part";

// The instrument table is a process-wide singleton, so what is entered here outlives the test and
// is met again by the next controller. The function can be called any number of times.
void FillPartInstrument()
{
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    tables.SetInstrumentName(kPartInstrument, kPartName);
    InstrumentParamDesc& table = tables.Create(kPartInstrument);
    // Parameters already present mean an earlier controller filled the table. Without this return
    // each further controller would append "Level" and "GUI Visible" once more.
    if (table.GetVstParamCount() > 0)
        return;
    for (const char* name : {"Level", "GUI Visible"}) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        // The current count serves as the index of the new parameter, so "Level" gets 0 and "GUI
        // Visible" gets 1. Reordering the names would change which parameter a test reaches by
        // number.
        table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
    }
}

// Only slot 1 has a view and placeholders here, which is what makes a build for slot 2 fail. The
// view (10 x 10) and the settings area (10 high) are deliberately smaller than the part's content,
// so a test can see them grow.
constexpr const char* kMainGui = R"(<rootnode>
  <resolutions><resolution name="100%" w="800" h="600"/></resolutions>
  <components x="0" y="0" w="800" h="600">
    <smartcomponent title="Slot 1 View" x="0" y="100" w="10" h="10"/>
    <smartcomponent title="Slot 1 Toolbar_Specific" x="0" y="0" w="600" h="40"/>
    <smartcomponent title="Slot 1 Toolbar_bottom_Specific" x="0" y="560" w="600" h="40"/>
    <smartcomponent title="Settings Slot 1 Content" x="0" y="300" w="300" h="10"/>
    <button title="Close Instrument View 1" x="700" y="0" w="20" h="20"/>
  </components>
</rootnode>)";

// The part's toolbar is toolbarWidth wide; its children end at x = 200.
std::string PartGui(int toolbarWidth)
{
    // Declared widths and the extent of the children differ on purpose. "Tool B" ends at 150 + 50
    // = 200 whatever toolbarWidth is, and "Tool C" ends at 80 in a bottom toolbar declared 100
    // wide, so the expected bounds show that placement goes by the children.
    return R"(<rootnode>
  <constants>
    <color name="BROWSER_SPEC_COLOR_1" value="FF112233"/>
    <color name="BROWSER_SPEC_COLOR_2" value="FF445566"/>
  </constants>
  <resolutions><resolution name="100%" w="800" h="400"/></resolutions>
  <components x="0" y="0" w="800" h="400">
    <smartcomponent title="toolbarfile" x="0" y="0" w="800" h="40">
      <smartcomponent title="Toolbar_Specific" x="0" y="0" w=")"
           + std::to_string(toolbarWidth) + R"(" h="32">
        <button title="Tool A" x="10" y="0" w="40" h="32"/>
        <smartcomponent title="Tool B" x="150" y="0" w="50" h="32"/>
      </smartcomponent>
    </smartcomponent>
    <smartcomponent title="bottomtoolbarfile" x="0" y="200" w="500" h="40">
      <smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="500" h="40">
        <smartcomponent title="Toolbar_bottom_Specific" x="0" y="0" w="100" h="24">
          <smartcomponent title="Tool C" x="0" y="0" w="80" h="24"/>
        </smartcomponent>
      </smartcomponent>
    </smartcomponent>
    <smartcomponent title="Settings_Content_Fixed" x="0" y="250" w="200" h="120">
      <smartcomponent title="settingsPanel" x="0" y="0" w="200" h="120"/>
    </smartcomponent>
  </components>
</rootnode>)";
}

// Open does not write this file. Tests that want light editors to succeed save it as
// "BuildSidePanel_gui.xml"; its absence is how the others make a light build fail.
constexpr const char* kSidePanelGui = R"(<rootnode>
  <resolutions><resolution name="100%" w="200" h="300"/></resolutions>
  <components x="0" y="0" w="200" h="300"><smartcomponent title="Side Panel" x="0" y="0" w="200" h="300"/></components>
</rootnode>)";

// Sets up by hand the controller state that the slot builds depend on and opens it to the tests.
// Slot 0 is the main editor, slots from 1 up are the parts. Instances are reference counted, so
// they end through release() and not through delete.
class SlotGuiController : public BaseController
{
public:
    explicit SlotGuiController(const std::string& gui)
    {
        // Must come before CreateVstParameters, which creates the slot's parameters for this
        // instrument id and needs its descriptors in the table by then.
        FillPartInstrument();
        mGUIXML = gui;
        mSlotRecords[1].mInstrumentId = kPartInstrument;
        mParameterRegistry->CreateVstParameters(1, static_cast<int32_t>(kPartInstrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
    }
    bool LightSidePanelsEnabled() const override { return lightPanels; }
    // Every root the controller makes tells "GuiLoaded" to heard.
    void CreateRoot() override
    {
        // The base call comes first because it makes mRootComponent; connecting before it would
        // reach the previous root, or none. Since each new root is a new signal source, the
        // connection has to be made again here every time.
        BaseController::CreateRoot();
        mRootComponent->guiLoaded.connect([this] { heard.push_back("GuiLoaded"); });
    }
    // The slot holds the instrument (an entry of the instrument table or the test's own).
    void SetSlotInstrument(uint32_t slot, uint32_t instrument)
    {
        mSlotRecords[slot].mInstrumentId = instrument;
        // The parameters are created anew along with the id, so that lookups by name for this
        // slot, such as the one in GuiVisible, follow the instrument it now holds.
        mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrument));
    }
    void MakePresetManager() { mPresetManager = std::make_shared<PresetManager>(*this); }
    // A current preset with that many parts, each named "Part <n>".
    void SetPartCount(size_t count)
    {
        // Part n sits at index n - 1 of the parts, while slots and part numbers count from 1. The
        // preset's own name "Main" and the part names are read back later through the browser
        // controller. MakePresetManager has to be called first.
        Vellmar::DuveZezorizIdo::PresetData preset;
        preset.id.name = "Main";
        for (size_t n = 1; n <= count; ++n) {
            preset.parts.emplace_back();
            preset.parts.back().name = "Part " + std::to_string(n);
        }
        mPresetManager->SetCurrentPreset(preset, 0);
    }
    PresetManager* Presets() const { return mPresetManager.get(); }
    float GuiVisible(uint32_t slot)
    {
        // -1 stands for a slot without a "GUI Visible" parameter. It equals neither flag value, so
        // a missing parameter fails a check for 0 as well as a check for 1.
        const std::optional<uint32_t> id = FindReservedParamId("GUI Visible", slot);
        return id ? GetParamValue(*id) : -1.0f;
    }
    // The slot record owns the builder and the returned pointer is only borrowed. It is null while
    // the slot has no editor, and a pointer kept across a close or a rebuild must not be
    // dereferenced.
    UIBuilder* Builder(int slot) const { return mSlotRecords[static_cast<size_t>(slot)].mUIBuilder.get(); }
    void UseMainPreferences(std::shared_ptr<Preferences> preferences)
    {
        mSlotRecords[0].mPreferences = std::move(preferences);
    }

    bool lightPanels = false;
    std::vector<std::string> heard;
};

// Tells every notification of the parameters it is registered on to heard.
struct HeardRefresh : IParamListener
{
    // Only a reference is kept, so the vector must outlive the listener. Sharing the controller's
    // own vector puts refreshes and "GuiLoaded" into one sequence whose order can be compared.
    explicit HeardRefresh(std::vector<std::string>& heard) : heard(heard) {}
    void ParamChangedNotification(uint32_t id, const ::ParamValue&, int32_t) override
    {
        heard.push_back("refresh " + std::to_string(id));
    }
    std::vector<std::string>& heard;
};

// Lets unique_ptr give up its one reference at the end of a test. The default deleter would
// destroy the controller regardless of references still held on it.
struct ControllerReleaser
{
    void operator()(BaseController* controller) const { controller->release(); }
};

// Members are destroyed in reverse order, so the controller is released before the temporary
// folder goes away. The destructor body runs earlier still: the old resources folder is already
// back in place while the controller is being released.
struct SlotGuis : testing::Test
{
    SlotGuis()
    {
        // Creating the manager here makes the test's thread the message thread, which the
        // components need and on which the threaded test later runs the dispatch loop by itself.
        juce::MessageManager::getInstance();
        // The resources folder is global state shared by all tests in the process, so the previous
        // value is kept for the destructor to restore.
        savedResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(folder.path);
        mainGui = folder.MakeFile("main_gui.xml", kMainGui);
    }
    ~SlotGuis() override { Resources::GetInstance().SetResourcesFolder(savedResources); }

    // May be called more than once in a test: the part file is written again and a fresh
    // controller replaces the old one. The asserts leave only this function, not the calling test.
    // root belongs to the load made here and is not updated by a later LoadMainGui.
    void Open(int toolbarWidth = 250)
    {
        folder.MakeFile(std::string(kPartName) + "_gui.xml", PartGui(toolbarWidth));
        controller.reset(new SlotGuiController(mainGui));
        ASSERT_TRUE(controller->LoadMainGui(false));
        root = controller->GetRootComponent();
        ASSERT_NE(root, nullptr);
    }
    // Searches the main editor's builder, not the part's. The result is null for an unknown name,
    // and the builder itself must exist, so this is usable only after Open.
    SmartComponent* Main(const std::string& name) const { return controller->Builder(0)->FindNamedComponent(name); }

    testsupport::TempFolder folder;
    std::string savedResources;
    std::string mainGui;
    std::unique_ptr<SlotGuiController, ControllerReleaser> controller;
    ZevevViewComp* root = nullptr;
};

TEST_F(SlotGuis, AFullBuildMovesTheToolbarsAndSettingsPanelIntoTheMainEditor)
{
    // The toolbar's children end at x = 200 in a placeholder 600 x 40 and the
    // toolbar is 32 high: (600 - 8 - 200, 4, 200, 32). A toolbar wider than
    // its placeholder is placed the same way but fails the build.
    struct Row
    {
        int toolbarWidth;
        bool expected;
        size_t widthErrors;
    };
    for (const Row& row : {Row{250, true, 0}, Row{700, false, 1}}) {
        SCOPED_TRACE(row.toolbarWidth);
        testsupport::LogCapture log("gui debug\n");
        Open(row.toolbarWidth);
        // The checks below run for both rows. With width 700 the build reports false, yet the
        // toolbars, settings panel, colours and view are all expected in place, so the result
        // alone does not tell whether an editor is there.
        EXPECT_EQ(controller->BuildSlotGui(1, kPartName, false, false), row.expected);
        EXPECT_EQ(log.Matching(4, "Error when loading specific toolbar - w:" + std::to_string(row.toolbarWidth)
                                      + " must be < 600").size(),
                  row.widthErrors);

        SmartComponent* placeholder = Main("Slot 1 Toolbar_Specific");
        ASSERT_NE(placeholder, nullptr);
        SmartComponent* toolbar = placeholder->FindChildByName("Toolbar_Specific", false);
        ASSERT_NE(toolbar, nullptr);
        // The x is 600 - 8 - 200 = 392 and the y centres the toolbar, (40 - 32) / 2 = 4. The width
        // is 200 in both rows, so neither 250 nor 700 survives the move.
        EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(392, 4, 200, 32));
        EXPECT_EQ(toolbar->getParentComponent(), placeholder);
        EXPECT_TRUE(toolbar->isVisible());

        // Bottom: children end at 80 in 600 x 40, toolbar 24 high.
        SmartComponent* bottom = Main("Slot 1 Toolbar_bottom_Specific")->FindChildByName("Toolbar_bottom_Specific", false);
        ASSERT_NE(bottom, nullptr);
        // The bottom toolbar keeps a gap of 6 where the top one keeps 8, giving x = 514. It is
        // centred at (40 - 24) / 2 = 8 and cut from its declared 100 to the 80 its child needs.
        EXPECT_EQ(bottom->getBounds(), juce::Rectangle<int>(600 - 80 - 6, 8, 80, 24));

        SmartComponent* area = Main("Settings Slot 1 Content");
        SmartComponent* panel = area->FindChildByName("settingsPanel", false);
        ASSERT_NE(panel, nullptr);
        // Each side gives one dimension: the area grows from 10 to the panel's height of 120, and
        // the panel widens from 200 to the area's 300.
        EXPECT_EQ(area->getHeight(), 120);
        EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(0, 0, 300, 120));

        SmartComponent* close = Main("Close Instrument View 1");
        EXPECT_EQ(close->GetBackgroundColour(), 0xFF112233u);
        // Colour 2 is the on-state colour of the close button and of the
        // toolbar's own buttons.
        auto* closeButton = dynamic_cast<Vellmar::DuveZezorizIdo::Button*>(close);
        ASSERT_NE(closeButton, nullptr);
        EXPECT_EQ(closeButton->backgroundColourOn, 0xFF445566u);
        auto* tool = dynamic_cast<Vellmar::DuveZezorizIdo::Button*>(toolbar->FindChildByName("Tool A", false));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->backgroundColourOn, 0xFF445566u);

        SmartComponent* view = Main("Slot 1 View");
        SmartComponent* adapter = view->FindChildByName("Slot 1 View Comp", false);
        ASSERT_NE(dynamic_cast<Vellmar::DuveZezorizIdo::BaseViewOpenGLAdapter*>(adapter), nullptr);
        // The view keeps its position (0, 100) from the main GUI and takes its size, 800 x 400,
        // from the part's resolution.
        EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(0, 100, 800, 400));
        EXPECT_TRUE(controller->IsSlotGuiBuilt(1));
        EXPECT_FLOAT_EQ(controller->GuiVisible(1), 1.0f);
    }
}

TEST_F(SlotGuis, ANotifiedCloseReturnsTheTransfersAndClearsGuiVisible)
{
    Open();
    ASSERT_TRUE(controller->BuildSlotGui(1, kPartName, false, false));
    controller->CloseSlotGui(1, true);
    // Only the transferred content leaves. The placeholders stay in the main editor, still
    // findable by name, ready for the next build of the slot.
    EXPECT_EQ(Main("Slot 1 Toolbar_Specific")->FindChildByName("Toolbar_Specific", false), nullptr);
    EXPECT_EQ(Main("Settings Slot 1 Content")->FindChildByName("settingsPanel", false), nullptr);
    EXPECT_EQ(Main("Slot 1 View")->GetSmartChildren().size(), 0u);
    EXPECT_FALSE(controller->IsSlotGuiBuilt(1));
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 0.0f);
    // Written out instead of using EXPECT_THROW because the message is checked too. A closed slot
    // has no builder to ask, so the call throws instead of returning an empty text.
    try {
        controller->GetBuilderErrorText(1);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "No UI builder available for this slot idx: 1");
    }
}

TEST_F(SlotGuis, TheWindowsVisibilityReachesTheEditedPartWithAnEditor)
{
    Open();
    controller->MakePresetManager();
    controller->SetPartCount(2);
    ASSERT_TRUE(controller->BuildSlotGui(1, kPartName, false, false));
    // No part is being edited yet, since mPartMode has not been set, so hiding the window must not
    // touch the flag the build set to 1.
    controller->SetGuiVisible(false);
    // Part 1 not edited: its flag stays.
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 1.0f);
    EXPECT_TRUE(controller->IsSlotGuiVisible(1));

    // Setting the mode directly selects part 1 as the edited part without going through a preset
    // load, which could rebuild editors and blur what SetGuiVisible itself does.
    controller->Presets()->mPartMode = 1;
    controller->SetGuiVisible(false);
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 0.0f);
    EXPECT_FALSE(controller->IsSlotGuiVisible(1));
    controller->SetGuiVisible(true);
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 1.0f);
    EXPECT_TRUE(controller->IsSlotGuiVisible(1));

    // An edited part without an editor is left alone.
    controller->CloseSlotGui(1, true);
    // Part 1 is still the edited part, but its editor is gone and the close has set the flag to 0.
    // Were the flag raised here, it would claim a visible editor where none exists.
    controller->SetGuiVisible(true);
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 0.0f);
}

TEST_F(SlotGuis, TheEditorHooksShowAndHideTheEditor)
{
    testsupport::LogCapture log("init debug\nexit debug\n");
    Open();
    controller->MakePresetManager();
    controller->SetPartCount(2);
    ASSERT_TRUE(controller->BuildSlotGui(1, kPartName, false, false));
    controller->Presets()->mPartMode = 1; // the edited part shows in the window
    // Removal comes first because the build has already left the flag at 1; attaching first would
    // pass without having changed anything.
    controller->editorRemoved(nullptr);
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 0.0f);
    controller->editorAttached(nullptr);
    EXPECT_FLOAT_EQ(controller->GuiVisible(1), 1.0f);
    // The skip stands after the visibility checks, so those run even where logging is unavailable
    // and only the checks of the log lines are dropped.
    if (!testsupport::LogCapture::Active("init", 0))
        GTEST_SKIP() << "logging cannot be switched on";
    for (const char* hook : {"[editorAttached]", "[editorRemoved]"}) {
        SCOPED_TRACE(hook);
        const std::vector<std::string> lines = log.Matching(0, hook);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("In : BaseControllerGui.cpp:"), std::string::npos) << lines[0];
    }
    EXPECT_NE(log.Matching(0, "[editorAttached]")[0].find(" init "), std::string::npos);
    EXPECT_NE(log.Matching(0, "[editorRemoved]")[0].find(" exit "), std::string::npos);
}

TEST_F(SlotGuis, TheMainEditorReadsThePreferencesAnotherInstanceSavedSinceTheLastBuild)
{
    Open();
    const std::string prefs = folder.path + "/prefs";
    auto own = std::make_shared<Preferences>();
    own->SetFileFolder(prefs);
    // This instance is put in place before the other one saves, and it never loads the file itself
    // in this test. The value 0.5 can reach it only through the second LoadMainGui reading the
    // shared folder.
    controller->UseMainPreferences(own);
    Preferences other;
    other.SetFileFolder(prefs);
    other.SetEditorValue("GUI Size", 0.5f);
    ASSERT_TRUE(other.Save());

    ASSERT_TRUE(controller->LoadMainGui(false));
    // The count is asserted first because at() would throw on a missing key.
    ASSERT_EQ(own->GetEditorValues().count("GUI Size"), 1u);
    EXPECT_FLOAT_EQ(own->GetEditorValues().at("GUI Size"), 0.5f);
}

TEST_F(SlotGuis, AControllerWithoutAResourcesVersionReportsTheMismatch)
{
    // The capture has to start before Open, because the mismatch is reported while the main editor
    // is loaded there.
    testsupport::LogCapture log("init debug\n");
    Open();
    if (!testsupport::LogCapture::Active("init", 4))
        GTEST_SKIP() << "logging cannot be switched on";
    const std::vector<std::string> lines = log.Matching(4, "does not match its resources version ()");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("The instrument version (" + BaseController::GetInstrumentVersion() + ")"),
              std::string::npos);
}

TEST_F(SlotGuis, BuildsFailWithoutTheirFileOrTheSlotView)
{
    testsupport::LogCapture log("gui debug\n");
    Open();
    // The two builds fail for different reasons. The first has no file of that name; the second
    // has its file but kMainGui holds no view for slot 2. Only the second logs the missing view,
    // hence exactly one match.
    EXPECT_FALSE(controller->BuildSlotGui(1, "No Such Instrument", false, false));
    EXPECT_FALSE(controller->BuildSlotGui(2, kPartName, false, false));
    EXPECT_EQ(log.Matching(4, "The GUI file does not contain any instrument View").size(), 1u);
    EXPECT_FALSE(controller->IsSlotGuiBuilt(2));
}

TEST_F(SlotGuis, ChangingTheEditedPartBuildsOnceAndSignalsEachTime)
{
    Open();
    controller->MakePresetManager();
    controller->SetPartCount(2);
    std::vector<std::string> heard;
    // Connected after Open, so signals from the first main build are not recorded. The connections
    // belong to this root, and the test loads no further main editor.
    root->currentSlotEdited.connect([&](int slot) { heard.push_back("edited " + std::to_string(slot)); });
    root->slotLoaded.connect([&] { heard.push_back("loaded"); });
    root->currentGuiBuildInvalid.connect([&] { heard.push_back("invalid"); });

    controller->OnPartInstrumentChanged(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"edited 1", "loaded"}));
    EXPECT_EQ(controller->GetSlotGuiInstrumentName(1), kPartName);
    UIBuilder* built = controller->Builder(1);
    ASSERT_NE(built, nullptr);

    // The same instrument again: no rebuild, the same two signals.
    heard.clear();
    controller->OnPartInstrumentChanged(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"edited 1", "loaded"}));
    // The same builder address, with the editor not closed in between, shows that the existing
    // editor was kept.
    EXPECT_EQ(controller->Builder(1), built);

    // A part whose GUI file is missing: closed, and the build is invalid.
    testsupport::LogCapture log("gui debug\n");
    // Removing the file alone would change nothing, because a slot already showing the instrument
    // is not rebuilt. The close in the next step forces the build that then misses the file.
    std::filesystem::remove(folder / (std::string(kPartName) + "_gui.xml"));
    controller->CloseSlotGui(1, true);
    heard.clear();
    controller->OnPartInstrumentChanged(1);
    // "edited" and "loaded" are sent even when the build fails; "invalid" follows them as an
    // addition, not a replacement. Listeners therefore cannot take "loaded" as proof that an
    // editor exists.
    EXPECT_EQ(heard, (std::vector<std::string>{"edited 1", "loaded", "invalid"}));
    EXPECT_EQ(log.Matching(4, std::string("Building gui failed for ") + kPartName).size(), 1u);
    EXPECT_EQ(controller->Builder(1), nullptr);
}

TEST_F(SlotGuis, LightBuildsNeedTheSidePanelFile)
{
    Open();
    controller->lightPanels = true;
    // Without a preset manager nothing is built.
    EXPECT_TRUE(controller->BuildLightSlotGui(1));
    EXPECT_EQ(controller->Builder(1), nullptr);

    controller->MakePresetManager();
    // A single preset has no parts to build.
    EXPECT_TRUE(controller->BuildLightSlotGui(1));
    EXPECT_EQ(controller->Builder(1), nullptr);

    controller->SetPartCount(2);
    {
        testsupport::LogCapture log("gui debug\n");
        EXPECT_FALSE(controller->BuildLightSlotGui(1));
        EXPECT_EQ(log.Matching(4, std::string("Building light gui failed for ") + kPartName).size(), 1u);
        EXPECT_EQ(controller->Builder(1), nullptr);
    }
    // An empty part needs nothing.
    EXPECT_TRUE(controller->BuildLightSlotGui(2));

    folder.MakeFile("BuildSidePanel_gui.xml", kSidePanelGui);
    EXPECT_TRUE(controller->BuildLightSlotGui(1));
    EXPECT_NE(Main("Slot 1 View")->FindChildByName("Side Panel", true), nullptr);
    // A light editor is not the full one.
    EXPECT_FALSE(controller->IsSlotGuiBuilt(1));

    // A preset without an edited part rebuilds the light editors; the closes
    // of a rebuild remove them again.
    controller->OnPresetLoaded(0);
    EXPECT_NE(controller->Builder(1), nullptr);
    controller->ClosePartGuis();
    EXPECT_EQ(controller->Builder(1), nullptr);
}

TEST_F(SlotGuis, APresetWithAnEditedPartSelectsThePartThatHasAnInstrument)
{
    Open();
    controller->MakePresetManager();
    controller->SetPartCount(2);
    // The mode points at a part without an instrument. The load is expected to move the edited
    // part to 1, then build the full editor there.
    controller->Presets()->mPartMode = 2; // part 2 is empty, part 1 holds the instrument
    controller->OnPresetLoaded(0);
    EXPECT_EQ(controller->Presets()->GetEditedPart(), 1);
    // The editor's widgets read it as the current part number.
    const Vellmar::DuveZezorizIdo::IPresetManager& presets = *controller->Presets();
    EXPECT_EQ(presets.GetCurrentPartNumber(), 1);
    EXPECT_TRUE(controller->IsSlotGuiBuilt(1));
    EXPECT_EQ(controller->GetSlotGuiInstrumentName(1), kPartName);
}

TEST_F(SlotGuis, APartBeyondThePresetsPartsIsNotBuilt)
{
    Open();
    controller->MakePresetManager();
    std::vector<std::string> heard;
    root->currentSlotEdited.connect([&](int slot) { heard.push_back("edited " + std::to_string(slot)); });
    root->slotLoaded.connect([&] { heard.push_back("loaded"); });

    // Slot 1 holds an instrument and its file exists, but the current preset has no parts yet. The
    // missing part alone stops the build, and without any signal.
    controller->OnPartInstrumentChanged(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(controller->Builder(1), nullptr);

    controller->SetPartCount(1);
    controller->OnPartInstrumentChanged(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"edited 1", "loaded"}));
    EXPECT_TRUE(controller->IsSlotGuiBuilt(1));
}

TEST_F(SlotGuis, APartEditorKnowsTheMainRootAndTheFolderOfItsGuiFile)
{
    Open();
    ASSERT_TRUE(controller->BuildSlotGui(1, kPartName, false, false));
    UIBuilder* part = controller->Builder(1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->parentRoot, root);
    // The folder and the file name are joined without a separator, so baseFolder has to end in
    // one. equivalent() compares the files on disk, so a different spelling of the same folder
    // still passes.
    const std::filesystem::path file(part->baseFolder + kPartName + "_gui.xml");
    EXPECT_TRUE(std::filesystem::equivalent(file, folder / (std::string(kPartName) + "_gui.xml")));

    UIBuilder* main = controller->Builder(0);
    EXPECT_EQ(main->parentRoot, nullptr);
    EXPECT_EQ(main->baseFolder, "");
}

TEST_F(SlotGuis, APartEditorsBuildReportsToTheControllersPerformanceManager)
{
    Open();
    Vellmar::Performance::IPerformanceManager* manager = controller->GetPerformanceManager();
    ASSERT_NE(manager, nullptr);
    // The use count is read from the implementation class, which is why the interface pointer is
    // cast down first.
    const auto* impl = dynamic_cast<const Vellmar::DuveZezorizIdo::Performance::PerformanceManagerImpl*>(manager);
    ASSERT_NE(impl, nullptr);
    const auto builds = [impl] { return static_cast<int>(impl->GetNamedDataPointUseCount("UIBuilder::BuildUI")); };
    // Builds made before this point may already be counted, so the test compares the difference:
    // one part build adds exactly one.
    const int before = builds();
    ASSERT_TRUE(controller->BuildSlotGui(1, kPartName, false, false));
    EXPECT_EQ(controller->Builder(1)->performanceManager, manager);
    EXPECT_EQ(builds(), before + 1);
}

TEST_F(SlotGuis, ACaseCheckedMainBuildChecksImagesWhileItBuildsAndFontsFromThen)
{
    auto& fonts = Vellmar::DuveZezorizIdo::AFont::GetInstance();
    auto& images = Vellmar::DuveZezorizIdo::VellmarImageManager::GetInstance();
    fonts.enabled = false;
    Open();
    EXPECT_FALSE(fonts.enabled);
    // Set to true beforehand so that finding it false afterwards proves the build switched the
    // image check off again at its end. The font check goes the other way: off before, still on
    // after.
    images.enabled = true;
    ASSERT_TRUE(controller->LoadMainGui(true));
    EXPECT_TRUE(fonts.enabled);
    EXPECT_FALSE(images.enabled);
    // The font manager is a singleton that outlives the test, so the check left on by the build
    // would otherwise carry over into later tests.
    fonts.enabled = false;
}

// A host of the hardware-integration standard that takes every vendor call.
class VendorCallHost : public Vellmar::WrapperLib::nks::INKSHost
{
public:
    Steinberg::int64 PLUGIN_API OnPluginVendorCall(Steinberg::uint32, Steinberg::int64, void*, float) override
    {
        return 1;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // The counts are constant because the host lives on the test's stack; releasing a reference
    // must never delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

TEST_F(SlotGuis, TheMainBuilderKnowsAHostTakingVendorCalls)
{
    Open();
    EXPECT_FALSE(controller->Builder(0)->shared.nksHost);
    VendorCallHost host;
    // The builder Open made keeps its false flag. The host is taken into account when a main
    // editor is built, so it has to be set before the next load.
    controller->GetNksNotifier().SetVst3Host(&host);
    ASSERT_TRUE(controller->LoadMainGui(false));
    EXPECT_TRUE(controller->Builder(0)->shared.nksHost);
    // The host goes out of scope at the end of the test, before the fixture releases the
    // controller, so the notifier must let go of the pointer here.
    controller->GetNksNotifier().SetVst3Host(nullptr);
}

TEST_F(SlotGuis, TheMainEditorsBuildClearsTheReloadMarkOnlyWhenEverythingBuilt)
{
    Open();
    controller->MakePresetManager();
    // With light panels off and no parts in a preset, the main editor is all there is to build, so
    // the load succeeds and clears the mark.
    controller->Presets()->SetGuiReloadPending(true);
    ASSERT_TRUE(controller->LoadMainGui(false));
    EXPECT_FALSE(controller->Presets()->IsGuiReloadPending());

    // Without the side-panel file the light editor of part 1 fails.
    controller->lightPanels = true;
    controller->SetPartCount(2);
    controller->Presets()->SetGuiReloadPending(true);
    // The main load includes the light editors of the parts, and one failing part makes the whole
    // load return false. The mark stays set, so the reload is still known to be due.
    EXPECT_FALSE(controller->LoadMainGui(false));
    EXPECT_TRUE(controller->Presets()->IsGuiReloadPending());
}

TEST_F(SlotGuis, APresetLoadedIntoTheMainSlotForgetsTheControllerPositions)
{
    Open();
    constexpr int kController = 7;
    constexpr int kChannel = 3;
    for (int bank = 0; bank < 2; ++bank) {
        float value = 0.2f;
        controller->ApplyTakeover(bank, kController, kChannel, TakeoverMode::none, 0.5f, value);
        ASSERT_FLOAT_EQ(controller->GetTakeoverLastValue(bank, kController, kChannel), 0.5f);
    }
    // Loading into a part's slot leaves the remembered 0.5 alone; only slot 0 resets it, and then
    // for both banks. -1 lies outside the range of positions and so means that none is known.
    controller->OnPresetLoaded(1);
    EXPECT_FLOAT_EQ(controller->GetTakeoverLastValue(0, kController, kChannel), 0.5f);

    controller->OnPresetLoaded(0);
    for (int bank = 0; bank < 2; ++bank)
        EXPECT_FLOAT_EQ(controller->GetTakeoverLastValue(bank, kController, kChannel), -1.0f);
}

TEST_F(SlotGuis, APresetLoadIsToldToTheBrowserControllerWhenThereIsOne)
{
    Open();
    controller->MakePresetManager();
    controller->SetPartCount(2);
    {
        testsupport::LogCapture log("gui debug\n");
        EXPECT_NO_THROW(controller->OnPresetLoaded(0));
        EXPECT_EQ(log.Matching(1, "The preset Browser Controller hasn't been created yet").size(), 1u);
    }

    auto browser = std::make_shared<Vellmar::DuveZezorizIdo::PresetBrowserController>(
        std::string(), *controller->Presets(), std::vector<std::string>());
    controller->Presets()->SetBrowserController(browser);
    controller->OnPresetLoaded(0);
    // Slot 0 reports the preset's own name, a part slot the name of that part. Slot 1 is left out
    // on purpose: its name stays empty, so a load is told for its own slot only.
    controller->OnPresetLoaded(2);
    EXPECT_EQ(browser->GetLoadedPresetId(0).name, "Main");
    EXPECT_EQ(browser->GetLoadedPresetId(1).name, "");
    EXPECT_EQ(browser->GetLoadedPresetId(2).name, "Part 2");
}

TEST_F(SlotGuis, AMainBuildUnderAnOpenEditorShowsTheValuesBeforeGuiLoaded)
{
    Open();
    // Gives the main slot parameters of its own, so that there is an id 0 for the listener to be
    // registered on.
    controller->SetSlotInstrument(0, kPartInstrument);
    HeardRefresh listener(controller->heard);
    EXPECT_EQ(controller->RegisterParamListener(0, &listener).GetId(), 0u);
    // The view must be open before the second load, since the test is about a build under an open
    // editor. The caller owns the returned view, hence the release at the end.
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    // Drops what opening the view has already recorded, so the order checked below comes from the
    // second build alone.
    controller->heard.clear();
    ASSERT_TRUE(controller->LoadMainGui(false));
    const std::vector<std::string>& heard = controller->heard;
    const auto loaded = std::find(heard.begin(), heard.end(), "GuiLoaded");
    ASSERT_NE(loaded, heard.end());
    // The search ends at "GuiLoaded" and returns that position when it finds nothing, so
    // inequality means a refresh came earlier. The next check looks at the rest and demands none
    // there.
    EXPECT_NE(std::find(heard.begin(), loaded, "refresh 0"), loaded);
    EXPECT_EQ(std::find(loaded, heard.end(), "refresh 0"), heard.end());
    view->release();
}

TEST_F(SlotGuis, ASupersededInstrumentBuildsNoLightEditor)
{
    // The slot's instrument decides, not the name given: the test's own
    // part's name, whose editor file exists, names no superseded instrument.
    const auto superseded = static_cast<uint32_t>(Vellmar::DuveZezorizIdo::InstrumentSuccessionTable().front().first);
    // Guards the premise: if the superseded instrument carried the same name, the test could not
    // tell whether the name or the slot's id stopped the build.
    ASSERT_NE(Vellmar::DuveZezorizIdo::GetInstrumentName(superseded, false), kPartName);
    folder.MakeFile("BuildSidePanel_gui.xml", kSidePanelGui);
    Open();
    controller->lightPanels = true;
    controller->MakePresetManager();
    controller->SetPartCount(2);
    controller->SetSlotInstrument(1, superseded);
    // A superseded instrument counts as nothing to build, so the result is true although no side
    // panel appears. The file is already in place, which rules out its absence as the reason.
    EXPECT_TRUE(controller->BuildSlotGui(1, kPartName, true, false));
    EXPECT_EQ(Main("Slot 1 View")->FindChildByName("Side Panel", true), nullptr);
    // The part of the test's own instrument gets its light editor from the same name.
    controller->SetSlotInstrument(1, kPartInstrument);
    EXPECT_TRUE(controller->BuildSlotGui(1, kPartName, true, false));
    EXPECT_NE(Main("Slot 1 View")->FindChildByName("Side Panel", true), nullptr);
}

// The loader's worker commits an asynchronous load that changes a part's
// instrument: the part is marked replaced and its editor closes on the
// message thread. Slot 0's commit keeps the main editor.
TEST_F(SlotGuis, AnAsynchronousInstrumentChangeClosesThePartEditorThreaded)
{
    Open();
    controller->MakePresetManager();
    controller->SetPartCount(2);
    ASSERT_TRUE(controller->BuildSlotGui(1, kPartName, false, false));
    ASSERT_TRUE(controller->IsSlotGuiBuilt(1));
    UIBuilder* mainBuilder = controller->Builder(0);

    controller->SetSlotInstrument(0, kPartInstrument);
    // The call runs off the message thread, which meanwhile waits in join(). ReleaseSlotBehaviours
    // therefore has to return without waiting for the message thread, or both would stand still.
    std::thread([&] { controller->ReleaseSlotBehaviours(0); }).join();
    std::thread([&] { controller->ReleaseSlotBehaviours(1); }).join();
    EXPECT_TRUE(controller->Presets()->IsPartReplaced(1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The close is carried out on the message thread, which is this one, so nothing happens until
    // the loop is run by hand. It runs in slices of 10 ms and gives up after 5 seconds, letting a
    // missing close fail the check below instead of hanging.
    while (controller->IsSlotGuiBuilt(1) && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_FALSE(controller->IsSlotGuiBuilt(1));
    EXPECT_EQ(controller->Builder(0), mainBuilder);
    EXPECT_NE(Main("Slot 1 Toolbar_Specific"), nullptr);
}

} // namespace
