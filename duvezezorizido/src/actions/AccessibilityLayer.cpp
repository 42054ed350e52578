#include "duvezezorizido/src/actions/AccessibilityLayer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"

#include <algorithm>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

AccessibilityLayer::AccessibilityLayer(const std::string& name, AccessibilityLayersManager& layersManager,
                                       bool keepFocusInside, int32_t layerIndex, const std::string& parent,
                                       std::vector<std::string> names)
    : ISmartComponentListener(name),
      manager(layersManager),
      keepFocus(keepFocusInside),
      index(layerIndex),
      parentName(parent),
      componentNames(std::move(names))
{
}

void AccessibilityLayer::ResolveComponents(DeclarativeUI::SShared& context)
{
    for (const std::string& componentName : componentNames) {
        SmartComponent* widget = nullptr;
        if (context.rootComponent != nullptr && context.rootComponent->GetComponentName() == componentName) {
            widget = context.rootComponent;
        } else {
            const auto found = context.components.find(componentName);
            if (found != context.components.end())
                widget = found->second;
        }
        if (widget == nullptr)
            THROW_CEXCEPTION("[AccessibilityLayer] The component " + componentName
                             + ", child of the accessibility layer " + GetName() + " has not been found.");
        if (std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
            THROW_CEXCEPTION("[AccessibilityLayer] The component " + componentName + " is already a child of "
                             + GetName());
        widgets.push_back(widget);
        SmartComponent::AddListener(widget, this);
    }
}

} // namespace Vellmar::DuveZezorizIdo
