// The authoring modes as the marker files of the shared data folder set them.
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/debug/AuthoringMarkers_test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Each row is checked twice, through the static flag reader and through a manager that has read
// the same markers, so that the copying in ReadModeMarkers is covered too.
TEST(IPresetManagerModes, TheMarkerFilesSetTheModesWhenTheyAreRead)
{
    struct Row
    {
        const char* what;
        std::optional<std::string> soundDesign; // the marker's content; none: no marker
        bool validatorMarker;
        bool available;
        bool soundDesignMode;
        bool validatorMode;
    };
    // Availability and mode part ways in the "0" row: the marker exists, so available is true, yet
    // the mode is off. In the last row the validator marker is present but loses to the sound
    // design one.
    const Row rows[] = {
        {"no marker", std::nullopt, false, false, false, false},
        {"an empty sound-design marker", std::string(), false, true, true, false},
        {"a marker of any text", std::string("yes\n"), false, true, true, false},
        {"the marker the mode switch writes on", std::string("1"), false, true, true, false},
        {"the marker the mode switch writes off", std::string("0"), false, true, false, false},
        {"the validator marker alone", std::nullopt, true, false, false, true},
        {"both markers: no validator-only mode", std::string(), true, true, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        debugtest::AuthoringMarkers markers;
        // The optional separates no marker at all from a marker with empty content, which give
        // opposite modes.
        if (row.soundDesign)
            markers.Put("sounddesign", *row.soundDesign);
        if (row.validatorMarker)
            markers.Put("validator");
        // Called before the manager below is constructed, as the reader needs no instance.
        const IPresetManager::SoundDesignModeFlags flags = IPresetManager::ReadSoundDesignModeFlags();
        EXPECT_EQ(flags.available, row.available);
        IPresetManager presets;
        presets.ReadModeMarkers();
        EXPECT_EQ(presets.IsSoundDesignMode(), row.soundDesignMode);
        EXPECT_EQ(presets.IsValidatorMode(), row.validatorMode);
    }
}

// The mode switched off stays off at the next start although its marker file
// remains, so that the mode stays available to switch on again.
TEST(IPresetManagerModes, TheModeSwitchedOffStaysOffForTheNextManager)
{
    debugtest::AuthoringMarkers markers;
    markers.Put("sounddesign");
    IPresetManager first;
    first.ReadModeMarkers();
    // An assertion rather than an expectation: switching off proves nothing unless the mode was on
    // first.
    ASSERT_TRUE(first.IsSoundDesignMode());
    ASSERT_TRUE(first.SetSoundDesignMode(false));
    // The switch takes effect in this manager at once, without reading the markers again.
    EXPECT_FALSE(first.IsSoundDesignMode());

    // A second manager shares no members with the first, so what it reports after reading can only
    // come from the file.
    IPresetManager next;
    next.ReadModeMarkers();
    EXPECT_FALSE(next.IsSoundDesignMode());
    // The file now holds '0': its presence still answers for availability while its content keeps
    // the mode off.
    EXPECT_TRUE(IPresetManager::IsSoundDesignModeAvailable());
    ASSERT_TRUE(next.SetSoundDesignMode(true));
    // Switching on again has to survive in the file as well, so a third manager reads it back.
    IPresetManager last;
    last.ReadModeMarkers();
    EXPECT_TRUE(last.IsSoundDesignMode());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
