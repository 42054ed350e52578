// The preset-browser bridge over a real browser controller, preset database
// and output manager: the hardware's liked toggle, the browser line, the
// hidden browser view's signal, and the toolbar menus that hold the
// controller keyboards' browsing back.
#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/GuiTestDisplay_test.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;
namespace Dz = Vellmar::DuveZezorizIdo;
using Listener = BaseControllerMessageListener;

constexpr int32_t kHardwareOrigin = 5;

// The identities the preset manager's listeners are told about.
struct IdentityLog : Dz::IPresetManager::IListener
{
    // Keeps copies in the order of the calls, so a test can look at them after the toggle has
    // returned. The two integers are dropped.
    void OnPresetIdentityChanged(const Dz::PresetDataId& identity, int32_t, int32_t) override
    {
        heard.push_back(identity);
    }
    std::vector<Dz::PresetDataId> heard;
};

// A controller keyboard ("Keys", a text display) over the user bank "Mine"
// with the presets Alpha and Beta (type "Pad") in a temporary data root.
struct BridgeRig
{
    // The order matters: Browser() reaches the browser controller through the preset manager, so
    // the manager is created first, and the model is set before AddPreset and UpdatePresetList use
    // it. The display and the identity log are registered last, so nothing that the set-up causes
    // is recorded and both start out empty in every test.
    explicit BridgeRig(ControllerFlags flags = 0) : controller(MakeHardwareController("Keys", flags))
    {
        controller->CreatePresetManager();
        controller->CreatePresetBrowserController("", {});
        controller->CreateMessageListener();
        model.AddInstrumentsAndVariations({Dz::kOwnInstrumentId});
        Browser().SetModel(&model);
        for (const char* name : {"Alpha", "Beta"})
            AddPreset(name);
        // MakeCurrent looks its preset up in the model's result rows, so the list is refreshed
        // once both presets are in the database.
        Browser().UpdatePresetList(true, false);
        controller->GetParameterRegistry()->RegisterParamListener(controller->DisplayId(), &display);
        controller->GetPresetManager()->AddListener(&identities);
    }
    // Members die in reverse order of declaration: the identity log and the display go before the
    // controller. Both were registered by plain pointer, so they are taken out here, while
    // everything is still alive; otherwise the controller would be left holding pointers to dead
    // objects.
    ~BridgeRig()
    {
        controller->GetPresetManager()->RemoveListener(&identities);
        controller->GetParameterRegistry()->RemoveParamListener(controller->DisplayId(), &display);
        Browser().SetModel(static_cast<Dz::PresetBrowserModel*>(nullptr));
    }
    Dz::PresetBrowserController& Browser() { return controller->GetPresetManager()->GetBrowserController(); }
    // Writes the preset file first and then enters its normalized path in the database, so the
    // entry points at a file that exists. ASSERT_TRUE leaves only this function: after a failed
    // write the test counts as failed and the entry is skipped, but the constructor goes on.
    void AddPreset(const std::string& name)
    {
        Dz::PresetData preset;
        preset.id.name = name;
        preset.id.bankName = "Mine";
        preset.id.type = "Pad";
        preset.id.instrumentId = Dz::kOwnInstrumentId;
        const std::filesystem::path path =
            preset.id.GetPresetFilePath(Browser().GetInstrumentPresetFolder(Dz::kOwnInstrumentId), false);
        ASSERT_TRUE(Dz::PresetData::WritePresetFile(path, preset));
        model.AddOrUpdatePreset(preset.id, Dz::NormalizePath(path.string(), true), 1);
    }
    // Takes the identity from the database row instead of building it here, so it carries the
    // fields the browser knows the preset by. The preset holds no parameter values. A name without
    // a row gives no failure: a default identity becomes the current one.
    void MakeCurrent(const std::string& name)
    {
        Dz::PresetData preset;
        for (const Dz::PresetBrowserRow& row : model.resultRows)
            if (row.identity.name == name)
                preset.id = row.identity;
        controller->GetPresetManager()->SetCurrentPreset(preset, 0);
    }
    // Asks the database itself and not the result rows or the manager's current identity, so a
    // toggle that changed only the state in memory would show up. The tests expect 1 for liked and
    // 0 for not liked.
    int64_t Favourite(const std::string& name)
    {
        return model.GetDatabase().ExecuteInt("SELECT favorite FROM Preset_Id WHERE name = ?", {name});
    }
    Listener& MessageListener() { return *controller->GetMessageListener(); }
    std::string Shown() { return controller->Hardware().GetLastDisplayText(); }

