#pragma once

// The smallest nodes that build the widgets and actions which need more than a
// bare element: what the hostile-number table builds each such tag from.

#include "duvezezorizido/src/DeclarativeUI/ParameterFakes_test.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {

// One tag's node. The table writes the element as
//   <before/><tag title="W" x="0" y="0" w="..." h="..." attributes>inner</tag>
// into the components of a 400 x 300 root (an action's element is built beside
// a plain widget "W" and the before elements), after it has made the files and
// set the parameters.
struct Fixture
{
    // Attributes of the element besides title and bounds ("param" among them).
    std::string attributes;
    // The element's children (inner XML).
    std::string inner;
    // Elements built before it in the same components section: the popups a
    // widget requires, a widget an action names, a template.
    std::string before;
    // Sets the fake parameters the element names (items of a discrete one, a
    // name, a value, a mapping).
    std::function<void(guitest::FakeParameters&)> parameters;
    // Makes the files the build reads below folder, the case's current folder
    // (the shard's temporary one, shared by its cases): images, key bitmaps, an
    // image strip. Paths in the attributes are relative to it.
    std::function<void(const std::filesystem::path& folder)> files;
    // The widget's title, when it must be another than "W" (a popup finds its
    // parts by its own title).
    std::string title = {};
    // An element the widget is built inside, as its opening tag and any
    // children before the widget (a list or header that needs a zoomable
    // parent); closed after the widget.
    std::string parent = {};
    // Installs what the build asks of the editor's shared context (a samples
    // manager), before the build.
    std::function<void(DeclarativeUI::SShared&)> context = {};
    // The builder's slot and instrument, for a tag whose build depends on them
    // (the part slots of an instrument keep older editors).
    int slot = 0;
    std::string instrument = {};
};

// A "multiple_params" child for each of the count ids from first on.
std::string ParamChildren(int32_t first, int32_t count);
// A "multiple_params" child for each id, in order.
std::string ParamChildren(const std::vector<int32_t>& ids);
// A titled "multiple_params" child for each role (title, id), in order.
std::string RoleChildren(const std::vector<std::pair<std::string, int32_t>>& roles);
// The image manager finds images in the resources folder only (not in the
// working folder): folder, made if need be, becomes it.
void UseAsResourcesFolder(const std::filesystem::path& folder);

// The fixtures of one family of tags, and its tags that stay left out of the
// table, each with the reason that the UI library's tests cannot build it.
struct FixtureFamily
{
    std::map<std::string, Fixture> fixtures;
    std::map<std::string, std::string> leftOut;
};

// The editors: envelopes, curves, multi-segment editors, sequencers, rolls,
// keyboards, pads.
const FixtureFamily& EditorFixtures();
// The views and the rest of the visual widgets: scopes, spectra, image sliders,
// rulers, zoom, cables, highlight, panels, slot editors, comboboxes.
const FixtureFamily& ViewFixtures();
// The browsers, lists, popups, samples and playlists.
const FixtureFamily& BrowserFixtures();
// The actions.
const FixtureFamily& ActionFixtures();

// Every widget fixture, and every widget tag left out with its reason.
FixtureFamily WidgetFixtureFamilies();

} // namespace Vellmar::DuveZezorizIdo::hostiletest
