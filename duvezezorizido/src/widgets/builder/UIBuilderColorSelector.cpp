#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/widgets/panels/ColorSelector.h"

namespace Vellmar::DuveZezorizIdo {

void UIBuilder::BuildColorSelector()
{
    // The first one is destroyed before its replacement opens.
    colorSelector.reset();
    colorSelector = std::make_shared<ColorSelector>();
}

} // namespace Vellmar::DuveZezorizIdo
