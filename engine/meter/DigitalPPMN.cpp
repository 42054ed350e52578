#include "engine/meter/DigitalPPMN.h"

namespace Vellmar::dsp {

// The synth's stereo output meter.
template class DigitalPPMN<2>;

}  // namespace Vellmar::dsp
