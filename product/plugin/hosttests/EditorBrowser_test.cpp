// The BROWSER page as a musician uses it, in the built bundle: opened from its
// tab, "bass" typed into the search bar, the type the search found chosen, a
// listed preset clicked; the preset's name reaches the header and its values
// the host's parameters. Through a host on the SDK's interfaces at "100%" and
// "200%" (a picture of each step into the build tree: screenshots/browser-*)
// and through JUCE's VST3 hosting. Synthetic mouse and keys only.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// Clicks a result row and waits, at most that many 100 ms steps, for the
// state to change to one of the presets; the preset loaded, or null.
const FactoryPreset* ClickRowAndWaitForLoad(PlainEditorSession& session, int x, int y,
                                            const std::vector<FactoryPreset>& presets, int steps)
{
    const std::string before = session.Instance().GetState();
    Click(session.Host().display, session.Host().window, x, y);
    for (int step = 0; step < steps; ++step) {
        session.Run(100ms);
        const std::string state = session.Instance().GetState();
        if (state == before)
            continue;
        for (const FactoryPreset& preset : presets)
            if (StateNamesPreset(state, preset.name))
                return &preset;
    }
    return nullptr;
}

class PlainHostEditorBrowser : public ::testing::TestWithParam<int>
{
protected:
    Snapshot Picture(PlainEditorSession& session, const ViewRect& size, const std::string& step)
    {
        session.Run(300ms);
        const Snapshot picture = session.Screen(size.getWidth(), size.getHeight());
        EXPECT_TRUE(picture.IsValid());
        EXPECT_TRUE(WriteScreenshot(picture, "browser-" + step + "-" + std::to_string(GetParam()) + ".png"));
        return picture;
    }
};

TEST_P(PlainHostEditorBrowser, TypingBassChoosingItsTypeAndClickingAPresetLoadsItIntoTheHeaderAndTheHost)
{
    const int percent = GetParam();
    const int s = percent / 100;
    std::vector<FactoryPreset> basses;
    for (FactoryPreset& preset : FactoryPresets())
        if (preset.type == "Bass")
            basses.push_back(std::move(preset));
    ASSERT_FALSE(basses.empty()) << "the factory bank has no preset of the type Bass";

    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(percent), "");
    PlainEditorSession& session = editor.session;
    const ViewRect& size = editor.size;
    Display* display = session.Host().display;
    const Window window = session.Host().window;

    // The BROWSER tab shows the page: the liked entry and the result header's switches.
    EXPECT_EQ(ShownView(session.Map(), "Liked"), nullptr) << "the browser shows before its tab is clicked";
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        return ShownView(map, "PRL Header Favorites Button") != nullptr;
    })) << "the result header did not show";
    const EditorMapView* name = ShownView(session.Map(), "Toolbar_Preset_Preset");
    ASSERT_NE(name, nullptr);
    const EditorMapView nameButton = *name;
    const Snapshot page = Picture(session, size, "page");
    // The name column's title, the sort column, shows between the header's two switches.
    {
        const EditorMapView liked = *ShownView(session.Map(), "PRL Header Favorites Button");
        const EditorMapView* featured = ShownView(session.Map(), "PRL Header Featured Button");
        ASSERT_NE(featured, nullptr);
        const uint32_t fill = page.At(liked.x + liked.w + 2 * s, liked.y + 2 * s);
        int text = 0;
        for (int py = liked.y; py < liked.y + liked.h; ++py)
            for (int px = liked.x + liked.w; px < featured->x; ++px)
                text += Near(page.At(px, py), fill, 24) ? 0 : 1;
        EXPECT_GT(text, 20 * s * s) << "the result header shows no title over the names";
    }

    // "bass" typed into the search bar opens the dialog under it.
    Click(display, window, BrowserPlaces::kSearchX * s, BrowserPlaces::kSearchY * s);
    session.Run(200ms);
    TypeText(display, window, BrowserPlaces::kSearchX * s, BrowserPlaces::kSearchY * s, "bass");
    session.Run(600ms);
    const Snapshot searched = Picture(session, size, "search");
    EXPECT_GT(searched.Differing(page, BrowserPlaces::kDialogX * s, BrowserPlaces::kDialogY * s, BrowserPlaces::kDialogW * s, BrowserPlaces::kDialogH * s, 8),
              BrowserPlaces::kDialogW * s * BrowserPlaces::kDialogH * s / 4)
        << "no search results under the search bar";

    // The type found first ("Bass") becomes the type filter: the list holds the bank's basses.
    Click(display, window, BrowserPlaces::kTypeChipX * s, BrowserPlaces::kTypeChipY * s);
    session.Run(400ms);
    const Snapshot filtered = Picture(session, size, "filtered");

    const FactoryPreset* loaded =
        ClickRowAndWaitForLoad(session, BrowserPlaces::kRowX * s, BrowserPlaces::kRowY * s, basses, 40);
    ASSERT_NE(loaded, nullptr) << "the clicked row loaded no preset of the type Bass";
    const Snapshot after = Picture(session, size, "loaded");
    EXPECT_GT(after.Differing(filtered, nameButton.x, nameButton.y, nameButton.w, nameButton.h, 8), 10)
        << "the header still shows the former name";
    // The information panel's choice fields each show a text over their fill.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE("info field " + std::to_string(row) + "," + std::to_string(column));
            const int x = (BrowserPlaces::kInfoX + column * BrowserPlaces::kInfoColumnDx) * s;
            const int y = (BrowserPlaces::kInfoY + BrowserPlaces::kInfoFirstRowDy + row * BrowserPlaces::kInfoRowDy) * s;
            const uint32_t fill = after.At(x + 2 * s, y + BrowserPlaces::kInfoFieldH * s / 2);
            int text = 0;
            for (int py = y + 3 * s; py < y + (BrowserPlaces::kInfoFieldH - 3) * s; ++py)
                for (int px = x + 3 * s; px < x + (BrowserPlaces::kInfoFieldW - 3) * s; ++px)
                    text += Near(after.At(px, py), fill, 24) ? 0 : 1;
            EXPECT_GT(text, 8 * s * s) << "the field shows no text";
        }

    // The host's parameters hold the preset's values (those the editor binds, by name).
    std::map<std::string, uint32_t> ids;
    for (const EditorMapView& view : session.Map().views)
        for (size_t i = 0; i < view.params.size() && i < view.paramIds.size(); ++i)
            ids.emplace(view.params[i], view.paramIds[i]);
    int compared = 0;
    Vst::IEditController& controller = *session.Instance().Controller();
    for (const auto& [param, value] : loaded->values) {
        const auto id = ids.find(param);
        if (id == ids.end())
            continue;
        ++compared;
        EXPECT_NEAR(controller.getParamNormalized(id->second), value, 1e-4) << loaded->name << " " << param;
    }
    EXPECT_GT(compared, 5) << "too few of the preset's parameters bound in the editor";
    session.Close();
}

