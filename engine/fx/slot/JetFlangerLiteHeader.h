#pragma once

// The jet flanger and the ensemble chorus each declare their own dsp::FirstOrderSection.
// The slot holds both effects, so it sees the jet flanger's under a name of its own; both
// keep the same layout. Include this header before any other that includes the jet flanger.
#define FirstOrderSection JetFlangerFirstOrderSection
#include "engine/fx/jetflanger/JetFlangerLite.h"
#undef FirstOrderSection
