#include "engine/modulation/Glider.h"

namespace Vellmar::engine {

template class Glider<8, dsp::SmootherSRL>;

}  // namespace Vellmar::engine
