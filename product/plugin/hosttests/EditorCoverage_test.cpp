// The authored editor, opened from the built bundle by a host on the SDK's
// interfaces, holds a control bound to every parameter a musician edits:
// every parameter a factory preset sets and every parameter of the four
// effect slots (each effect type's and the slot's own).
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;

// Every parameter some control of the editor (on any page, shown or not) is bound to.
std::set<std::string> BoundParameters(const EditorMap& map)
{
    std::set<std::string> bound;
    for (const EditorMapView& view : map.views)
        bound.insert(view.params.begin(), view.params.end());
    return bound;
}

class PlainHostEditorCoverage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        session = std::make_unique<PlainEditorSession>(module, dataRoot.Path() + "/editor-map.xml");
        ASSERT_EQ(session->Open(), "");
        ASSERT_TRUE(session->WaitForMap([](const EditorMap& map) { return !map.views.empty(); }))
            << "the editor wrote no map of its controls";
        bound = BoundParameters(session->Map());
    }
    void TearDown() override { session.reset(); }
    // A type's page is built the first time it shows: each slot shows each of
    // its types once, and the bound parameters are read again.
    void ShowEveryEffectTypePage()
    {
        Vst::IEditController& controller = *session->Instance().Controller();
        ASSERT_TRUE(ShowPage(*session, "TabEffects", "FXSlotTab1"));
        for (int fx = 1; fx <= 4; ++fx) {
            SCOPED_TRACE("FX " + std::to_string(fx));
            const std::string tab = "FXSlotTab" + std::to_string(fx);
            ASSERT_TRUE(ClickShownView(*session, tab));
            const std::string typeName = "FX" + std::to_string(fx) + "_ModuleType";
            ASSERT_TRUE(
                session->WaitForMap([&](const EditorMap& map) { return map.Control(typeName) != nullptr; }));
            const Vst::ParamID type = session->Instance().FindParameter(
                u"FX " + std::u16string(1, static_cast<char16_t>(u'0' + fx)) + u" Module Type");
            ASSERT_NE(type, Vst::kNoParamId);
            const int32 steps = StepCount(controller, type);
            ASSERT_GT(steps, 1);
            for (int32 item = 1; item <= steps; ++item) {
                const size_t before = session->Map().views.size();
                controller.setParamNormalized(type, static_cast<double>(item) / steps);
                EXPECT_TRUE(session->WaitForMap([&](const EditorMap& map) { return map.views.size() > before; }))
                    << "type " << item << " built no page";
            }
        }
        bound = BoundParameters(session->Map());
    }

    ScopedDataRoot dataRoot;
    PlainModule module;
    std::unique_ptr<PlainEditorSession> session;
    std::set<std::string> bound;
};

TEST_F(PlainHostEditorCoverage, EveryParameterAFactoryPresetSetsHasABoundControl)
{
    ASSERT_NO_FATAL_FAILURE(ShowEveryEffectTypePage());
    const std::set<std::string> presetNames = PresetParameterNames();
    // The factory bank sets the filter, envelopes and master at least.
    ASSERT_GT(presetNames.size(), 20u);
    ASSERT_EQ(presetNames.count("Cutoff"), 1u);
    std::map<std::string, std::vector<std::string>> missing;
    for (const std::string& name : presetNames)
        if (bound.count(name) == 0) {
            const size_t split = name.find('_');
            missing[split == std::string::npos ? name : name.substr(0, split)].push_back(name);
        }
    EXPECT_TRUE(missing.empty()) << "preset parameters without a control, per prefix:\n" << ListByGroup(missing);
}

TEST_F(PlainHostEditorCoverage, EveryParameterOfTheFourEffectSlotsHasABoundControl)
{
    ASSERT_NO_FATAL_FAILURE(ShowEveryEffectTypePage());
    const std::regex slot("FX ([1-4])");
    std::map<std::string, std::vector<std::string>> missing;
    std::set<std::string> slots;
    size_t slotParameters = 0;
    for (const DescribedParameter& param : DescribedParameters()) {
        if (!std::regex_match(param.parentGroup, slot))
            continue;
        // A placeholder the slots keep in their parameter layout; it does nothing.
        if (param.name.find("_BypassUselessParam") != std::string::npos)
            continue;
        slots.insert(param.parentGroup);
        ++slotParameters;
        if (bound.count(param.name) == 0)
            missing[param.parentGroup + (param.group.empty() ? "" : " " + param.group)].push_back(param.name);
    }
    EXPECT_EQ(slots.size(), 4u);
    // Each slot has its type selector and, per type, that type's parameters.
    ASSERT_GT(slotParameters, 4u * 100u);
    EXPECT_TRUE(missing.empty()) << "effect parameters without a control, per slot and type:\n"
                                 << ListByGroup(missing, 4);
}

