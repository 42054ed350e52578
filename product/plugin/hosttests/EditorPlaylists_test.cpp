// The BROWSER page's playlist views in the built bundle, through a host on
// the SDK's interfaces at "100%" and "200%": the switches above the right
// column, and a playlist made with the new-playlist button and its name
// popup, then opened from the filter column's "My Playlists"; a listed preset
// dragged into a playlist and stepped to live shows the styles and genres of
// the preset it copies in the information panel. A picture of each step into
// the build tree (screenshots/playlists-*).
// Synthetic mouse and keys only.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The playlists the data root holds: the folders in its "Playlists" folders.
std::set<std::string> EditorPlaylistsOnDisk(const std::string& root)
{
    std::set<std::string> playlists;
    for (const juce::File& folder : juce::File(juce::String(root)).findChildFiles(juce::File::findDirectories, true))
        if (folder.getParentDirectory().getFileName() == "Playlists")
            playlists.insert(folder.getFileName().toStdString());
    return playlists;
}

// The preset files of the playlist's folder named so.
int EditorPlaylistsCopies(const std::string& root, const std::string& playlist, const std::string& preset)
{
    int copies = 0;
    for (const juce::File& file : juce::File(juce::String(root)).findChildFiles(juce::File::findFiles, true, "*"))
        if (file.getFileName().toStdString() == preset
            && file.getFullPathName().contains(juce::String("/Playlists/" + playlist + "/")))
            ++copies;
    return copies;
}

// The song names of the playlist's own JSON file, in its order.
std::vector<std::string> EditorPlaylistsSongs(const std::string& root, const std::string& playlist)
{
    std::vector<std::string> songs;
    for (const juce::File& file : juce::File(juce::String(root)).findChildFiles(juce::File::findFiles, true, "*.json"))
        if (file.getFileName().toStdString() == playlist + ".json"
            && file.getParentDirectory().getFileName().toStdString() == playlist) {
            const juce::var json = juce::JSON::parse(file);
            if (const juce::Array<juce::var>* list = json["songs"].getArray())
                for (const juce::var& song : *list)
                    songs.push_back(song["name"].toString().toStdString());
        }
    return songs;
}

// The information panel's choice fields (BrowserPlaces at "100%", times the scale).
struct InfoField
{
    const char* name;
    int row;
    int column;
};
constexpr InfoField kInfoBank{"bank", 0, 1};
constexpr InfoField kInfoStyles[] = {{"characteristics", 2, 0}, {"genres", 2, 1}};

