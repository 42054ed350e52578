#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopupXml_test.h"
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserTestSupport_test.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {
namespace {

namespace fs = std::filesystem;

// The message and text input popups beside the widget (the table's own pair).
constexpr const char* kBrowserPopups = R"( __popups="1")";

// A text file at the path below folder, its folders made.
void WriteBrowserFile(const fs::path& folder, const std::string& path, const std::string& text)
{
    const fs::path file = folder / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The case's folder holds the resources ("res/resources/"): the included
// files are found there and a local preset manager's presets lie below "res".
void UseBrowserResources(const fs::path& folder) { UseAsResourcesFolder(folder / "res" / "resources"); }

// An edit history of three steps, the second one current.
struct BrowserHistory : undofakes::NullUndoSystem
{
    int32_t GetCurrentIndex() const override { return 1; }
    int32_t GetTransactionCount() const override { return 2; }
    std::string GetTransactionName(int32_t index) const override
    {
        return index == 0 ? "Initial" : "Edit " + std::to_string(index);
    }
};

// The preset manager the widgets are built over: its edit history and a
// browser controller over an empty preset database in a folder of its own,
// with a playlist controller. It lives as long as the program, so it
// outlives every case that uses it, and its folder goes with it.
struct BrowserPresets : IPresetManager
{
    BrowserPresets()
    {
        auto browser = std::make_shared<PresetBrowserController>(database, *this, std::vector<std::string>());
        browser->SetModel(&model);
        browser->SetPlaylistController(std::make_shared<IPlaylistController>(&model, this, browser.get()));
        SetBrowserController(std::move(browser));
    }
    ~BrowserPresets() override { SetBrowserController(nullptr); }
    IUndoSystem* GetUndoSystem() const override { return &history; }

    mutable BrowserHistory history;
    testsupport::TempFolder folder;
    std::string database = folder.path + "/presets.db3";
    PresetBrowserModel model{database, {GetInstrumentName(kOwnInstrumentId, true)}};
};
IPresetManager& BrowserPresetManager()
{
    static BrowserPresets presets;
    return presets;
}

// A local preset manager of one target (parameter 10) whose handler is the
// widget "W", in a file the widget's children include: the manager is built
// once "W" is, as the editor's actions are, and links it. Its factory
// presets lie in "presets/<folder>/Factory".
std::string LocalPresetManagerFile(const std::string& extension, const std::string& folder)
{
    return R"(<rootnode><actions><localpresetmanager title="LPM" extension=")" + extension + R"(" path="presets/)"
           + folder + R"(" handler="W"><controlled-block><controlled param="10"/></controlled-block>)"
                      "</localpresetmanager></actions></rootnode>";
}
constexpr const char* kLocalPresetManagerInclude =
    R"(<xmlfile_component title="W Presets" filename="lpm.xml"/>)";

// One factory preset of the manager's target: parameter 10 at value.
std::string LocalPresetFile(const std::string& protection, const std::string& value)
{
    return "<rootnode><protection flag=\"" + protection + "\"/><size nb-params=\"1\"/><param value=\"" + value
           + "\"/></rootnode>";
}

// The local preset combobox beside the popups, over a manager with one
// factory preset; its parameter 1 discrete.
Fixture LocalPresetCombobox(const std::string& attributes)
{
    Fixture fixture;
    fixture.attributes = attributes + kBrowserPopups;
    fixture.inner = kLocalPresetManagerInclude;
    fixture.parameters = [](guitest::FakeParameters& parameters) { parameters.params[1].items = {"1", "2", "3"}; };
    fixture.files = [](const fs::path& folder) {
        UseBrowserResources(folder);
        WriteBrowserFile(folder, "res/resources/lpm.xml", LocalPresetManagerFile("lpr", "combo"));
        WriteBrowserFile(folder, "res/resources/presets/combo/Factory/Warm.lpr", LocalPresetFile("Factory", "0.25"));
    };
    return fixture;
}

// The preset manager and its browser controller, as the builder hands them
// to the browser's widgets.
void WithBrowserPresets(guitest::FakeParameters& parameters)
{
    parameters.presetManager = &BrowserPresetManager();
}
Fixture BrowserFixture(const std::string& attributes, const std::string& inner, const std::string& before = "")
{
    return {attributes, inner, before, WithBrowserPresets, {}};
}

// The main preset toolbar's five buttons (by their fixed names).
constexpr const char* kToolbarButtons =
    R"(<ibutton title="Toolbar_Settings_Button" x="0" y="0" w="30" h="30"/>)"
    R"(<ibutton title="Toolbar_Preset_Previous" x="30" y="0" w="30" h="30"/>)"
    R"(<ibutton title="Toolbar_Preset_Preset" x="60" y="0" w="80" h="30"/>)"
    R"(<ibutton title="Toolbar_Preset_Next" x="140" y="0" w="30" h="30"/>)"
    R"(<ibutton title="Toolbar_Preset_Favorite" x="170" y="0" w="30" h="30"/>)";

// The save panel's mandatory parts, as the toolbar's "PresetSavePopup" has
// them, named after "W" and laid out in 200 x 100: the name, author and
// comment editors, the pack and type selectors, the buttons and the title.
std::string SavePopupParts()
{
    std::string parts;
    int y = 0;
    for (const char* box : {"Save Preset Name Editor", "Save Author Name Editor", "Save Comment Name Editor"}) {
        parts += std::string(R"(<textbox title="W )") + box + R"(" x="0" y=")" + std::to_string(y)
                 + R"(" w="200" h="12" editable="1"/>)";
        y += 12;
    }
    for (const char* selector : {"Pack", "Type"}) {
        parts += std::string(R"(<browsercombobox title="W Save )") + selector + R"( Selector" x="0" y=")"
                 + std::to_string(y) + R"(" w="200" h="12" item-type="Other"><textbox title="W )" + selector
                 + R"( text" x="0" y="0" w="180" h="12" editable="1"/></browsercombobox>)";
        y += 12;
    }
    return parts + R"(<ibutton title="W Save Buttons Cancel" x="0" y="70" w="50" h="12"/>)"
                   R"(<ibutton title="W Save Buttons Ok" x="60" y="70" w="50" h="12"/>)"
                   R"(<label title="W Toolbar_Save Title" x="0" y="85" w="200" h="12"/>)";
}

// The search drop-down: per category a zone holding its row of results.
std::string SearchResultRows()
{
    std::string zones;
    for (const char* category : {"Instrument", "Type", "Subtype", "Style", "Banks", "Designer", "Artist"})
        zones += std::string(R"(<label title=")") + category + R"( Filter Zone" x="0" y="0" w="200" h="14">)"
                 + R"(<flex-horizontal title=")" + category + R"( Filter Result" x="0" y="0" w="200" h="13"/></label>)";
    return R"(<flex-vertical title="Rows" x="0" y="0" w="200" h="100" align-items="flex-start">)" + zones
           + "</flex-vertical>";
}

// A part of a popup: its tag, its name after the popup's title, and further
// attributes.
struct PopupPart
{
    std::string tag;
    std::string name;
    std::string attributes = {};
};

// A popup of the title with its parts, each 10 x 10 at its origin.
Fixture PopupFixture(const std::string& title, const std::vector<PopupPart>& parts, const std::string& attributes = "")
{
    Fixture fixture;
    fixture.title = title;
    fixture.attributes = attributes;
    for (const PopupPart& part : parts)
        fixture.inner += "<" + part.tag + R"( title=")" + title + " " + part.name + R"(" x="0" y="0" w="10" h="10")"
                         + part.attributes + "/>";
    return fixture;
}

// A list in a zoomable of its own, as the sample browsers find their lists.
std::string ZoomedList(const std::string& tag, const std::string& title, const std::string& attributes)
{
    return R"(<zoomablecomponent title=")" + title + R"(_Zoom" x="0" y="0" w="200" h="100" attached_comp=")" + title
           + R"(">)" + "<" + tag + R"( title=")" + title + R"(" x="0" y="0" w="200" h="100")" + attributes
           + "/></zoomablecomponent>";
}

