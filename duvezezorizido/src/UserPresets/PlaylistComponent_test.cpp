/*
 * Tests the playlist editor by building it from XML over a real playlist model and calling its
 * handlers directly with made-up mouse events, key presses and drag details. The fixture replaces
 * menus and the start of a drag with recorders, so nothing waits for a user. Tests compare the
 * model's rows with the items on screen. Steps that the editor posts for later run when the
 * message loop is pumped, and the fixture's destructor closes the editor before it detaches the
 * controllers.
 */
#include "duvezezorizido/src/UserPresets/PlaylistComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/UserPresets/PlaylistFixture_test.h"
#include "duvezezorizido/src/UserPresets/PlaylistWidgetFixture_test.h"
#include "duvezezorizido/src/UserPresets/PresetsDetailComponent.h"
#include "duvezezorizido/src/UserPresets/SongDetailComponent.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace playlisttest;
using Vellmar::DuveZezorizIdo::guitest::Tree;

// Runs the message loop for 30 ms so that posted steps get their turn. Without it a test sees just
// what the editor did synchronously.
void PlaylistComponentTestPump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

// The playlist model with a recording paste (the model alone cannot paste).
class PlaylistComponentTestModel : public IPlaylistController
{
public:
    using IPlaylistController::IPlaylistController;
    // Records the call as text, for example "1 ''" for row 1 and an empty name, and leaves the
    // rows unchanged. Tests can therefore check the target row of a paste, but not its result.
    bool PasteCopiedElements(int32_t afterRow, const std::string& playlistName) override
    {
        pastes.push_back(std::to_string(afterRow) + " '" + playlistName + "'");
        return pasteSucceeds;
    }
    std::vector<std::string> pastes;
    bool pasteSucceeds = true;
};

// Presets dragged from another list, as the browser's result list offers them.
class PlaylistComponentTestSource : public juce::Component, public IPresetDragSource
{
public:
    std::string GetFirstPresetPath() override { return paths.empty() ? std::string() : paths.front(); }
    // Reads each file again on every call and leaves out those that cannot be read, so the list
    // may be shorter than GetDraggedPresetCount, which counts the paths.
    std::vector<DraggedPreset> GetDraggedPresets() override
    {
        std::vector<DraggedPreset> presets;
        for (const std::string& path : paths) {
            DraggedPreset dragged;
            if (PresetData::ReadPresetFile(path, dragged.preset, 0)) {
                dragged.path = path;
                presets.push_back(std::move(dragged));
            }
        }
        return presets;
    }
    int GetDraggedPresetCount() override { return static_cast<int>(paths.size()); }
    std::vector<std::string> paths;
};

// Both positions are relative to item, since it is passed as event component and as originator.
// With the defaults the two are equal and the event is a plain click; a different "at" marks it as
// dragged, and the distance between the two is what the drag threshold is compared with.
juce::MouseEvent PlaylistComponentTestMouse(juce::Component& item, juce::ModifierKeys mods,
                                            juce::Point<float> at = {5.0f, 5.0f},
                                            juce::Point<float> down = {5.0f, 5.0f})
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &item, &item, now, down, now, 1, at != down);
}

// The zoomable is 60 pixels high while five rows of 20 need 100, so the list can scroll in it. The
// h="10" of the list does not last: its height follows its rows. The zoomable's title must be the
// list's title plus " Zoomable", or the build fails.
const std::string kPlaylistComponentXml = playlistwidgettest::kPlaylistWidgetPopupsXml +
    R"(<label title="PL Current Playlist Name" x="0" y="0" w="100" h="20"/>)"
    R"(<label title="PL Current Playlist Info" x="0" y="20" w="100" h="20"/>)"
    R"(<zoomablecomponent title="PL Zoomable" x="0" y="40" w="300" h="60" attached_comp="PL">)"
    R"(<playlistcomponent title="PL" x="0" y="0" w="300" h="10" item-h="20" text-color-grey="FF808080"/>)"
    "</zoomablecomponent>";

// "Live": [Song 1] A B [Outro] C, the current playlist of the model that the
// browser controller offers, and the editor built from XML over it.
class PlaylistComponentTest : public PlaylistFixture
{
protected:
    PlaylistComponentTest()
    {
        // Loading is replaced by noting the entry's name, so tests can tell which clicks load a
        // preset and how often.
        playlists->SetPresetLoader([this](const Playlists::Entry& entry) {
            loaded.push_back(entry.name);
            return true;
        });
        browser.SetPlaylistController(playlists);
        // An aliasing shared_ptr with no owner: it points at the fixture's browser member but
        // never deletes it.
        presets.SetBrowserController(std::shared_ptr<PresetBrowserController>(std::shared_ptr<void>(), &browser));
        std::string name = "Live", error;
        // The new playlist starts with "Song 1" holding A and B. C is added at -1, the end, after
        // Outro exists, and so becomes Outro's entry.
        EXPECT_TRUE(playlists->NewPlaylist(name, error, false, {MakePreset("A"), MakePreset("B")})) << error;
        EXPECT_TRUE(playlists->AddSong("Live", "Outro", error, false)) << error;
        playlists->AddPresets({MakePreset("C")}, "Live", -1);
        playlists->LoadPlaylists();
        playlists->SetCurrentPlaylist("Live");
    }
    ~PlaylistComponentTest() override
    {
        // The order matters: the editor goes first, then the pump lets steps it had posted run out
        // while the model and the controllers are still there, and the controllers are detached
        // last.
        tree.reset();
        PlaylistComponentTestPump();
        browser.SetPlaylistController(nullptr);
        presets.SetBrowserController(nullptr);
    }

