#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

#include "duvezezorizido/src/dialogs/PopupsXml_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include "basictools/stream/StreamDataBlock.h"
#include "basictools/stream/StreamFifo.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {
namespace {

namespace fs = std::filesystem;

// The bytes as a file below folder (kept when a case before made it).
void WriteViewFile(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    const fs::path file = folder / name;
    if (fs::exists(file))
        return;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// "knob_4.astr": a strip of four 8 x 8 frames, its count in its name.
void KnobStrip(const fs::path& folder)
{
    UseAsResourcesFolder(folder);
    std::vector<std::string> frames;
    for (const juce::Colour colour : {juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::white})
        frames.push_back(viewtest::PngBytes(8, 8, colour));
    WriteViewFile(folder, "knob_4.astr", viewtest::StripBytes(frames, 8, 8));
}

// "digits.astr": the ten digits, the minus, blank and point frames, 10 x 20.
void DigitStrip(const fs::path& folder)
{
    UseAsResourcesFolder(folder);
    std::vector<std::string> frames;
    for (int digit = 0; digit < 10; ++digit)
        frames.push_back(viewtest::PngBytes(10, 20, juce::Colour::greyLevel(static_cast<float>(digit) / 10.0f)));
    for (const juce::Colour colour : {juce::Colours::red, juce::Colours::transparentBlack, juce::Colours::blue})
        frames.push_back(viewtest::PngBytes(10, 20, colour));
    WriteViewFile(folder, "digits.astr", viewtest::StripBytes(frames, 10, 20));
}

// "centre.png" and "span.png": a soft image knob's centre and span hover images.
void KnobImages(const fs::path& folder)
{
    UseAsResourcesFolder(folder);
    WriteViewFile(folder, "centre.png", viewtest::PngBytes(20, 10, juce::Colours::red));
    WriteViewFile(folder, "span.png", viewtest::PngBytes(4, 4, juce::Colours::white));
}

// "plain_4.png" and "big_4.png": strips of four frame files each ("plain_41.png"
// ...), 50 and 100 px.
void HoverStrips(const fs::path& folder)
{
    UseAsResourcesFolder(folder);
    for (int i = 1; i <= 4; ++i) {
        WriteViewFile(folder, "plain_4" + std::to_string(i) + ".png", viewtest::PngBytes(50, 50, juce::Colours::white));
        WriteViewFile(folder, "big_4" + std::to_string(i) + ".png", viewtest::PngBytes(100, 100, juce::Colours::grey));
    }
}

// Three engine streams of 44100 values a second that nothing writes, shared by
// every case.
StreamDataBlock& ViewStream(size_t k)
{
    static StreamFifo fifos[3] = {StreamFifo(1 << 14), StreamFifo(1 << 14), StreamFifo(1 << 14)};
    static StreamDataBlock blocks[3] = {StreamDataBlock(fifos[0], 44100.0f), StreamDataBlock(fifos[1], 44100.0f),
                                        StreamDataBlock(fifos[2], 44100.0f)};
    return blocks[k];
}
// Parameter id as stream data naming the block.
void SetViewStream(guitest::FakeParameters& parameters, int32_t id, const StreamDataBlock& block)
{
    guitest::FakeParameter& parameter = parameters.params[id];
    const StreamDataBlock* address = &block;
    parameter.data.emplace(sizeof address);
    std::memcpy(parameter.data->data(), &address, sizeof address);
    parameter.stream = true;
}
// Ids 1 .. count as the streams.
auto ViewStreams(int32_t count)
{
    return [count](guitest::FakeParameters& parameters) {
        for (int32_t id = 1; id <= count; ++id)
            SetViewStream(parameters, id, ViewStream(static_cast<size_t>(id - 1)));
    };
}

// The bands of the spectrum with the equaliser's three ("force-eq").
const char* const kViewEqBands[] = {"Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve",
                                    "Bell Frequency",       "Bell Gain",       "Bell Q",
                                    "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
// The lo-fi screen's streams and roles.
const char* const kViewLoFiRoles[] = {"audio-input",     "audio-output",   "freq",
                                      "freq-cont",       "jitter",         "pre-filter-on",
                                      "pre-filter-freq", "post-filter-on", "post-filter-freq"};

} // namespace

// The views.
const FixtureFamily& ViewFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        auto& fixtures = made.fixtures;

        // Image sliders: strips and images made in the case's folder.
        fixtures["imageslider"] = {R"( param="1" image="knob_4.astr")", "", "", {}, KnobStrip};
        fixtures["imagetextslider"] = {R"( param="1" image="digits.astr")", "", "", {}, DigitStrip};
        fixtures["softimageknob"] = {R"( param="1" center-image="centre.png" span-hover-image="span.png")", "", "",
                                     {}, KnobImages};
        {
            const Fixture hoverable{R"( param="1" image="plain_4.png" hover-image="big_4.png")", "", "", {},
                                    HoverStrips};
            fixtures["hoverable_knob"] = hoverable;
            fixtures["hoverableslider"] = hoverable;
        }

        // Scopes and spectra: the samples stream and the frequencies data.
        {
            Fixture scope;
            scope.inner = ParamChildren(1, 2);
            scope.parameters = [](guitest::FakeParameters& parameters) {
                SetViewStream(parameters, 1, ViewStream(0));
                parameters.params[2].SetFloats(std::vector<float>(4, 0.0f));
            };
            fixtures["oscilloscope"] = scope;
            fixtures["opengl_oscilloscope"] = scope;
            fixtures["opengloscilloscope"] = scope;
        }
        fixtures["spectrum"] = {"", ParamChildren(1, 3), "", ViewStreams(3), {}};
        {
            std::vector<std::pair<std::string, int32_t>> roles = {{"Spectrum Stream 1", 1}};
            for (int32_t b = 0; b < static_cast<int32_t>(std::size(kViewEqBands)); ++b)
                roles.emplace_back(kViewEqBands[b], 10 + b);
            fixtures["eq_spectrum"] = {R"( nb-spectrum-streams="1" filter-curve-type="force-eq")", RoleChildren(roles),
                                       "", ViewStreams(1), {}};
        }
        fixtures["param-eq"] = {R"( color="FFFF0000")", ParamChildren(1, 18), "", {}, {}};
        {
            std::vector<std::pair<std::string, int32_t>> roles;
            for (int32_t r = 0; r < static_cast<int32_t>(std::size(kViewLoFiRoles)); ++r)
                roles.emplace_back(kViewLoFiRoles[r], r < 2 ? r + 1 : 8 + r);
            fixtures["filterscreen_lofi"] = {"", RoleChildren(roles), "", ViewStreams(2), {}};
        }

        {
            Fixture tracer;
            tracer.attributes = R"( nb-audio-streams="1" nb-val-streams="1")";
            tracer.inner = RoleChildren({{"AudioStream0", 1}, {"ValStream0", 2}});
            tracer.parameters = ViewStreams(2);
            fixtures["streamfeedbacktracer"] = tracer;
        }

        // Rulers, and the zoomable with its content and a header.
        fixtures["timeruler"] = {R"( max_time="10" ruler_height="20")", "", "", {}, {}};
        fixtures["syncedtimeruler"] = {R"( ruler_height="10" resolution="16" length="64")", "", "", {}, {}};
        fixtures["zoomablecomponent"] = {
            R"( attached_comp="Content")",
            R"(<label title="Content" x="0" y="0" w="1000" h="400" check-bounds="0"/>)"
            R"(<zoomableheader title="Header" x="0" y="0" w="100" h="20" check-bounds="0" fixed-edge="top"/>)",
            "", {}, {}};

        // A bay of two inputs on the routing parameters 101 and 102 and two
        // outputs.
        {
            Fixture bay;
            bay.attributes = R"( nb-inputs="2" nb-outputs="2" none-index="0")";
            bay.inner = ParamChildren(101, 2)
                        + R"(<cableinput title="W In 1" x="10" y="70" w="20" h="20" param="101" none-index="0"/>)"
                          R"(<cableinput title="W In 2" x="170" y="70" w="20" h="20" param="102"/>)"
                          R"(<cableoutput title="W Out 1" x="10" y="10" w="20" h="20" out-target="item1"/>)"
                          R"(<cableoutput title="W Out 2" x="170" y="10" w="20" h="20" out-target="item2"/>)";
            bay.parameters = [](guitest::FakeParameters& parameters) {
                for (const int32_t id : {101, 102})
                    parameters.params[id].items = {"item0", "item1", "item2"};
            };
            fixtures["cablemanager"] = bay;
        }

        // Panels around one child, the dispersion panel and a shape.
        {
            Fixture dispersion;
            dispersion.attributes = R"( param="1,2,3" nb-voices="4")";
            dispersion.parameters = [](guitest::FakeParameters& parameters) {
                parameters.params[1].name = "Dispersion_ParameterSelection";
                parameters.params[1].items = {"Cutoff", "Pitch"};
                parameters.params[2].name = "Cutoff";
                parameters.params[3].name = "Pitch";
                for (const int32_t id : {2, 3})
                    parameters.params[id].SetFloats(std::vector<float>(4, 0.25f));
            };
            fixtures["dispersion_panel"] = dispersion;
        }
        {
            const std::string child = R"(<label title="Inner" x="30" y="30" w="40" h="40" check-bounds="0"/>)";
            fixtures["glower"] = {R"( glow-thickness="10" glow-color="FFFF0000")", child, "", {}, {}};
            fixtures["shadower"] = {R"( radius="10" off-x="5" off-y="5")", child, "", {}, {}};
        }
        fixtures["custom-shaped-component"] = {
            "", R"(<point x="0" y="0"/><point x="40" y="0"/><point x="0" y="40"/>)", "", {}, {}};

        // The highlight of a control "Cutoff" in its container, beside the
        // overlay; the tips menu watching a label, beside the message popup.
        {
            Fixture container;
            container.attributes = R"( comp="Cutoff" label="Cutoff Text" highlight-method="border")";
            container.inner = RoleChildren({{"highlight-on", 10}, {"highlight-edit", 11}, {"highlight-hover", 12},
                                         {"highlighted-region", 13}})
                              + R"(<label title="Cutoff" x="10" y="10" w="80" h="80" check-bounds="0"/>)"
                                R"(<label title="Cutoff Text" x="10" y="80" w="80" h="20" check-bounds="0"/>)";
            container.before =
                R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="400" h="300" bg-color="80000000"/>)";
            container.parameters = [](guitest::FakeParameters& parameters) {
                parameters.params[13].SetFloats({0.0f, 1.0f});
                parameters.params[13].dataSize = 8;
            };
            fixtures["highlightcontainer"] = container;
        }
        fixtures["highlightmenu"] = {
            R"( button="Tips Area")",
            RoleChildren({{"highlight-on", 10}, {"highlight-edit", 11}, {"highlight-hover", 12}}),
            std::string(dialogtest::kPopupsXml) + R"(<label title="Tips Area" x="0" y="0" w="10" h="10"/>)", {}, {}};

