/*
 * Wires a builder to its root component and keeps the two name tables that lookups go through. The
 * constructor fills the shared context with pointers and a parameter callback that refer back to
 * this builder, so the context is usable only while the builder lives. Lookups try the added
 * components first, then the widgets registered in the context. Flag changes reach only widgets
 * already registered at that moment.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/DeferredFileContainer.h"
#include "duvezezorizido/src/DeclarativeUI/SharedComponentRegistry.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

namespace Vellmar::DuveZezorizIdo {

UIBuilder::UIBuilder(IPresetManager* presetManager, IMidiAssignmentLookup* midiAssignments,
                     SmartComponent* rootComponent, int slot)
    : accessibilityLayers(std::make_unique<AccessibilityLayersManager>()),
      mPresetManager(presetManager),
      mMidiAssignments(midiAssignments),
      mRootComponent(rootComponent),
      mSlot(slot)
{
    shared.slotIndex = static_cast<uint32_t>(slot);
    shared.rootComponent = rootComponent;
    // Error texts name the build's files relative to it.
    shared.resourcesFolder = Resources::GetInstance().GetResourcesFolder();
    shared.accessibilityLayers = accessibilityLayers.get();
    shared.midiAssignments = midiAssignments;
    // Captures this and calls a virtual method, so once construction is complete a derived class's
    // override answers the lookup.
    shared.getParamId = [this](const std::string& componentName, const std::string& text, bool& internal) {
        return GetParamId(componentName, text, internal);
    };
    ResetLayoutConstants();
    // The widgets learn controllers by their place in the host's 16 x 130
    // helper parameters. Without a manager (tools, tests) nothing is learned.
    if (midiAssignments && !midiAssignments->CheckAssignmentTableSize(16, 130))
        THROW_CEXCEPTION("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side");
    RegisterRootView(rootComponent);
    VellmarImageManager::GetInstance().SetupSharedImageFolders();
}

UIBuilder::~UIBuilder()
{
    // Runs before any member is destroyed, so the registry and the pending containers still meet
    // an intact builder.
    DeclarativeUI::SharedComponentRegistry::Library().Release(*this);
    for (const auto& build : mDeferredFiles)
        build->container->ForgetBuilder();
}

void UIBuilder::AddNamedComponent(std::shared_ptr<SmartComponent> component)
{
    // The name is read before the pointer is emptied: std::move is only a cast, and the map's
    // assignment does the moving. Null is ignored.
    if (component)
        mNamedComponents[component->GetComponentName()] = std::move(component);
}

SmartComponent* UIBuilder::FindNamedComponent(const std::string& name) const
{
    if (const auto found = mNamedComponents.find(name); found != mNamedComponents.end())
        return found->second.get();
    const auto registered = shared.components.find(name);
    // A registered entry may itself hold null, so null does not prove the name is unregistered.
    return registered == shared.components.end() ? nullptr : registered->second;
}

void UIBuilder::RegisterRootView(SmartComponent* component)
{
    shared.components["View Component"] = component;
}

void UIBuilder::SetBuildFlags(uint32_t buildFlags)
{
    flags = buildFlags;
    // The values combine as bits: 6 turns on both options, 4 only the recording.
    shared.strictParameters = (flags & 2u) != 0;
    shared.recordUsedComponents = (flags & 4u) != 0;
    // Written separately because "View Component" may since have been registered to another
    // component.
    if (mRootComponent)
        mRootComponent->debugFlags = static_cast<int>(flags);
    for (const auto& [name, widget] : shared.components)
        if (widget)
            widget->debugFlags = static_cast<int>(flags);
}

} // namespace Vellmar::DuveZezorizIdo