    // The returned reference belongs to the tree and is dead once the tree is reset or built
    // again.
    PlaylistComponent& Build()
    {
        tree = std::make_unique<Tree>(kPlaylistComponentXml, &presets);
        const std::string error = tree->Build();
        EXPECT_EQ(error, "");
        PlaylistComponent& list = tree->As<PlaylistComponent>("PL");
        // Stands in for showing the menu: it stores the item texts, with "-" before a disabled
        // one, and returns menuChoice as if the user had picked it. The default 0 is what a
        // dismissed menu returns.
        list.menuRunner = [this](const juce::PopupMenu& menu, juce::Component*) {
            menuItems.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                menuItems.push_back((it.getItem().isEnabled ? "" : "-") + it.getItem().text.toStdString());
            return menuChoice;
        };
        // Lets every drag that passes the threshold through; the recorder below then keeps its
        // image and offset instead of starting a real drag.
        list.canStartDrag = [](PlaylistComponent&) { return true; };
        list.dragStarter = [this](PlaylistComponent&, const juce::Image& image, juce::Point<int> offset) {
            dragImages.push_back(image);
            dragOffsets.push_back(offset);
        };
        return list;
    }
    MessagePopup& Popup() { return tree->As<MessagePopup>("MessagePopup"); }
    TextInputPopup& Input() { return tree->As<TextInputPopup>("TextInputPopup"); }
    // The model's view of the playlist, with songs in brackets. Comparing it with ItemLabels shows
    // whether the editor followed a change of the model.
    std::vector<std::string> RowLabels() const
    {
        std::vector<std::string> labels;
        for (const Playlists::Row& row : playlists->GetRows())
            labels.push_back(row.isSong ? "[" + row.song.name + "]" : row.entry.name);
        return labels;
    }
    // The editor's items as labels; they must show the model's rows.
    std::vector<std::string> ItemLabels(const PlaylistComponent& list) const
    {
        std::vector<std::string> labels;
        for (const auto& item : list.GetItems()) {
            if (const auto* song = dynamic_cast<const SongDetailComponent*>(item.get()))
                labels.push_back("[" + song->GetText() + "]");
            else if (const auto* preset = dynamic_cast<const PresetsDetailComponent*>(item.get()))
                labels.push_back(preset->entry.name);
        }
        return labels;
    }
    void Click(PlaylistComponent& list, int row, juce::ModifierKeys mods)
    {
        list.onSmartComponentClicked(list.GetItems()[static_cast<size_t>(row)].get(),
                                     PlaylistComponentTestMouse(*list.GetItems()[static_cast<size_t>(row)], mods));
    }
    // Moves horizontally from (5, 5), so the distance equals pixels and the grabbed height within
    // the row stays 5.
    void Drag(PlaylistComponent& list, int row, float pixels)
    {
        Button& item = *list.GetItems()[static_cast<size_t>(row)];
        list.onSmartComponentMouseDrag(&item, PlaylistComponentTestMouse(item, juce::ModifierKeys::leftButtonModifier,
                                                                         {5.0f + pixels, 5.0f}, {5.0f, 5.0f}));
    }

    // Initialised before the constructor body runs, which already hands it to the browser
    // controller. The model, presets and browser it points to come from the base class and so
    // exist by then.
    std::shared_ptr<PlaylistComponentTestModel> playlists =
        std::make_shared<PlaylistComponentTestModel>(&model, &presets, &browser);
    std::unique_ptr<Tree> tree;
    std::vector<std::string> loaded;
    std::vector<std::string> menuItems;
    int menuChoice = 0;
    std::vector<juce::Image> dragImages;
    std::vector<juce::Point<int>> dragOffsets;
};

const juce::ModifierKeys kLeft = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys kRight = juce::ModifierKeys::rightButtonModifier;
const juce::ModifierKeys kShift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

