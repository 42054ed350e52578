// A preset whose file went after the browser listed it, as a musician meets it
// in the built bundle through a host on the SDK's interfaces at "100%": the
// toolbar's step back to it loads nothing and the message popup says so; its
// Ok closes it. A picture of the popup goes into the build tree
// (screenshots/preset-missing-popup-100.png). Synthetic mouse only.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr const char* kPopupOk = "MessagePopup Buttons 1";

// The one user preset a save-as wrote below the data root, or an invalid file.
juce::File EditorPresetMissingSaved(const std::string& root)
{
    juce::File found;
    for (const juce::File& file : juce::File(juce::String(root)).findChildFiles(juce::File::findFiles, true))
        if (file.getFullPathName().contains("/User/") && file.getFileName().startsWith("gone"))
            found = file;
    return found;
}

TEST(PlainHostEditorPresetMissing, ThreadedAStepToAPresetWhoseFileWentShowsThatItCannotBeFound)
{
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    ParkPointer(session.Host().display);
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As")) << "the browser page did not show";
    ASSERT_EQ(SaveAsThroughThePopup(session, 1, "gone"), "");
    // The save goes through the message thread: wait for its file, bounded.
    juce::File saved = EditorPresetMissingSaved(editor.DataRoot());
    for (int step = 0; step < 100 && !saved.existsAsFile(); ++step) {
        session.Run(100ms);
        saved = EditorPresetMissingSaved(editor.DataRoot());
    }
    ASSERT_TRUE(saved.existsAsFile()) << "save-as wrote no preset";
    const std::string before = session.Instance().GetState();

    // A step away loads the next preset; the saved one's file then goes, and the step back finds none.
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_Next"));
    bool moved = false;
    for (int step = 0; step < 50 && !moved; ++step) {
        session.Run(100ms);
        moved = session.Instance().GetState() != before;
    }
    ASSERT_TRUE(moved) << "the step to the next preset loaded nothing";
    EXPECT_TRUE(ShownView(session.Map(), kPopupOk) == nullptr) << "a popup showed for a preset that loaded";
    ASSERT_TRUE(saved.deleteFile());
    const std::string away = session.Instance().GetState();
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_Previous"));
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return ShownView(map, kPopupOk) != nullptr; }, 5s))
        << "no popup told that the preset cannot be found";
    const Snapshot shot = session.Screen(editor.size.getWidth(), editor.size.getHeight());
    EXPECT_TRUE(WriteScreenshot(shot, "preset-missing-popup-100.png"));
    EXPECT_EQ(session.Instance().GetState(), away) << "the missing preset changed the sound";

    ASSERT_TRUE(ClickShownView(session, kPopupOk));
    EXPECT_TRUE(session.WaitForMap([](const EditorMap& map) { return ShownView(map, kPopupOk) == nullptr; }, 3s))
        << "the popup stayed open after its Ok";
    session.Close();
}

} // namespace