// The list the search shows once the map holds a list of another count.
std::vector<std::string> EditorBrowserListAfter(PlainEditorSession& session, int otherThan)
{
    session.WaitForMap(
        [&](const EditorMap& map) {
            const EditorMapPresetList* list = map.PresetList("PRL Body");
            return list != nullptr && list->rows != otherThan;
        },
        3s);
    const EditorMapPresetList* list = session.Map().PresetList("PRL Body");
    return list != nullptr ? list->names : std::vector<std::string>{};
}

// "chime" typed keeps the preset named so, then the one whose comment alone
// holds it (though its name sorts first); Return loads the first of them;
// the text deleted lists every preset again.
TEST_P(PlainHostEditorBrowser, TheTypedTextListsNameMatchesBeforeCommentMatchesAndReturnLoadsTheFirst)
{
    const int percent = GetParam();
    const int s = percent / 100;
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(percent), "");
    PlainEditorSession& session = editor.session;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.PresetList("PRL Body") != nullptr; }))
        << "the browser shows no preset list";
    const EditorMapPresetList every = *session.Map().PresetList("PRL Body");
    ASSERT_GT(every.rows, 2);

    Click(display, window, BrowserPlaces::kSearchX * s, BrowserPlaces::kSearchY * s);
    session.Run(200ms);
    TypeText(display, window, BrowserPlaces::kSearchX * s, BrowserPlaces::kSearchY * s, "chime");
    EXPECT_EQ(EditorBrowserListAfter(session, every.rows), (std::vector<std::string>{"Hollow Chime Keys", "Bell Keys"}))
        << "the search did not list its matches, names first";

    const std::string stateBefore = session.Instance().GetState();
    ASSERT_FALSE(StateNamesPreset(stateBefore, "Hollow Chime Keys"));
    PressKey(display, window, XK_Return);
    bool loaded = false;
    for (int wait = 0; wait < 40 && !loaded; ++wait) {
        session.Run(100ms);
        loaded = StateNamesPreset(session.Instance().GetState(), "Hollow Chime Keys");
    }
    EXPECT_TRUE(loaded) << "Return did not load the first listed preset";

    Click(display, window, BrowserPlaces::kSearchX * s, BrowserPlaces::kSearchY * s);
    session.Run(200ms);
    PressKey(display, window, XK_End);
    for (int i = 0; i < 8; ++i)
        PressKey(display, window, XK_BackSpace);
    EXPECT_EQ(EditorBrowserListAfter(session, 2), every.names) << "the emptied search did not list every preset";
    session.Close();
}

