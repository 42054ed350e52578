// The guided tour as a new musician takes it, through a host on the SDK's
// interfaces with the pointer of the X server: the one-time offer of a fresh
// installation, the list behind the header's "?" button, and "First Steps"
// stepped through with its step panel. What each step lights is read from the
// screen: a lit control shows as without the tour, the rest of the pages is
// darkened.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

constexpr const char* kTourOfferNo = "First Start MessagePopup Buttons 2";
constexpr const char* kTourNext = "tuto_TextBox_Next";

struct TourArea
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class PlainHostTutorial : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(dataRoot.Path().empty()); }
    void TearDown() override { session.reset(); }

    // A new instance with its editor open, stepped to the size when one is set.
    void OpenEditor()
    {
        session.reset();
        session = std::make_unique<PlainEditorSession>(module, MapPath());
        if (percent == 0) {
            ASSERT_EQ(session->Open(), "");
        } else {
            ViewRect size;
            ASSERT_EQ(OpenEditorAt(*session, percent, size), "");
        }
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }));
    }

    std::string MapPath() const { return dataRoot.Path() + "/editor-map.xml"; }
    Vst::IEditController& Controller() { return *session->Instance().Controller(); }

    bool Showing(const std::string& name, std::chrono::milliseconds bound = 5s)
    {
        return session->WaitForMap([&](const EditorMap& map) { return ShownView(map, name) != nullptr; }, bound);
    }
    bool Hidden(const std::string& name, std::chrono::milliseconds bound = 5s)
    {
        return session->WaitForMap([&](const EditorMap& map) { return ShownView(map, name) == nullptr; }, bound);
    }

    // A real click on the shown button, the pointer entering it first; the
    // pointer then rests on the header's product name, over nothing lit.
    bool ClickOn(const std::string& name)
    {
        if (!Showing(name))
            return false;
        const EditorMapView button = *ShownView(session->Map(), name);
        Hover(session->Host().display, session->Host().window, button.x + button.w / 2, button.y + button.h / 2);
        session->Run(100ms);
        Click(session->Host().display, session->Host().window, button.x + button.w / 2, button.y + button.h / 2);
        session->Run(200ms);
        Rest();
        return true;
    }
    void Rest()
    {
        Hover(session->Host().display, session->Host().window, 40, 16);
        session->Run(300ms);
    }

    // The inside of a shown view (its edges, where the outline runs, left out).
    static TourArea Inside(const EditorMapView& view)
    {
        return {view.x + 6, view.y + 6, view.w - 12, view.h - 12};
    }
    // The upper part of the preset list: the step panel may lie over its lower part.
    std::optional<TourArea> PresetListArea() const
    {
        std::ifstream file(MapPath(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::smatch found;
        static const std::regex place(R"re(<presets name="PRL Body" x="(-?\d+)" y="(-?\d+)" w="(\d+)" h="(\d+)" showing="1")re");
        if (!std::regex_search(text, found, place))
            return std::nullopt;
        const int x = std::stoi(found[1]), y = std::stoi(found[2]), w = std::stoi(found[3]);
        return TourArea{x + 6, y + 6, w / 2, 80};
    }

    Snapshot Picture(const TourArea& area) const { return session->Screen(area.w, area.h, area.x, area.y); }
    // The share of the area's pixels that differ from the reference picture.
    double Changed(const TourArea& area, const Snapshot& reference) const
    {
        const Snapshot now = Picture(area);
        if (!now.IsValid() || !reference.IsValid())
            return -1.0;
        return static_cast<double>(now.Differing(reference, 0, 0, area.w, area.h, 10))
               / static_cast<double>(area.w * area.h);
    }
    // Darkened: nearly every pixel changed; lit: nearly none did.
    static bool Dark(double changed) { return changed > 0.6; }
    static bool Lit(double changed) { return changed >= 0.0 && changed < 0.05; }

    // A picture of the whole editor, kept when KESTROLYN_TOUR_SHOTS names a folder.
    void Keep(const std::string& name) const
    {
        if (const char* folder = std::getenv("KESTROLYN_TOUR_SHOTS"))
            WriteScreenshot(session->Screen(session->Map().width, session->Map().height),
                            std::string(folder) + "/" + name + ".png");
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
    // The editor's size in percent; 0: the size it opens at.
    int percent = 0;
};

// The tour at each of the editor's sizes.
class PlainHostTutorialSizes : public PlainHostTutorial, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        percent = GetParam();
        PlainHostTutorial::SetUp();
    }
};

} // namespace

