#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

namespace Vellmar::DuveZezorizIdo {

UIBuilder::UIBuilder(IPresetManager* presetManager, WrapperLib::IMidiAssignmentManager* midiAssignments,
                     SmartComponent* rootComponent, int slot)
    : mPresetManager(presetManager), mMidiAssignments(midiAssignments), mRootComponent(rootComponent), mSlot(slot)
{
    shared.slotIndex = static_cast<uint32_t>(slot);
    shared.rootComponent = rootComponent;
    shared.getParamId = [this](const std::string& componentName, const std::string& text, bool& internal) {
        return GetParamId(componentName, text, internal);
    };
    ResetLayoutConstants();
}

UIBuilder::~UIBuilder() = default;

void UIBuilder::AddNamedComponent(std::shared_ptr<SmartComponent> component)
{
    if (component)
        mNamedComponents[component->GetComponentName()] = std::move(component);
}

SmartComponent* UIBuilder::FindNamedComponent(const std::string& name) const
{
    const auto found = mNamedComponents.find(name);
    return found == mNamedComponents.end() ? nullptr : found->second.get();
}

} // namespace Vellmar::DuveZezorizIdo
