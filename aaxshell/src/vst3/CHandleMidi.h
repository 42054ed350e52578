#pragma once

// The AAX MIDI of one block as a VST3 processor takes it: notes and
// polyphonic pressure as events, controllers, channel pressure and pitch
// bend as parameter changes through the plug-in's MIDI mapping (also queued
// for its editor), program changes as the channel's program parameter.

#include "aaxsdk/AAX.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

class CFakeHostVST3;

namespace CHandleMidi {

// Audio thread; allocates nothing unless "midi" logging is on.
void PushInputMidiEvents(CFakeHostVST3& fakeHost, AAX_IMIDINode* node, Steinberg::Vst::IEventList* events,
                         Steinberg::Vst::IParameterChanges* changes);

// The value of a 14-bit pitch bend from its two data bytes, 0 to 1.
double PitchBendValue(uint8_t data1, uint8_t data2);

} // namespace CHandleMidi