TEST_F(PlainHostTutorial, AFreshInstallationOffersTheTourOnceAndNeitherItsNextEditorNorItsNextInstanceAgain)
{
    // Nothing of an earlier opening: the data root's preferences go.
    std::filesystem::remove(std::filesystem::path(dataRoot.Path()) / "Vellmar" / "Kestrolyn One" / "tmp"
                            / "plugin.pref.xml");
    OpenEditor();
    ASSERT_TRUE(Showing(kTourOfferNo)) << "no welcome offer on the first opening";
    Keep("offer");
    ASSERT_TRUE(ClickOn(kTourOfferNo));
    EXPECT_TRUE(Hidden(kTourOfferNo));

    session->CloseView();
    ASSERT_EQ(session->OpenView(), "");
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.Control("Cutoff") != nullptr; }));
    session->Run(1s);
    EXPECT_TRUE(Hidden(kTourOfferNo, 1s)) << "the offer came again in the same instance";

    OpenEditor();
    session->Run(1s);
    EXPECT_TRUE(Hidden(kTourOfferNo, 1s)) << "the offer came again in the next instance";
}

TEST_P(PlainHostTutorialSizes, FirstStepsLightsEachStepsControlShowsTheBrowserAndClosesWithItsLastNext)
{
    // The data root's preferences hold the offer as made.
    OpenEditor();
    session->Run(1s);
    ASSERT_TRUE(Hidden(kTourOfferNo, 1s)) << "the offer came though it was made";
    Rest();

    // The controls as they show without the tour.
    const EditorMapView knob = *session->Map().Control("Cutoff");
    const TourArea cutoff = Inside(knob);
    const Snapshot cutoffAlone = Picture(cutoff);
    ASSERT_TRUE(ShowPage(*session, "TabBrowser", "Browser Save As"));
    ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.PresetList("PRL Body") != nullptr; }));
    Rest();
    const TourArea saveAs = Inside(*ShownView(session->Map(), "Browser Save As"));
    const std::optional<TourArea> presets = PresetListArea();
    ASSERT_TRUE(presets.has_value());
    const Snapshot saveAsAlone = Picture(saveAs);
    const Snapshot presetsAlone = Picture(*presets);
    ASSERT_TRUE(ShowPage(*session, "TabMain", "Cutoff"));
    Rest();

    ASSERT_TRUE(ClickOn("TutoHelpButton"));
    ASSERT_TRUE(Showing("01_First Steps")) << "the \"?\" button opened no tutorial list";
    Keep("list");
    ASSERT_TRUE(ClickOn("01_First Steps"));
    ASSERT_TRUE(Showing(kTourNext)) << "the tour did not start";
    EXPECT_TRUE(Hidden("01_First Steps")) << "the list stayed open over the tour";

    const Vst::ParamID cutoffId = session->Instance().FindParameter(u"Cutoff");
    ASSERT_NE(cutoffId, Vst::kNoParamId);
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        session->Run(300ms);
        Keep("step" + std::to_string(step) + "-" + std::to_string(percent));
        // The step panel lies inside the editor.
        const EditorMapView* next = ShownView(session->Map(), kTourNext);
        ASSERT_NE(next, nullptr);
        EXPECT_GE(next->x, 0);
        EXPECT_LE(next->x + next->w, session->Map().width);
        EXPECT_LE(next->y + next->h, session->Map().height);
        if (step <= 3) {
            ASSERT_NE(ShownView(session->Map(), "Cutoff"), nullptr) << "the main page does not show";
            const double changed = Changed(cutoff, cutoffAlone);
            EXPECT_TRUE(step == 3 ? Lit(changed) : Dark(changed)) << "cutoff changed by " << changed;
        }
        if (step == 3) {
            // The lit knob takes a musician's drag.
            const double before = Controller().getParamNormalized(cutoffId);
            Drag(session->Host().display, session->Host().window, knob.x + knob.w / 2, knob.y + knob.h / 2, -40);
            bool moved = false;
            for (int i = 0; i < 100 && !moved; ++i) {
                session->Run(20ms);
                moved = Controller().getParamNormalized(cutoffId) > before + 0.01;
            }
            EXPECT_TRUE(moved) << "the drag on the lit cutoff reached no host value";
            Rest();
        }
        if (step >= 4) {
            ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return map.PresetList("PRL Body") != nullptr; },
                                            3s))
                << "BROWSER does not show";
            const double list = Changed(*presets, presetsAlone);
            const double save = Changed(saveAs, saveAsAlone);
            EXPECT_TRUE(step < 6 ? Lit(list) : Dark(list)) << "the preset list changed by " << list;
            EXPECT_TRUE(step < 6 ? Dark(save) : Lit(save)) << "save-as changed by " << save;
        }
        ASSERT_TRUE(ClickOn(kTourNext));
    }
    EXPECT_TRUE(Hidden(kTourNext)) << "the last Next left the step panel";
    session->Run(300ms);
    EXPECT_TRUE(Lit(Changed(saveAs, saveAsAlone))) << "the overlay stayed after the tour";
}

