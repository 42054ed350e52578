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
// with its parent layer and its ordered sub-layers. It observes its widgets,
// follows the focus among them and finds the next focus target for Tab and
// Shift+Tab. Message thread.
class AccessibilityLayer : public ISmartComponentListener
{
public:
    AccessibilityLayer(const std::string& name, AccessibilityLayersManager& manager, bool keepFocus, int32_t index,
                       const std::string& parentName, std::vector<std::string> componentNames);
    // Stops observing its widgets, clears their wants-focus flags and their
    // layer entry, so that no widget is left pointing at this layer.
    ~AccessibilityLayer() override;

    // Takes each named widget from the build's widget registry (or the root
    // widget by its name) and appends it. Throws CException for a name that
    // matches nothing and for a widget named twice.
    void ResolveComponents(DeclarativeUI::SShared& context);
    // Inserts the widget at index of the focus order, observes it, makes it
    // want the keyboard focus and records this layer as its own. False for
    // no widget or an index outside 0 .. count; throws CException for a
    // widget already in this layer.
    bool AddComponent(SmartComponent* component, int32_t insertIndex);

    // The next focus candidate from the remembered position (may be unable
    // to take the focus; the caller skips it); null when none is in reach.
    SmartComponent* FindNextComponent(bool forward);
    void onSmartComponentFocusGained(SmartComponent* component) override;
    // Moves the focus on when it is in the widget, then forgets the widget.
    void onSmartComponentDeleted(SmartComponent* component) override;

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

    int32_t GetCurrentSubLayer() const { return currentSubLayer; }
    int32_t GetCurrentComponent() const { return currentComponent; }
    bool GetEnterAtComponents() const { return enterAtComponents; }
    bool GetEnterAtSubLayers() const { return enterAtSubLayers; }
    void SetEntered()
    {
        enterAtComponents = true;
        enterAtSubLayers = true;
    }

private:
    bool HasShowingComponent() const;
    void Detach(SmartComponent* component);

    AccessibilityLayersManager& manager;
    bool keepFocus;
    int32_t index;
    std::string parentName;
    std::vector<std::string> componentNames;
    std::vector<SmartComponent*> widgets;
    AccessibilityLayer* parentLayer = nullptr;
    std::vector<AccessibilityLayer*> subLayers;
    int32_t currentSubLayer = 0;
    int32_t currentComponent = 0;
    bool enterAtComponents = false;
    bool enterAtSubLayers = false;
};

} // namespace Vellmar::DuveZezorizIdo
