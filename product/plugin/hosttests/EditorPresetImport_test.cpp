// A preset brought in through the toolbar of the built bundle, as a musician
// does it through a host on the SDK's interfaces at "100%": a preset file
// handed over by another user (a shipped preset the editor does not hold,
// copied out of the bundle) chosen through the toolbar menu's "Import..." and
// the open dialog becomes the current preset. The menu and the dialog are
// JUCE's own windows, driven with the real X pointer and keys from a second X
// connection while the plug-in's modal loops hold the host's thread.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The toolbar menu's "Import..." row, in pixels from the menu's top at "100%"
// (under "Save Preset", "Save Preset As..." and "Save as Opening Preset").
constexpr int kImportRow = 75;
constexpr const char* kPopupOk = "MessagePopup Buttons 1";

class PlainHostEditorPresetImport : public ::testing::Test
{
protected:
    void TearDown() override { editor.session.Close(); }
    FreshPlainEditor editor;
};

TEST_F(PlainHostEditorPresetImport, ThreadedAnImportedPresetBecomesTheCurrentPreset)
{
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    ParkPointer(session.Host().display);
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";

    // A shipped preset of a pack that the instance does not hold now.
    const std::string before = session.Instance().GetState();
    juce::File shipped;
    const juce::File presets = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (const juce::File& file : presets.findChildFiles(juce::File::findFiles, true))
        if (!file.hasFileExtension("xml") && file.getParentDirectory().getParentDirectory().getFileName() == "Factory"
            && file.getParentDirectory().getFileName() != "Factory"
            && !StateNamesPreset(before, file.getFileName().toStdString())) {
            shipped = file;
            break;
        }
    ASSERT_TRUE(shipped.existsAsFile()) << "the bundle ships no preset of a pack";
    const std::string name = shipped.getFileName().toStdString();
    const juce::File handed = juce::File(juce::String(editor.DataRoot())).getChildFile("handed").getChildFile(name);
    ASSERT_TRUE(handed.getParentDirectory().createDirectory());
    ASSERT_TRUE(shipped.copyFileTo(handed));

    {
        HostWindow& host = session.Host();
        MenuPicker picker(host.window, {MenuPicker::Step{0, 1, kImportRow}}, "preset-import");
        FileDialogDriver dialog(handed.getFullPathName().toStdString(), "preset-import-dialog");
        ASSERT_TRUE(ClickShownView(session, "Browser Preset Menu"));
        for (int step = 0; step < 300 && !(picker.Done() && dialog.Done()); ++step)
            session.Run(100ms);
        session.Run(300ms);
        EXPECT_TRUE(picker.SawMenu()) << "the toolbar's menu did not show";
        ASSERT_TRUE(dialog.SawDialog()) << "Import... opened no file dialog";
        EXPECT_TRUE(dialog.Accepted()) << "the open dialog did not take the preset file";
    }
    bool current = false;
    for (int step = 0; step < 50 && !current; ++step) {
        session.Run(100ms);
        current = StateNamesPreset(session.Instance().GetState(), name);
    }
    EXPECT_TRUE(current) << "the imported " << name << " is not the current preset";
    EXPECT_TRUE(WriteScreenshot(session.Screen(editor.size.getWidth(), editor.size.getHeight()),
                                "preset-import-imported.png"));
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return ShownView(map, kPopupOk) != nullptr; }, 8s))
        << "no message after the import";
    ASSERT_TRUE(ClickShownView(session, kPopupOk));
}

} // namespace
