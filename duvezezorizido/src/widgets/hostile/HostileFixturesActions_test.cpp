#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {
namespace {

// Plain widgets of the titles, each a child of the root.
std::string ActionWidgets(const std::vector<std::string>& titles)
{
    std::string xml;
    for (const std::string& title : titles)
        xml += R"(<smartcomponent title=")" + title + R"(" x="0" y="0" w="40" h="20"/>)";
    return xml;
}

// The parameter a discrete one of the items.
void ActionItems(guitest::FakeParameters& parameters, int32_t id, std::vector<std::string> items)
{
    parameters.params[id].items = std::move(items);
}

// Blocks of parameters 10 .. 19 and 20 .. 29, found from the block index
// written in place of BLOCK_IDX (1, then 2): the last parameter of the first
// block still carries the first index where the pattern holds the macro.
constexpr const char kActionBlockPattern[] = "BLOCK_IDX0";
void ActionBlocks(guitest::FakeParameters& parameters)
{
    parameters.params[19].name = "19";
}

// The A / B comparison's view and last internal parameter: internal ids run
// from 0x80000000 on.
constexpr int32_t kActionABView = static_cast<int32_t>(0x80000000u);
constexpr int32_t kActionLastInternal = static_cast<int32_t>(0x80000001u);

} // namespace

