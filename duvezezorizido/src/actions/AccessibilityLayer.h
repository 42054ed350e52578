#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class AccessibilityLayersManager;
class SmartComponent;

// A named, ordered group of widgets through which the keyboard focus moves,
// with its parent layer and its ordered sub-layers. It observes its widgets.
// Message thread.
class AccessibilityLayer : public ISmartComponentListener
{
public:
    AccessibilityLayer(const std::string& name, AccessibilityLayersManager& manager, bool keepFocus, int32_t index,
                       const std::string& parentName, std::vector<std::string> componentNames);
    ~AccessibilityLayer() override = default;

    // Takes each named widget from the build's widget registry (or the root
    // widget by its name) and observes it. Throws CException for a name that
    // matches nothing and for a widget named twice.
    void ResolveComponents(DeclarativeUI::SShared& context);

    const std::string& GetName() const { return GetListenerName(); }
    bool GetKeepFocus() const { return keepFocus; }
    int32_t GetIndex() const { return index; }
    const std::string& GetParentName() const { return parentName; }
    const std::vector<std::string>& GetComponentNames() const { return componentNames; }
    // In declaration order; empty until resolved.
    const std::vector<SmartComponent*>& GetWidgets() const { return widgets; }

    // Non-owning; the manager owns every layer.
    void SetParentLayer(AccessibilityLayer* parent) { parentLayer = parent; }
    AccessibilityLayer* GetParentLayer() const { return parentLayer; }
    void AddSubLayer(AccessibilityLayer* layer) { subLayers.push_back(layer); }
    const std::vector<AccessibilityLayer*>& GetSubLayers() const { return subLayers; }
    AccessibilityLayersManager& GetManager() const { return manager; }

private:
    AccessibilityLayersManager& manager;
    bool keepFocus;
    int32_t index;
    std::string parentName;
    std::vector<std::string> componentNames;
    std::vector<SmartComponent*> widgets;
    AccessibilityLayer* parentLayer = nullptr;
    std::vector<AccessibilityLayer*> subLayers;
};

} // namespace Vellmar::DuveZezorizIdo
