// The header's preset list as a musician uses it, in the built bundle through
// a host on the SDK's interfaces at "100%": the list button beside the
// preset's name opens two columns under the toolbar (the categories, then
// the presets of the chosen one), a type and then a preset clicked load it
// into the host's parameters and the header, and the list opened again shows
// that preset chosen. A picture of each step goes into the build tree
// (screenshots/preset-list-*). Synthetic mouse only.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr const char* kPresetListItem = "ToolbarPresetListItem_";
constexpr uint32_t kPresetListAccent = 0xF2A03D;

std::string PresetListLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The shown rows of the list's two columns, each top to bottom.
struct PresetListColumns
{
    std::vector<EditorMapView> categories;
    std::vector<EditorMapView> presets;
};

PresetListColumns PresetListRows(const EditorMap& map)
{
    std::vector<EditorMapView> rows;
    for (const EditorMapView& view : map.views)
        if (view.showing && view.name.rfind(kPresetListItem, 0) == 0 && view.w > 0)
            rows.push_back(view);
    PresetListColumns columns;
    if (rows.empty())
        return columns;
    const int left = std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                         return a.x < b.x;
                     })->x;
    for (const EditorMapView& row : rows)
        (row.x == left ? columns.categories : columns.presets).push_back(row);
    for (auto* column : {&columns.categories, &columns.presets})
        std::sort(column->begin(), column->end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    return columns;
}

// The accent pixels inside a view of the picture.
int PresetListAccentPixels(const Snapshot& picture, const EditorMapView& view)
{
    int count = 0;
    for (int y = view.y; y < view.y + view.h && y < picture.height; ++y)
        for (int x = view.x; x < view.x + view.w && x < picture.width; ++x)
            count += Near(picture.At(x, y), kPresetListAccent, 24) ? 1 : 0;
    return count;
}

TEST(PlainHostEditorPresetList, ATypeThenAPresetClickedInTheHeadersListLoadItAndTheListShowsItChosen)
{
    // The bank's preset files (not its version stamp, which carries no type).
    std::vector<FactoryPreset> factory = FactoryPresets();
    factory.erase(std::remove_if(factory.begin(), factory.end(),
                                 [](const FactoryPreset& preset) { return preset.type.empty(); }),
                  factory.end());
    ASSERT_FALSE(factory.empty());
    // The categories: "All", then the types the bank's presets have, sorted without regard to case.
    std::vector<std::string> types;
    for (const FactoryPreset& preset : factory)
        if (std::find(types.begin(), types.end(), preset.type) == types.end())
            types.push_back(preset.type);
    std::sort(types.begin(), types.end(),
              [](const std::string& a, const std::string& b) { return PresetListLower(a) < PresetListLower(b); });
    const auto bass = std::find(types.begin(), types.end(), "Bass");
    ASSERT_NE(bass, types.end()) << "the factory bank has no preset of the type Bass";
    const size_t bassRow = 1 + static_cast<size_t>(bass - types.begin());
    std::vector<const FactoryPreset*> basses;
    for (const FactoryPreset& preset : factory)
        if (preset.type == "Bass")
            basses.push_back(&preset);
    std::stable_sort(basses.begin(), basses.end(), [](const FactoryPreset* a, const FactoryPreset* b) {
        return PresetListLower(a->name) < PresetListLower(b->name);
    });

    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    const ViewRect& size = editor.size;
    const auto picture = [&](const std::string& step) {
        session.Run(300ms);
        const Snapshot shot = session.Screen(size.getWidth(), size.getHeight());
        EXPECT_TRUE(shot.IsValid());
        EXPECT_TRUE(WriteScreenshot(shot, "preset-list-" + step + "-100.png"));
        return shot;
    };

    EXPECT_TRUE(PresetListRows(session.Map()).categories.empty()) << "the list shows before its button is clicked";
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_List")) << "the header shows no list button";
    ASSERT_TRUE(session.WaitForMap([&](const EditorMap& map) {
        return PresetListRows(map).categories.size() == types.size() + 1;
    }, 5s)) << "the list did not show All and one row per type: " << PresetListRows(session.Map()).categories.size()
             << " rows for " << types.size() << " types";
    const Snapshot opened = picture("opened");
    const PresetListColumns shown = PresetListRows(session.Map());
    const std::optional<EditorMapView> toolbar = WaitForShownView(session, "Toolbar_Preset_Preset");
    ASSERT_TRUE(toolbar.has_value());
    EXPECT_GE(shown.categories.front().y, toolbar->y + toolbar->h) << "the list does not open under the toolbar";

    // The Bass row lists the basses beside it.
    const EditorMapView bassCategory = shown.categories.at(bassRow);
    Hover(display, window, bassCategory.x + bassCategory.w / 2, bassCategory.y + bassCategory.h / 2);
    session.Run(100ms);
    Click(display, window, bassCategory.x + bassCategory.w / 2, bassCategory.y + bassCategory.h / 2);
    ASSERT_TRUE(session.WaitForMap([&](const EditorMap& map) {
        return PresetListRows(map).presets.size() == basses.size();
    }, 3s)) << "the Bass row did not list the bank's " << basses.size() << " basses";
    picture("bass");

    // A bass the editor does not hold yet, clicked, loads.
    const std::string before = session.Instance().GetState();
    size_t chosen = 0;
    while (chosen < basses.size() && StateNamesPreset(before, basses[chosen]->name))
        ++chosen;
    ASSERT_LT(chosen, basses.size());
    const EditorMapView presetRow = PresetListRows(session.Map()).presets.at(chosen);
    Hover(display, window, presetRow.x + presetRow.w / 2, presetRow.y + presetRow.h / 2);
    session.Run(100ms);
    Click(display, window, presetRow.x + presetRow.w / 2, presetRow.y + presetRow.h / 2);
    bool loaded = false;
    for (int step = 0; step < 40 && !loaded; ++step) {
        session.Run(100ms);
        loaded = StateNamesPreset(session.Instance().GetState(), basses[chosen]->name);
    }
    ASSERT_TRUE(loaded) << basses[chosen]->name << " was not loaded";
    const Snapshot after = picture("loaded");
    EXPECT_GT(after.Differing(opened, toolbar->x, toolbar->y, toolbar->w, toolbar->h, 8), 10)
        << "the header still shows the former name";

    // The host reads the preset's values (those the editor binds, by name).
    std::map<std::string, uint32_t> ids;
    for (const EditorMapView& view : session.Map().views)
        for (size_t i = 0; i < view.params.size() && i < view.paramIds.size(); ++i)
            ids.emplace(view.params[i], view.paramIds[i]);
    int compared = 0;
    Vst::IEditController& controller = *session.Instance().Controller();
    for (const auto& [param, value] : basses[chosen]->values) {
        const auto id = ids.find(param);
        if (id == ids.end())
            continue;
        ++compared;
        EXPECT_NEAR(controller.getParamNormalized(id->second), value, 1e-4) << basses[chosen]->name << " " << param;
    }
    EXPECT_GT(compared, 5) << "too few of the preset's parameters bound in the editor";

    // Opened again, the list shows the type's folder and the loaded preset chosen.
    // The pick closed the list.
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return PresetListRows(map).categories.empty(); }, 3s))
        << "the list stays open after the pick";
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_List"));
    ASSERT_TRUE(session.WaitForMap([&](const EditorMap& map) {
        return PresetListRows(map).presets.size() == basses.size();
    }, 3s)) << "the list did not open on the loaded preset's type";
    const Snapshot reopened = picture("reopened");
    const PresetListColumns again = PresetListRows(session.Map());
    for (size_t row = 0; row < again.presets.size(); ++row) {
        SCOPED_TRACE(basses[row]->name);
        const int accent = PresetListAccentPixels(reopened, again.presets[row]);
        if (row == chosen)
            EXPECT_GT(accent, again.presets[row].w * again.presets[row].h / 2) << "the loaded preset is not chosen";
        else
            EXPECT_LT(accent, again.presets[row].w * again.presets[row].h / 4) << "another preset shows chosen";
    }
    session.Close();
}

