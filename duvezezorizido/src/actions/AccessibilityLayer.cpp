/*
 * Keeps an ordered list of widgets with the remembered focus position, and searches the tree of
 * layers for the next focus target. ResolveComponents fills the list through AddComponent; focus
 * events then move the remembered positions here and in the parent layers, and FindNextComponent
 * starts from them. A deleted widget leaves through Detach, which adjusts the position. Focus
 * tracking across layers needs the parent and sub-layer links to be set in both directions.
 */
#include "duvezezorizido/src/actions/AccessibilityLayer.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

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

// Calls into the manager for each widget, so the manager must still be usable while its layers are
// destroyed.
AccessibilityLayer::~AccessibilityLayer()
{
    for (SmartComponent* widget : widgets) {
        SmartComponent::RemoveListener(widget, this);
        widget->setWantsKeyboardFocus(false);
        manager.DetachComponent(widget, this);
    }
    widgets.clear();
}

// The registry is asked first, so a registered widget wins over a root of the same name. If a name
// throws, the widgets added before it stay attached until the destructor releases them.
void AccessibilityLayer::ResolveComponents(DeclarativeUI::SShared& context)
{
    for (const std::string& componentName : componentNames) {
        SmartComponent* widget = nullptr;
        const auto found = context.components.find(componentName);
        if (found != context.components.end())
            widget = found->second;
        if (widget == nullptr && context.rootComponent != nullptr
            && context.rootComponent->GetComponentName() == componentName)
            widget = context.rootComponent;
        if (widget == nullptr)
            THROW_CEXCEPTION("[AccessibilityLayer] The component " + componentName
                             + ", child of the accessibility layer " + GetName() + " has not been found.");
        AddComponent(widget, static_cast<int32_t>(widgets.size()));
    }
}

bool AccessibilityLayer::AddComponent(SmartComponent* component, int32_t insertIndex)
{
    if (component == nullptr)
        return false;
    if (insertIndex < 0 || insertIndex > static_cast<int32_t>(widgets.size()))
        return false;
    // Checked before anything is changed, so the throw leaves the list, the manager and the widget
    // as they were.
    if (std::find(widgets.begin(), widgets.end(), component) != widgets.end())
        THROW_CEXCEPTION("[AccessibilityLayer] The component " + component->GetComponentName()
                         + " is already a child of " + GetName());
    if (insertIndex == currentComponent)
        ++currentComponent;
    widgets.insert(widgets.begin() + insertIndex, component);
    manager.AttachComponent(component, this);
    SmartComponent::AddListener(component, this);
    component->setWantsKeyboardFocus(true);
    return true;
}

void AccessibilityLayer::onSmartComponentFocusGained(SmartComponent* component)
{
    const auto found = std::find(widgets.begin(), widgets.end(), component);
    if (found != widgets.end())
        currentComponent = static_cast<int32_t>(found - widgets.begin());
    // Records the focused branch in each ancestor, so a search that climbs out continues beside
    // it. With the focus in a parent's third sub-layer, its currentSubLayer becomes 2 and a
    // forward search goes on to 3.
    for (AccessibilityLayer* layer = this; layer->parentLayer != nullptr; layer = layer->parentLayer) {
        std::vector<AccessibilityLayer*>& siblings = layer->parentLayer->subLayers;
        const auto position = std::find(siblings.begin(), siblings.end(), layer);
        if (position == siblings.end())
            break;
        layer->parentLayer->currentSubLayer = static_cast<int32_t>(position - siblings.begin());
    }
}

void AccessibilityLayer::onSmartComponentDeleted(SmartComponent* component)
{
    // The focus must move while the widget is still listed. With three widgets and the second
    // focused, a forward search finds the third; after the erase, position 1 would already be the
    // third and the search would step past it.
    if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused == component || component->isParentOf(focused))
            manager.MoveFocus(component, true, component);
    component->setWantsKeyboardFocus(false);
    Detach(component);
}

