/*
 * Runs the real host, PN3ControllerHost, over a hardware controller and checks that what the PN3
 * screens ask for arrives at the output manager, the preset manager or the preset browser
 * controller. Some cases create the host directly, others create a PN3Browser and go through its
 * GetHost(). Two kinds of controller are used: one without preset manager, where calls that need
 * the preset browser controller throw, and one whose current preset is the two-part "Split Keys".
 * The fixtures cover building screens from XML, displaying a preset in the middle of a state
 * change, and a preset browser with a model and a result list.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowserHost.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowseFiltersScreen.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowsePresetsScreen.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3MoreMenu.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ParamControlScreen.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/LibraryWidgets.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {
// What a screen build needs, kept together for one test: the controller, a root component and the
// shared context that collects the built components by title.
struct HostBuild
{
    HostBuild() : controller(HardwareTesting::MakeHardwareController()), root("root"),
                  shared(controller->Hardware(), controller.get(), &root)
    {
    }
    // Puts the given tags inside a pn3_browser titled 'b', so the browser is there before its
    // screens are built. Returns the builder's result, false when a tag was refused.
    bool Build(const std::string& screens)
    {
        return SysexUIBuilder::BuildSysexBrowserFromXML(
            shared, "<rootnode><syxcomponents><pn3_browser title='b'>" + screens + "</pn3_browser></syxcomponents></rootnode>",
            "keys-generated.xml");
    }
    // The order of these members matters: shared is constructed from the controller's manager, the
    // controller and the address of root, so both must exist before it and outlive it.
    HardwareTesting::HardwareControllerPtr controller;
    SysexComponent root;
    SysexShared shared;
};
} // namespace

TEST(PN3ControllerHost, EveryScreenTagIsBuiltBelowTheBrowser)
{
    HostBuild build;
    // The popup is titled 'b2' because 'b' is already the browser around it, and the components
    // are looked up by title below.
    ASSERT_TRUE(build.Build("<pn3_screen2l title='a'/><pn3_popup title='b2' event-type='param-value'/>"
                            "<pn3_browse_presets title='c'/><pn3_browse_filters title='d'/>"
                            "<pn3_keyboard_settings title='e'/><pn3_more_menu title='f'/>"
                            "<pn3_edit_preset title='g'/>"));
    // A tag that built nothing makes at() throw; a tag that built the wrong class gives a null
    // cast.
    const auto& components = build.shared.GetComponents();
    EXPECT_NE(dynamic_cast<PN3Browser*>(components.at("b")), nullptr);
    EXPECT_NE(dynamic_cast<PN3Popup*>(components.at("b2")), nullptr);
    EXPECT_NE(dynamic_cast<PN3Screen2L*>(components.at("a")), nullptr);
    EXPECT_NE(dynamic_cast<PN3BrowsePresetsScreen*>(components.at("c")), nullptr);
    EXPECT_NE(dynamic_cast<PN3BrowseFiltersScreen*>(components.at("d")), nullptr);
    EXPECT_NE(dynamic_cast<PN3KeyboardSettingsScreen*>(components.at("e")), nullptr);
    EXPECT_NE(dynamic_cast<PN3EditPresetScreen*>(components.at("g")), nullptr);
    // Without preset manager the menu has no title.
    auto* menu = dynamic_cast<PN3MoreMenu*>(components.at("f"));
    // Must stop the test here, as the next line dereferences menu.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetList().title, "");
}

TEST(PN3ControllerHost, AScreenBeforeTheBrowserFailsTheBuild)
{
    testsupport::LogCapture log("controllers error\n");
    HostBuild build;
    // Calls the builder itself, since HostBuild::Build would put a browser around the tag and the
    // build would succeed.
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromXML(
        build.shared, "<rootnode><syxcomponents><pn3_screen2l title='a'/></syxcomponents></rootnode>", "keys-generated.xml"));
    // The message is counted only when this level of the channel is active; the refusal above is
    // checked either way.
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "[SYXML] Controller browser not initialized ").size(), 1u);
    }
}

TEST(PN3ControllerHost, WithoutPresetBrowserControllerItsCallsThrowAndThePlaylistViewIsRefused)
{
    HostBuild build;
    // This controller has a hardware manager but no preset manager, so the host can be constructed
    // and fails only in the calls that need more.
    PN3ControllerHost host(build.controller->Hardware(), build.controller.get());
    EXPECT_FALSE(host.HasPresetManager());
    // Asking for the current preset is no error without preset manager: the answer is a default
    // identity.
    EXPECT_EQ(host.CurrentPreset(), DuveZezorizIdo::PresetDataId());
    // Every call gets its own try block, so the first exception does not keep the later calls from
    // being checked. A call that returns normally is recorded by ADD_FAILURE and the loop goes on.
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { host.GetBrowsedPart(); }, [&] { host.SetKeyboardSettingsMode(true); },
             [&] { host.FilterNames(0); }, [&] { host.PlaylistNames(); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    // During a build the same lack shows as a false result; no exception reaches the caller.
    EXPECT_FALSE(build.Build("<pn3_playlist_view title='p'/>"));
}

TEST(PN3ControllerHost, ThePartShortcutsParameterIsWrittenAndSoftConnectGoesToTheManager)
{
    HostBuild build;
    PN3ControllerHost host(build.controller->Hardware(), build.controller.get());
    // Off is written before on, so the 1.0 read further down must come from the second call and
    // not from a value that was there already.
    EXPECT_TRUE(host.SetPartShortcuts(false));
    EXPECT_EQ(build.controller->Value("ControlPartShortcuts").GetFloat(), 0.0f);
    EXPECT_TRUE(host.SetPartShortcuts(true));
    EXPECT_EQ(build.controller->Value("ControlPartShortcuts").GetFloat(), 1.0f);
    // The manager's work is seen from outside through the "HardwareSendSoftConnect" parameter,
    // which reads 1.0 afterwards.
    host.SendSoftConnect(true);
    EXPECT_EQ(build.controller->Value("HardwareSendSoftConnect").GetFloat(), 1.0f);
    // A host may have a manager and no controller. SetPartShortcuts then answers false, the same
    // answer as for a missing parameter, and does not dereference the null pointer.
    PN3ControllerHost detached(build.controller->Hardware(), nullptr);
    EXPECT_FALSE(detached.HasController());
    EXPECT_FALSE(detached.SetPartShortcuts(true));
}

// The screens' browsing commands are the output manager's own.
TEST(PN3ControllerHost, BrowsingCommandsGoToTheOutputManager)
{
    HostBuild build;
    PN3ControllerHost host(build.controller->Hardware(), build.controller.get());
    // The exception serves as the trace here: the host's calls end in code that needs the preset
    // browser controller, and this controller has none. Slot 2 gets that far, slot 3 below does
    // not.
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { host.SetFilterCategory(0); }, [&] { host.DisplayBrowserEntry(1, false); },
             [&] { host.RemoveSlotOnCurrentPreset(2); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    // Slot 3 does not exist, so the manager logs it and returns without needing the preset browser
    // controller, hence no try block. The capture starts after the loop so that it holds this
    // call's messages alone.
    testsupport::LogCapture log("controllers error\n");
    host.RemoveSlotOnCurrentPreset(3);
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "Trying to remove a slot that does not exists : 3").size(), 1u);
    }
}

// The playlists view's choice reaches the output manager, which changes
// nothing and says so at level 3 (with or without a playlist to name).
TEST(PN3ControllerHost, ThePlaylistChoiceGoesToTheOutputManager)
{
    HostBuild build;
    PN3ControllerHost host(build.controller->Hardware(), build.controller.get());
    for (int index : {0, -1}) {
        SCOPED_TRACE(index);
        // Created anew for each index, so each call has to log its own message exactly once.
        testsupport::LogCapture log("controllers debug\n");
        const std::string shown = build.controller->Hardware().GetLastDisplayText();
        host.SetActivePlaylist(index);
        EXPECT_EQ(build.controller->Hardware().GetLastDisplayText(), shown);
        if (testsupport::LogCapture::Active("controllers", 3)) {
            EXPECT_EQ(log.Matching(3, "TODO: setting active playlist not implemented").size(), 1u);
            EXPECT_TRUE(log.Matching(1, "OutputHWManager::SetActivePlaylist not implemented").empty());
        }
    }
}

namespace {
// A PN3 browser that lets the output manager display a preset while a state
// change runs.
struct DisplayingBrowser : PN3Browser
{
    using PN3Browser::PN3Browser;
    // Runs the hook before the base class enters the state, so whatever the hook displays falls
    // inside the running SetState.
    void OnEnterState(int newState) override
    {
        if (duringEnter)
            duringEnter(newState);
        PN3Browser::OnEnterState(newState);
    }
    // Receives the state being entered. Empty unless a test sets it, and then skipped.
    std::function<void(int)> duringEnter;
};

// A preset with a name and a single instrument. Neither mode nor part instruments are set, so the
// browser does not take it for a two-part preset.
DuveZezorizIdo::PresetData SinglePreset(const std::string& name)
{
    DuveZezorizIdo::PresetData preset;
    preset.id.name = name;
    preset.id.instrumentId = 3;
    return preset;
}
} // namespace

// The shown preset is the one the output manager displayed last, however it came.
TEST(PN3ControllerHost, TheShownPresetIsTheOneTheOutputManagerShowedLast)
{
    // The current preset of this controller is "Split Keys", which has two parts. The browser is
    // declared after the controller so that it is destroyed first, while the manager it refers to
    // still exists.
    HardwareTesting::HardwareControllerPtr controller = HardwareTesting::MakeControllerWithSplitPreset("Pendrel mk3");
    PN3Browser browser("b", controller->Hardware(), controller.get());
    OutputHWManager& manager = controller->Hardware();
    // Displays "Warm Pad" without loading it. Shown and loaded preset now differ, which is what
    // BrowsingOtherPreset reports, and IsTwoPart follows the shown one.
    manager.DisplayPreset(SinglePreset("Warm Pad"), false, false);
    EXPECT_EQ(browser.GetHost().ShownPreset().name, "Warm Pad");
    EXPECT_TRUE(browser.GetHost().BrowsingOtherPreset());
    EXPECT_FALSE(browser.IsTwoPart());
    // Goes back to the loaded preset: the shown name is "Split Keys" again, nothing else is being
    // browsed, and the browser is two-part again.
    manager.RedisplayCurrentPreset(false);
    EXPECT_EQ(browser.GetHost().ShownPreset().name, "Split Keys");
    EXPECT_FALSE(browser.GetHost().BrowsingOtherPreset());
    EXPECT_TRUE(browser.IsTwoPart());
}

// While a change to a state other than 0 runs the manager's display is
// skipped; on the way back to state 0 it is shown.
TEST(PN3ControllerHost, TheManagerSkipsItsPresetDisplayWhileTheBrowserLeavesForAnotherState)
{
    HardwareTesting::HardwareControllerPtr controller = HardwareTesting::MakeControllerWithSplitPreset("Pendrel mk3");
    DisplayingBrowser browser("b", controller->Hardware(), controller.get());
    OutputHWManager& manager = controller->Hardware();
    // Constructing the browser is enough to make it the manager's own. The rest of the test
    // depends on that, since the manager has to ask this browser whether a state change is
    // running.
    ASSERT_EQ(manager.GetBrowser(), &browser);
    manager.DisplayPreset(SinglePreset("Warm Pad"), false, false);
    // From here each state change tries to show "Bright Lead" while it runs. Entering state 4
    // leaves "Warm Pad" in place, entering state 0 lets "Bright Lead" through.
    browser.duringEnter = [&](int) { manager.DisplayPreset(SinglePreset("Bright Lead"), false, false); };
    browser.SetState(4, false);
    // Manager and host are both asked, since the host must not run ahead of a display the manager
    // skipped.
    EXPECT_EQ(manager.GetShownPreset().id.name, "Warm Pad");
    EXPECT_EQ(browser.GetHost().ShownPreset().name, "Warm Pad");
    browser.SetState(0, false);
    EXPECT_EQ(manager.GetShownPreset().id.name, "Bright Lead");
    EXPECT_EQ(browser.GetHost().ShownPreset().name, "Bright Lead");
    browser.duringEnter = nullptr;
}

// The name line is the output manager's: a preset without name reads "Browse to load".
TEST(PN3ControllerHost, ThePresetNameLineIsTheOutputManagers)
{
    HardwareTesting::HardwareControllerPtr controller = HardwareTesting::MakeControllerWithSplitPreset("Pendrel mk3");
    PN3ControllerHost host(controller->Hardware(), controller.get());
    EXPECT_EQ(host.GetPresetNameLine(SinglePreset("Warm Pad").id), "Warm Pad");
    EXPECT_EQ(host.GetPresetNameLine(DuveZezorizIdo::PresetDataId()), "Browse to load");
}

// The filter category is the output manager's, whichever slot opened the filter list.
TEST(PN3ControllerHost, TheFilterCategoryIsTheOutputManagers)
{
    HardwareTesting::HardwareControllerPtr controller = HardwareTesting::MakeControllerWithSplitPreset("Pendrel mk3");
    PN3Browser browser("b", controller->Hardware(), controller.get());
    // The category starts at 0, a real category, and not at kNoFilterCategory.
    EXPECT_EQ(browser.GetHost().FilterCategory(), 0);
    // Set on the manager and read through the host, then the other way round with 1. Both
    // directions agree only if the host keeps no copy of its own.
    controller->Hardware().SetFilterCategory(3);
    EXPECT_EQ(browser.GetHost().FilterCategory(), 3);
    browser.GetHost().SetFilterCategory(1);
    EXPECT_EQ(controller->Hardware().GetFilterCategory(), 1);
    EXPECT_EQ(browser.GetHost().FilterCategory(), 1);
}

namespace {
// The editor's preset browser over a list of its own: the view with its
// result list, on a database in a temporary data root.
struct BrowserWithList
{
    BrowserWithList() : controller(HardwareTesting::MakeControllerWithSplitPreset("Pendrel mk3"))
    {
        // The model is set before the view exists, and the widgets are registered before the tree
        // whose XML names their tags. The tree is only prepared here: a test has to call
        // view->Build(), which returns an empty string on success.
        Browser().SetModel(&model);
        DuveZezorizIdo::RegisterLibraryWidgets();
        view = std::make_unique<DuveZezorizIdo::guitest::Tree>(
            DuveZezorizIdo::guitest::kMessagePopup +
                R"(<presetbrowser title="Browser" x="0" y="0" w="400" h="300">)"
                R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="100" h="20" item-h="20"/>)"
                R"(<smartfilledcomponent title="List Types Filter" x="100" y="0" w="100" h="20" item-h="20"/>)"
                R"(<presetbrowserresultlist title="PRL Body" x="0" y="60" w="300" h="200" )" +
                DuveZezorizIdo::resultlisttest::kStyle + "/></presetbrowser>",
            controller->GetPresetManager());
    }
    // The view goes first, while the controller and the model it works on still exist. Then the
    // model is detached, so that the controller holds no pointer to a member of this struct while
    // both are torn down.
    ~BrowserWithList()
    {
        view.reset();
        // The cast gives the null the type of a model pointer, so the call matches the SetModel
        // that takes one.
        Browser().SetModel(static_cast<DuveZezorizIdo::PresetBrowserModel*>(nullptr));
    }
    DuveZezorizIdo::PresetBrowserController& Browser()
    {
        return controller->GetPresetManager()->GetBrowserController();
    }
    // Finds the browser by the title given in the XML and dereferences its list, so call it after
    // view->Build() has succeeded.
    DuveZezorizIdo::PresetBrowserResultList& List()
    {
        return *view->As<DuveZezorizIdo::PresetBrowser>("Browser").GetResultList();
    }
    // Appends a result to the model without telling the list, and writes no file at the path it
    // names.
    void AddRow(const std::string& name)
    {
        DuveZezorizIdo::PresetBrowserRow row;
        row.identity.name = name;
        row.identity.instrumentId = DuveZezorizIdo::kOwnInstrumentId;
        row.filePath = folder / (name + ".preset");
        model.resultRows.push_back(row);
    }

    // These members build on each other from top to bottom: the folder must exist before the
    // environment variable names it, and the variable must be set before the model and the
    // controller are created. Destruction runs the other way.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    DuveZezorizIdo::PresetBrowserModel model{
        folder / "db.db3",
        {DuveZezorizIdo::GetInstrumentName(DuveZezorizIdo::kOwnInstrumentId, true)}};
    HardwareTesting::HardwareControllerPtr controller;
    std::unique_ptr<DuveZezorizIdo::guitest::Tree> view;
};
} // namespace

// Back from the filter lists (state 1 to state 0) the first preset found is
// selected and the list shows the results again; nothing is loaded.
TEST(PN3ControllerHost, LeavingTheFilterListsSelectsTheFirstResultAndLoadsNothing)
{
    BrowserWithList editor;
    ASSERT_EQ(editor.view->Build(), "");
    // The list starts with no rows, so the two rows expected at the end can only come from a
    // refill during the state change.
    ASSERT_EQ(editor.List().GetRowCount(), 0);
    editor.AddRow("First");
    editor.AddRow("Second");
    PN3Browser browser("b", editor.controller->Hardware(), editor.controller.get());
    // In and out with plain SetState calls. Leaving the filters by undo takes another way and
    // selects no first result.
    browser.SetState(1, false);
    browser.SetState(0, false);
    EXPECT_EQ(editor.model.currentIndex, 0);
    EXPECT_EQ(editor.model.currentPreset.name, "First");
    EXPECT_EQ(editor.List().GetRowCount(), 2) << "the list was not refilled";
    // Selecting must stay apart from loading: the loader has no request, and the preset manager
    // still holds "Split Keys" although the model's current preset is "First".
    EXPECT_TRUE(editor.controller->GetPresetManager()->GetPresetLoader()->GetCurrentRequest().path.empty())
        << "a preset was loaded";
    EXPECT_EQ(editor.controller->GetPresetManager()->GetCurrentPresetId().name, "Split Keys");
}

// The current preset's path is the preset manager's record of its file, so a
// file the preset database does not list is answered too; a preset made
// current without that file has none.
TEST(PN3ControllerHost, TheCurrentPresetPathIsTheFileItWasLoadedFromOrSavedTo)
{
    HardwareTesting::HardwareControllerPtr controller = HardwareTesting::MakeControllerWithSplitPreset("Pendrel mk3");
    PN3ControllerHost host(controller->Hardware(), controller.get());
    DuveZezorizIdo::IPresetManager& presets = *controller->GetPresetManager();
    // The split preset was not loaded from a file, so the path starts out empty.
    EXPECT_EQ(host.CurrentPresetPath(), "");

    testsupport::TempFolder folder;
    DuveZezorizIdo::PresetData loose;
    loose.id.name = "Loose Keys";
    loose.id.bankName = "Elsewhere";
    loose.id.instrumentId = HardwareTesting::kHardwareTestInstrument;
    const std::filesystem::path file = std::filesystem::path(folder.path) / "Loose Keys";
    ASSERT_TRUE(DuveZezorizIdo::PresetData::WritePresetFile(file, loose));
    // Makes sure that a lookup in the preset database finds nothing for this identity. The path
    // expected after the load can then come only from the preset manager's own record.
    ASSERT_EQ(presets.GetBrowserController().GetPresetPath(loose.id, true), "") << "the database lists the file";
    DuveZezorizIdo::PresetLoadRequest request;
    request.path = file;
    ASSERT_EQ(presets.Load(request), DuveZezorizIdo::kPresetLoaded);
    ASSERT_EQ(presets.GetCurrentPresetId().name, "Loose Keys");
    EXPECT_EQ(host.CurrentPresetPath(), file.string());

    // A liked mark changes the record, not its file.
    DuveZezorizIdo::PresetData liked = presets.GetCurrentPresetData();
    liked.id.liked = true;
    // The same preset is made current again with one flag changed, and the path stays. At the end
    // of the test a preset of another name is made current the same way, and the path is dropped.
    presets.SetCurrentPreset(liked, 0);
    EXPECT_EQ(host.CurrentPresetPath(), file.string());

    // Saved under another name (as the product's, which has a preset folder),
    // the saved file is the path.
    DuveZezorizIdo::PresetData copy = presets.GetCurrentPresetData();
    copy.id.name = "Loose Keys Copy";
    copy.id.instrumentId = DuveZezorizIdo::kOwnInstrumentId;
    std::string error;
    // After a save under a new name the copy is the current preset, so the path has to move from
    // the loaded file to the saved one.
    ASSERT_TRUE(presets.SavePresetAs(copy, true, false, &error)) << error;
    ASSERT_EQ(presets.GetCurrentPresetId().name, "Loose Keys Copy");
    const std::string saved = presets.GetBrowserController().GetSavePath(presets.GetCurrentPresetId());
    // Without this check an empty expected path would match an empty answer, and the comparison
    // below would prove nothing.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(host.CurrentPresetPath(), saved);

    // Another preset made current from data (a restored state) has no file.
    presets.SetCurrentPreset(SinglePreset("Warm Pad"), 0);
    // The path of "Loose Keys Copy" must not stay behind for a preset that did not come from that
    // file.
    EXPECT_EQ(host.CurrentPresetPath(), "");
}
