#pragma once

#include "duvezezorizido/src/sounddesign/InstrumentHooks.h"

namespace Vellmar::WrapperLib {

class BaseController;

// What the sound-designer utilities may ask of this instrument: its state
// set from a preset (the controller's own), parameter names and display
// texts from the instrument's parameter tables, its parameter file, macro
// generation and the default macro mappings (both through the controller's
// macro services), the macro range check and the wheel guideline. Variation
// tables have no counterpart here and stay unset. The hooks hold the
// controller by reference: the window that uses them closes with the
// editor, before the controller ends.
DuveZezorizIdo::SoundDesignManager::SoundDesignInstrumentHooks MakeSoundDesignInstrumentHooks(BaseController& controller);

// Whether the preset stores, for one of the first four macros of its
// instrument or of a part's, an entry range outside what the macro mapping
// manager allows (a minimum below 0 or not a number, a maximum above 1) on
// an entry mapped once loaded (a missing mapping loads unmapped): what a
// load of it repairs.
bool HasInvalidMacroRange(const DuveZezorizIdo::PresetData& preset);

// Whether the preset leaves the modulation wheel doing something, by the
// instrument's wheel routing ("ModulationDest"): routed to the LFO amounts,
// one of the four amounts is not 0; routed to vibrato or cutoff, "ModAmount"
// is above 0. Values the preset lacks count at their defaults. True for an
// instrument without that routing.
bool ModWheelAssigned(const DuveZezorizIdo::PresetData& preset);

// Makes every new sound-designer window of this process ask the controller
// behind its preset manager. Idempotent.
void RegisterSoundDesignInstrumentHooks();

} // namespace Vellmar::WrapperLib