TEST_F(PlaylistComponentTest, TheEditorBuiltFromXmlShowsTheCurrentPlaylistsSongsAndEntries)
{
    PlaylistComponent& list = Build();
    EXPECT_EQ(ItemLabels(list), (std::vector<std::string>{"[Song 1]", "A", "B", "[Outro]", "C"}));
    EXPECT_EQ(list.GetZoomable(), &tree->As<ZoomableComponent>("PL Zoomable"));
    EXPECT_EQ(tree->Widget("PL Current Playlist Name").GetText(), "Live");
    // Just the start of the text is compared, because a date that changes from run to run follows
    // it.
    EXPECT_EQ(tree->Widget("PL Current Playlist Info").GetText().rfind("2 Songs - Last updated on ", 0), 0u)
        << tree->Widget("PL Current Playlist Info").GetText();
    for (size_t i = 0; i < list.GetItems().size(); ++i) {
        SCOPED_TRACE(i);
        const Button& item = *list.GetItems()[i];
        EXPECT_EQ(item.GetComponentName(), "PL_Item_" + std::to_string(i));
        EXPECT_EQ(item.getBounds(), juce::Rectangle<int>(0, static_cast<int>(i) * 20, 300, 20));
    }
    EXPECT_EQ(list.getHeight(), 100);
    auto* first = dynamic_cast<PresetsDetailComponent*>(list.GetItems()[1].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entry.presetIdx, 0) << "drawn as number 1";
    EXPECT_EQ(first->greyColour, 0xFF808080u);
    EXPECT_EQ(first->GetNameColour(), 0xFFFFFFFFu);
    juce::Image canvas(juce::Image::ARGB, 300, 20, true);
    juce::Graphics g(canvas);
    EXPECT_NO_THROW(first->PaintDrawables(g));

    // A reload of the model rebuilds the rows.
    std::string error;
    // The list is not told about this song by the test; the new row can appear only if the model
    // notifies the editor.
    ASSERT_TRUE(playlists->AddSong("Live", "Encore", error, false)) << error;
    EXPECT_EQ(ItemLabels(list), (std::vector<std::string>{"[Song 1]", "A", "B", "[Outro]", "C", "[Encore]"}));
}

TEST_F(PlaylistComponentTest, AnEditorWithoutBrowserControllerOrZoomableIsRefused)
{
    IPresetManager bare;
    Tree withoutController(R"(<playlistcomponent title="PL"/>)", &bare);
    std::string message;
    // The refusal may arrive as a returned error or as an exception, so both are gathered into one
    // message.
    try {
        message = withoutController.Build();
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("The preset Browser Controller hasn't been created yet"), std::string::npos) << message;

    // This one has its controller, so the build gets as far as looking for the zoomable by name.
    Tree withoutZoomable(R"(<playlistcomponent title="PL"/>)", &presets);
    EXPECT_NE(withoutZoomable.Build().find("PL Zoomable"), std::string::npos);
}

