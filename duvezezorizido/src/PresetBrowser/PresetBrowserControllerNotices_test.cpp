/*
 * Checks the missing-files notice in three states: no browser controller, a controller without a
 * popup, and a controller with one. The first throws, the second reports false, and the third
 * fills and opens the popup, which the button then closes.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(PresetBrowserControllerNotices, WithoutABrowserControllerTheMissingFilesNoticeThrows)
{
    IPresetManager presets;
    try {
        PresetBrowserController::MissingFilesNotice(presets);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST(PresetBrowserControllerNotices, TheBrowsersMessagePopupShowsTheNoticeAndReinstallClosesIt)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    IPresetManager presets;
    auto browser = std::make_shared<PresetBrowserController>(folder / "db.db3", presets, std::vector<std::string>{});
    presets.SetBrowserController(browser);
    EXPECT_FALSE(browser->ShowMissingFilesNotice()) << "no message popup yet";
    // The static call drops the false result, so a missing popup is no error here, unlike a
    // missing controller.
    EXPECT_NO_THROW(PresetBrowserController::MissingFilesNotice(presets));

    MessagePopup popup;
    // Set directly, so no view or toolbar is needed to reach a popup.
    browser->messagePopup = &popup;
    PresetBrowserController::MissingFilesNotice(presets);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetMessage(), "Some files are missing\nSoftware can be used but you might miss some content.");
    EXPECT_EQ(popup.GetButton(0).text, "Reinstall");
    EXPECT_TRUE(popup.GetButton(0).visible);
    EXPECT_FALSE(popup.GetButton(1).visible);
    popup.OnButtonClicked(0);
    EXPECT_FALSE(popup.IsOpen());
    // Drops the manager's share of the browser, so the local pointer releases it while the preset
    // manager it was built with still exists.
    presets.SetBrowserController(nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
