#pragma once

#include "engine/arp/Arpeggiator.h"
#include "engine/envelope/KestrolynADSR.h"
#include "engine/framework/ModuleCloner.h"
#include "engine/modulation/Glider.h"
#include "engine/modulation/ModulationsManager.h"
#include "engine/voicelfo/KestrolynLFO.h"
#include "engine/voicelfo/KestrolynVibrato.h"
#include "engine/core/KestrolynCore.h"
#include "engine/fx/bus/FX9Container.h"

namespace Vellmar::Processor {

// The nine children of the synth graph, in the order of the flat parameter
// index space.
using EnvelopeCloner = dsp::ModuleCloner<dsp::KestrolynADSR, 8, 0, 3>;
using KestrolynCoreModule = KestrolynCore;
using SynthArpeggiator = engine::LegacyArpeggiatorAdapter;
using SynthGlider = engine::Glider<8, dsp::SmootherSRL>;
using SynthVibrato = dsp::KestrolynVibrato;
using LfoCloner = dsp::ModuleCloner<dsp::KestrolynLFO, 8, 1, 0>;
using SynthModulations = engine::ModulationsManager;
using SynthEffectBus = FX9Container<1, 0>;

using OscillatorCloner = KestrolynCoreModule::ChildType<0>;
using FilterCloner = KestrolynCoreModule::ChildType<1>;

}  // namespace Vellmar::Processor