    // The declaration order is also the construction order, even though the controller is set in
    // the constructor's initializer list. The folder has to exist before the environment variable
    // and the database path are made from it, and the variable has to be set before the controller
    // is built. On the way out the folder goes last, after the model that has its database file in
    // it.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    Dz::PresetBrowserModel model{folder / "db.db3", {Dz::GetInstrumentName(Dz::kOwnInstrumentId, true)}};
    HardwareControllerPtr controller;
    ValueRecorder display;
    IdentityLog identities;
};

TEST(BaseControllerPresetBrowserBridge, ALongPressLikesTheCurrentPresetShowsItAndEndsThePress)
{
    BridgeRig rig;
    rig.MakeCurrent("Alpha");
    // Started by hand in place of a held key, so there is a running press for the toggle to end.
    // The argument true below marks the toggle as coming from a long press.
    rig.MessageListener().startTimer(Listener::kValidateLongPressTimer, 1000);
    rig.controller->ToggleCurrentPresetLiked(true);
    EXPECT_EQ(rig.Favourite("Alpha"), 1);
    EXPECT_TRUE(rig.controller->GetPresetManager()->GetCurrentPresetId().liked);
    EXPECT_NE(rig.Shown().find("Liked Alpha"), std::string::npos) << rig.Shown();
    EXPECT_FALSE(rig.MessageListener().isTimerRunning(Listener::kValidateLongPressTimer));
    EXPECT_TRUE(rig.controller->IsLongPressHandled());

    // From the browsing state: the state flips back, the press marks stay.
    rig.controller->ToggleCurrentPresetLiked(false);
    EXPECT_EQ(rig.Favourite("Alpha"), 0);
    EXPECT_NE(rig.Shown().find("Unliked Alpha"), std::string::npos) << rig.Shown();
}

TEST(BaseControllerPresetBrowserBridge, WhereTheDisplayCannotShowTheLikedStateTheBrowserTellsTheNewIdentity)
{
    BridgeRig rig(ControllerFlag::dont_display_like_animation);
    rig.MakeCurrent("Beta");
    rig.controller->ToggleCurrentPresetLiked(true);
    EXPECT_EQ(rig.Favourite("Beta"), 1);
    // No animation: the keyboard only shows the liked preset again.
    EXPECT_EQ(rig.Shown().find("Liked"), std::string::npos) << rig.Shown();
    // The loop below would pass on an empty log, so at least one notification is required first.
    // The log was already listening during MakeCurrent, when Beta was not yet liked; as each
    // identity heard must be liked, the loop also shows that making Beta current reported nothing.
    ASSERT_FALSE(rig.identities.heard.empty());
    for (const Dz::PresetDataId& heard : rig.identities.heard) {
        EXPECT_EQ(heard.name, "Beta");
        EXPECT_TRUE(heard.liked);
    }
}

TEST(BaseControllerPresetBrowserBridge, WhileTheDatabaseIsFilledTheLikedStateIsLeftAndThePressGoesOn)
{
    BridgeRig rig;
    rig.MakeCurrent("Alpha");
    // Stands for a database scan under way. The toggle must then change neither the database nor
    // the display, and must not claim the press.
    rig.Browser().SetPopulating(true);
    rig.MessageListener().startTimer(Listener::kValidateLongPressTimer, 1000);
    rig.controller->ToggleCurrentPresetLiked(true);
    rig.Browser().SetPopulating(false);
    EXPECT_EQ(rig.Favourite("Alpha"), 0);
    EXPECT_TRUE(rig.display.values.empty());
    EXPECT_FALSE(rig.controller->IsLongPressHandled());
    EXPECT_TRUE(rig.MessageListener().isTimerRunning(Listener::kValidateLongPressTimer));
    // The refused toggle left the timer running, so the test has to stop it itself.
    rig.MessageListener().stopTimer(Listener::kValidateLongPressTimer);
}