// Each text style is drawn in its own format: the step's title in the accent
// colour above its body's light text, the list's title in the accent colour
// above its tours' buttons.
TEST_F(PlainHostTutorial, TitlesAreDrawnInTheirOwnFormatAboveTheBodyText)
{
    percent = 100;
    OpenEditor();
    session->Run(1s);
    ASSERT_TRUE(Hidden(kTourOfferNo, 1s));
    Rest();
    // Orange as the accent colour, also where its glyphs' edges blend into the panel.
    const auto accent = [](uint32_t rgb) {
        const int r = static_cast<int>(rgb >> 16), b = static_cast<int>(rgb & 0xff);
        return r > 100 && r - b > 60;
    };
    const auto light = [](uint32_t rgb) {
        const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xff), b = static_cast<int>(rgb & 0xff);
        return r > 150 && g > 150 && b > 150 && std::abs(r - b) < 30;
    };
    // Per row of the area: whether it holds accent and light pixels.
    const auto rows = [&](const TourArea& area) {
        const Snapshot shot = Picture(area);
        std::vector<std::pair<bool, bool>> found(static_cast<size_t>(shot.height));
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                found[static_cast<size_t>(y)].first |= accent(shot.At(x, y));
                found[static_cast<size_t>(y)].second |= light(shot.At(x, y));
            }
        return found;
    };
    const auto accentRows = [](const std::vector<std::pair<bool, bool>>& found) {
        return std::count_if(found.begin(), found.end(), [](const auto& row) { return row.first; });
    };

    ASSERT_TRUE(ClickOn("TutoHelpButton"));
    ASSERT_TRUE(Showing("01_First Steps"));
    const EditorMapView tour = *ShownView(session->Map(), "01_First Steps");
    Keep("list-formats");
    // The list's title lies above its first button, inside the list.
    const TourArea title{tour.x, std::max(0, tour.y - 32), tour.w, std::min(32, tour.y)};
    EXPECT_GT(accentRows(rows(title)), 4) << "the list's title is not drawn in its own format";
    const std::vector<std::pair<bool, bool>> button = rows(Inside(tour));
    EXPECT_EQ(accentRows(button), 0) << "the list's tour button is drawn as a title";
    EXPECT_TRUE(std::any_of(button.begin(), button.end(), [](const auto& row) { return row.second; }));

    ASSERT_TRUE(ClickOn("01_First Steps"));
    ASSERT_TRUE(Showing(kTourNext));
    session->Run(300ms);
    Keep("step-formats");
    // The step's texts: above the panel's buttons, left of the Next button's right edge.
    const EditorMapView next = *ShownView(session->Map(), kTourNext);
    const std::vector<std::pair<bool, bool>> texts =
        rows({next.x + next.w - 200, next.y - 150, 190, 138});
    const auto first = std::find_if(texts.begin(), texts.end(), [](const auto& row) { return row.first || row.second; });
    ASSERT_NE(first, texts.end()) << "the step shows no text";
    EXPECT_TRUE(first->first) << "the step's title is not drawn in its own format";
    // Its body, after the title's gap, is light text without the accent colour.
    auto gap = std::find_if(first, texts.end(), [](const auto& row) { return !row.first && !row.second; });
    auto body = std::find_if(gap, texts.end(), [](const auto& row) { return row.first || row.second; });
    ASSERT_NE(body, texts.end()) << "the step shows no body text";
    EXPECT_TRUE(std::none_of(body, texts.end(), [](const auto& row) { return row.first; }))
        << "the step's body is drawn in the title's colour";
    EXPECT_TRUE(std::any_of(body, texts.end(), [](const auto& row) { return row.second; }));
}

// The settings menu's "Tutorials" and the offer's "Yes" open
// the list, as the "?" button does.
TEST_F(PlainHostTutorial, TheSettingsMenusTutorialsAndTheOffersYesOpenTheTutorialList)
{
    std::filesystem::remove(std::filesystem::path(dataRoot.Path()) / "Vellmar" / "Kestrolyn One" / "tmp"
                            / "plugin.pref.xml");
    OpenEditor();
    ASSERT_TRUE(Showing("First Start MessagePopup Buttons 1")) << "no welcome offer on the first opening";
    ASSERT_TRUE(ClickOn("First Start MessagePopup Buttons 1"));
    EXPECT_TRUE(Showing("01_First Steps")) << "the offer's Yes opened no tutorial list";
    ASSERT_TRUE(ClickOn("TutoHelpButton"));
    ASSERT_TRUE(Hidden("01_First Steps")) << "the \"?\" button left the list open";

    ASSERT_TRUE(Showing("Toolbar_Settings_Button"));
    const EditorMapView settings = *ShownView(session->Map(), "Toolbar_Settings_Button");
    {
        // "Tutorials", "Help" and "About" end the menu, rows of 21 pixels at 100 %.
        MenuPicker picker(session->Host().window, {{.fromBottom = 8 + 2 * 21}}, {}, 30s);
        Hover(session->Host().display, session->Host().window, settings.x + settings.w / 2,
              settings.y + settings.h / 2);
        session->Run(100ms);
        Click(session->Host().display, session->Host().window, settings.x + settings.w / 2,
              settings.y + settings.h / 2);
        session->Run(300ms);
        // The picker's thread ends once the menu is closed.
    }
    EXPECT_TRUE(Showing("01_First Steps")) << "the settings menu's Tutorials opened no tutorial list";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainHostTutorialSizes, ::testing::Values(100, 150, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });
