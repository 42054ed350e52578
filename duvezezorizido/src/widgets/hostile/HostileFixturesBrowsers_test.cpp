#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include "basictools/resources/Resources.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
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
void UseBrowserResources(const fs::path& folder)
{
    fs::create_directories(folder / "res" / "resources");
    Resources::GetInstance().SetResourcesFolder((folder / "res" / "resources").string() + "/");
}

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

// The preset manager the controller generator answers: its edit history.
// It lives as long as the program, so it outlives every case that uses it.
struct BrowserPresets : IPresetManager
{
    IUndoSystem* GetUndoSystem() const override { return &history; }
    mutable BrowserHistory history;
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
        made.fixtures["undosystemdisplaylist"] = {
            std::string(" ") + resultlisttest::kStyle, "", "",
            [](guitest::FakeParameters& parameters) { parameters.presetManager = &BrowserPresetManager(); }, {}};
        // FakeParameters::presetManager reaches the controller generator only,
        // not UIBuilder::GetPresetManager.
        const std::string builderPresets =
            "needs a preset manager with a browser controller from the builder (UIBuilder::GetPresetManager), "
            "and the table's builder is made without one";
        // The popups find their parts by their own title.
        const auto titled = [](const std::string& type) {
            return "its title must contain \"" + type
                   + "\" (IMessagePopup::FindComponents), and the table titles every widget \"W\"";
        };
        const std::string zoomableParent =
            "needs a zoomablecomponent as its parent, and the table builds every widget directly in the root";
        const std::string samplesManager =
            "needs the samples manager the plug-in's controller gives the builder (SShared::samplesManager, "
            "wrapperlib/src/VST3/BaseControllerGui.cpp), and the table's builder has none";
        const std::string moduleBuilder =
            "made only by the plug-in module's builder (wrapperlib/src/GUI/ZevevUIBuilder.cpp); the UI library "
            "builds no widget for the tag";
        made.leftOut = {
            {"browser_toolbar_preset", builderPresets},
            {"browsercombobox", builderPresets},
            {"browsertoolbarpreset", builderPresets},
            {"liveplaylistpanel", builderPresets},
            {"mcbtoolbarbrowser", builderPresets},
            {"message-popup", titled("MessagePopup")},
            {"midiassignmentresultlist", moduleBuilder + " (it needs the module's MIDI assignment manager)"},
            {"midiassignmentresultlistheader", moduleBuilder},
            {"newplaylistbutton", builderPresets},
            {"newsamplebanklist", zoomableParent},
            {"newsamplebrowser", samplesManager},
            {"newsamplelist", zoomableParent},
            {"playlistcomponent", builderPresets + " (with a playlist controller over a preset database)"},
            {"playlistsmenu", builderPresets},
            {"preset-save-popup", builderPresets + " (its browser comboboxes)"},
            {"preset-viewer", builderPresets},
            {"presetbrowserresultlist", builderPresets},
            {"presetsavepopup", builderPresets + " (its browser comboboxes)"},
            {"progressbar-popup", titled("ProgressBarPopup")},
            {"progressbarpopup", titled("ProgressBarPopup")},
            {"sample-missing-popup",
             "its title must be \"SampleMissingPopup\", and the table titles every widget \"W\""},
            {"samplebanklist", zoomableParent},
            {"samplebrowser", samplesManager},
            {"samplefolderexplorer", zoomableParent},
            {"samplelist", zoomableParent},
            {"sampleloader", samplesManager},
            {"search-result-dialog", builderPresets},
            {"searchresultdialog", builderPresets},
            {"simple_browser_toolbar_preset", builderPresets},
            {"simplebrowsertoolbarpreset", builderPresets},
            {"smartsearchbarpresetbrowser", builderPresets + " (and the search result dialog it opens)"},
            {"tagslistcomponent", builderPresets},
            {"text-input-popup", titled("TextInputPopup")},
            {"textinputpopup", titled("TextInputPopup")},
            {"toolbarmidiconfig", moduleBuilder + " (the library's stand-in asks the product's widget hook)"},
        };
        return made;
    }();
    return family;
}


} // namespace Vellmar::DuveZezorizIdo::hostiletest
