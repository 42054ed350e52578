// A preset brought in through the toolbar of the built bundle, as a musician
// does it through a host on the SDK's interfaces at "100%": a preset file
// handed over by another user (a shipped preset the editor does not hold,
// copied out of the bundle) chosen through the toolbar menu's "Import..." and
// the open dialog becomes the current preset. The menu and the dialog are
// JUCE's own windows, driven with the real X pointer and keys from a second X
// connection while the plug-in's modal loops hold the host's thread.
#include "product/plugin/hosttests/EditorScreen.h"
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The toolbar menu's "Import..." row, in pixels from the menu's top at "100%"
// (under "Save Preset", "Save Preset As..." and "Save as Opening Preset").
constexpr int kImportRow = 75;
constexpr const char* kPopupOk = "MessagePopup Buttons 1";

// The skin colour the bundle's GUI names as the "disable-color" of the
// message's details; empty when it names none.
std::string DetailsDisableColour()
{
    std::ifstream in(BundleResources() + "/Kestrolyn One_gui.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string gui = text.str();
    std::smatch found;
    if (!std::regex_search(gui, found, std::regex("<textbox title=\"MessagePopup_Message_Details\"[^>]* disable-color=\"([A-Z_]+)\"")))
        return {};
    return found[1].str();
}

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

// A preset whose name would leave the presets' folder is refused: the popup
// says so and lists the name under the message, above its buttons.
TEST_F(PlainHostEditorPresetImport, ThreadedAPresetInErrorIsListedUnderTheMessage)
{
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    ParkPointer(session.Host().display);
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";

    // A shipped preset renamed, in its archive, to a name that climbs out.
    juce::File shipped;
    const juce::File presets = juce::File(juce::String(BundleResources())).getChildFile("presets");
    for (const juce::File& file : presets.findChildFiles(juce::File::findFiles, true))
        if (!file.hasFileExtension("xml") && file.getParentDirectory().getParentDirectory().getFileName() == "Factory") {
            shipped = file;
            break;
        }
    ASSERT_TRUE(shipped.existsAsFile()) << "the bundle ships no preset";
    const juce::String name = shipped.getFileName();
    juce::String text = shipped.loadFileAsString();
    const juce::String token = " " + juce::String(name.getNumBytesAsUTF8()) + " " + name + " ";
    ASSERT_TRUE(text.contains(token)) << "no name in " << shipped.getFullPathName();
    text = text.replaceFirstOccurrenceOf(token, " 12 ../../Escape ");
    const juce::File handed = juce::File(juce::String(editor.DataRoot())).getChildFile("handed").getChildFile("escape");
    ASSERT_TRUE(handed.getParentDirectory().createDirectory());
    ASSERT_TRUE(handed.replaceWithText(text));

    {
        HostWindow& host = session.Host();
        MenuPicker picker(host.window, {MenuPicker::Step{0, 1, kImportRow}}, "preset-import-error");
        FileDialogDriver dialog(handed.getFullPathName().toStdString(), "preset-import-error-dialog");
        ASSERT_TRUE(ClickShownView(session, "Browser Preset Menu"));
        for (int step = 0; step < 300 && !(picker.Done() && dialog.Done()); ++step)
            session.Run(100ms);
        ASSERT_TRUE(dialog.Accepted()) << "the open dialog did not take the preset file";
    }
    ASSERT_TRUE(WaitForShownView(session, kPopupOk, 8s).has_value()) << "no message after the import";
    const Snapshot picture = SettledScreenshot(session, editor.size, 300ms, "preset-import-error.png");
    EXPECT_TRUE(picture.IsValid());
    const EditorMapView* ok = ShownView(session.Map(), kPopupOk);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(picture.IsValid());
    // Up from the Ok button, through the popup's right part where no text
    // is: the panel, then the list's box, then the panel again.
    const int column = ok->x + ok->w / 2;
    const uint32_t panel = picture.At(column, ok->y - 2);
    int y = ok->y - 2;
    while (y > 0 && Near(picture.At(column, y), panel, 8))
        --y;
    const int boxBottom = y;
    const uint32_t box = picture.At(column, y);
    while (y > 0 && Near(picture.At(column, y), box, 8))
        --y;
    const int boxTop = y + 1;
    ASSERT_GT(boxBottom - boxTop, 16) << "no list above the buttons";
    // The list cannot be edited: its box takes the colour the GUI names as its "disable-color".
    EXPECT_TRUE(Near(box, SkinColour(DetailsDisableColour()) & 0xFFFFFFu, 8))
        << "the list's box is not in its disable colour " << DetailsDisableColour();
    const auto inked = [&picture](int left, int top, int right, int bottom, uint32_t ground) {
        int count = 0;
        for (int row = top; row < bottom; ++row)
            for (int x = left; x < right; ++x)
                count += Near(picture.At(x, row), ground, 60) ? 0 : 1;
        return count;
    };
    // The popup's text column starts 228 pixels left of the Ok button.
    const int left = ok->x - 226;
    EXPECT_GT(inked(left, boxTop + 2, column - 8, boxBottom - 2, box), 20) << "the list shows no name";
    EXPECT_GT(inked(left, boxTop - 24, column, boxTop - 4, panel), 20) << "no message line right above the list";
    EXPECT_EQ(inked(left, boxBottom + 2, ok->x - 4, ok->y, panel), 0) << "text between the list and the buttons";
    ASSERT_TRUE(ClickShownView(session, kPopupOk));
    EXPECT_TRUE(handed.deleteFile());
}

} // namespace