// A sample browser of the tag ("samplebrowser" or "newsamplebrowser") beside
// the popups, with its bank and sample lists and buttons, over a samples
// manager whose root holds a factory bank F1 and a user bank Z; it writes the
// chosen sample's path into the data parameter 1.
Fixture SampleBrowserFixture(const std::string& browser, const std::string& bankList, const std::string& sampleList)
{
    Fixture fixture;
    fixture.attributes = std::string(R"( default-bank="F1" default-sample="" default-user-bank="Mine")")
                         + kBrowserPopups + (browser == "samplebrowser" ? R"( param="1")" : "");
    fixture.inner = (browser == "newsamplebrowser" ? R"(<multiple_params param="1" title="sample-path-1"/>)" : "")
                    + ZoomedList(bankList, "W_FactoryBankList", R"( ignore-banks="Old")")
                    + ZoomedList(bankList, "W_UserBankList", "")
                    + ZoomedList(sampleList, "W_SampleList", R"( wildcard="*.wav")")
                    + R"(<button title="W_Close" x="0" y="0" w="10" h="10"/>)"
                      R"(<button title="W_ImportFolder" x="0" y="0" w="10" h="10"/>)"
                      R"(<button title="W_ImportSample" x="0" y="0" w="10" h="10"/>)";
    fixture.parameters = [](guitest::FakeParameters& parameters) {
        parameters.params[1].data.emplace(256, '\0');
        parameters.params[1].dataSize = 256;
    };
    fixture.files = [](const fs::path& folder) {
        // The rows' icon font, empty: the rows draw their marks in the default
        // typeface.
        UseBrowserResources(folder);
        WriteBrowserFile(folder, "res/resources/fonts/Vellmar.ttf", "");
        newsamplebrowsertest::WriteWav(folder / "Samples/Factory/F1/a.wav", 1, 44100, 48);
        newsamplebrowsertest::WriteWav(folder / "Samples/User/Z/z.wav", 1, 44100, 48);
    };
    fixture.context = [](DeclarativeUI::SShared& shared) {
        static newsamplebrowsertest::RootManager samples("");
        samples.root = (fs::current_path() / "Samples").string();
        shared.samplesManager = &samples;
    };
    return fixture;
}

} // namespace