        // Buttons: the icons in a font of the system (the icon font is a
        // resource of the product), the modulable button's on/off and amount.
        fixtures["icon-button"] = {R"( icon-font="&lt;Sans-Serif&gt;")", "", "", {}, {}};
        fixtures["icon-buttoncontrolled"] = {R"( param="1" icon-font="&lt;Sans-Serif&gt;")", "", "", {}, {}};
        fixtures["modbutton"] = {"", ParamChildren(1, 2), "", [](guitest::FakeParameters& parameters) {
                                     parameters.params[2].items = {"Off", "On"};
                                 }, {}};

        // Modulation editors of two sources and one destination: the pair's
        // parameters by their roles, a destination row and the amount knobs.
        {
            const std::string row =
                R"(<smartcomponent title="W Dest 1 Container" x="0" y="0" w="100" h="20">)"
                R"(<label title="W Dest 1 Text" x="0" y="0" w="40" h="20"/>)"
                R"(<softbar title="W Dest 1 Amount" x="40" y="0" w="40" h="20" param="100"/>)"
                R"(<buttoncontrolled title="W Dest 1 OffOn" x="80" y="0" w="20" h="20" param="200"/></smartcomponent>)";
            const auto onOff = [](guitest::FakeParameters& parameters) {
                for (const int32_t id : {200, 201, 300, 301, 40, 10, 11})
                    parameters.params[id].items = {"Off", "On"};
                parameters.params[30].items = {"None", "Source 1", "Source 2"};
            };
            fixtures["destination-editor-with-matrix"] = {
                R"( nb-src="2" nb-dest="1" dest-names="Cutoff")",
                RoleChildren({{"first-amount", 100}, {"first-activated", 200}, {"first-source-activated", 300}}) + row,
                "", onOff, {}};
            fixtures["destination-editor-with-slots"] = {
                R"( nb-src="2" nb-dest="1" src-limit="1" dest-names="Cutoff")",
                RoleChildren({{"src0-activated", 10}, {"src1-activated", 11}, {"dest0-amount-first", 20},
                           {"dest0-src-first", 30}, {"dest0-activated-first", 40}})
                    + row,
                "", onOff, {}};
            const std::string knobs = R"(<softknob title="W Amount 1" x="0" y="0" w="20" h="20" param="100"/>)"
                                      R"(<softknob title="W Amount 2" x="20" y="0" w="20" h="20" param="100"/>)";
            fixtures["source-editor-with-matrix"] = {
                R"( nb-src="2" nb-dest="1" knob-size="20" src-colors="0xFFFF0000,0xFF00FF00")",
                RoleChildren({{"first-amount", 100}, {"first-activated", 200}}) + knobs, "", onOff, {}};
            fixtures["source-editor-with-slots"] = {
                R"( nb-src="2" nb-dest="1" src-limit="1" knob-size="20" src-colors="0xFFFF0000,0xFF00FF00")",
                RoleChildren({{"dest0-amount-first", 20}, {"dest0-src-first", 30}}) + knobs, "", onOff, {}};
        }