class PlainHostEditorPlaylists : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(OpenEditorAt(*session, GetParam(), size), "");
        display = session->Host().display;
        window = session->Host().window;
    }
    void TearDown() override
    {
        if (session != nullptr)
            session->Close();
        session.reset();
    }
    // A new instance over the same data root, its editor open: what was saved is read again.
    void Reopen()
    {
        session->Close();
        session.reset();
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(OpenEditorAt(*session, GetParam(), size), "");
        display = session->Host().display;
        window = session->Host().window;
    }
    // Opens the playlist of the menu's first entry, then asks to rename its
    // first song with a double click on the song's row.
    void RenameFirstSong()
    {
        ASSERT_TRUE(WaitShown("Playlists Menu_Item_0")) << "the menu lists no playlist";
        ASSERT_TRUE(ClickView("Playlists Menu_Item_0"));
        ASSERT_TRUE(WaitShown("Playlist Rename")) << "the playlist did not open";
        const int s = GetParam() / 100;
        const EditorMapView rename = *ShownView(session->Map(), "Playlist Rename");
        // The first song's row lies under the playlist's caption and information line.
        Click(display, window, rename.x + 60 * s, rename.y + 76 * s);
        Click(display, window, rename.x + 60 * s, rename.y + 76 * s);
        ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1")) << "the song's double click asked for no name";
    }

    // Clicks the centre of the shown view; false when it does not show.
    bool ClickView(const std::string& name) { return ClickShownView(*session, name); }
    bool WaitShown(const std::string& name, bool shown = true)
    {
        return session->WaitForMap(
            [&](const EditorMap& map) { return (ShownView(map, name) != nullptr) == shown; }, 8s);
    }
    void Picture(const std::string& step)
    {
        session->Run(300ms);
        const Snapshot picture = session->Screen(size.getWidth(), size.getHeight());
        EXPECT_TRUE(picture.IsValid());
        EXPECT_TRUE(WriteScreenshot(picture, "playlists-" + step + "-" + std::to_string(GetParam()) + ".png"));
    }
    // Types the name into the shown name popup over its former text, then OK.
    void EnterName(const char* name)
    {
        const EditorMapView* ok = ShownView(session->Map(), "TextInputPopup Buttons 1");
        ASSERT_NE(ok, nullptr) << "no name popup";
        const int s = GetParam() / 100;
        // The entry lies above the buttons, across the popup.
        const EditorMapView button = *ok;
        Click(display, window, button.x - 84 * s, button.y - 40 * s);
        session->Run(200ms);
        PressKey(display, window, XK_End);
        for (int i = 0; i < 40; ++i)
            PressKey(display, window, XK_BackSpace);
        TypeText(display, window, button.x - 84 * s, button.y - 40 * s, name);
        session->Run(200ms);
        ASSERT_TRUE(ClickView("TextInputPopup Buttons 1"));
        ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1", false)) << "the name popup stayed open";
    }

    // The field's text area: inside its fill, short of the drop-down button.
    struct Box
    {
        int x, y, w, h;
    };
    Box InfoBox(const InfoField& field) const
    {
        const int s = GetParam() / 100;
        const int x = (BrowserPlaces::kInfoX + field.column * BrowserPlaces::kInfoColumnDx) * s;
        const int y = (BrowserPlaces::kInfoY + BrowserPlaces::kInfoFirstRowDy + field.row * BrowserPlaces::kInfoRowDy) * s;
        return {x + 3 * s, y + 3 * s, (BrowserPlaces::kInfoFieldW - 24) * s, (BrowserPlaces::kInfoFieldH - 6) * s};
    }
    // Pixels of the field's text area that differ between the pictures.
    int InfoDiffers(const Snapshot& a, const Snapshot& b, const InfoField& field) const
    {
        const Box box = InfoBox(field);
        return a.Differing(b, box.x, box.y, box.w, box.h, 8);
    }
    // The text pixels of the field (those off its fill), as a mask.
    std::vector<bool> InfoText(const Snapshot& picture, const InfoField& field) const
    {
        const Box box = InfoBox(field);
        const uint32_t fill = picture.At(box.x, box.y);
        std::vector<bool> mask;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x)
                mask.push_back(!Near(picture.At(x, y), fill, 24));
        return mask;
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
    ViewRect size;
    Display* display = nullptr;
    Window window = 0;
};

// The switches above the right column show one view at a time; the
// new-playlist button asks for a name and the playlist made under the typed
// one is listed and written into the data root.
TEST_P(PlainHostEditorPlaylists, TheNewPlaylistButtonMakesAPlaylistUnderTheTypedNameAndTheMenuListsIt)
{
    ASSERT_TRUE(ShowPage(*session, "TabBrowser", "Liked")) << "the browser page did not show";
    EXPECT_EQ(ShownView(session->Map(), "New Playlist"), nullptr) << "the playlists show with the tags";

    ASSERT_TRUE(ClickView("Browser Side Live Tab"));
    ASSERT_TRUE(WaitShown("Live Next Preset")) << "the live view did not show";
    EXPECT_EQ(ShownView(session->Map(), "Liked"), nullptr) << "the tags show with the live view";
    Picture("live");

    ASSERT_TRUE(ClickView("Browser Side Playlists Tab"));
    ASSERT_TRUE(WaitShown("New Playlist")) << "the playlists view did not show";
    EXPECT_EQ(ShownView(session->Map(), "Live Next Preset"), nullptr);
    EXPECT_EQ(ShownView(session->Map(), "Playlists Menu_Item_0"), nullptr);
    Picture("view");
    ASSERT_TRUE(ClickView("New Playlist"));
    ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1")) << "the new playlist button asked for no name";
    Picture("name");
    ASSERT_NO_FATAL_FAILURE(EnterName("gig"));
    ASSERT_TRUE(WaitShown("Playlists Menu_Item_0")) << "the menu lists no playlist";
    EXPECT_EQ(ShownView(session->Map(), "Playlists Menu_Item_1"), nullptr);
    EXPECT_EQ(EditorPlaylistsOnDisk(dataRoot.Path()), std::set<std::string>{"gig"});
    Picture("created");

    // The filter column's "My Playlists" lists it too: its first entry, clicked while the tags
    // show, opens the playlist in the playlists view.
    ASSERT_TRUE(ClickView("Browser Side Preset Tab"));
    ASSERT_TRUE(WaitShown("New Playlist", false)) << "the tags did not show";
    const EditorMapView* arrow = ShownView(session->Map(), "Browser MyPlaylists Panel Previous");
    ASSERT_NE(arrow, nullptr) << "no My Playlists list";
    const EditorMapView previous = *arrow;
    const int s = GetParam() / 100;
    // The list's first entry lies below the caption, at the column's left.
    Click(display, window, previous.x - 126 * s, previous.y + 32 * s);
    ASSERT_TRUE(WaitShown("New Playlist")) << "the My Playlists entry opened no playlist";
    Picture("my-playlists");
}