// Save-as from the page opens the save popup over the editor, centred, with
// its fields and buttons; cancel closes it.
TEST_P(PlainHostEditorBrowser, SaveAsOpensTheSavePopupAndCancelClosesIt)
{
    const int percent = GetParam();
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(percent), "");
    PlainEditorSession& session = editor.session;
    const ViewRect& size = editor.size;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    const EditorMapView saveAs = *ShownView(session.Map(), "Browser Save As");
    Click(display, window, saveAs.x + saveAs.w / 2, saveAs.y + saveAs.h / 2);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        return ShownView(map, "PresetSavePopup Save Buttons Ok") != nullptr;
    })) << "save-as opened no popup";
    const EditorMapView ok = *ShownView(session.Map(), "PresetSavePopup Save Buttons Ok");
    const EditorMapView* cancel = ShownView(session.Map(), "PresetSavePopup Save Buttons Cancel");
    ASSERT_NE(cancel, nullptr);
    // Apart, inside the editor, the popup centred on it.
    EXPECT_TRUE(ok.x >= cancel->x + cancel->w || cancel->x >= ok.x + ok.w);
    EXPECT_LE(ok.x + ok.w, size.getWidth());
    EXPECT_LE(ok.y + ok.h, size.getHeight());
    session.Run(300ms);
    const Snapshot picture = session.Screen(size.getWidth(), size.getHeight());
    ASSERT_TRUE(picture.IsValid());
    EXPECT_TRUE(WriteScreenshot(picture, "browser-save-" + std::to_string(percent) + ".png"));

    Click(display, window, cancel->x + cancel->w / 2, cancel->y + cancel->h / 2);
    EXPECT_TRUE(session.WaitForMap([](const EditorMap& map) {
        return ShownView(map, "PresetSavePopup Save Buttons Ok") == nullptr;
    })) << "cancel left the popup open";
    session.Close();
}

// The user presets below the data root whose file name holds the text.
std::vector<juce::File> EditorBrowserUserPresets(const std::string& root, const std::string& text)
{
    std::vector<juce::File> found;
    for (const juce::File& file :
         juce::File(juce::String(root)).findChildFiles(juce::File::findFiles, true, "*" + juce::String(text) + "*"))
        if (file.getFullPathName().contains("/User/") && !file.hasFileExtension("json"))
            found.push_back(file);
    return found;
}

// Save-as from the page with "my bass" typed over the opened name (typed
// keys come unshifted): the user preset file is written, and the saved preset
// is the host's current one.
TEST_P(PlainHostEditorBrowser, SavingAsMyBassWritesTheUserPresetAndMakesItCurrent)
{
    const int percent = GetParam();
    const int s = percent / 100;
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(percent), "");
    PlainEditorSession& session = editor.session;
    const ViewRect& size = editor.size;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    ASSERT_EQ(SaveAsThroughThePopup(session, s, "my bass"), "");
    const std::vector<juce::File> saved = EditorBrowserUserPresets(editor.DataRoot(), "my bass");
    ASSERT_EQ(saved.size(), 1u) << "no user preset named my bass was written";
    const std::string savedName = saved[0].getFileNameWithoutExtension().toStdString();
    EXPECT_TRUE(StateNamesPreset(session.Instance().GetState(), savedName))
        << savedName << " is not the host's current preset";
    EXPECT_TRUE(WriteScreenshot(session.Screen(size.getWidth(), size.getHeight()),
                                "browser-saved-" + std::to_string(percent) + ".png"));
    session.Close();
}