// The factory presets a host state names.
std::set<std::string> PresetsNamedBy(const std::string& state, const std::vector<FactoryPreset>& presets)
{
    std::set<std::string> named;
    for (const FactoryPreset& preset : presets)
        if (StateNamesPreset(state, preset.name))
            named.insert(preset.name);
    return named;
}

// On the BROWSER page a search that lists nothing leaves the toolbar's arrows
// and the arrow keys nothing to step to: the current preset stays. Once the
// search is emptied the down-arrow key loads the next listed preset.
TEST(PlainHostEditorToolbarSteps, WithASearchListingNothingTheArrowsLoadNothing)
{
    const std::vector<FactoryPreset> factory = FactoryPresets();
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    Display* display = session.Host().display;
    const Window window = session.Host().window;
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* list = map.PresetList("PRL Body");
        return list != nullptr && list->rows > 2;
    })) << "the browser lists no presets";

    Click(display, window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY);
    session.Run(200ms);
    TypeText(display, window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY, "qqzzxx");
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* list = map.PresetList("PRL Body");
        return list != nullptr && list->rows == 0;
    }, 3s)) << "the search still lists presets";
    const std::string before = session.Instance().GetState();
    const std::set<std::string> current = PresetsNamedBy(before, factory);

    for (const char* button : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous", "Toolbar_Preset_Next"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(ClickShownView(session, button));
        session.Run(600ms);
        EXPECT_EQ(PresetsNamedBy(session.Instance().GetState(), factory), current) << "a preset was loaded";
    }
    // Nor does the down-arrow key.
    PressKey(display, window, XK_Down);
    session.Run(600ms);
    EXPECT_EQ(PresetsNamedBy(session.Instance().GetState(), factory), current) << "the down key loaded a preset";

    // The search emptied, the down key steps into the listed presets.
    Click(display, window, BrowserPlaces::kSearchX, BrowserPlaces::kSearchY);
    session.Run(200ms);
    PressKey(display, window, XK_End);
    for (int i = 0; i < 8; ++i)
        PressKey(display, window, XK_BackSpace);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        const EditorMapPresetList* list = map.PresetList("PRL Body");
        return list != nullptr && list->rows > 2;
    }, 3s)) << "the emptied search lists nothing";
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_Next"));
    bool stepped = false;
    for (int wait = 0; wait < 40 && !stepped; ++wait) {
        session.Run(100ms);
        stepped = PresetsNamedBy(session.Instance().GetState(), factory) != current;
    }
    EXPECT_TRUE(stepped) << "the next arrow over a listed preset loaded nothing";
    session.Close();
}

} // namespace