void AccessibilityLayer::Detach(SmartComponent* component)
{
    const auto found = std::find(widgets.begin(), widgets.end(), component);
    if (found != widgets.end()) {
        // The remembered position keeps designating the same widget, and
        // stays inside the list.
        const auto position = static_cast<int32_t>(found - widgets.begin());
        widgets.erase(found);
        if (position < currentComponent)
            --currentComponent;
        // Removing the last of three widgets while it is current turns 2 into 1, and an emptied
        // list gives 0. The inner max keeps the upper bound from falling below 0, which std::clamp
        // does not allow.
        currentComponent = std::clamp(currentComponent, 0, std::max(0, static_cast<int32_t>(widgets.size()) - 1));
    }
    manager.DetachComponent(component, this);
}

bool AccessibilityLayer::HasShowingComponent() const
{
    return std::any_of(widgets.begin(), widgets.end(), [](const SmartComponent* w) { return w->isShowing(); });
}

// The search changes state: it uses up the entry flags and moves currentSubLayer. It leaves
// currentComponent alone, which follows the focus once a widget gains it.
SmartComponent* AccessibilityLayer::FindNextComponent(bool forward)
{
    // The end at which a list is entered: its first element going forward, its last going
    // backward. The list must not be empty.
    const auto end = [forward](const auto& list) { return forward ? list.front() : list.back(); };
    AccessibilityLayer* layer = this;
    // Every pass enters a layer or climbs out of one; the bound only stops a
    // malformed (cyclic) tree.
    for (int passes = 0; layer != nullptr && passes < 10000; ++passes) {
        if (layer->enterAtComponents && !layer->widgets.empty()) {
            // Cleared so that the next search continues from the remembered position instead of
            // returning this end again.
            layer->enterAtComponents = false;
            return end(layer->widgets);
        }
        if (layer->enterAtSubLayers && !layer->subLayers.empty()) {
            layer->enterAtSubLayers = false;
            AccessibilityLayer* sub = end(layer->subLayers);
            if (!sub->widgets.empty())
                return end(sub->widgets);
            // A sub-layer without widgets is passed through to its own end sub-layer; with
            // neither, the search falls back to the positions below.
            if (!sub->subLayers.empty()) {
                layer = end(sub->subLayers);
                layer->SetEntered();
                continue;
            }
        }
        const auto count = static_cast<int32_t>(layer->widgets.size());
        const auto subCount = static_cast<int32_t>(layer->subLayers.size());
        // The position can equal count: appending to a new layer moves it from 0 to 1 with the
        // first widget and to 2 with the second. From there backward yields the last widget and
        // forward yields none.
        const int32_t i = std::min(layer->currentComponent, count);
        const int32_t j = layer->currentSubLayer;
        int32_t descend = -1;
        if (forward) {
            if (i + 1 < count)
                return layer->widgets[static_cast<size_t>(i + 1)];
            // Tried once the widgets are used up. Going forward, sub-layer 0 is reached through
            // the entry step above, since this looks at j + 1.
            if (j + 1 < subCount)
                descend = j + 1;
        } else {
            if (i > 0)
                return layer->widgets[static_cast<size_t>(i - 1)];
            if (j > 0 && j - 1 < subCount)
                descend = j - 1;
        }
        if (descend >= 0) {
            layer->currentSubLayer = descend;
            layer = layer->subLayers[static_cast<size_t>(descend)];
            layer->SetEntered();
            continue;
        }
        // Wraps around inside the layer: forward from the last of three widgets sets the flags,
        // and the next pass returns the first. Without a showing widget the search climbs out
        // instead of being held among hidden ones.
        if (layer->keepFocus && layer->HasShowingComponent()) {
            layer->SetEntered();
            continue;
        }
        if (layer->parentLayer != nullptr) {
            layer = layer->parentLayer;
            continue;
        }
        return manager.GetFocusBoundary(forward);
    }
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