TEST_F(PlaylistComponentTest, ClicksSelectRowsByKindAndAPlainClickLoadsAPreset)
{
    PlaylistComponent& list = Build();
    // Rows 0 and 3 are songs, rows 1, 2 and 4 presets. Each case gives the clicks, then the
    // expected selection, the anchor (currentIndex), the kind (0 nothing, 1 presets, 2 songs) and
    // the rows a command would act on. Presets and songs do not mix: Ctrl on song 3 with preset 1
    // selected leaves {3}. A right click on row 4 outside {1, 2} keeps the selection but acts on
    // row 4 alone. Shift from song 0 to row 4 selects just the songs in between, {0, 3}.
    const struct
    {
        std::vector<std::pair<int, juce::ModifierKeys>> clicks;
        std::set<int> selection;
        int anchor;
        int kind;
        std::set<int32_t> acting;
    } cases[] = {
        {{{1, kLeft}, {2, kShift}}, {1, 2}, 2, 1, {1, 2}},
        {{{1, kLeft}, {2, kShift}, {1, kLeft}}, {1}, 1, 1, {1}},
        {{{1, kLeft}, {1, kLeft}}, {1}, 1, 1, {1}},
        {{{1, kLeft}, {3, kCtrl}}, {3}, 3, 2, {3}},
        {{{1, kLeft}, {1, kCtrl}}, {}, -1, 0, {}},
        {{{1, kLeft}, {2, kShift}, {4, kRight}}, {1, 2}, 4, 1, {4}},
        {{{0, kLeft}, {4, kShift}}, {0, 3}, 4, 1, {4}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(c);
        // Selection and anchor carry over between clicks, so both are reset or a case would start
        // from the state of the one before.
        list.selection.clear();
        list.currentIndex = -1;
        for (const auto& [row, mods] : cases[c].clicks)
            Click(list, row, mods);
        EXPECT_EQ(list.selection, cases[c].selection);
        EXPECT_EQ(list.currentIndex, cases[c].anchor);
        EXPECT_EQ(list.GetSelectionKind(), cases[c].kind);
        EXPECT_EQ(list.GetActingRows(), cases[c].acting);
        EXPECT_EQ(playlists->GetSelection(), std::set<int32_t>(cases[c].selection.begin(), cases[c].selection.end()));
        for (size_t i = 0; i < list.GetItems().size(); ++i)
            EXPECT_EQ(list.GetItems()[i]->GetState(), cases[c].selection.count(static_cast<int>(i)) != 0) << i;
    }
    loaded.clear();
    list.selection.clear();
    // The second click on the same row loads B again, and the click on the song row leaves row 2
    // as the current row.
    Click(list, 2, kLeft);
    Click(list, 2, kLeft);
    Click(list, 0, kLeft);
    EXPECT_EQ(loaded, (std::vector<std::string>{"B", "B"})) << "song rows load nothing";
    EXPECT_EQ(playlists->GetCurrentRow(), 2);

    // Keys: Up and Down step through the loaded presets; without a current row they are not handled.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(loaded.back(), "C");
    playlists->SelectRow(-1, true);
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
}

TEST_F(PlaylistComponentTest, DropPositionsFollowTheRowsAndSnapSongsToTheNearerBoundary)
{
    PlaylistComponent& list = Build();
    // With rows of 20 pixels, 25 is in the upper half of row 1 and means after row 0, 35 is in its
    // lower half and means after row 1. 140 is below the last row and gives 4; -3 is above the
    // list and gives -2, no drop.
    const struct
    {
        int y;
        bool songMode;
        int expected;
    } positions[] = {{5, false, 0}, {15, false, 0}, {25, false, 0}, {35, false, 1}, {99, false, 4},
                     {140, false, 4}, {-3, false, -2}};
    for (const auto& row : positions) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(list.GetRowAt({5, row.y}, row.songMode), row.expected);
    }
    // Songs selected: the upper half of the first row is before the first song.
    Click(list, 3, kLeft);
    EXPECT_EQ(list.GetRowAt({5, 5}, true), -1);
    // Needed before the checks below: it sets editorDragOver, without which GetDropRow returns the
    // plain row and does not snap.
    list.itemDragMove(juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kDragDescription, &list, {5, 5}));
    // The songs start at y = 0 and y = 60, so the border between them is 30: 5 and 25 go before
    // Song 1 (-1), 45 goes before Outro (2). 75 is inside Outro, which has no song after it, and
    // also gives 2. 95 is in the lower half of the last row and gives 4, the end.
    const struct
    {
        int y;
        int expected;
    } snapped[] = {{5, -1}, {25, -1}, {45, 2}, {75, 2}, {95, 4}};
    for (const auto& row : snapped) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(list.GetDropRow(
                      juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kDragDescription, &list, {5, row.y})),
                  row.expected);
    }
    list.itemDragExit(juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kDragDescription, &list, {5, 5}));
    EXPECT_FALSE(list.editorDragOver);
    EXPECT_FALSE(list.GetDraggingLine().isVisible());
}

TEST_F(PlaylistComponentTest, PresetsDroppedFromTheResultListAreAddedAtTheDropRow)
{
    PlaylistComponent& list = Build();
    int dropped = 0;
    list.GetSignalAs<void()>("ItemDropped")->connect([&] { ++dropped; });
    PlaylistComponentTestSource source;
    source.paths = {MakePreset("D"), MakePreset("E")};
    // y = 30 is exactly the middle of row 1 and counts as its lower half, so the presets go after
    // A.
    const juce::DragAndDropTarget::SourceDetails at(PlaylistComponent::kResultListDragDescription, &source, {5, 30});
    ASSERT_TRUE(list.isInterestedInDragSource(at));

    list.itemDragMove(at);
    EXPECT_TRUE(list.editorDragOver);
    EXPECT_EQ(list.editorIndex, 0) << "the song of the drop row is highlighted";
    EXPECT_TRUE(list.GetItems()[0]->GetState());
    EXPECT_TRUE(list.GetDraggingLine().isVisible());
    // Row 2 starts at 40, and the line's top edge lies one pixel above that boundary.
    EXPECT_EQ(list.GetDraggingLine().getY(), 39);

    list.itemDropped(at);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "D", "E", "B", "[Outro]", "C"}));
    EXPECT_EQ(ItemLabels(list), RowLabels());
    ExpectInStep("Live");
    EXPECT_FALSE(list.editorDragOver);
    EXPECT_EQ(list.editorIndex, -1);
    EXPECT_FALSE(list.GetDraggingLine().isVisible());

    // A prepared list is taken over instead of asking the source again.
    source.paths.clear();
    std::vector<DraggedPreset> prepared(1);
    prepared[0].path = MakePreset("F");
    source.SetPreparedPresets(std::move(prepared));
    list.itemDropped(juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kResultListDragDescription, &source,
                                                            {5, 0}));
    EXPECT_FALSE(source.HasPreparedPresets());
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "F", "A", "D", "E", "B", "[Outro]", "C"}));
    ExpectInStep("Live");

    // Rows of another playlist editor are refused.
    PlaylistComponent other("Other", *playlists);
    // The source is not this list and the description is kDragDescription, which is accepted from
    // the list itself alone.
    EXPECT_FALSE(list.isInterestedInDragSource(
        juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kDragDescription, &other, {5, 5})));
    juce::Component plain;
    // Here the description would do, but a plain component is no preset source.
    EXPECT_FALSE(list.isInterestedInDragSource(
        juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kResultListDragDescription, &plain, {5, 5})));
}

