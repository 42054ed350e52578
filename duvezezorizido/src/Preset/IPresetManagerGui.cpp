/*
 * Both accessors of the editor's interface builder return null here, so a caller has to handle
 * getting no builder.
 */
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

namespace Vellmar::DuveZezorizIdo {

UIBuilder* IPresetManager::GetMainUIBuilder() const
{
    return nullptr;
}

std::unique_ptr<UIBuilder> IPresetManager::CreateUIBuilder(int /*slot*/, void* /*unused*/, SmartComponent* /*root*/)
{
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
