#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

namespace Vellmar::DuveZezorizIdo::hostiletest {

// The browsers, lists and popups.
const FixtureFamily& BrowserFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        made.leftOut = {
        {"browser_toolbar_preset", "no fixture yet"},
        {"browsercombobox", "no fixture yet"},
        {"browsertoolbarpreset", "no fixture yet"},
        {"liveplaylistcomponent", "no fixture yet"},
        {"liveplaylistpanel", "no fixture yet"},
        {"localpresetcomboboxbrowsercontrolled", "no fixture yet"},
        {"localpresetcombobrowser", "no fixture yet"},
        {"localpresetcombobrowser_controlled", "no fixture yet"},
        {"mcbtoolbarbrowser", "no fixture yet"},
        {"message-popup", "no fixture yet"},
        {"midiassignmentresultlist", "no fixture yet"},
        {"midiassignmentresultlistheader", "no fixture yet"},
        {"msegpresetbrowser", "no fixture yet"},
        {"newplaylistbutton", "no fixture yet"},
        {"newsamplebanklist", "no fixture yet"},
        {"newsamplebrowser", "no fixture yet"},
        {"newsamplelist", "no fixture yet"},
        {"playlistcomponent", "no fixture yet"},
        {"playlistlivecomponent", "no fixture yet"},
        {"playlistsmenu", "no fixture yet"},
        {"preset-save-popup", "no fixture yet"},
        {"preset-viewer", "no fixture yet"},
        {"presetbrowserresultlist", "no fixture yet"},
        {"presetbrowserresultlistheader", "no fixture yet"},
        {"presetsavepopup", "no fixture yet"},
        {"progressbar-popup", "no fixture yet"},
        {"progressbarpopup", "no fixture yet"},
        {"sample-missing-popup", "no fixture yet"},
        {"samplebanklist", "no fixture yet"},
        {"samplebrowser", "no fixture yet"},
        {"samplefolderexplorer", "no fixture yet"},
        {"samplelist", "no fixture yet"},
        {"sampleloader", "no fixture yet"},
        {"search-result-dialog", "no fixture yet"},
        {"searchresultdialog", "no fixture yet"},
        {"simple_browser_toolbar_preset", "no fixture yet"},
        {"simplebrowsertoolbarpreset", "no fixture yet"},
        {"smartsearchbarpresetbrowser", "no fixture yet"},
        {"tagslistcomponent", "no fixture yet"},
        {"text-input-popup", "no fixture yet"},
        {"textinputpopup", "no fixture yet"},
        {"toolbarmidiconfig", "no fixture yet"},
        {"undosystemdisplaylist", "no fixture yet"},
        };
        return made;
    }();
    return family;
}

// PROBE-BEGIN (temporary)
} // namespace Vellmar::DuveZezorizIdo::hostiletest
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/dialogs/PopupsXml_test.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <sstream>
namespace Vellmar::DuveZezorizIdo::hostiletest {
TEST(HostileProbe, Tags)
{
    const char* env = std::getenv("PROBE_TAGS");
    std::string list = env ? env : "";
    std::stringstream in(list);
    std::string tag;
    while (std::getline(in, tag, ',')) {
        const auto& fam = BrowserFixtures();
        Fixture fx;
        if (auto f = fam.fixtures.find(tag); f != fam.fixtures.end()) fx = f->second;
        for (std::string extra : {std::string(""), std::string(" param=\"1\""), std::string(" __popups")}) {
            bool popups = extra == " __popups";
            if (popups) extra = "";
            std::string xml = std::string(popups ? dialogtest::kPopupsXml : "") + fx.before + "<" + tag + R"( title="W" x="0" y="0" w="200" h="100")" + fx.attributes + extra + ">" + fx.inner + "</" + tag + ">";
            widgettest::BoundTree tree(xml);
            if (fx.parameters) fx.parameters(tree.parameters);
            std::string err;
            try { tree.builder.BuildChildComponents(tree.document->root, tree.root, 0); tree.Init(); }
            catch (const std::exception& e) { err = std::string(typeid(e).name()) + ": " + e.what(); }
            catch (...) { err = "non-std"; }
            std::printf("PROBE %s [%s%s]: %s\n", tag.c_str(), extra.c_str(), popups ? "popups" : "", err.empty() ? "BUILT" : err.c_str());
        }
    }
}
// PROBE-END

} // namespace Vellmar::DuveZezorizIdo::hostiletest