// Listed presets of three types loaded by a click and each saved through
// SAVE AS: every copy holds the type, subtype and characteristics of the
// sound it was saved from.
TEST(PlainHostEditorBrowserSaveAs, EachCopyKeepsTheTypeSubtypeAndCharacteristicsOfItsSound)
{
    const std::vector<FactoryPreset> factory = FactoryPresets();
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    std::set<std::string> types;
    for (int row = 0; row < 8 && types.size() < 3; ++row) {
        const FactoryPreset* loaded =
            ClickRowAndWaitForLoad(session, BrowserPlaces::kRowX, BrowserPlaces::kRowY + row * 22, factory, 30);
        if (loaded == nullptr || types.count(loaded->type) != 0)
            continue;
        types.insert(loaded->type);
        SCOPED_TRACE(loaded->name);
        const std::string typed = std::string("copy ") + static_cast<char>('a' + row);
        ASSERT_EQ(SaveAsThroughThePopup(session, 1, typed), "");
        const std::vector<juce::File> saved = EditorBrowserUserPresets(editor.DataRoot(), typed);
        ASSERT_EQ(saved.size(), 1u) << "no user preset named " << typed << " was written";
        // Read whole: the file holds bytes that are no text.
        juce::MemoryBlock bytes;
        ASSERT_TRUE(saved[0].loadFileAsData(bytes));
        const FactoryPreset copy =
            PresetFileMetadata(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
        EXPECT_EQ(copy.type, loaded->type);
        EXPECT_EQ(copy.subtype, loaded->subtype);
        EXPECT_EQ(copy.characteristics, loaded->characteristics);
    }
    EXPECT_EQ(types.size(), 3u) << "the first rows loaded fewer than three types";
    session.Close();
}

// Works a menu of the plug-in with the picker while the host's loop runs after
// the input; whether a menu showed and its last step's click closed it.
bool EditorBrowserPickFromMenu(PlainEditorSession& session, std::vector<MenuPicker::Step> steps,
                               const std::string& picture, const std::function<void()>& input)
{
    MenuPicker picker(session.Host().window, std::move(steps), picture);
    input();
    for (int step = 0; step < 150 && !picker.Done(); ++step)
        session.Run(100ms);
    session.Run(300ms);
    return picker.SawMenu() && picker.Picked();
}

// The save popup's bank and type selectors as a musician meets them, once a
// save-as made the user bank "User": Down in the bank's text opens the bank
// menu, which lists "User"; its text then takes a typed bank. A click on the
// type's text opens the types with their subtypes; " + New" under the first
// type lets a new subtype be typed, and Return saves. The preset is written
// into the typed bank with the typed subtype.
TEST(PlainHostEditorBrowserSaveAs, TheBankAndTypeSelectorsListTheirItemsOpenWithDownAndTakeTypedText)
{
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    ASSERT_EQ(SaveAsThroughThePopup(session, 1, "first"), "");
    ASSERT_EQ(EditorBrowserUserPresets(editor.DataRoot(), "first").size(), 1u);

    ASSERT_TRUE(ClickShownView(session, "Browser Save As"));
    // The map lists the selectors' buttons; their text boxes lie left of them.
    const std::optional<EditorMapView> bankButton = WaitForShownView(session, "PresetSavePopup Pack button");
    const std::optional<EditorMapView> typeButton = WaitForShownView(session, "PresetSavePopup Type button");
    ASSERT_TRUE(bankButton && typeButton) << "the save popup's selectors show no button";
    // Past the popup's own focusing of the name.
    session.Run(900ms);
    const int bankX = bankButton->x - 4 * bankButton->w;
    const int bankY = bankButton->y + bankButton->h / 2;

    // The bank: focused by a click, Down opens its one-item menu ("User").
    Click(display, window, bankX, bankY);
    session.Run(300ms);
    EXPECT_TRUE(EditorBrowserPickFromMenu(session, {MenuPicker::Step{0, 1}}, "save-popup-banks",
                                          [&] { PressKey(display, window, XK_Down); }))
        << "Down in the bank's text opened no menu of the user banks";
    // The keyboard's focus left with the menu: a click gives it back to the text.
    Click(display, window, bankX, bankY);
    session.Run(300ms);
    PressKey(display, window, XK_End);
    for (int erase = 0; erase < 8; ++erase)
        PressKey(display, window, XK_BackSpace);
    TypeText(display, window, bankX, bankY, "fresh");
    session.Run(300ms);

    // The type: a click opens the types; the first type's submenu ends with " + New".
    const int typeX = typeButton->x - 4 * typeButton->w;
    const int typeY = typeButton->y + typeButton->h / 2;
    EXPECT_TRUE(EditorBrowserPickFromMenu(session, {MenuPicker::Step{.row = 10}, MenuPicker::Step{.fromBottom = 8}},
                                          "save-popup-types", [&] { Click(display, window, typeX, typeY); }))
        << "a click on the type's text opened no menu of types and subtypes";
    // A click on the text during the new entry resumes typing, without a menu.
    Click(display, window, typeX, typeY);
    session.Run(300ms);
    TypeText(display, window, typeX, typeY, "wobble");
    session.Run(200ms);
    EXPECT_TRUE(WriteScreenshot(session.Screen(editor.size.getWidth(), editor.size.getHeight()),
                                "browser-save-popup-selectors.png"));
    PressKey(display, window, XK_Return);
    session.WaitForMap([](const EditorMap& map) { return ShownView(map, "PresetSavePopup Save Buttons Ok") == nullptr; });
    session.Run(500ms);

    std::vector<juce::File> saved;
    for (const juce::File& file : EditorBrowserUserPresets(editor.DataRoot(), "first"))
        if (file.getFullPathName().contains("/User/fresh/"))
            saved.push_back(file);
    ASSERT_EQ(saved.size(), 1u) << "no preset was saved into the typed bank fresh";
    juce::MemoryBlock bytes;
    ASSERT_TRUE(saved[0].loadFileAsData(bytes));
    EXPECT_EQ(PresetFileMetadata(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize())).subtype,
              "wobble");
    session.Close();
}