TEST(BaseControllerPresetBrowserBridge, TheBrowserLineIsAnnouncedAndShownOnTheControllersDisplay)
{
    BridgeRig rig;
    const Dz::accessibilitytest::ScopedAccessibilityMode accessibility(true);
    Dz::accessibilitytest::AnnouncementLog announcements;

    // No browse position yet: nothing to say or show.
    rig.controller->RefreshHardwareBrowserLine();
    EXPECT_TRUE(announcements.heard.empty());
    EXPECT_TRUE(rig.display.values.empty());

    // One step forward from no position lands on the first row, Alpha. The announcement is then
    // put together from the type, the number of presets in the list and the name.
    rig.Browser().BrowsePreset(1, 0.0f);
    rig.controller->RefreshHardwareBrowserLine();
    EXPECT_EQ(announcements.Texts(), std::vector<std::string>{"Browsing Pad, 2presets, Alpha"});
    ASSERT_EQ(rig.display.values.size(), 1u);
    // What the display shows of the browser's entry there.
    const std::string shown = rig.Shown();
    rig.controller->Hardware().DisplayBrowserItem(rig.Browser().GetCurrentEntry(false, 0));
    EXPECT_EQ(rig.Shown(), shown);
    EXPECT_NE(shown.find("Alpha"), std::string::npos);
}

TEST(BaseControllerPresetBrowserBridge, OnlyABrowserViewOffTheScreenIsSignalled)
{
    guitest::WindowManagerAtoms::ForProgram();
    BridgeRig rig;
    rig.controller->SignalBrowserViewIfHidden(); // no view: nothing to signal
    Dz::PresetBrowser view("Browser", rig.controller->GetPresetManager());
    int signalled = 0;
    view.GetSignalAs<void()>("Notification")->connect([&signalled] { ++signalled; });
    // The browser controller holds a plain pointer. The view is declared after the rig and so dies
    // first, which is why the pointer is cleared at the end of the test.
    rig.Browser().presetBrowserView = &view;
    rig.controller->SignalBrowserViewIfHidden();
    EXPECT_EQ(signalled, 1) << "a view on no window";
    // A JUCE component counts as showing only when it is visible and sits in a window, so it needs
    // both the desktop and the visible flag.
    view.setBounds(0, 0, 200, 100);
    view.addToDesktop(0);
    view.setVisible(true);
    ASSERT_TRUE(view.isShowing());
    rig.controller->SignalBrowserViewIfHidden();
    EXPECT_EQ(signalled, 1) << "a view on screen";
    // The window stays on the desktop here, so this case differs from the first one: the view has
    // a window but is not visible.
    view.setVisible(false);
    rig.controller->SignalBrowserViewIfHidden();
    EXPECT_EQ(signalled, 2) << "a hidden view";
    view.removeFromDesktop();
    rig.Browser().presetBrowserView = nullptr;
}

TEST(BaseControllerPresetBrowserBridge, HardwareBrowsingIsIgnoredOnlyWhileAToolbarMenuShows)
{
    BridgeRig rig;
    Dz::BrowserToolbarPreset toolbar("Toolbar", rig.controller->GetPresetManager(), false, 0, 0);
    rig.Browser().SetToolbar(&toolbar);
    std::vector<bool> ignored;
    // Runs in place of the real popup, so the question is asked at the very moment the menu counts
    // as open. Returning 0 is what JUCE reports for a menu closed without a choice, so no menu
    // item is carried out.
    toolbar.runMenu = [&](const juce::PopupMenu&, juce::Component*, int) {
        ignored.push_back(rig.controller->IgnoreBrowsingCommand(kHardwareOrigin));
        return 0;
    };
    EXPECT_FALSE(rig.controller->IgnoreBrowsingCommand(kHardwareOrigin));
    toolbar.ShowPresetMenu();
    // Exactly one entry: the menu ran once, and browsing was held back during it.
    EXPECT_EQ(ignored, std::vector<bool>{true});
    EXPECT_FALSE(rig.controller->IgnoreBrowsingCommand(kHardwareOrigin)) << "the menu closed";
}

} // namespace