// A drag hovering within 10 pixels of the zoomable's edges scrolls its view
// by 10 pixels after half a second; elsewhere it stops.
TEST_F(PlaylistComponentTest, ADragNearTheViewsEdgeScrollsItAfterTheWait)
{
    PlaylistComponent& list = Build();
    ZoomableComponent& zoomable = *list.GetZoomable();
    ASSERT_GT(list.getHeight(), zoomable.getHeight());
    // Takes a height in the zoomable and converts it to the list's coordinates at each call. The
    // conversion has to be repeated because the list's own position changes when it scrolls.
    const auto at = [&](int zoomableY) {
        const juce::Point<int> local = list.getLocalPoint(&zoomable, juce::Point<int>(5, zoomableY));
        return juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kDragDescription, &list, local);
    };
    const int height = zoomable.getHeight();
    list.itemDragMove(at(height - 5)); // inside the bottom 10 pixels
    EXPECT_EQ(zoomable.GetAutoScrollDirection(), 10);
    EXPECT_TRUE(zoomable.isTimerRunning(ZoomableComponent::kAutoScrollTimer));
    EXPECT_EQ(zoomable.getTimerInterval(ZoomableComponent::kAutoScrollTimer), 500);
    EXPECT_EQ(list.getY(), 0) << "nothing scrolls before the wait";
    // Calls the timer's handler directly rather than waiting out the 500 ms.
    zoomable.timerCallback(ZoomableComponent::kAutoScrollTimer);
    EXPECT_EQ(list.getY(), -10);

    list.itemDragMove(at(height / 2)); // the middle stops it
    EXPECT_EQ(zoomable.GetAutoScrollDirection(), 0);
    EXPECT_FALSE(zoomable.isTimerRunning(ZoomableComponent::kAutoScrollTimer));
    list.itemDragMove(at(height - 12)); // 12 pixels from the edge: no scroll
    EXPECT_EQ(zoomable.GetAutoScrollDirection(), 0);
    list.itemDragMove(at(5)); // inside the top 10 pixels
    EXPECT_EQ(zoomable.GetAutoScrollDirection(), -10);
    zoomable.timerCallback(ZoomableComponent::kAutoScrollTimer);
    EXPECT_EQ(list.getY(), 0);
    list.itemDragExit(at(5));
}

