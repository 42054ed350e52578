/*
 * Maps normalized values to item indexes in equal slices and provides the empty string that
 * GetName returns by reference.
 */
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

int32_t IParameterController::ItemIndexOf(float value, int32_t count)
{
    if (count < 1)
        return 0;
    const double scaled = static_cast<double>(count) * static_cast<double>(value);
    // Written negated so that NaN gives 0 too.
    if (!(scaled > 0.0))
        return 0;
    // With 4 items, 1.0 scales to 4 and gives index 3.
    if (scaled >= static_cast<double>(count))
        return count - 1;
    return std::clamp(static_cast<int32_t>(scaled), 0, count - 1);
}

const std::string& IParameterController::EmptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