// The shown items of the save popup's styles list, by their index in the list.
std::map<int, EditorMapOverlay> EditorBrowserShownStyles(const EditorMap& map)
{
    const std::string prefix = "PresetSavePopup Save Viewer Characteristics Styles filters button ";
    std::map<int, EditorMapOverlay> shown;
    for (const EditorMapOverlay& item : map.items)
        if (item.name.compare(0, prefix.size(), prefix) == 0)
            shown.emplace(std::atoi(item.name.c_str() + prefix.size()), item);
    return shown;
}

// The save popup's styles list ends in one " + " entry, reached with the
// caption's paging arrow: a click on it opens a text field, a typed name and
// Return add the name to the list, chosen, and the saved preset carries it.
TEST(PlainHostEditorBrowserSaveAs, TheStylesListEndsInOneAddEntryWhoseTypedNameTheSavedPresetCarries)
{
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Browser Save As"));
    ASSERT_TRUE(ClickShownView(session, "Browser Save As"));
    ASSERT_TRUE(WaitForShownView(session, "PresetSavePopup Save Buttons Ok")) << "save-as opened no popup";
    // Past the popup's own focusing of the name.
    session.Run(900ms);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return !EditorBrowserShownStyles(map).empty(); }))
        << "the save popup shows no styles";
    const std::map<int, EditorMapOverlay> firstPage = EditorBrowserShownStyles(session.Map());
    ASSERT_GT(firstPage.size(), 1u);

    // The caption's ">" pages on until the list's end shows.
    const std::optional<EditorMapView> next = WaitForShownView(session, "PresetSavePopup Styles Next");
    ASSERT_TRUE(next) << "the styles list shows no paging arrow";
    int lastShown = firstPage.rbegin()->first;
    for (int page = 0; page < 40; ++page) {
        Click(display, window, next->x + next->w / 2, next->y + next->h / 2);
        session.WaitForMap([&](const EditorMap& map) {
            const std::map<int, EditorMapOverlay> shown = EditorBrowserShownStyles(map);
            return !shown.empty() && shown.rbegin()->first != lastShown;
        }, 1s);
        const std::map<int, EditorMapOverlay> shown = EditorBrowserShownStyles(session.Map());
        if (shown.empty() || shown.rbegin()->first == lastShown)
            break;
        lastShown = shown.rbegin()->first;
    }
    ASSERT_GT(lastShown, firstPage.rbegin()->first) << "the arrow paged no further";
    const std::map<int, EditorMapOverlay> lastPage = EditorBrowserShownStyles(session.Map());
    EXPECT_TRUE(WriteScreenshot(session.Screen(editor.size.getWidth(), editor.size.getHeight()),
                                "browser-save-popup-styles-last-page.png"));
    const EditorMapOverlay add = lastPage.rbegin()->second;
    EXPECT_EQ(add.text, " + ") << "the styles list does not end in the add entry";
    for (auto item = lastPage.begin(); item != std::prev(lastPage.end()); ++item)
        EXPECT_NE(item->second.text, " + ") << "item " << item->first << " is another add entry";

    // The add entry becomes a text field; the typed name joins the list.
    Click(display, window, add.x + add.w / 2, add.y + add.h / 2);
    session.Run(300ms);
    TypeText(display, window, add.x + add.w / 2, add.y + add.h / 2, "dreamy");
    session.Run(200ms);
    PressKey(display, window, XK_Return);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.Item("dreamy") != nullptr; }))
        << "the typed style does not show in the list";
    EXPECT_TRUE(session.Map().Item("dreamy")->selected) << "the typed style is not chosen";
    const std::map<int, EditorMapOverlay> added = EditorBrowserShownStyles(session.Map());
    EXPECT_EQ(added.rbegin()->second.text, " + ") << "the add entry is no longer the list's last";
    EXPECT_TRUE(WriteScreenshot(session.Screen(editor.size.getWidth(), editor.size.getHeight()),
                                "browser-save-popup-styles-added.png"));

    // Saved under a typed name, the preset carries the style.
    const EditorMapView ok = *ShownView(session.Map(), "PresetSavePopup Save Buttons Ok");
    const int nameX = ok.x + BrowserPlaces::kSaveNameDx;
    const int nameY = ok.y + BrowserPlaces::kSaveNameDy;
    Click(display, window, nameX, nameY);
    session.Run(200ms);
    TypeText(display, window, nameX, nameY, "styled");
    session.Run(200ms);
    Click(display, window, ok.x + ok.w / 2, ok.y + ok.h / 2);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        return ShownView(map, "PresetSavePopup Save Buttons Ok") == nullptr;
    })) << "the save popup stayed open";
    session.Run(500ms);
    const std::vector<juce::File> saved = EditorBrowserUserPresets(editor.DataRoot(), "styled");
    ASSERT_EQ(saved.size(), 1u) << "no user preset named styled was written";
    juce::MemoryBlock bytes;
    ASSERT_TRUE(saved[0].loadFileAsData(bytes));
    const FactoryPreset copy =
        PresetFileMetadata(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    std::string carried;
    for (const std::string& pair : copy.characteristics)
        carried += pair + ";";
    EXPECT_EQ(copy.characteristics.count("Styles,dreamy"), 1u) << "the saved preset carries " << carried;
    session.Close();
}

