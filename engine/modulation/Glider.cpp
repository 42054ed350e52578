/*
 * Instantiates the eight-voice glider and, separately, its tuning-client member templates, which a
 * class instantiation does not cover.
 */
#include "engine/modulation/Glider.h"

#include "engine/voices/MtsEspClient.h"

namespace Vellmar::engine {

template class Glider<8, dsp::SmootherSRL>;
template void Glider<8, dsp::SmootherSRL>::StartNote<MtsEspClient>(uint32_t, float, const MtsEspClient*, uint8_t);
template void Glider<8, dsp::SmootherSRL>::RetuneVoice<MtsEspClient>(uint32_t, const MtsEspClient&);

}  // namespace Vellmar::engine