// The browsers, lists and popups.
const FixtureFamily& BrowserFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        // The stage view's preset buttons, beside the viewport it scrolls.
        const Fixture livePlaylist{
            "", "",
            R"(<zoomablecomponent title="Playlist Content Viewport" x="0" y="0" w="200" h="100")"
            R"( attached_comp="Content"><smartcomponent title="Content" x="0" y="0" w="200" h="100"/>)"
            "</zoomablecomponent>",
            {}, {}};
        made.fixtures["liveplaylistcomponent"] = livePlaylist;
        made.fixtures["playlistlivecomponent"] = livePlaylist;
        made.fixtures["localpresetcombobrowser"] = LocalPresetCombobox("");
        const Fixture controlledCombobox = LocalPresetCombobox(R"( param="1" target-id-offset="1")");
        made.fixtures["localpresetcomboboxbrowsercontrolled"] = controlledCombobox;
        made.fixtures["localpresetcombobrowser_controlled"] = controlledCombobox;
        // Two slots over three factory presets, scrolled by one.
        Fixture mseg;
        mseg.attributes = std::string(R"( param="1" scroll-step="1")") + kBrowserPopups;
        mseg.inner = std::string(R"(<ibutton title="W_ScrollLeft" x="0" y="0" w="20" h="40"/>)"
                                 R"(<ibutton title="W_ScrollRight" x="180" y="0" w="20" h="40"/>)"
                                 R"(<emptycomponent title="W_Slot1" x="20" y="0" w="80" h="40"/>)"
                                 R"(<emptycomponent title="W_Slot2" x="100" y="0" w="80" h="40"/>)"
                                 R"(<ibutton title="W_Preset1"/><ibutton title="W_Preset2"/>)"
                                 R"(<ibutton title="W_Preset3"/>)")
                     + kLocalPresetManagerInclude;
        mseg.parameters = [](guitest::FakeParameters& parameters) {
            parameters.params[1].items = {"1", "2", "3"};
            parameters.presetManager = &BrowserPresetManager();
        };
        mseg.files = [](const fs::path& folder) {
            UseBrowserResources(folder);
            WriteBrowserFile(folder, "res/resources/lpm.xml", LocalPresetManagerFile("mseg", "mseg"));
            for (int i = 0; i < 3; ++i)
                WriteBrowserFile(folder, "res/resources/presets/mseg/Factory/p" + std::to_string(i) + ".mseg",
                                 LocalPresetFile("Factory", "0." + std::to_string(i + 1)));
        };
        made.fixtures["msegpresetbrowser"] = mseg;
        // The list and its header take the whole result-list style.
        made.fixtures["presetbrowserresultlistheader"] = {
            std::string(" ") + resultlisttest::kStyle,
            R"(<button title="W Favorites Button" x="0" y="0" w="20" h="20"/>)"
            R"(<button title="W Featured Button" x="40" y="0" w="20" h="20"/>)"
            R"(<button title="W Random" x="60" y="0" w="20" h="20"/>)",
            "", {}, {}};
        // The history list over a history of three steps.
        made.fixtures["undosystemdisplaylist"] = BrowserFixture(std::string(" ") + resultlisttest::kStyle, "");
        // The widgets made over the builder's preset manager and its browser
        // controller, which the table makes the builder with.
        const Fixture toolbar = BrowserFixture("", kToolbarButtons, savepopuptest::Xml());
        for (const char* tag : {"browser_toolbar_preset", "browsertoolbarpreset", "simple_browser_toolbar_preset",
                                "simplebrowsertoolbarpreset"})
            made.fixtures[tag] = toolbar;
        made.fixtures["browsercombobox"] =
            BrowserFixture(R"( item-type="Types")",
                           R"(<textbox title="W text" x="0" y="0" w="180" h="20" editable="1"/>)"
                           R"(<ibutton title="W button" x="180" y="0" w="20" h="20"/>)");
        // The stage view beside the viewports it scrolls and the preset buttons it fills.
        made.fixtures["liveplaylistpanel"] = BrowserFixture(
            "", "",
            R"(<zoomablecomponent title="Playlist Live Viewport" x="0" y="0" w="200" h="100")"
            R"( attached_comp="Songs"><smartcomponent title="Songs" x="0" y="0" w="200" h="100"/></zoomablecomponent>)"
            R"(<zoomablecomponent title="Playlist Content Viewport" x="200" y="0" w="200" h="100")"
            R"( attached_comp="Live Playlist Component"><liveplaylistcomponent title="Live Playlist Component")"
            R"( x="0" y="0" w="200" h="100"/></zoomablecomponent>)"
            R"(<button title="Stage Choose Playlist Menu Button" x="0" y="100" w="50" h="20"/>)");
        // The save panel with its mandatory parts.
        made.fixtures["preset-save-popup"] = BrowserFixture("", SavePopupParts());
        made.fixtures["presetsavepopup"] = BrowserFixture("", SavePopupParts());
        made.fixtures["mcbtoolbarbrowser"] = BrowserFixture(kBrowserPopups, "");
        made.fixtures["newplaylistbutton"] = BrowserFixture("", "");
        made.fixtures["playlistsmenu"] = BrowserFixture("", "");
        // The playlist editor beside the viewport it scrolls and its two labels.
        made.fixtures["playlistcomponent"] = BrowserFixture(
            "", "",
            R"(<label title="W Current Playlist Name" x="0" y="0" w="100" h="20"/>)"
            R"(<label title="W Current Playlist Info" x="100" y="0" w="100" h="20"/>)"
            R"(<zoomablecomponent title="W Zoomable" x="200" y="0" w="200" h="100" attached_comp="Rows">)"
            R"(<smartcomponent title="Rows" x="0" y="0" w="200" h="100"/></zoomablecomponent>)");
        made.fixtures["preset-viewer"] = BrowserFixture("", "");
        made.fixtures["tagslistcomponent"] = BrowserFixture("", "");
        made.fixtures["presetbrowserresultlist"] = BrowserFixture(std::string(" ") + resultlisttest::kStyle, "");
        const Fixture searchDialog = BrowserFixture("", SearchResultRows());
        made.fixtures["search-result-dialog"] = searchDialog;
        made.fixtures["searchresultdialog"] = searchDialog;
        made.fixtures["smartsearchbarpresetbrowser"] =
            BrowserFixture("", "", R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="200" h="100">)"
                                       + SearchResultRows() + "</search-result-dialog>");
        made.fixtures["samplebrowser"] = SampleBrowserFixture("samplebrowser", "samplebanklist", "samplelist");
        made.fixtures["newsamplebrowser"] =
            SampleBrowserFixture("newsamplebrowser", "newsamplebanklist", "newsamplelist");
        const std::string moduleBuilder =
            "made only by the plug-in module's builder (wrapperlib/src/GUI/ZevevUIBuilder.cpp); the UI library "
            "builds no widget for the tag";
        // A sample loader of sample parameter 3, its short name in the data
        // parameter 4, over a samples manager whose root is the case's folder.
        Fixture loader;
        loader.attributes = R"( param="3")";
        loader.inner = R"(<multiple_params title="sample-short-name" param="4"/>)";
        loader.parameters = [](guitest::FakeParameters& parameters) { parameters.params[4].data.emplace(16, 'x'); };
        loader.context = [](DeclarativeUI::SShared& shared) {
            static newsamplebrowsertest::RootManager samples("");
            samples.root = fs::current_path().string();
            shared.samplesManager = &samples;
        };
        made.fixtures["sampleloader"] = loader;
        // The popups, titled as the editor titles them (they find their parts
        // by their own title), with their mandatory parts.
        const PopupPart title{"label", "Title"};
        const PopupPart message{"label", "Message"};
        const PopupPart button1{"ibutton", "Buttons 1"};
        const PopupPart button2{"ibutton", "Buttons 2"};
        made.fixtures["message-popup"] = PopupFixture("MessagePopup", {title, message, button1, button2});
        const Fixture textInput = PopupFixture(
            "TextInputPopup", {title, message, {"textbox", "Text Entry", R"( editable="1")"}, button1, button2},
            R"( hide="1")");
        made.fixtures["text-input-popup"] = textInput;
        made.fixtures["textinputpopup"] = textInput;
        const Fixture progress =
            PopupFixture("ProgressBarPopup", {title, message, button1, {"progressbar", "ProgressBar"}});
        made.fixtures["progressbar-popup"] = progress;
        made.fixtures["progressbarpopup"] = progress;
        made.fixtures["sample-missing-popup"] =
            PopupFixture("SampleMissingPopup", {title, message, button1, button2, {"smartcomponent", "Top"},
                                                {"smartcomponent", "Bottom"}, {"ibutton", "Ok Button"}});
        // The save-pack popup: its pack selector is a browser combobox over the
        // browser's preset manager.
        Fixture packPopup =
            PopupFixture("BrowserComboboxMessagePopup", {title, message, button1, button2}, R"( hide="1")");
        packPopup.inner += R"(<browsercombobox title="BrowserComboboxMessagePopup Save Pack Selector" x="0" y="0")"
                           R"( w="10" h="10" item-type="Other">)"
                           R"(<textbox title="Save Pack text" x="0" y="0" w="10" h="10" editable="1"/></browsercombobox>)";
        packPopup.parameters = WithBrowserPresets;
        made.fixtures["combobox-popup"] = packPopup;

        // The MIDI configuration menu of a part slot: the stand-in the library
        // builds there (the main slot's is the plug-in module's, and has its
        // rows in the module's program).
        made.fixtures["toolbarmidiconfig"].slot = 1;

        // The sample lists scroll inside a zoomable component.
        for (const char* list : {"samplebanklist", "samplelist", "newsamplebanklist", "newsamplelist",
                                 "samplefolderexplorer"})
            made.fixtures[list].parent =
                R"(<zoomablecomponent title="W Zoomable" x="0" y="0" w="400" h="300" attached_comp="W">)";
        made.leftOut = {
            {"midiassignmentresultlist", moduleBuilder + " (it needs the module's MIDI assignment manager)"},
            {"midiassignmentresultlistheader", moduleBuilder},
        };
        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