TEST_F(PlaylistComponentTest, DraggingRowsReordersPresetsAndSongs)
{
    PlaylistComponent& list = Build();
    Click(list, 4, kLeft);
    // The threshold is 6 and must be exceeded. The distance is rounded to a whole number first, so
    // 6.0 and 6.4 both count as 6, and 6.6 is the first to count as 7.
    Drag(list, 4, 6.0f);
    EXPECT_TRUE(dragImages.empty()) << "6 pixels do not start a drag";
    Drag(list, 4, 6.4f);
    EXPECT_TRUE(dragImages.empty()) << "6.4 pixels round to 6";
    Drag(list, 4, 6.6f);
    ASSERT_EQ(dragImages.size(), 1u);
    EXPECT_EQ(dragImages[0].getBounds(), juce::Rectangle<int>(0, 0, 300, 20));
    // The pointer is at x = 5 + 6.6 = 11.6, rounded to 12, and 5 pixels down in the only dragged
    // row.
    EXPECT_EQ(dragOffsets[0], juce::Point<int>(-12, -5));
    EXPECT_EQ(list.GetDragSourcePlaylist(), "Live");
    EXPECT_EQ(list.GetDraggedPresetCount(), 1);
    EXPECT_EQ(list.GetFirstPresetPath(), playlists->GetRows()[4].entry.filePath);
    ASSERT_EQ(list.GetDraggedPresets().size(), 1u);
    EXPECT_EQ(list.GetDraggedPresets()[0].preset.id.name, "C");

    const auto own = [&](int y) {
        return juce::DragAndDropTarget::SourceDetails(PlaylistComponent::kDragDescription, &list, {5, y});
    };
    ASSERT_TRUE(list.isInterestedInDragSource(own(5)));
    // Every drop here is preceded by a move, as in a real drag; for songs the move also turns on
    // the snapping that the drop relies on.
    list.itemDragMove(own(5));
    list.itemDropped(own(5));
    // With a preset selected, y = 5 means after row 0, so C lands behind the song header rather
    // than ahead of it.
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "C", "A", "B", "[Outro]"}));
    ExpectInStep("Live");

    // A song dropped in the upper half of the first row goes to the front.
    Click(list, 4, kLeft);
    // Row 4 is now Outro, and as a song it makes the same y = 5 mean -1, the front of the list.
    Drag(list, 4, 10.0f);
    list.itemDragMove(own(5));
    list.itemDropped(own(5));
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Outro]", "[Song 1]", "C", "A", "B"}));
    ExpectInStep("Live");
    // The new order has to reach the database as well, not just the rows in memory.
    EXPECT_EQ(Number("SELECT idx FROM Playlist_Songs WHERE name = 'Outro'"), 0);

    // An unselected row dragged with Ctrl joins the selection and the whole selection is dragged.
    Click(list, 2, kLeft);
    Button& a = *list.GetItems()[3];
    // C in row 2 is selected and A in row 3 is grabbed at (15, 5). The image holds both rows, 40
    // pixels, and the pointer is 20 + 5 pixels below its top, hence the offset (-15, -25).
    list.onSmartComponentMouseDrag(&a, PlaylistComponentTestMouse(a, kCtrl, {15.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(list.selection, (std::set<int>{2, 3}));
    EXPECT_EQ(list.GetDraggedPresetCount(), 2);
    ASSERT_EQ(dragImages.size(), 3u);
    EXPECT_EQ(dragImages.back().getHeight(), 40);
    EXPECT_EQ(dragOffsets.back(), juce::Point<int>(-15, -25));

    // Rows dragged while another playlist was shown are pasted there as copies.
    std::string name = "Other", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {MakePreset("G")})) << error;
    // The drag began in "Live", so the drop finds a different current playlist and pastes. y = 35
    // is in the lower half of row 1, which gives the recorded row 1.
    playlists->SetCurrentPlaylist("Other");
    EXPECT_EQ(ItemLabels(list), (std::vector<std::string>{"[Song 1]", "G"}));
    list.itemDragMove(own(35));
    list.itemDropped(own(35));
    EXPECT_EQ(playlists->pastes, std::vector<std::string>{"1 ''"});
}

TEST_F(PlaylistComponentTest, SongsAreRenamedThroughThePopupAndBadNamesReported)
{
    PlaylistComponent& list = Build();
    list.ShowRenameSongPopup(0);
    EXPECT_EQ(Input().GetTitle(), "Rename Song");
    EXPECT_EQ(Input().GetTitleIcon(), juce::String::charToString(0xE9FE).toStdString());
    ASSERT_NE(Input().GetTextBox(), nullptr);
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Song 1");
    // Each name is refused for its own reason: taken already, a path upwards, a slash, a leading
    // space. Apart from the first, the expected text comes from the validator itself, so the test
    // does not depend on its wording.
    const struct
    {
        const char* typed;
        std::string error;
    } refused[] = {{"Outro", "This song already exists"},
                   {"../Intro", GetNameErrorMessage(ValidateFileName("../Intro"), "Song")},
                   {"a/b", GetNameErrorMessage(ValidateFileName("a/b"), "Song")},
                   {" Intro", GetNameErrorMessage(ValidateFileName(" Intro"), "Song")}};
    const std::set<std::string> before = PlaylistTree();
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        Popup().Close();
        ASSERT_TRUE(Input().confirmCallback);
        // The callback returns true even for a refused name: the text popup closes and the error
        // is shown in the message popup instead.
        EXPECT_TRUE(Input().confirmCallback(row.typed)) << "the text popup closes";
        EXPECT_TRUE(Popup().IsOpen());
        EXPECT_EQ(Popup().GetTitle(), "Error");
        EXPECT_EQ(Popup().GetMessage(), row.error);
    }
    // Taken before the loop, so an attempt that was refused but still left something behind would
    // show up here.
    EXPECT_EQ(PlaylistTree(), before);
    Popup().Close();
    Input().GetTextBox()->SetTextBoxText("Intro");
    EXPECT_TRUE(Input().Confirm());
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Intro]", "A", "B", "[Outro]", "C"}));
    EXPECT_EQ(ItemLabels(list), RowLabels());
    ExpectInStep("Live");

    // The loaded preset renamed emits its new name.
    std::vector<std::string> renamed;
    list.GetSignalAs<void(const std::string&)>("RenamePresetDone")->connect([&](const std::string& text) {
        renamed.push_back(text);
    });
    // The click loads B in row 2. Renaming A in row 1 then emits nothing, and renaming row 2 emits
    // "Bell".
    Click(list, 2, kLeft);
    list.ShowRenamePresetPopup(1);
    EXPECT_EQ(Input().GetTitle(), "Rename Preset");
    Input().confirmCallback("Pad");
    list.ShowRenamePresetPopup(2);
    Input().confirmCallback("Bell");
    EXPECT_EQ(renamed, std::vector<std::string>{"Bell"});
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Intro]", "Pad", "Bell", "[Outro]", "C"}));
    ExpectInStep("Live");
}

