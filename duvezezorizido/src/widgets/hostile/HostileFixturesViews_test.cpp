#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"

namespace Vellmar::DuveZezorizIdo::hostiletest {

// The views.
const FixtureFamily& ViewFixtures()
{
    static const FixtureFamily family = [] {
        FixtureFamily made;
        made.leftOut = {
        {"cablemanager", "no fixture yet"},
        {"combobox-custom", "no fixture yet"},
        {"combobox-popup", "no fixture yet"},
        {"custom-shaped-component", "no fixture yet"},
        {"destination-editor-with-matrix", "no fixture yet"},
        {"destination-editor-with-slots", "no fixture yet"},
        {"dispersion_panel", "no fixture yet"},
        {"draggable_slot_container", "no fixture yet"},
        {"dynalist", "no fixture yet"},
        {"eq_spectrum", "no fixture yet"},
        {"filterscreen_lofi", "no fixture yet"},
        {"glower", "no fixture yet"},
        {"highlight_overlay", "no fixture yet"},
        {"highlightcontainer", "no fixture yet"},
        {"highlightmenu", "no fixture yet"},
        {"hoverable_knob", "no fixture yet"},
        {"hoverableslider", "no fixture yet"},
        {"icon-button", "no fixture yet"},
        {"icon-buttoncontrolled", "no fixture yet"},
        {"imageslider", "no fixture yet"},
        {"imagetextslider", "no fixture yet"},
        {"modbutton", "no fixture yet"},
        {"modulemanager", "no fixture yet"},
        {"opengl_oscilloscope", "no fixture yet"},
        {"opengloscilloscope", "no fixture yet"},
        {"oscilloscope", "no fixture yet"},
        {"param-eq", "no fixture yet"},
        {"shadower", "no fixture yet"},
        {"softimageknob", "no fixture yet"},
        {"source-editor-with-matrix", "no fixture yet"},
        {"source-editor-with-slots", "no fixture yet"},
        {"spectrum", "no fixture yet"},
        {"streamfeedbacktracer", "no fixture yet"},
        {"syncedtimeruler", "no fixture yet"},
        {"timeruler", "no fixture yet"},
        {"zoomablecomponent", "no fixture yet"},
        {"zoomableheader", "no fixture yet"},
        };
        return made;
    }();
    return family;
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