        // Containers of slots, of templated elements and of modules.
        fixtures["draggable_slot_container"] = {
            R"( nb-slots="2")",
            ParamChildren(10, 1) + R"(<draggable_slot title="A" slot-index="0" w="100" h="50"/>)"
                                R"(<draggable_slot title="B" slot-index="1" w="100" h="50"/>)",
            "", [](guitest::FakeParameters& parameters) {
                parameters.params[10].data = std::vector<char>{0, 1};
                parameters.params[10].dataSize = 2;
            },
            {}};
        fixtures["dynalist"] = {R"( template-comp="Row" initial-nb-elem="2")",
                                R"(<label title="Row" x="0" y="0" w="40" h="20">)"
                                R"(<label title="Label" x="0" y="0" w="40" h="10"/>)"
                                R"(<label title="Value" x="0" y="10" w="40" h="10"/></label>)",
                                "", {}, {}};
        {
            Fixture modules;
            modules.inner = ParamChildren(501, 3);
            for (int m = 0; m < 3; ++m)
                modules.inner += R"(<smartcomponent title="M)" + std::to_string(m) + R"(" x="0" y="30" w="50" h="40"/>)";
            modules.parameters = [](guitest::FakeParameters& parameters) {
                for (int32_t j = 0; j < 3; ++j) {
                    parameters.params[501 + j].items = {"0", "1", "2", "3"};
                    parameters.params[501 + j].value = static_cast<float>(j) / 3.0f;
                }
            };
            fixtures["modulemanager"] = modules;
        }

        // A combobox over the buttons of a panel built before it.
        fixtures["combobox-custom"] = {
            R"( param="3" custom-comp="P" rf-x="0" rf-y="100")", "",
            R"(<toplevel title="P" x="0" y="0" w="100" h="100">)"
            R"(<button title="P_Item1" x="0" y="0" w="20" h="20"/>)"
            R"(<button title="P_Item3" x="0" y="40" w="20" h="20"/>)"
            R"(<button title="P_Close" x="80" y="0" w="20" h="20"/></toplevel>)",
            [](guitest::FakeParameters& parameters) { parameters.params[3].items = {"One", "Two", "Three"}; }, {}};

        // The overlay that highlight containers find by its title.
        made.fixtures["highlight_overlay"].attributes = R"( bg-color="80000000")";
        made.fixtures["highlight_overlay"].title = "Highlight Overlay";

        // A header of a zoomable, after the zoomable's content.
        made.fixtures["zoomableheader"].attributes = R"( fixed-edge="top")";
        made.fixtures["zoomableheader"].parent =
            R"(<zoomablecomponent title="Z" x="0" y="0" w="400" h="300" attached_comp="Content">)"
            R"(<label title="Content" x="0" y="0" w="1000" h="400" check-bounds="0"/>)";
        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