// Dots inside a name are plain characters: a playlist and a song named
// "Bass..Lead" are made, saved and read again by a new instance.
TEST_P(PlainHostEditorPlaylists, APlaylistAndASongNamedWithTwoDotsAreSavedAndReadAgain)
{
    const std::string name = "Bass..Lead";
    ASSERT_TRUE(ShowPage(*session, "TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(ClickView("Browser Side Playlists Tab"));
    ASSERT_TRUE(WaitShown("New Playlist")) << "the playlists view did not show";
    ASSERT_TRUE(ClickView("New Playlist"));
    ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1")) << "the new playlist button asked for no name";
    ASSERT_NO_FATAL_FAILURE(EnterName(name.c_str()));
    ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) { return map.Item(name) != nullptr; }, 8s))
        << "the menu does not list the playlist";
    EXPECT_EQ(EditorPlaylistsOnDisk(dataRoot.Path()), std::set<std::string>{name});
    ASSERT_NO_FATAL_FAILURE(RenameFirstSong());
    ASSERT_NO_FATAL_FAILURE(EnterName(name.c_str()));
    for (int tries = 0; tries < 80 && EditorPlaylistsSongs(dataRoot.Path(), name) != std::vector<std::string>{name};
         ++tries)
        session->Run(100ms);
    ASSERT_EQ(EditorPlaylistsSongs(dataRoot.Path(), name), std::vector<std::string>{name}) << "the song was not saved";

    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_TRUE(ShowPage(*session, "TabBrowser", "Liked")) << "the browser page did not show again";
    ASSERT_TRUE(ClickView("Browser Side Playlists Tab"));
    ASSERT_TRUE(session->WaitForMap([&](const EditorMap& map) { return map.Item(name) != nullptr; }, 8s))
        << "the playlist was not read again";
    ASSERT_NO_FATAL_FAILURE(RenameFirstSong());
    EXPECT_TRUE(session->WaitForMap([&](const EditorMap& map) { return map.editing.text == name; }, 8s))
        << "the song was not read again: the rename popup shows \"" << session->Map().editing.text << "\"";
    Picture("two-dots");
    EXPECT_EQ(EditorPlaylistsSongs(dataRoot.Path(), name), std::vector<std::string>{name});
}

