#include "duvezezorizido/src/LibraryWidgets.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetRegistry.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Every widget class of the library reaches the factory through its area's
// registration; a second registration changes nothing.
TEST(LibraryWidgets, EveryAreaRegistersItsWidgets)
{
    RegisterLibraryWidgets();
    const DeclarativeUI::WidgetRegistry& registry = DeclarativeUI::WidgetRegistry::Library();
    for (const char* tag : {"label", "flex-vertical", "knob", "cableinput", "toolbarmidiconfig", "dialog",
                            "text-input-popup", "glanimatedimage", "opengl_knob", "presetbrowser",
                            "browsertoolbarpreset", "sample-missing-popup", "led", "sclist", "dynalist", "vumeterpeak",
                            "blurable-component", "freepianoroll", "freevelocityroll", "freepianoroll-rangedisplay",
                            "shadower", "glower", "cursor", "text-layout", "highlight_overlay", "highlightcontainer",
                            "highlightmenu", "vumeterclip", "smartcomponentmousegroup", "cpumeter", "copyblockcomp",
                            "confirmationbutton", "modbutton", "custom-shaped-component", "modulation_drag_dest",
                            "modulation_drag_source_display", "modulation-drag-target", "modulation_drag_source", "draggable_modulation_container", "combobox-popup", "browsercombobox", "multisegment",
                            "timeruler", "keyboard", "pianoruler", "soft-keyboard", "eight-positions-keyboard", "vumeter",
                            "softvumeter", "imagevumeter", "oscilloscope", "streamfeedbacktracer", "env-follower-visualizer",
                            "velocityviewer", "waveformdisplay", "param-label", "spinner",
                            "circular-bands-view",
                            "destination-editor-with-slots", "destination-editor-with-matrix",
                            "source-editor-with-slots", "source-editor-with-matrix",
                            "filterscreen_comb", "filterscreen_formant", "filterscreen_multimode", "filterscreen_phaser",
                            "filterscreen_statevariable", "filterscreen_surgeon", "filterscreen_highlow",
                            "filterscreen_cluster",
                            "spectrum", "filterscreen_lofi", "eq_spectrum",
                            "voicemodulator",
                            "basiccurveeditor", "modulation-curve", "step-sequencer", "ribbon", "histogram",
                            "paramdata-functioneditor", "rhythmic-pattern-editor",
                            "browsablevelocityeditor", "velocitycurveeditor", "notecurveeditor", "loopablemultisegment", "param-eq",
                            "regen-drawing_multisegment", "regen-drawing_loopablemultisegment",
                            "syncedtimeruler", "sampleloader", "samplewaveformviewer", "zoomruler", "organ-wavedrawer",
                            "sampleviewer", "discretesampleviewer", "samplemarker",
                            "grainshapescreen", "trancegateshapescreen",
                            "multibandeq", "lfoscreen", "reverb-screen",
                            "trance-gate-sequencer-editor", "envelopeeditor", "envelopemixer",
                            "tuto_text_display", "tuto_focus_component", "tuto-list", "tuto_zones_selection", "mcbseparator",
                            "MCBBrowsertextitem", "mcbbrowserlistcontainer",
                            "mcbtoolbarbrowser", "MCBFileBrowser", "MCBDispatcher", "mini_file_browser",
                            "newsamplebrowser", "editablebutton", "dropcomponentmousegroup"}) {
        SCOPED_TRACE(tag);
        const DeclarativeUI::WidgetRegistry::Entry* entry = registry.Find(tag);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->create, nullptr);
    }
    int created = 0;
    for (const std::string_view tag : UIBuilder::WidgetTags())
        if (registry.Find(std::string(tag))->create)
            ++created;
    EXPECT_EQ(created, 246);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