// The same session through JUCE's VST3 hosting at its "100%": the host's
// parameters take the values of the bass preset the click loaded, and once
// the load is over every value the host reads is the controller's.
TEST(JuceHostEditorBrowser, TypingBassChoosingItsTypeAndClickingAPresetSetsTheHostsParameters)
{
    std::vector<FactoryPreset> basses;
    for (FactoryPreset& preset : FactoryPresets())
        if (preset.type == "Bass")
            basses.push_back(std::move(preset));
    ASSERT_FALSE(basses.empty());
    ScopedDataRoot dataRoot;
    ASSERT_FALSE(dataRoot.Path().empty());
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    // The view writes its map (names and identifiers of the bound parameters) while it is open.
    JuceEditorDriver driver(dataRoot.Path() + "/editor-map.xml");
    ASSERT_EQ(driver.Open(format, 48000.0, 256, false), "");
    const auto run = [&](int milliseconds) { driver.Pause(std::chrono::milliseconds(milliseconds)); };
    run(800);
    ASSERT_EQ(driver.Editor().getWidth(), 1000) << "JUCE's host opens the editor at \"100%\"";
    Display* display = driver.XDisplay();
    const Window window = driver.EditorWindow();

    ASSERT_TRUE(driver.MapHolds([](const EditorMap&) { return true; })) << "the editor wrote no map";
    // The host's parameters by the names the presets use.
    std::map<std::string, juce::AudioProcessorParameter*> byTitle;
    for (const EditorMapView& view : driver.Map().views)
        for (size_t i = 0; i < view.params.size() && i < view.paramIds.size(); ++i)
            if (juce::AudioProcessorParameter* parameter = driver.HostParameter(view.paramIds[i]))
                byTitle.emplace(view.params[i], parameter);
    // The bass whose values the host's parameters hold; null when none.
    const auto loadedBass = [&]() -> const FactoryPreset* {
        for (const FactoryPreset& preset : basses) {
            int matched = 0;
            bool all = true;
            for (const auto& [title, value] : preset.values)
                if (const auto found = byTitle.find(title); found != byTitle.end()) {
                    ++matched;
                    all = all && std::abs(found->second->getValue() - value) < 1e-4;
                }
            if (all && matched > 5)
                return &preset;
        }
        return nullptr;
    };
    ASSERT_EQ(loadedBass(), nullptr) << "the editor opened on a bass already";

    // The BROWSER tab: the fourth of the header's tabs (16 from the left, 110 apart,
    // 104 by 22, in the header's lower row at 42).
    Click(display, window, 16 + 3 * 110 + 52, 42 + 11);
    run(500);
    Click(display, window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY);
    run(200);
    TypeText(display, window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY, "bass");
    run(700);
    Click(display, window, BrowserPlaces::kTypeChipX, BrowserPlaces::kTypeChipY);
    run(500);
    Click(display, window, BrowserPlaces::kRowX, BrowserPlaces::kRowY);
    const FactoryPreset* loaded = nullptr;
    for (int wait = 0; wait < 40 && loaded == nullptr; ++wait) {
        run(100);
        loaded = loadedBass();
    }
    const Snapshot picture = Capture(display, window, driver.Editor().getWidth(), driver.Editor().getHeight());
    EXPECT_TRUE(WriteScreenshot(picture, "browser-juce-host.png"));
    EXPECT_NE(loaded, nullptr) << "the host's parameters hold no bass preset's values";

    // Once the load is over, every value the host reads is the controller's,
    // "Preset Loading" back at 0 among them.
    run(500);
    juce::MemoryBlock barrier;
    driver.Instance().getStateInformation(barrier);
    run(200);
    Steinberg::FUnknownPtr<Vst::IEditController> controller(GetComponent(driver.Instance()));
    ASSERT_TRUE(controller);
    int compared = 0;
    bool presetLoadingSeen = false;
    for (juce::AudioProcessorParameter* parameter : driver.Instance().getParameters()) {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
        if (hosted == nullptr)
            continue;
        const auto id = static_cast<Vst::ParamID>(hosted->getParameterID().getLargeIntValue());
        if (parameter->getName(64) == "Preset Loading") {
            presetLoadingSeen = true;
            EXPECT_EQ(parameter->getValue(), 0.0f) << "the host is left reading \"Preset Loading: On\"";
        }
        ++compared;
        EXPECT_NEAR(parameter->getValue(), controller->getParamNormalized(id), 1e-6)
            << "the host reads \"" << parameter->getName(64).toStdString() << "\" at " << parameter->getValue();
    }
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(presetLoadingSeen);
    driver.Close();
    run(50);
}

