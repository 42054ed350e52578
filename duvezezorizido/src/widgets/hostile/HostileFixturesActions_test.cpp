#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

namespace Vellmar::DuveZezorizIdo::hostiletest {

// The actions.
const FixtureFamily& ActionFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        made.leftOut = {
        {"abcomparison", "no fixture yet"},
        {"animation", "no fixture yet"},
        {"data_dispatcher", "no fixture yet"},
        {"discrete_constant_converter", "no fixture yet"},
        {"discrete_param_converter", "no fixture yet"},
        {"discrete_signal_converter", "no fixture yet"},
        {"env_tabbed_group", "no fixture yet"},
        {"envelopepanelmanager", "no fixture yet"},
        {"expression", "no fixture yet"},
        {"function-generator", "no fixture yet"},
        {"knob-mover", "no fixture yet"},
        {"linked_component_param_dispatcher", "no fixture yet"},
        {"linkedcompparamdispatcher", "no fixture yet"},
        {"modulationmanager", "no fixture yet"},
        {"mouseboundsscroll", "no fixture yet"},
        {"msegpanelmanager", "no fixture yet"},
        {"param_block_modifier", "no fixture yet"},
        {"param_block_selector", "no fixture yet"},
        {"param_copier", "no fixture yet"},
        {"positionner", "no fixture yet"},
        {"signal_dispatcher", "no fixture yet"},
        {"sliding_tabbed_group", "no fixture yet"},
        {"unisonpolyconstrainer", "no fixture yet"},
        {"view_linked_controlled", "no fixture yet"},
        };
        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
