// A playlist's way out of the built bundle and back, as a musician takes it
// through a host on the SDK's interfaces at "100%": a playlist made on the
// BROWSER page, a listed preset added to it from the row's menu, the playlist
// exported from its own menu through the save dialog, deleted, and imported
// back through the toolbar menu's "Import..." and the open dialog. The menus
// are JUCE's pop-up windows and the dialogs JUCE's own windows, driven with
// the real X pointer, clicks and keys from a second X connection while the
// plug-in's modal loops hold the host's thread. Pictures of the menus and
// dialogs go into the build tree (screenshots/playlist-archive-*).
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <X11/keysym.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// Rows of the menus, in pixels from their tops at "100%": the result row's
// "Add To Playlist" (under "Tags..." and the seven colour tags), the first
// playlist of its submenu, and the toolbar menu's "Import..." (under "Save
// Preset", "Save Preset As..." and "Save as Opening Preset").
constexpr int kAddToPlaylistRow = 181;
constexpr int kFirstPlaylistRow = 11;
constexpr int kImportRow = 75;
// A playlist's menu: Rename, Duplicate, Delete, Export.
constexpr int kPlaylistMenuItems = 4;
constexpr int kPlaylistDeleteItem = 2;
constexpr int kPlaylistExportItem = 3;

constexpr const char* kPlaylistEntry = "Playlists Menu_Item_0";
constexpr const char* kPopupOk = "MessagePopup Buttons 1";

// The playlists the data root holds (the folders of its "Playlists"
// folders): each one's files by their paths inside it, with their bytes; a
// playlist's own ".json" file by its name alone (it records dates).
std::map<std::string, std::map<std::string, std::string>> PlaylistArchiveOnDisk(const std::string& root)
{
    std::map<std::string, std::map<std::string, std::string>> playlists;
    for (const juce::File& folder : juce::File(juce::String(root)).findChildFiles(juce::File::findDirectories, true))
        if (folder.getParentDirectory().getFileName() == "Playlists") {
            auto& files = playlists[folder.getFileName().toStdString()];
            for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, true)) {
                juce::MemoryBlock bytes;
                if (!file.hasFileExtension("json"))
                    file.loadFileAsData(bytes);
                files[file.getRelativePathFrom(folder).toStdString()] = bytes.toString().toStdString();
            }
        }
    return playlists;
}

class PlainHostEditorPlaylistArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(editor.Open(100), "");
        ParkPointer(Session().Host().display);
        ASSERT_TRUE(ShowPage(Session(), "TabBrowser", "Liked")) << "the browser page did not show";
    }
    void TearDown() override { editor.session.Close(); }

    PlainEditorSession& Session() { return editor.session; }
    bool WaitShown(const std::string& name, bool shown = true)
    {
        return Session().WaitForMap(
            [&](const EditorMap& map) { return (ShownView(map, name) != nullptr) == shown; }, 8s);
    }
    // Runs the host's loop until the helpers on the second connection ended.
    template <typename... Helpers>
    void RunUntilDone(const Helpers&... helpers)
    {
        for (int step = 0; step < 300 && !(helpers.Done() && ...); ++step)
            Session().Run(100ms);
        Session().Run(300ms);
    }
    // Types the name into the shown name popup over its former text, then OK.
    void EnterName(const char* name)
    {
        const EditorMapView* ok = ShownView(Session().Map(), "TextInputPopup Buttons 1");
        ASSERT_NE(ok, nullptr) << "no name popup";
        Display* display = Session().Host().display;
        const Window window = Session().Host().window;
        const EditorMapView button = *ok;
        // The entry lies above the buttons, across the popup.
        Click(display, window, button.x - 84, button.y - 40);
        Session().Run(200ms);
        PressKey(display, window, XK_End);
        for (int i = 0; i < 40; ++i)
            PressKey(display, window, XK_BackSpace);
        TypeText(display, window, button.x - 84, button.y - 40, name);
        Session().Run(200ms);
        ASSERT_TRUE(ClickShownView(Session(), "TextInputPopup Buttons 1"));
        ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1", false)) << "the name popup stayed open";
    }
    // Right-clicks the point with a picker ready for the menu it opens.
    void RightClickWithMenu(int x, int y, std::vector<MenuPicker::Step> steps, const std::string& picture,
                            const std::string& dialogPath = {})
    {
        HostWindow& host = Session().Host();
        MenuPicker picker(host.window, std::move(steps), "playlist-archive-" + picture);
        std::unique_ptr<FileDialogDriver> dialog;
        if (!dialogPath.empty())
            dialog = std::make_unique<FileDialogDriver>(dialogPath, "playlist-archive-" + picture + "-dialog");
        Hover(host.display, host.window, x, y);
        Session().Run(100ms);
        RightClick(host.display, host.window, x, y);
        if (dialog != nullptr) {
            RunUntilDone(picker, *dialog);
            EXPECT_TRUE(dialog->SawDialog()) << picture << ": no file dialog";
            EXPECT_TRUE(dialog->Accepted()) << picture << ": the file dialog did not take the path";
        } else {
            RunUntilDone(picker);
        }
        EXPECT_TRUE(picker.SawMenu()) << picture << ": no menu";
    }
    // Clicks OK on the shown message popup.
    void Acknowledge(const std::string& what)
    {
        ASSERT_TRUE(WaitShown(kPopupOk)) << what << ": no message";
        ASSERT_TRUE(ClickShownView(Session(), kPopupOk));
        ASSERT_TRUE(WaitShown(kPopupOk, false)) << what << ": the message stayed open";
    }

    FreshPlainEditor editor;
};