// The chip of a long filter name in "Active Filters" keeps its caption clear
// of its delete cross: the caption moves left by the cross's share, so that
// the columns of the caption and of the cross stay apart.
TEST(PlainHostEditorBrowserActiveFilters, ALongFilterNameEndsBeforeItsChipsCross)
{
    const std::string bank = "Orrowick Textures";
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(200), "");
    PlainEditorSession& session = editor.session;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(session.WaitForMap([&](const EditorMap& map) { return map.Item(bank) != nullptr; }))
        << "the bank list shows no " << bank;
    const EditorMapOverlay listed = *session.Map().Item(bank);
    Click(session.Host().display, session.Host().window, listed.x + listed.w / 2, listed.y + listed.h / 2);
    const auto chipOf = [&](const EditorMap& map) -> const EditorMapOverlay* {
        for (const EditorMapOverlay& item : map.items)
            if (item.showing && item.text == bank && item.name.rfind("Active Filters", 0) == 0)
                return &item;
        return nullptr;
    };
    ASSERT_TRUE(session.WaitForMap([&](const EditorMap& map) { return chipOf(map) != nullptr; }))
        << "no chip of the bank among the active filters";
    // The cross shows in the chip's text colour over its hover fill.
    const EditorMapOverlay chip = *chipOf(session.Map());
    WarpPointerTo(session.Host().display, session.Host().window, chip.x + chip.w / 4, chip.y + chip.h / 2);
    session.Run(300ms);
    const Snapshot picture = session.Screen(chip.w, chip.h, chip.x, chip.y);
    ASSERT_TRUE(picture.IsValid());
    EXPECT_TRUE(WriteScreenshot(picture, "browser-active-filter-long-name.png"));
    EXPECT_TRUE(WriteScreenshot(session.Screen(session.Map().width, session.Map().height), "browser-active-filters.png"));

    // The chip's fill, read in its middle above the caption; a column is
    // inked when a pixel of its middle rows differs from it.
    const uint32_t fill = picture.At(chip.w / 2, 3);
    std::vector<bool> inked(static_cast<size_t>(chip.w), false);
    for (int x = 0; x < chip.w; ++x)
        for (int y = chip.h / 4; y < chip.h * 3 / 4; ++y)
            if (!Near(picture.At(x, y), fill, 40))
                inked[static_cast<size_t>(x)] = true;
    // From the right: the cross's columns, a clear gap, then the caption's.
    int x = chip.w - 1;
    while (x >= 0 && !inked[static_cast<size_t>(x)])
        --x;
    const int crossRight = x;
    while (x >= 0 && inked[static_cast<size_t>(x)])
        --x;
    const int crossLeft = x + 1;
    int gap = 0;
    while (x >= 0 && !inked[static_cast<size_t>(x)]) {
        --x;
        ++gap;
    }
    ASSERT_GT(crossRight, 0) << "the chip shows nothing";
    EXPECT_LT(crossRight - crossLeft, chip.h) << "the caption runs into the cross";
    EXPECT_GE(gap, 1) << "the caption touches the cross";
    EXPECT_GT(x, chip.w / 2) << "no caption left of the cross";
    LeaveTheEditor(session.Host().display, session.Host().window,
                   [&](std::chrono::milliseconds time) { session.Run(time); });
}