// The actions.
const FixtureFamily& ActionFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        auto& fixtures = made.fixtures;

        // The A / B comparison of the state: the last plug-in parameter, the
        // last internal one and the view.
        {
            Fixture comparison;
            comparison.attributes = R"( param="2")";
            comparison.inner = ParamChildren({kActionABView, kActionLastInternal});
            comparison.parameters = [](guitest::FakeParameters& parameters) {
                parameters.params[2].name = "LastVSTParam";
                parameters.params[kActionABView].name = "ABView";
                parameters.params[kActionLastInternal].name = "LastInternalParam";
            };
            fixtures["abcomparison"] = std::move(comparison);
        }

        // The plain widget shown by steps, fading in.
        fixtures["animation"].attributes =
            R"( component="W" type="show" time-ms="300" nb-step="4" alpha-fading="true")";

        // Parameter 1's data dealt out in blocks to parameters 2 and 3, a gap
        // of three bytes between.
        {
            Fixture dispatcher;
            dispatcher.attributes = R"( param="1")";
            dispatcher.inner = R"(<data_block forward_to="2" block_size="1" check_value="1"/><data_block skip="3"/>)"
                               R"(<data_block forward_to="3" block_size="4"/>)";
            fixtures["data_dispatcher"] = std::move(dispatcher);
        }

        // The converters: an index to the child's numbers.
        fixtures["discrete_signal_converter"] = {
            R"( type="int_int_int")", R"(<child int1="1" int2="2" int3="3"/><child int1="4" int2="5" int3="6"/>)",
            "", nullptr, nullptr};
        fixtures["discrete_constant_converter"] = {R"( type="int" constant="1" dest="W" slot="SetEnabled")",
                                                   R"(<child int="0"/><child int="1"/>)", "", nullptr, nullptr};
        fixtures["discrete_param_converter"] = {
            R"( type="double" param="1")", R"(<child double="0.25"/><child double="0.5"/>)",
            "", [](guitest::FakeParameters& parameters) { ActionItems(parameters, 1, {"a", "b"}); }, nullptr};

        // The envelope pages: a page selector and the synced switch, four
        // envelopes.
        {
            Fixture pages;
            pages.attributes = R"( param="20")";
            pages.inner = ParamChildren({21}) + R"(<envelope component="E0"/><envelope component="E1"/>)"
                          + R"(<envelope component="E2"/><envelope component="E3"/>)";
            pages.before = ActionWidgets({"E0", "E1", "E2", "E3"});
            pages.parameters = [](guitest::FakeParameters& parameters) {
                ActionItems(parameters, 20, {"1", "2", "3"});
            };
            fixtures["env_tabbed_group"] = std::move(pages);
        }

        // The panel managers: a selector of three envelopes and the mode of
        // each, three panels (two and two presets panels in the two-panel form).
        {
            Fixture panels;
            panels.attributes = R"( param="10" nb-env="3")";
            panels.inner = ParamChildren({11, 12, 13}) + R"(<panel name="P0"/><panel name="P1"/><panel name="P2"/>)";
            panels.before = ActionWidgets({"P0", "P1", "P2"});
            panels.parameters = [](guitest::FakeParameters& parameters) {
                ActionItems(parameters, 10, {"none", "1", "2", "3"});
                for (const int32_t id : {11, 12, 13})
                    ActionItems(parameters, id, {"a", "b", "c"});
            };
            fixtures["envelopepanelmanager"] = panels;
            panels.attributes = R"( param="10" nb-envs="3")";
            panels.inner = ParamChildren({11, 12, 13}) + R"(<panel name="P0"/><panel name="P1"/>)"
                           + R"(<presets name="R0"/><presets name="R1"/>)";
            panels.before = ActionWidgets({"P0", "P1", "R0", "R1"});
            fixtures["msegpanelmanager"] = std::move(panels);
        }

        // A formula of a number and a child variable, sent to the plain widget.
        fixtures["expression"] = {R"( type="int" evaluate="x * 2 + y" x="1" dest="W" slot="DisplayBorder")",
                                  R"(<y default="0.5"/>)", "", nullptr, nullptr};

        // A ramp written to parameter 3 by steps.
        fixtures["function-generator"].attributes =
            R"( param="3" function-type="linear" function-time="1000" increment-time="100" min-val="0" max-val="1")"
            R"( max-time="1100")";

        // A knob and a plain widget moved in copies over the plain widget "W".
        {
            Fixture mover;
            mover.attributes = R"( component="W" time-ms="300" nb-step="10" type="show")";
            mover.inner = R"(<knob title="K"/><smartcomponent title="L"/>)";
            mover.before = R"(<knob title="K" x="0" y="0" w="40" h="40" param="5"/>)" + ActionWidgets({"L"});
            fixtures["knob-mover"] = std::move(mover);
        }

        // Parameters "1" and "2", linked.
        {
            Fixture linked;
            linked.attributes = R"( param_prefix="" param_suffix="" params_count="2" keep_diff="1")";
            fixtures["linked_component_param_dispatcher"] = linked;
            fixtures["linkedcompparamdispatcher"] = std::move(linked);
        }

        // The modulation roles without sources or destinations: the current
        // source's selector holds "none" only; one plain widget in group 1.
        {
            Fixture modulation;
            modulation.inner =
                RoleChildren({{"first-amount", 100}, {"current-mod-src", 10}}) + R"(<misc title="W" group="1"/>)";
            modulation.parameters = [](guitest::FakeParameters& parameters) {
                ActionItems(parameters, 10, {"none"});
            };
            fixtures["modulationmanager"] = std::move(modulation);
        }

        // An envelope dragged over a time ruler that scrolls with it.
        {
            Fixture scroll;
            scroll.attributes = R"( dragged-comp="Editor" time-ruler="Ruler")";
            scroll.before = R"(<adsrenvelope title="Editor" x="0" y="0" w="200" h="100">)"
                            + RoleChildren({{"attack", 1}, {"decay", 2}, {"sustain", 3}, {"release", 4}})
                            + R"(</adsrenvelope>)"
                              R"(<timeruler title="Ruler" x="0" y="0" w="200" h="20" max_time="10")"
                              R"( ruler_height="20"/>)";
            fixtures["mouseboundsscroll"] = std::move(scroll);
        }

        // Two blocks of parameters copied, reset and swapped.
        fixtures["param_block_modifier"] = {std::string(R"( block-start-param=")") + kActionBlockPattern
                                                + R"(" max-block="2" block-size="2" start-value="1")",
                                            "", "", ActionBlocks, nullptr};
        // Two blocks bound to the plain widget's children by a selector of two items.
        fixtures["param_block_selector"] = {
            std::string(R"( param="1" block-start-param=")") + kActionBlockPattern + R"(" max-block="2")",
            R"(<smartcomponent title="W" include-children="true"/>)", "",
            [](guitest::FakeParameters& parameters) {
                ActionBlocks(parameters);
                ActionItems(parameters, 1, {"a", "b"});
            },
            nullptr};

        // Two selectors, the first block 10 .. 11, the target 20.
        fixtures["param_copier"] = {R"( selectors_count="2" jump="0")", ParamChildren({1, 2, 10, 11, 20}), "", nullptr,
                                    nullptr};

        // A child of a frame placed by one layout.
        fixtures["positionner"] = {
            R"( parent="Frame")",
            R"(<layout name="L"><component name="A" x="10" center-y="PH / 2"/></layout>)"
            R"(<layouts><item name="L"/></layouts>)",
            R"(<smartcomponent title="Frame" x="0" y="0" w="100" h="50"><components>)"
            R"(<smartcomponent title="A" x="10" y="5" w="20" h="10"/></components></smartcomponent>)",
            nullptr, nullptr};

        // Two generated inputs whose "or" goes to the plain widget.
        fixtures["signal_dispatcher"] = {R"( slot_transfered="Or" nb-generated-slots="2")",
                                         R"(<target title="W" slot="SetEnabled"/>)", "", nullptr, nullptr};

        // Two pages slid in by their tab buttons, the page parameter 1.
        fixtures["sliding_tabbed_group"] = {
            R"( time-ms="200")",
            R"(<controller control="T0" component="P0"/><controller control="T1" component="P1"/>)"
            R"(<default param="1"/>)",
            R"(<smartcomponent title="Box" x="0" y="0" w="100" h="50">)"
            R"(<smartcomponent title="P0" x="0" y="0" w="100" h="50"/>)"
            R"(<smartcomponent title="P1" x="0" y="0" w="100" h="50"/></smartcomponent>)"
            R"(<ibutton title="T0" x="0" y="60" w="20" h="20"/><ibutton title="T1" x="30" y="60" w="20" h="20"/>)",
            [](guitest::FakeParameters& parameters) { ActionItems(parameters, 1, {"0", "1"}); }, nullptr};

        // The unison, poly and voice parameters held together.
        // The poly mode (30), unison voices (31: counts), poly voices (32: the
        // list's positions) and unison (33).
        fixtures["unisonpolyconstrainer"] = {
            R"( param="30" poly-voices="1,2,4,8")", ParamChildren({31, 32, 33}), "",
            [](guitest::FakeParameters& parameters) {
                ActionItems(parameters, 30, {"off", "on"});
                ActionItems(parameters, 31, {"1", "2", "4"});
                ActionItems(parameters, 32, {"1", "2", "4", "8"});
                ActionItems(parameters, 33, {"off", "on"});
            },
            nullptr};

        // Two parameters linked while parameter 9 is on.
        fixtures["view_linked_controlled"] = {R"( param="9" rst-on-unlink="1")", ParamChildren({1, 2}), "", nullptr,
                                              nullptr};

        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