TEST_F(PlaylistComponentTest, RowsAreDeletedOnlyAfterConfirmation)
{
    PlaylistComponent& list = Build();
    // The menu returns the number of the chosen item, counted from 1, so 4 is Delete. Paste is
    // listed as disabled because nothing has been copied yet.
    menuChoice = 4;
    Click(list, 2, kRight);
    EXPECT_EQ(menuItems, (std::vector<std::string>{"Rename", "Copy", "-Paste", "Delete", "Duplicate"}));
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_EQ(Popup().GetTitle(), "Delete");
    EXPECT_EQ(Popup().GetMessage(), "Are you sure you want to delete 1 Preset ?\n");
    // Button 1 declines and leaves the rows as they were; button 0 confirms.
    Popup().OnButtonClicked(1);
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "B", "[Outro]", "C"}));

    Popup().Close();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(Popup().IsOpen()) << "the Delete key asks too";
    Popup().OnButtonClicked(0);
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "[Outro]", "C"}));
    EXPECT_EQ(ItemLabels(list), RowLabels());
    ExpectInStep("Live");

    // Two songs with the anchor among them.
    std::string error;
    ASSERT_TRUE(playlists->AddSong("Live", "Encore", error, false)) << error;
    // The rows are now Song 1, A, Outro, C, Encore, so 2 and 4 are both songs. Deleting a song
    // takes its entries with it, which is why C is gone as well.
    Click(list, 2, kLeft);
    Click(list, 4, kCtrl);
    menuChoice = 0;
    list.ShowDeleteConfirmation();
    EXPECT_EQ(Popup().GetMessage(), "Are you sure you want to delete 2 Songs ?\n");
    Popup().OnButtonClicked(0);
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A"}));
    ExpectInStep("Live");

    // "DeleteSelectedPresets" asks about the loaded entry whatever was clicked.
    Click(list, 1, kLeft);
    Click(list, 0, kLeft);
    Popup().Close();
    (*list.GetSlotAs<void()>("DeleteSelectedPresets"))();
    EXPECT_EQ(list.selection, std::set<int>{1});
    EXPECT_EQ(Popup().GetMessage(), "Are you sure you want to delete 1 Preset ?\n");
    Popup().OnButtonClicked(0);
    EXPECT_EQ(RowLabels(), std::vector<std::string>{"[Song 1]"});
    ExpectInStep("Live");
}

TEST_F(PlaylistComponentTest, PlaylistMenuAndNewSongPopup)
{
    PlaylistComponent& list = Build();
    std::vector<std::string> emitted;
    // signal is captured by value because the handlers run after the loop variable is gone.
    for (const char* signal : {"RenamePlaylist", "ExportPlaylist", "DeletePlaylist"})
        list.GetSignalAs<void()>(signal)->connect([&emitted, signal] { emitted.push_back(signal); });
    // 1, 3 and 4 each emit one signal; 0, a dismissed menu, emits none. 2 is left out because it
    // opens a popup, checked below.
    for (const int choice : {1, 3, 4, 0}) {
        menuChoice = choice;
        (*list.GetSlotAs<void()>("PlaylistMenuClicked"))();
    }
    EXPECT_EQ(menuItems,
              (std::vector<std::string>{"Rename Playlist", "Save Playlist As", "Export Playlist", "Delete Playlist"}));
    EXPECT_EQ(emitted, (std::vector<std::string>{"RenamePlaylist", "ExportPlaylist", "DeletePlaylist"}));

    menuChoice = 2;
    list.ShowPlaylistMenu();
    EXPECT_EQ(Input().GetTitle(), "Save Playlist As");
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Live");
    Input().confirmCallback("Live");
    EXPECT_EQ(Popup().GetMessage(), "You must select a different name");

    (*list.GetSlotAs<void()>("CreateNewSong"))();
    EXPECT_EQ(Input().GetTitle(), "New Song");
    EXPECT_EQ(Input().GetTextBox()->GetText(), playlists->GetNewSongName());
    Input().confirmCallback("Outro");
    // Unlike a rename, creating a song under a name in use is not refused: the name gets a number.
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "B", "[Outro]", "C", "[Outro (1)]"}));
    ExpectInStep("Live");

    // Without a current playlist no popup opens.
    playlists->SetCurrentPlaylist("");
    Input().Close();
    (*list.GetSlotAs<void()>("CreateNewSong"))();
    EXPECT_FALSE(Input().IsOpen());
}