// The controller names of the bundle's controllers file, in file order.
std::vector<std::string> BundleControllerNames()
{
    std::ifstream in(BundleResources() + "/controllers/controllers.prefmidi.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::regex controller(R"re(<controller\s+name="([^"]+)")re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), controller); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// Under the result list the browser shows the hardware controller the
// instance uses: the one of the bundle's controllers that its host state
// names (with no device connected, the data root's default).
TEST(PlainHostEditorBrowserMidiController, TheBrowserShowsTheControllerTheInstanceUses)
{
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    const std::vector<std::string> names = BundleControllerNames();
    ASSERT_FALSE(names.empty()) << "the bundle lists no controller";
    const std::string state = session.Instance().GetState();
    std::string used;
    for (const std::string& name : names)
        if (state.find(name) != std::string::npos && name.size() > used.size())
            used = name;
    ASSERT_FALSE(used.empty()) << "the host state names none of the bundle's controllers";

    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";
    const auto shown = [&](const EditorMap& map) {
        const EditorMapOverlay* label = map.Label("MIDI Controller Name");
        return label != nullptr && label->showing && label->text == used;
    };
    EXPECT_TRUE(session.WaitForMap(shown)) << "the browser does not show the controller " << used;
    session.Run(300ms);
    EXPECT_TRUE(WriteScreenshot(session.Screen(session.Map().width, session.Map().height),
                                "browser-midi-controller.png"));
}

// The browser's shortcuts as the host delivers keys to the view, from the
// MAIN page: Ctrl+F shows the browser with its search field taking the
// keys, its whole text selected; Ctrl+Alt+L lists the liked presets with
// the focus in the tags list; Ctrl+Alt+2 lists the second tag's presets.
TEST(PlainHostEditorBrowserKeys, CtrlFSearchesCtrlAltLListsTheLikedAndCtrlAltTwoTheSecondTag)
{
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    FocusEditorWindow(display, window);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return ShownView(map, "TabMain") != nullptr; }));
    ASSERT_EQ(ShownView(session.Map(), "Liked"), nullptr) << "the browser shows on the MAIN page";
    const auto key = [&](char16 character, int16 modifiers) {
        return session.View()->onKeyDown(character, 0, modifiers);
    };
    const auto searching = [](const std::string& text) {
        return [text](const EditorMap& map) {
            return ShownView(map, "Liked") != nullptr && map.editing.name == "searchbar" && map.editing.text == text;
        };
    };

    EXPECT_EQ(key('f', PlainEditorSession::kControlKey), kResultTrue);
    ASSERT_TRUE(session.WaitForMap(searching(""))) << "Ctrl+F did not open the browser's search for typing";
    TypeText(display, window, 0, 0, "bass");
    ASSERT_TRUE(session.WaitForMap(searching("bass"))) << "the keys typed did not reach the search field";
    ASSERT_TRUE(ShowPage(session, "TabMain", "TabMain"));
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return ShownView(map, "Liked") == nullptr; }));

    EXPECT_EQ(key('f', PlainEditorSession::kControlKey), kResultTrue);
    ASSERT_TRUE(session.WaitForMap(searching("bass"))) << "Ctrl+F from the MAIN page did not search again";
    EXPECT_EQ(session.Map().editing.selectionStart, 0);
    EXPECT_EQ(session.Map().editing.selectionEnd, 4) << "the search's text is not selected whole";
    session.Run(300ms);
    EXPECT_TRUE(WriteScreenshot(session.Screen(session.Map().width, session.Map().height), "browser-keys-search.png"));

    EXPECT_EQ(key('l', PlainEditorSession::kControlKey | PlainEditorSession::kAlternateKey), kResultTrue);
    EXPECT_TRUE(session.WaitForMap([](const EditorMap& map) {
        return map.browser.mode == 1 && map.Focused() != nullptr && map.Focused()->name == "Tags List";
    })) << "Ctrl+Alt+L: mode " << session.Map().browser.mode << ", focus on "
        << (session.Map().Focused() != nullptr ? session.Map().Focused()->name : "nothing");

    ASSERT_NE(session.Map().Button("Tags List_Item_1"), nullptr) << "the tags list has no second tag";
    EXPECT_EQ(key('2', PlainEditorSession::kControlKey | PlainEditorSession::kAlternateKey), kResultTrue);
    EXPECT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.browser.mode == 2 && map.browser.tag == "Orange"; }))
        << "Ctrl+Alt+2: mode " << session.Map().browser.mode << ", tag \"" << session.Map().browser.tag << "\"";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainHostEditorBrowser, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

} // namespace
