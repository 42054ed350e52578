// Every page of the authored editor at "100%", "150%" and "200%", as a host on the
// SDK's interfaces shows it: each shown control is drawn (its region is not
// all its surroundings' colour) and no two shown controls overlap. The
// pictures go into the build tree (screenshots/regions-<page>-<size>.png).
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The editor's page tabs, in order, with the fewest bound controls each
// shows and the buttons of its own that must show (the browser page binds
// no parameter: its filter lists, search and results are the preset
// browser's); a view's switch clicked on the page, when one is named.
struct RegionsPage
{
    const char* tab;
    size_t bound;
    std::vector<std::string> buttons;
    std::string view = {};
    const char* shot = "";
};
// The main page's views beside its knobs: the modulation sources, the LFO's
// and the envelopes' shapes, the output meters and oscilloscope, the voice lights.
const RegionsPage kPages[] = {
    {"MAIN", 8,
     {"ModSourcePressure", "ModSourceBrightness", "LfoShape", "FilterEnvsShape", "AmpEnvsShape", "VU_LevelLeft",
      "VU_LevelRight", "OutputScope", "VoiceLights", "MacrosEdit"}},
    {"EFFECTS", 8, {}},
    {"MATRIX", 8, {}},
    {"BROWSER", 0,
     {"Liked", "PRL Header Favorites Button", "PRL Header Featured Button", "Browser Save", "Browser Save As",
      "Browser Preset Menu", "Browser Types Panel Next", "Browser SoundDesigners Panel Previous",
      "Browser Side Preset Tab", "Browser Side Playlists Tab", "Browser Side Live Tab"}},
    {"BROWSER", 0, {"New Playlist", "Playlist Rename", "Playlist Delete", "Browser Save"},
     "Browser Side Playlists Tab", "-playlists"},
    {"BROWSER", 0,
     {"Stage Choose Playlist Menu Button", "Live Previous Song", "Live Previous Preset", "Live Next Preset",
      "Live Next Song", "Browser Save"},
     "Browser Side Live Tab", "-live"},
    // The learn switch and the assignment list are bound; the list and its
    // header draw their rows.
    {"MIDI", 2, {"MidiPageLearn", "Midi Assign From List", "Toolbar_MidiConfig_MidiMenu"}},
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The shown button (no parameter) whose name holds the page's title; null when none.
const EditorMapView* PageTab(const EditorMap& map, const std::string& page)
{
    for (const EditorMapView& view : map.views)
        if (view.showing && view.params.empty() && view.w > 0 && view.h > 0
            && Upper(view.name).find(page) != std::string::npos)
            return &view;
    return nullptr;
}

std::string Describe(const EditorMapView& view)
{
    std::string text = view.name + " [" + std::to_string(view.x) + "," + std::to_string(view.y) + " "
                       + std::to_string(view.w) + "x" + std::to_string(view.h) + "]";
    if (!view.params.empty())
        text += " " + view.params.front();
    return text;
}

// The colour most frequent in a band a few pixels wide around the rectangle
// (inside the picture): what the control's parent shows around it.
uint32_t SurroundingColour(const Snapshot& picture, const EditorMapView& view)
{
    constexpr int kBand = 3;
    std::map<uint32_t, int> counts;
    const int left = std::max(0, view.x - kBand);
    const int top = std::max(0, view.y - kBand);
    const int right = std::min(picture.width, view.x + view.w + kBand);
    const int bottom = std::min(picture.height, view.y + view.h + kBand);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (x < view.x || x >= view.x + view.w || y < view.y || y >= view.y + view.h)
                ++counts[picture.At(x, y)];
    uint32_t best = 0;
    int bestCount = -1;
    for (const auto& [colour, count] : counts)
        if (count > bestCount) {
            best = colour;
            bestCount = count;
        }
    return best;
}

// Pixels of the control's region (inside the picture) not near the colour.
int DrawnPixels(const Snapshot& picture, const EditorMapView& view, uint32_t background)
{
    int drawn = 0;
    for (int y = std::max(0, view.y); y < std::min(picture.height, view.y + view.h); ++y)
        for (int x = std::max(0, view.x); x < std::min(picture.width, view.x + view.w); ++x)
            drawn += Near(picture.At(x, y), background, 6) ? 0 : 1;
    return drawn;
}

// A key of the on-screen keyboard: bound to one of the key parameters.
bool IsKeyboardKey(const EditorMapView& view)
{
    return view.params.size() == 1 && view.params.front().rfind("KeyboardNote", 0) == 0;
}

// The keys of the on-screen keyboard under every page.
constexpr size_t kKeyboardKeys = 61;

size_t ShownKeyboardKeys(const EditorMap& map)
{
    return static_cast<size_t>(std::count_if(map.views.begin(), map.views.end(), [](const EditorMapView& view) {
        return view.showing && view.w > 0 && view.h > 0 && IsKeyboardKey(view);
    }));
}

bool Overlap(const EditorMapView& a, const EditorMapView& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The shown controls of the page: drawn, apart from each other. The number
// of shown bound controls.
size_t ExpectControlsDrawnApart(const EditorMap& map, const Snapshot& picture)
{
    std::vector<size_t> shown;
    for (size_t i = 0; i < map.views.size(); ++i)
        if (map.views[i].showing && map.views[i].w > 0 && map.views[i].h > 0)
            shown.push_back(i);
    EXPECT_FALSE(shown.empty());

    std::vector<std::string> blank;
    size_t boundShown = 0;
    for (size_t i : shown) {
        const EditorMapView& view = map.views[i];
        if (view.params.empty())
            continue;
        ++boundShown;
        if (DrawnPixels(picture, view, SurroundingColour(picture, view)) == 0)
            blank.push_back(Describe(view));
    }
    std::vector<std::string> overlapping;
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b) {
            const size_t i = shown[a];
            const size_t j = shown[b];
            // A control composed of others holds them. The keys of the
            // on-screen keyboard overlap: each hit-tests its image's alpha,
            // so a black key is reached through the white keys' cut-outs.
            if (map.IsInside(i, j) || map.IsInside(j, i) || !Overlap(map.views[i], map.views[j])
                || (IsKeyboardKey(map.views[i]) && IsKeyboardKey(map.views[j])))
                continue;
            overlapping.push_back(Describe(map.views[i]) + " / " + Describe(map.views[j]));
        }
    const auto first = [](const std::vector<std::string>& lines) {
        std::string text;
        for (size_t i = 0; i < lines.size() && i < 8; ++i)
            text += "  " + lines[i] + "\n";
        return text + (lines.size() > 8 ? "  ...\n" : "");
    };
    EXPECT_TRUE(blank.empty()) << blank.size() << " controls not drawn:\n" << first(blank);
    EXPECT_TRUE(overlapping.empty()) << overlapping.size() << " overlapping pairs:\n" << first(overlapping);
    return boundShown;
}

// The checks on a made-up page: a 40 x 20 picture of the panel colour with
// the controls' regions painted where a row says.
struct MadeUpPage
{
    static Snapshot Picture(const std::vector<EditorMapView>& painted)
    {
        Snapshot picture{40, 20, std::vector<uint32_t>(800, 0x2A2E35)};
        for (const EditorMapView& view : painted)
            for (int y = view.y; y < view.y + view.h; ++y)
                for (int x = view.x + 1; x < view.x + view.w - 1; ++x)
                    picture.rgb[static_cast<size_t>(y * 40 + x)] = 0xF2A03D;
        return picture;
    }
    static EditorMapView Control(const std::string& name, int x, int w, int parent = -1)
    {
        return EditorMapView{name, x, 5, w, 10, true, parent, {name + "_Param"}, {}};
    }
    static inline EditorMap map;
    static inline Snapshot picture;
};

TEST(EditorRegionChecks, ABlankControlAndTwoOverlappingControlsAreReportedAComposedOneIsNot)
{
    MadeUpPage::map.views = {MadeUpPage::Control("A", 2, 10), MadeUpPage::Control("B", 20, 10)};
    MadeUpPage::picture = MadeUpPage::Picture(MadeUpPage::map.views);
    ExpectControlsDrawnApart(MadeUpPage::map, MadeUpPage::picture);

    MadeUpPage::picture = MadeUpPage::Picture({MadeUpPage::map.views[0]});
    EXPECT_NONFATAL_FAILURE(ExpectControlsDrawnApart(MadeUpPage::map, MadeUpPage::picture), "1 controls not drawn");

    MadeUpPage::map.views[1].x = 8;
    MadeUpPage::picture = MadeUpPage::Picture(MadeUpPage::map.views);
    EXPECT_NONFATAL_FAILURE(ExpectControlsDrawnApart(MadeUpPage::map, MadeUpPage::picture), "1 overlapping pairs");

    // A control inside another in the widget tree is part of it.
    MadeUpPage::map.views[1] = MadeUpPage::Control("Inner", 4, 4, 0);
    ExpectControlsDrawnApart(MadeUpPage::map, MadeUpPage::picture);
}

// Each test's own fresh editor, opened at the test's percent.
class PlainHostEditorRegions : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { ASSERT_EQ(editor.Open(percent), ""); }

    const int percent = GetParam();
    FreshPlainEditor editor;
    PlainEditorSession& session = editor.session;
    const ViewRect& size = editor.size;
};

