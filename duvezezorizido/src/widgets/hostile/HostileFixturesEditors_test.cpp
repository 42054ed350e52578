#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

namespace Vellmar::DuveZezorizIdo::hostiletest {

// The editors.
const FixtureFamily& EditorFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        made.leftOut = {
        {"adsrenvelope", "no fixture yet"},
        {"browsablevelocityeditor", "no fixture yet"},
        {"curve-editor", "no fixture yet"},
        {"curve-small-view", "no fixture yet"},
        {"eight-positions-keyboard", "no fixture yet"},
        {"env-follower-visualizer", "no fixture yet"},
        {"envelopeeditor", "no fixture yet"},
        {"envelopemixer", "no fixture yet"},
        {"freepianoroll", "no fixture yet"},
        {"joystick", "no fixture yet"},
        {"joystick-path", "no fixture yet"},
        {"joystickpath", "no fixture yet"},
        {"keyboard", "no fixture yet"},
        {"loopablemultisegment", "no fixture yet"},
        {"modulation-curve", "no fixture yet"},
        {"multisegment", "no fixture yet"},
        {"notecurveeditor", "no fixture yet"},
        {"pianoroll", "no fixture yet"},
        {"pianoruler", "no fixture yet"},
        {"rangeselector", "no fixture yet"},
        {"regen-drawing_loopablemultisegment", "no fixture yet"},
        {"regen-drawing_multisegment", "no fixture yet"},
        {"rhythmic-pattern-editor", "no fixture yet"},
        {"ribbon", "no fixture yet"},
        {"scales", "no fixture yet"},
        {"soft-keyboard", "no fixture yet"},
        {"step-sequencer", "no fixture yet"},
        {"trance-gate-sequencer-editor", "no fixture yet"},
        {"velocitycurveeditor", "no fixture yet"},
        {"velocityroll", "no fixture yet"},
        {"xypad", "no fixture yet"},
        {"xyparameterpin", "no fixture yet"},
        };
        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