// A listed preset with styles and genres dragged from its row into a new
// playlist's song: the copy, stepped to in the live view, is described in the
// information panel with the characteristics and genres of the preset it
// copies, as the preset itself is once its row's click loads it, though in
// another bank (the user's).
TEST_P(PlainHostEditorPlaylists, ACopyInAPlaylistShowsTheStylesOfItsPresetInTheInformationPanel)
{
    const int s = GetParam() / 100;
    ParkPointer(display);
    ASSERT_TRUE(ShowPage(*session, "TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* list = map.PresetList("PRL Body");
        return list != nullptr && list->rows > 0;
    })) << "the browser lists no preset";
    const std::vector<std::string> listed = session->Map().PresetList("PRL Body")->names;
    const std::vector<FactoryPreset> factory = FactoryPresets();
    const auto styled = [&](const std::string& name) {
        const auto preset = std::find_if(factory.begin(), factory.end(),
                                         [&](const FactoryPreset& p) { return p.name == name; });
        const auto has = [&](const std::string& group) {
            return preset != factory.end()
                   && std::any_of(preset->characteristics.begin(), preset->characteristics.end(),
                                  [&](const std::string& pair) { return pair.rfind(group + ",", 0) == 0; });
        };
        return has("Characteristics") && has("Genres");
    };
    // Among the first rows, which show at every size.
    constexpr int kRows = 6;
    int row = 0;
    while (row < kRows && row < static_cast<int>(listed.size()) && !styled(listed[static_cast<size_t>(row)]))
        ++row;
    ASSERT_TRUE(row < kRows && row < static_cast<int>(listed.size()))
        << "no preset with styles and genres among the first rows";
    const std::string preset = listed[static_cast<size_t>(row)];
    SCOPED_TRACE(preset);
    const int rowX = BrowserPlaces::kRowX * s;
    const int rowY = (BrowserPlaces::kRowY + row * 22) * s;

    // A playlist, opened, and the row dragged onto its first song (the row
    // under its caption and information line, below the rename button).
    ASSERT_TRUE(ClickView("Browser Side Playlists Tab"));
    ASSERT_TRUE(WaitShown("New Playlist")) << "the playlists view did not show";
    ASSERT_TRUE(ClickView("New Playlist"));
    ASSERT_TRUE(WaitShown("TextInputPopup Buttons 1")) << "the new playlist button asked for no name";
    ASSERT_NO_FATAL_FAILURE(EnterName("gig"));
    ASSERT_TRUE(WaitShown("Playlists Menu_Item_0")) << "the menu lists no playlist";
    ASSERT_TRUE(ClickView("Playlists Menu_Item_0"));
    ASSERT_TRUE(WaitShown("Playlist Rename")) << "the playlist did not open";
    const EditorMapView rename = *ShownView(session->Map(), "Playlist Rename");
    const int dropX = rename.x + 60 * s;
    const int dropY = rename.y + 76 * s;
    Hover(display, window, rowX, rowY);
    session->Run(100ms);
    {
        HeldPointer pointer(display, window, rowX, rowY);
        session->Run(100ms);
        constexpr int kSteps = 16;
        for (int step = 1; step <= kSteps; ++step) {
            pointer.Move((dropX - rowX) * step / kSteps, (dropY - rowY) * step / kSteps);
            session->Run(40ms);
        }
        session->Run(200ms);
    }
    // The drop's copy is written on the message thread: wait for it, bounded.
    for (int tries = 0; tries < 100 && EditorPlaylistsCopies(dataRoot.Path(), "gig", preset) != 1; ++tries)
        session->Run(100ms);
    ASSERT_EQ(EditorPlaylistsCopies(dataRoot.Path(), "gig", preset), 1) << "the drop made no copy in the playlist";

    // Stepped to live, the copy is the current preset; the panel describes it.
    ASSERT_TRUE(ClickView("Browser Side Live Tab"));
    ASSERT_TRUE(WaitShown("Live Next Preset")) << "the live view did not show";
    ASSERT_TRUE(WaitShown(preset)) << "the live view does not list the copy";
    ASSERT_TRUE(ClickView(preset));
    bool loaded = false;
    for (int wait = 0; wait < 40 && !loaded; ++wait) {
        session->Run(100ms);
        loaded = StateNamesPreset(session->Instance().GetState(), preset);
    }
    ASSERT_TRUE(loaded) << "the live view's entry loaded no preset";
    ASSERT_TRUE(ClickView("Browser Side Preset Tab"));
    ASSERT_TRUE(WaitShown("Liked")) << "the preset view did not show";
    const auto written = [&](const Snapshot& picture, const InfoField& field) {
        const std::vector<bool> text = InfoText(picture, field);
        return std::find(text.begin(), text.end(), true) != text.end();
    };
    Snapshot copy;
    for (int wait = 0; wait < 40; ++wait) {
        session->Run(100ms);
        copy = session->Screen(size.getWidth(), size.getHeight());
        if (copy.IsValid() && written(copy, kInfoBank) && written(copy, kInfoStyles[0]))
            break;
    }
    ASSERT_TRUE(copy.IsValid());
    EXPECT_TRUE(WriteScreenshot(copy, "playlists-copy-info-" + std::to_string(GetParam()) + ".png"));

    // The preset itself, loaded from its row: another bank, the same styles.
    Click(display, window, rowX, rowY);
    Snapshot original;
    for (int wait = 0; wait < 40; ++wait) {
        session->Run(100ms);
        original = session->Screen(size.getWidth(), size.getHeight());
        if (original.IsValid() && InfoDiffers(copy, original, kInfoBank) > 0)
            break;
    }
    ASSERT_GT(InfoDiffers(copy, original, kInfoBank), 0) << "the panel shows the copy's bank for the preset";
    // Its own characteristics and genres: not "None" in both.
    EXPECT_NE(InfoText(original, kInfoStyles[0]), InfoText(original, kInfoStyles[1]))
        << "the panel shows the same text for the characteristics and the genres";
    for (const InfoField& field : kInfoStyles) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(InfoText(copy, field), InfoText(original, field)) << "the copy shows other " << field.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainHostEditorPlaylists, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

} // namespace
