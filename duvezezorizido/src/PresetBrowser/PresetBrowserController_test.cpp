#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vellmar::DuveZezorizIdo;

PresetDataId Named(const std::string& name)
{
    PresetDataId id;
    id.name = name;
    return id;
}

struct LoadedPresets : testing::Test
{
    LoadedPresets()
    {
        juce::MessageManager::getInstance();
        PresetData multi(Named("Multi"));
        multi.parts = {Named("Lower"), Named("Upper")};
        presets.SetCurrentPreset(multi, 0);
    }

    IPresetManager presets;
    PresetBrowserController browser{std::string(), presets, {}};
};

TEST_F(LoadedPresets, EachSlotTakesTheIdentityThePresetManagerHoldsForIt)
{
    const struct
    {
        int32_t slot;
        const char* expected;
    } rows[] = {{0, "Multi"}, {1, "Lower"}, {2, "Upper"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(browser.GetLoadedPresetId(row.slot).name, "");
        browser.NotifyPresetLoaded(row.slot);
        EXPECT_EQ(browser.GetLoadedPresetId(row.slot).name, row.expected);
    }
}

TEST_F(LoadedPresets, APartSlotOfASinglePresetTakesTheCurrentPreset)
{
    presets.SetCurrentPreset(PresetData(Named("Single")), 0);
    browser.NotifyPresetLoaded(2);
    EXPECT_EQ(browser.GetLoadedPresetId(2).name, "Single");
    EXPECT_EQ(browser.GetLoadedPresetId(0).name, "");
}

TEST_F(LoadedPresets, SlotsOutsideTheThreeAreIgnored)
{
    for (const int32_t slot : {-1, 3}) {
        SCOPED_TRACE(slot);
        browser.NotifyPresetLoaded(slot);
        EXPECT_EQ(browser.GetLoadedPresetId(slot), PresetDataId());
    }
    for (const int32_t slot : {0, 1, 2})
        EXPECT_EQ(browser.GetLoadedPresetId(slot), PresetDataId());
}

} // namespace