TEST_F(PlaylistComponentTest, PostedStepsRunLaterAndNeverReachAClosedEditor)
{
    PlaylistComponent& list = Build();
    Click(list, 1, kLeft);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('c', juce::ModifierKeys::ctrlModifier, 'c')));
    ASSERT_EQ(playlists->GetCopiedRows().size(), 1u);
    // Pasting by key is posted with the current row, 1. The call with -2 has no row to paste at
    // and adds nothing, so one paste is recorded after the pump.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('v', juce::ModifierKeys::ctrlModifier, 'v')));
    list.PasteAt(-2);
    EXPECT_TRUE(playlists->pastes.empty()) << "posted, not run at once";
    PlaylistComponentTestPump();
    EXPECT_EQ(playlists->pastes, std::vector<std::string>{"1 ''"});

    // Closed before the posted steps run: nothing reaches it or the model.
    playlists->pastes.clear();
    list.PasteAt(0);
    list.onSmartComponentDoubleClicked(list.GetItems()[0].get(),
                                       PlaylistComponentTestMouse(*list.GetItems()[0], kLeft));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('d', juce::ModifierKeys::ctrlModifier, 'd')));
    // From here on list refers to a destroyed editor, so the rest uses just the model. The paste,
    // the rename popup and the duplicate posted above are still queued and must find that the
    // editor is gone.
    tree.reset();
    PlaylistComponentTestPump();
    EXPECT_TRUE(playlists->pastes.empty());
    std::string error;
    EXPECT_TRUE(playlists->AddSong("Live", "After", error, false)) << "the model no longer calls the editor";
}

TEST_F(PlaylistComponentTest, ShowRowCentresARowOutsideTheVisibleArea)
{
    std::string error;
    ASSERT_TRUE(playlists->AddSong("Live", "Encore", error, false)) << error;
    ASSERT_TRUE(playlists->AddSong("Live", "Coda", error, false)) << error;
    PlaylistComponent& list = Build();
    ASSERT_EQ(list.getHeight(), 140);
    VellmarViewport& viewport = list.GetZoomable()->GetViewport();
    const int visible = viewport.getViewHeight();
    list.ShowRow(1);
    EXPECT_EQ(viewport.getViewPositionY(), 0) << "wholly visible: no scroll";
    list.ShowRow(5);
    // Row 5 starts at 100 and its middle is 110; centred in a view of 60 the top is 110 - 30 = 80.
    // The minimum stops the view at the end of the 140 pixel list.
    EXPECT_EQ(viewport.getViewPositionY(), std::min(100 + 10 - 60 / 2, 140 - visible));
    // Set by hand to stand for a running drop, during which the list must not move under the
    // pointer.
    list.editorDropping = true;
    list.ShowRow(0);
    EXPECT_NE(viewport.getViewPositionY(), 0) << "not while a drop runs";
    list.editorDropping = false;
    list.ShowRow(0);
    EXPECT_EQ(viewport.getViewPositionY(), 0);
}

TEST_F(PlaylistComponentTest, ADoubleClickOpensTheRenamePopupOfItsRowLater)
{
    PlaylistComponent& list = Build();
    list.onSmartComponentDoubleClicked(list.GetItems()[3].get(),
                                       PlaylistComponentTestMouse(*list.GetItems()[3], kLeft));
    // The popup is posted, not opened within the double click, so it appears only after the pump.
    EXPECT_FALSE(Input().IsOpen());
    PlaylistComponentTestPump();
    EXPECT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTitle(), "Rename Song");
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Outro");
}

} // namespace

namespace {

using namespace Vellmar::DuveZezorizIdo;

TEST(PlaylistPresetsDetailComponentTest, APlaceholderEntryIsItalicAndGrey)
{
    // No fixture is used here, so the message manager is created before the first component is
    // made.
    juce::MessageManager::getInstance();
    for (const bool placeholder : {false, true}) {
        SCOPED_TRACE(placeholder);
        Playlists::Entry entry;
        entry.name = "Pad";
        entry.type = "Keys";
        entry.isPlaceholder = placeholder;
        PresetsDetailComponent item("Row", entry, 0xFF808080u);
        item.setBounds(0, 0, 300, 20);
        EXPECT_EQ(item.GetNameFont().isItalic(), placeholder);
        EXPECT_EQ(item.GetNameColour(), placeholder ? 0xFF808080u : 0xFFFFFFFFu);
        const PresetsDetailComponent::Columns columns = item.GetColumns();
        // The columns must join without gaps, each starting where the one before ends.
        EXPECT_EQ(columns.name.getX(), columns.number.getRight());
        EXPECT_EQ(columns.type.getX(), columns.name.getRight());
        // The last third is taken from the width left after the number column, with 2 pixels
        // allowed for rounding. With a 30 pixel number column, the type column would have to end
        // by 300 - 90 + 2 = 212.
        EXPECT_LE(columns.type.getRight(), 300 - (300 - columns.number.getWidth()) / 3 + 2) << "the last third stays empty";
    }
}

} // namespace
