#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace Vellmar::WrapperLib {

// UTF-8 of an SDK text of at most 128 UTF-16 units (String128), up to its first
// 0; empty when the text is not valid UTF-16. Allocates.
std::string String128ToUtf8(const Steinberg::char16* text);

} // namespace Vellmar::WrapperLib
