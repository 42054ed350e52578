/*
 * Each drag-source call is passed on through one unowned pointer that is tested first, so a
 * display works both before and after a source adopts it.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ModulationDragSourceDisplay> ModulationDragSourceDisplay::Create(const xml_tools::Node*,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared&)
{
    return std::make_unique<ModulationDragSourceDisplay>(name);
}

void ModulationDragSourceDisplay::OnDragEnded()
{
    if (owner != nullptr)
        owner->OnDragEnded();
}

// Index 0 is also what a real first source reports, so this value alone doesn't tell a caller
// whether the display has an owner.
uint8_t ModulationDragSourceDisplay::GetSourceIndex() { return owner != nullptr ? owner->GetSourceIndex() : 0; }

bool ModulationDragSourceDisplay::IsDraggedOver(juce::Component& component)
{
    // The owner's last drag position, in its own coordinates, tested in the component's.
    return owner != nullptr && owner->IsDraggedOver(component);
}

} // namespace Vellmar::DuveZezorizIdo