// The page tabs the bundle's GUI file groups: tab name -> page name.
std::map<std::string, std::string> EditorCoveragePageTabs()
{
    std::ifstream in(BundleResources() + "/Kestrolyn One_gui.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string gui = text.str();
    std::map<std::string, std::string> tabs;
    std::smatch group;
    if (!std::regex_search(gui, group, std::regex(R"re(<tabbed_group title="PageTabs">([\s\S]*?)</tabbed_group>)re")))
        return tabs;
    const std::string body = group[1].str();
    const std::regex controller(R"re(control="(\w+)" component="(\w+)")re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), controller); it != std::sregex_iterator(); ++it)
        tabs[(*it)[1].str()] = (*it)[2].str();
    return tabs;
}

TEST_F(PlainHostEditorCoverage, TheHeaderHoldsEachOfItsToolsOnceAndATabPerPage)
{
    // Name -> the parameter it is bound to ("" for none).
    std::map<std::string, std::string> wanted = {
        {"Undo", ""},       {"Redo", ""},           {"ShowHistory", ""},           {"ABSwitch", "ABView"},
        {"ABCopy", ""},     {"MidiLearn", "MIDI Assign"}, {"AboutButton", ""}, {"Toolbar_Preset_Preset", ""}};
    const std::map<std::string, std::string> tabs = EditorCoveragePageTabs();
    ASSERT_GE(tabs.size(), 3u) << "the GUI file groups no page tabs";
    for (const auto& [tab, page] : tabs) {
        EXPECT_EQ(tab, "Tab" + page.substr(4)) << page;
        wanted[tab] = "";
    }
    const EditorMap& map = session->Map();
    for (const auto& [name, param] : wanted) {
        SCOPED_TRACE(name);
        int found = 0;
        for (const EditorMapView& view : map.views)
            if (view.name == name) {
                ++found;
                EXPECT_TRUE(view.showing);
                EXPECT_EQ(view.params, param.empty() ? std::vector<std::string>{} : std::vector<std::string>{param});
            }
        EXPECT_EQ(found, 1);
    }
}

// The browser page's side views each hold their tools once, bound to no
// parameter, hidden until their page and switch show them.
TEST_F(PlainHostEditorCoverage, TheBrowserHoldsEachPlaylistToolOnceHiddenUntilItsViewShows)
{
    const char* const tools[] = {"Browser Side Preset Tab", "Browser Side Playlists Tab", "Browser Side Live Tab",
                                 "New Playlist", "Playlist Rename", "Playlist Delete",
                                 "Stage Choose Playlist Menu Button", "Live Previous Song", "Live Previous Preset",
                                 "Live Next Preset", "Live Next Song"};
    const EditorMap& map = session->Map();
    for (const char* name : tools) {
        SCOPED_TRACE(name);
        int found = 0;
        for (const EditorMapView& view : map.views)
            if (view.name == name) {
                ++found;
                EXPECT_FALSE(view.showing) << "shown on the page the editor opens with";
                EXPECT_TRUE(view.params.empty());
                EXPECT_GT(view.w, 0);
                EXPECT_LE(view.x + view.w, map.width);
                EXPECT_LE(view.y + view.h, map.height);
            }
        EXPECT_EQ(found, 1);
    }
}

// The MIDI page's and the macro panel's parts, once each, bound as the code
// that finds them by name expects; the page hidden until its tab shows it, the
// panel until the macro row's EDIT opens it.
TEST_F(PlainHostEditorCoverage, TheMidiPageAndTheMacroPanelHoldEachOfTheirPartsOnce)
{
    struct Element
    {
        std::string name;
        std::string param; // "" for none
        bool showing;      // on the main page as the editor opens
    };
    std::vector<Element> elements = {{"MidiPageLearn", "MIDI Assign", false},
                               {"Midi Assign From List", "", false},
                               {"Toolbar_MidiConfig_MidiMenu", "", false},
                               {"MidiConfig Save Buttons Ok", "", false},
                               {"MidiConfig Save Buttons Cancel", "", false},
                               {"MacrosEdit", "", true},
                               {"Macro Panel Close", "", false},
                               {"Panel Macro Add Destination", "", false}};
    for (int m = 1; m <= 8; ++m) {
        const std::string n = std::to_string(m);
        elements.push_back({"Macro " + n + " Tab", "", false});
        elements.push_back({"Macro " + n + " Knob", "__Macro" + n, false});
        elements.push_back({"Macro " + n + " Name", "Macro" + n + "_Name", false});
    }
    for (int r = 1; r <= 16; ++r)
        elements.push_back({"Macro Container " + std::to_string(r), "", false});
    const EditorMap& map = session->Map();
    for (const Element& element : elements) {
        SCOPED_TRACE(element.name);
        int found = 0;
        for (const EditorMapView& view : map.views)
            if (view.name == element.name) {
                ++found;
                EXPECT_EQ(view.showing, element.showing);
                EXPECT_EQ(view.params, element.param.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{element.param});
            }
        EXPECT_EQ(found, 1);
    }
}

// The editor built from the bundle's GUI files with the builder's check of
// attribute reads on: each attribute of an element that no step of its
// widget's reading looks up (its own, its features', the common widget
// attributes', its style's) is listed, the widget ignoring it silently. Every
// effect type's page, built when it first shows, is built too.
class PlainHostEditorAttributes : public PlainHostEditorCoverage
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dataRoot.Path().empty());
        listPath = dataRoot.Path() + "/unread-attributes.txt";
        SetModuleVariable("KESTROLYN_UNREAD_ATTRIBUTES", listPath);
        PlainHostEditorCoverage::SetUp();
    }
    void TearDown() override
    {
        PlainHostEditorCoverage::TearDown();
        SetModuleVariable("KESTROLYN_UNREAD_ATTRIBUTES", "");
    }

    std::string listPath;
};

TEST_F(PlainHostEditorAttributes, EveryAttributeOfEveryElementIsOneItsWidgetReads)
{
    ASSERT_NO_FATAL_FAILURE(ShowEveryEffectTypePage());
    std::ifstream list(listPath, std::ios::binary);
    ASSERT_TRUE(list.is_open()) << "the editor's builder did not check its attribute reads";
    // Widget tag -> "element: attribute" lines.
    std::map<std::string, std::vector<std::string>> unread;
    for (std::string line; std::getline(list, line);) {
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        unread[line.substr(0, first)].push_back("\"" + line.substr(first + 1, second - first - 1) + "\": "
                                                 + line.substr(second + 1));
    }
    EXPECT_TRUE(unread.empty()) << "attributes no step of their widget reads, per widget tag:\n"
                                << ListByGroup(unread, 1000);
}

} // namespace