TEST_P(PlainHostEditorRegions, EveryPageDrawsEachShownControlApartFromTheOthers)
{
    for (const RegionsPage& row : kPages) {
        const char* page = row.tab;
        SCOPED_TRACE(page + row.view);
        const EditorMapView* tab = PageTab(session.Map(), page);
        ASSERT_NE(tab, nullptr) << "no tab for the page";
        if (!row.view.empty()) {
            ASSERT_TRUE(ShowPage(session, tab->name, row.view)) << row.view;
            ASSERT_TRUE(ClickShownView(session, row.view));
        } else {
            Click(session.Host().display, session.Host().window, tab->x + tab->w / 2, tab->y + tab->h / 2);
        }
        // Other controls show once the page does; the page shown first does not change.
        const EditorMap before = session.Map();
        session.WaitForMap(
            [&](const EditorMap& map) {
                if (map.views.size() != before.views.size())
                    return true;
                for (size_t i = 0; i < map.views.size(); ++i)
                    if (map.views[i].showing != before.views[i].showing)
                        return true;
                return false;
            },
            1500ms);
        const Snapshot picture = SettledScreenshot(
            session, size, 400ms, "regions-" + std::string(page) + row.shot + "-" + std::to_string(percent) + ".png");
        ASSERT_TRUE(picture.IsValid()) << "the screen could not be read";
        // Every page holds a panel's worth of controls at least, and the whole keyboard under it.
        EXPECT_GE(ExpectControlsDrawnApart(session.Map(), picture), row.bound);
        EXPECT_EQ(ShownKeyboardKeys(session.Map()), kKeyboardKeys);
        for (const std::string& button : row.buttons) {
            const auto found = std::find_if(session.Map().views.begin(), session.Map().views.end(),
                                            [&](const EditorMapView& view) { return view.name == button; });
            ASSERT_NE(found, session.Map().views.end()) << button;
            EXPECT_TRUE(found->showing) << button;
            EXPECT_GT(DrawnPixels(picture, *found, SurroundingColour(picture, *found)), 0) << button << " not drawn";
        }
    }
    session.Close();
}

// Each effect type's page of the first slot, switched by the host's setting
// of the slot's type (the other slots' pages are laid out alike).
TEST_P(PlainHostEditorRegions, EveryEffectTypePageDrawsEachShownControlApartFromTheOthers)
{
    const EditorMapView* tab = PageTab(session.Map(), "EFFECTS");
    ASSERT_NE(tab, nullptr) << "no tab for the effects page";
    Click(session.Host().display, session.Host().window, tab->x + tab->w / 2, tab->y + tab->h / 2);
    session.Run(300ms);

    Vst::IEditController& controller = *session.Instance().Controller();
    Vst::ParamID type = session.Instance().FindParameter(u"FX 1 Module Type");
    if (type == Vst::kNoParamId)
        type = session.Instance().FindParameter(u"FX1_ModuleType");
    ASSERT_NE(type, Vst::kNoParamId);
    const int32 steps = StepCount(controller, type);
    ASSERT_GT(steps, 1);
    for (int32 item = 1; item <= steps; ++item) {
        SCOPED_TRACE("type " + std::to_string(item));
        const EditorMap before = session.Map();
        controller.setParamNormalized(type, static_cast<double>(item) / steps);
        // The type's page replaces the previous one.
        EXPECT_TRUE(session.WaitForMap([&](const EditorMap& map) {
            for (size_t i = 0; i < map.views.size() && i < before.views.size(); ++i)
                if (map.views[i].showing != before.views[i].showing)
                    return true;
            return false;
        })) << "the page did not change";
        const Snapshot picture = SettledScreenshot(
            session, size, 300ms, "regions-EFFECTS-type" + std::to_string(item) + "-" + std::to_string(percent) + ".png");
        ASSERT_TRUE(picture.IsValid());
        // The slot's own controls and the type's, and the type's screen.
        EXPECT_GE(ExpectControlsDrawnApart(session.Map(), picture), 8u);
        const auto screen = std::find_if(session.Map().views.begin(), session.Map().views.end(),
                                         [](const EditorMapView& view) {
                                             return view.showing && view.w > 0 && view.name.rfind("FX1_", 0) == 0
                                                    && view.name.find("Screen") != std::string::npos;
                                         });
        ASSERT_NE(screen, session.Map().views.end()) << "the type shows no screen";
        EXPECT_GT(DrawnPixels(picture, *screen, SurroundingColour(picture, *screen)), 0) << Describe(*screen);
    }
    session.Close();
}

// The header's tools and page tabs: each shown and drawn inside the header's
// two rows (68 high at "100%"), apart from each other; the undo history, once
// opened, over the page and inside the editor.
TEST_P(PlainHostEditorRegions, TheHeaderDrawsItsToolsAndTabsInItsRowsAndTheHistoryOpensOverThePage)
{
    const Snapshot picture = SettledScreenshot(session, size, 300ms, "regions-HEADER-" + std::to_string(percent) + ".png");
    ASSERT_TRUE(picture.IsValid());
    const EditorMap map = session.Map();
    const int headerBottom = 68 * percent / 100;

    std::vector<std::string> names = {"Toolbar_Preset_Previous", "Toolbar_Preset_Preset", "Toolbar_Preset_Next",
                                      "Undo", "Redo", "ShowHistory", "ABSwitch", "ABCopy", "MidiLearn",
                                      "AboutButton"};
    for (const EditorMapView& view : map.views)
        if (view.name.rfind("Tab", 0) == 0)
            names.push_back(view.name);
    std::vector<EditorMapView> header;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const EditorMapView* found = nullptr;
        for (const EditorMapView& view : map.views)
            if (view.name == name)
                found = &view;
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->showing);
        EXPECT_GE(found->y, 0);
        EXPECT_LE(found->y + found->h, headerBottom);
        EXPECT_LE(found->x + found->w, size.getWidth());
        EXPECT_GT(DrawnPixels(picture, *found, SurroundingColour(picture, *found)), 0) << Describe(*found);
        header.push_back(*found);
    }
    for (size_t a = 0; a < header.size(); ++a)
        for (size_t b = a + 1; b < header.size(); ++b)
            EXPECT_FALSE(Overlap(header[a], header[b])) << Describe(header[a]) << " / " << Describe(header[b]);

    const EditorMapView* history = map.Button("ShowHistory");
    ASSERT_NE(history, nullptr);
    Hover(session.Host().display, session.Host().window, history->x + history->w / 2, history->y + history->h / 2);
    session.Run(100ms);
    Click(session.Host().display, session.Host().window, history->x + history->w / 2, history->y + history->h / 2);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) { return map.history.showing; }));
    const Snapshot opened = SettledScreenshot(session, size, 300ms, "regions-HISTORY-" + std::to_string(percent) + ".png");
    ASSERT_TRUE(opened.IsValid());
    const EditorMapOverlay& list = session.Map().history;
    EXPECT_GE(list.x, 0);
    EXPECT_LE(list.x + list.w, size.getWidth());
    EXPECT_LE(list.y + list.h, size.getHeight());
    // The list covers what the page showed there.
    EXPECT_GT(opened.Differing(picture, list.x, list.y, list.w, list.h, 12), list.w * list.h / 4);
    session.Close();
}

// The views of the map whose names start with one of the prefixes, each
// view's parent the nearest kept ancestor.
EditorMap RegionsViewsNamed(const EditorMap& map, const std::vector<std::string>& prefixes)
{
    EditorMap kept = map;
    kept.views.clear();
    std::vector<int> index(map.views.size(), -1);
    for (size_t i = 0; i < map.views.size(); ++i) {
        const EditorMapView& view = map.views[i];
        if (std::none_of(prefixes.begin(), prefixes.end(),
                         [&](const std::string& prefix) { return view.name.rfind(prefix, 0) == 0; }))
            continue;
        EditorMapView copy = view;
        int parent = view.parent;
        while (parent >= 0 && index[static_cast<size_t>(parent)] < 0)
            parent = map.views[static_cast<size_t>(parent)].parent;
        copy.parent = parent >= 0 ? index[static_cast<size_t>(parent)] : -1;
        index[i] = static_cast<int>(kept.views.size());
        kept.views.push_back(std::move(copy));
    }
    return kept;
}

// The macro panel, opened from the macro row's caption over the main page:
// its macros' tabs, knobs and names drawn apart, inside the editor.
TEST_P(PlainHostEditorRegions, TheMacroPanelOpensOverTheMainPageItsMacrosDrawnApart)
{
    const EditorMapView* open = session.Map().Button("MacrosEdit");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->showing);
    Hover(session.Host().display, session.Host().window, open->x + open->w / 2, open->y + open->h / 2);
    session.Run(100ms);
    Click(session.Host().display, session.Host().window, open->x + open->w / 2, open->y + open->h / 2);
    ASSERT_TRUE(session.WaitForMap([](const EditorMap& map) {
        const EditorMapView* tab = map.Button("Macro 8 Tab");
        return tab != nullptr && tab->showing;
    })) << "the macro panel did not open";
    const Snapshot picture = SettledScreenshot(session, size, 400ms, "regions-MACROS-" + std::to_string(percent) + ".png");
    ASSERT_TRUE(picture.IsValid());
    const EditorMap panel = RegionsViewsNamed(session.Map(), {"Macro ", "Panel Macro"});
    // Eight knobs and eight names at least.
    EXPECT_GE(ExpectControlsDrawnApart(panel, picture), 16u);
    for (const EditorMapView& view : panel.views)
        if (view.showing) {
            EXPECT_GE(view.x, 0) << Describe(view);
            EXPECT_LE(view.x + view.w, size.getWidth()) << Describe(view);
            EXPECT_LE(view.y + view.h, size.getHeight()) << Describe(view);
        }
    session.Close();
}

// The main page with a modulation source focused: its amounts drawn on the
// knobs it moves, every control still drawn apart.
TEST_P(PlainHostEditorRegions, TheMainPageWithAModulationSourceFocusedDrawsEachShownControlApart)
{
    ASSERT_TRUE(WaitForShownView(session, "ModSourcePressure").has_value());
    ASSERT_TRUE(ClickShownView(session, "ModSourcePressure"));
    const Snapshot picture =
        SettledScreenshot(session, size, 400ms, "regions-MAIN-modulation-" + std::to_string(percent) + ".png");
    ASSERT_TRUE(picture.IsValid());
    EXPECT_GE(ExpectControlsDrawnApart(session.Map(), picture), 8u);
    session.Close();
}

// The guided tours' list under the header's "?" button, then the first
// tour's step panel over the darkened pages: their views drawn apart,
// inside the editor.
TEST_P(PlainHostEditorRegions, TheTourListAndTheStepPanelOpenInsideTheEditorTheirViewsDrawnApart)
{
    const auto inside = [&](const EditorMap& map) {
        for (const EditorMapView& view : map.views)
            if (view.showing) {
                EXPECT_GE(view.x, 0) << Describe(view);
                EXPECT_GE(view.y, 0) << Describe(view);
                EXPECT_LE(view.x + view.w, size.getWidth()) << Describe(view);
                EXPECT_LE(view.y + view.h, size.getHeight()) << Describe(view);
            }
    };
    const auto shot = [&](const std::string& name) {
        const Snapshot picture =
            SettledScreenshot(session, size, 400ms, "regions-" + name + "-" + std::to_string(percent) + ".png");
        EXPECT_TRUE(picture.IsValid());
        return picture;
    };

    ASSERT_TRUE(WaitForShownView(session, "TutoHelpButton").has_value());
    ASSERT_TRUE(ClickShownView(session, "TutoHelpButton"));
    ASSERT_TRUE(WaitForShownView(session, "01_First Steps").has_value()) << "the tutorial list did not open";
    const Snapshot listed = shot("TOURS");
    const EditorMapView entry = *ShownView(session.Map(), "01_First Steps");
    EXPECT_GT(DrawnPixels(listed, entry, SurroundingColour(listed, entry)), 0) << Describe(entry);
    inside(RegionsViewsNamed(session.Map(), {"01_"}));

    ASSERT_TRUE(ClickShownView(session, "01_First Steps"));
    ASSERT_TRUE(WaitForShownView(session, "tuto_TextBox_Next").has_value()) << "the tour did not start";
    // The first step has no previous one; the second shows all three buttons.
    for (const int number : {1, 2}) {
        SCOPED_TRACE("step " + std::to_string(number));
        if (number == 2) {
            ASSERT_TRUE(ClickShownView(session, "tuto_TextBox_Next"));
            ASSERT_TRUE(WaitForShownView(session, "tuto_TextBox_Prev").has_value());
        }
        const Snapshot step = shot("TOUR-STEP" + std::to_string(number));
        const EditorMap panel = RegionsViewsNamed(session.Map(), {"tuto_"});
        ExpectControlsDrawnApart(panel, step);
        std::vector<std::string> buttons = {"tuto_TextBox_Next", "tuto_TextBox_Close"};
        if (number == 2)
            buttons.push_back("tuto_TextBox_Prev");
        for (const std::string& name : buttons) {
            const EditorMapView* found = ShownView(panel, name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_GT(DrawnPixels(step, *found, SurroundingColour(step, *found)), 0) << name << " not drawn";
        }
        inside(panel);
    }
    session.Close();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainHostEditorRegions, ::testing::Values(100, 150, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

} // namespace