TEST_F(PlainHostEditorPlaylistArchive, ThreadedAnExportedPlaylistComesBackThroughTheToolbarsImportWithItsPreset)
{
    ASSERT_TRUE(Session().WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* list = map.PresetList("PRL Body");
        return list != nullptr && list->rows > 0;
    })) << "the browser lists no preset";
    const std::string preset = Session().Map().PresetList("PRL Body")->names.front();

    // A playlist "gig", and the first listed preset added to it from its row's menu.
    ASSERT_TRUE(ClickShownView(Session(), "Browser Side Playlists Tab"));
    ASSERT_TRUE(WaitShown("New Playlist")) << "the playlists view did not show";
    ASSERT_TRUE(ClickShownView(Session(), "New Playlist"));
    ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1")) << "the new playlist button asked for no name";
    ASSERT_NO_FATAL_FAILURE(EnterName("gig"));
    ASSERT_TRUE(WaitShown(kPlaylistEntry)) << "the menu lists no playlist";
    RightClickWithMenu(BrowserPlaces::kRowX, BrowserPlaces::kRowY,
                       {MenuPicker::Step{0, 1, kAddToPlaylistRow}, MenuPicker::Step{0, 1, kFirstPlaylistRow}}, "add");
    Session().Run(1s);
    // The playlist holds a song with the preset.
    const auto made = PlaylistArchiveOnDisk(editor.DataRoot());
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made.count("gig"), 1u);
    int songPresets = 0;
    for (const auto& [file, bytes] : made.at("gig"))
        if (juce::File(juce::String(file)).getFileName().toStdString() == preset && file.rfind("Song ", 0) == 0
            && !bytes.empty())
            ++songPresets;
    ASSERT_EQ(songPresets, 1) << "the row's menu did not add " << preset << " to a song of the playlist";

    // Exported from the playlist's menu through the save dialog, then deleted.
    const std::string archive = editor.DataRoot() + "/gig.vplst";
    const EditorMapView entry = *ShownView(Session().Map(), kPlaylistEntry);
    RightClickWithMenu(entry.x + entry.w / 2, entry.y + entry.h / 2,
                       {MenuPicker::Step{kPlaylistExportItem, kPlaylistMenuItems}}, "export", archive);
    for (int wait = 0; wait < 50 && !juce::File(juce::String(archive)).existsAsFile(); ++wait)
        Session().Run(100ms);
    ASSERT_TRUE(juce::File(juce::String(archive)).existsAsFile()) << "the export wrote no archive";
    Session().Run(500ms);
    RightClickWithMenu(entry.x + entry.w / 2, entry.y + entry.h / 2,
                       {MenuPicker::Step{kPlaylistDeleteItem, kPlaylistMenuItems}}, "delete");
    ASSERT_NO_FATAL_FAILURE(Acknowledge("delete"));
    ASSERT_TRUE(WaitShown(kPlaylistEntry, false)) << "the deleted playlist is still listed";
    ASSERT_TRUE(PlaylistArchiveOnDisk(editor.DataRoot()).empty()) << "the deleted playlist is still on disk";

    // Imported back through the toolbar menu's "Import..." and the open dialog.
    {
        HostWindow& host = Session().Host();
        MenuPicker picker(host.window, {MenuPicker::Step{0, 1, kImportRow}}, "playlist-archive-import");
        FileDialogDriver dialog(archive, "playlist-archive-import-dialog");
        ASSERT_TRUE(ClickShownView(Session(), "Browser Preset Menu"));
        RunUntilDone(picker, dialog);
        EXPECT_TRUE(picker.SawMenu()) << "the toolbar's menu did not show";
        ASSERT_TRUE(dialog.SawDialog()) << "Import... opened no file dialog";
        EXPECT_TRUE(dialog.Accepted()) << "the open dialog did not take the archive";
    }
    const Snapshot outcome = Session().Screen(editor.size.getWidth(), editor.size.getHeight());
    EXPECT_TRUE(WriteScreenshot(outcome, "playlist-archive-imported.png"));
    ASSERT_NO_FATAL_FAILURE(Acknowledge("import"));
    EXPECT_TRUE(WaitShown(kPlaylistEntry)) << "the imported playlist is not listed";
    // Its song and preset came back whole.
    EXPECT_EQ(PlaylistArchiveOnDisk(editor.DataRoot()), made) << "the playlist came back otherwise";
}

} // namespace
