// The BROWSER page's playlist views in the built bundle, through a host on
// the SDK's interfaces at "100%" and "200%": the switches above the right
// column, and a playlist made with the new-playlist button and its name
// popup, then opened from the filter column's "My Playlists". A picture of
// each step into the build tree (screenshots/playlists-*).
// Synthetic mouse and keys only.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <set>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Sizes, PlainHostEditorPlaylists, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

} // namespace
