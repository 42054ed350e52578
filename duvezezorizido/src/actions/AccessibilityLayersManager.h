#pragma once

#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class AccessibilityLayer;
class SmartComponent;

// Modifier bits of a shortcut, the same as those of a key press.
enum ShortcutModifier : int32_t
{
    kShortcutShift = 1,
    kShortcutCtrl = 2,
    kShortcutAlt = 4,
};

// A keyboard shortcut that moves the focus to a widget.
struct ShortcutEntry
{
    // Fills modifiers and key from the text ("Ctrl+Shift+a"). At the first
    // invalid token it logs ("common", 4) and stops: the modifiers stay 0 and
    // the key keeps what an earlier token set.
    void Parse();

    std::string text; // as written, after constant substitution
    // Non-owning; null once the widget is destroyed.
    juce::Component::SafePointer<SmartComponent> target;
    int32_t modifiers = 0;
    int32_t key = 0; // lower-case character code
};

// A widget whose accessibility entry may set how the keyboard moves through
// it ("simplefilled-arrow-keys-navigation") and the ending of its items'
// accessible titles ("simplefilled-accessibility-title-end"): the filled lists.
class IAccessibilityNavigationOptions
{
public:
    virtual ~IAccessibilityNavigationOptions() = default;
    // False: Tab mode.
    virtual void SetArrowKeyNavigation(bool on) = 0;
    virtual void SetNavigationHint(const std::string& suffix) = 0;
};

// The key under which a shortcut text is stored: its last character lower-cased.
std::string NormalizeShortcutText(const std::string& text);
// The canonical text of a key press ("Ctrl+", "Shift+", "Alt+" in that order,
// then the lower-cased low byte of the key code); empty, and logged
// ("common", 4), for a key code not above 0.
void ShortcutFromKeyPress(std::string& text, int32_t modifiers, int32_t keyCode);

// The accessibility layers of one builder's GUI: collects the layer
// declarations of its "actions" node, creates and links the layers once the
// GUI is loaded, and holds the shortcut table of all of them. Message thread.
class AccessibilityLayersManager
{
public:
    struct LayerDescription
    {
        std::string name;
        std::vector<std::string> componentNames; // in declaration order
        std::string parentName;                  // empty at top level
        int32_t index = 0;                       // among the parent's sub-layers
        bool keepFocus = false;
    };

    AccessibilityLayersManager();
    ~AccessibilityLayersManager();
    AccessibilityLayersManager(const AccessibilityLayersManager&) = delete;
    AccessibilityLayersManager& operator=(const AccessibilityLayersManager&) = delete;

    // Reads an "accessibilitylayer" element: its widgets (their accessible
    // texts and shortcuts) and nested layers. A name declared before is
    // merged: a nested declaration places it, a top-level one gives its
    // content. Throws CException.
    void AddLayerFromXML(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& context,
                         const std::string& parentName, int32_t index);
    // Creates the layers of the main layer and of every nested description,
    // registers them as listeners of the build, resolves their widgets and
    // links parents and sub-layers. Once, after the whole GUI is loaded.
    void BuildLayers(DeclarativeUI::SShared& context);

    // Widgets built after the layers (a page built when it first shows): each
    // knob, slider, button or menu among them joins the layer that holds the
    // container's nearest ancestor with widgets in a layer, at its reading-
    // order place (by top, then left, on the window); one without an
    // accessible title takes its parameter's name, else its own text, else
    // its title as words. Nothing before BuildLayers. The layer forgets each
    // one as it is destroyed.
    void AddBuiltComponents(const SmartComponent& container, const std::vector<SmartComponent*>& widgets);

    // The first (or last) focus target of the main layer, descending into its
    // first (or last) sub-layers while a layer has no widget; null without one.
    SmartComponent* GetFocusBoundary(bool first) const;
    SmartComponent* GetFirstOrLastComponent(bool forward) const { return GetFocusBoundary(forward); }

    // Tab (forward) or Shift+Tab from the widget: asks its layer for the next
    // target, passing over targets that cannot take the focus (not showing,
    // disabled without reacting to the mouse, ignored by accessibility, or
    // leaving), falls back to the first target, gives it the keyboard focus
    // and announces it. False when the widget has no layer or no target.
    bool MoveFocus(SmartComponent* from, bool forward, const SmartComponent* leaving = nullptr);
    // A key pressed on a layer's widget: when the shortcut table holds its
    // text (ShortcutFromKeyPress) with a target, the target takes the keyboard
    // focus as by Tab and the key is used. Keys that type no character have
    // no text.
    bool FocusShortcutTarget(const juce::KeyPress& key);
    // The layer a widget was last added to; null when none.
    AccessibilityLayer* GetLayerOf(const SmartComponent* component) const;
    // Kept by the layers: the widget's layer entry and its accessibilityLayer.
    void AttachComponent(SmartComponent* component, AccessibilityLayer* layer);
    // Only when the widget's entry is that layer's.
    void DetachComponent(SmartComponent* component, const AccessibilityLayer* layer);
    // Null restores the toolkit's announcer; not owned.
    void SetAnnouncer(IAccessibilityAnnouncer* announcer);
    // The entry stored under exactly that text; null when none.
    const ShortcutEntry* FindShortcut(const std::string& text) const;

    const std::map<std::string, LayerDescription>& GetDescriptions() const { return descriptions; }
    // Null when absent.
    AccessibilityLayer* GetLayer(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<AccessibilityLayer>>& GetLayers() const { return layers; }
    AccessibilityLayer* GetMainLayer() const { return mainLayer; }
    const std::unordered_map<std::string, ShortcutEntry>& GetShortcuts() const { return shortcuts; }

private:
    struct LayerReading
    {
        DeclarativeUI::SShared& context;
        LayerDescription& description;
        int32_t subLayerCount = 0;
    };
    void ReadLayerChild(LayerReading& reading, const xml_tools::Node* child);
    void ReadComponentChild(LayerReading& reading, const xml_tools::Node* child);
    // Keyboard focus to the widget, announced.
    void GiveFocus(SmartComponent* target);

    // Declared before the layers: a layer's destructor still reaches them.
    std::unordered_map<const SmartComponent*, AccessibilityLayer*> componentLayers;
    ToolkitAccessibilityAnnouncer toolkitAnnouncer;
    IAccessibilityAnnouncer* announcer = &toolkitAnnouncer;
    std::map<std::string, std::unique_ptr<AccessibilityLayer>> layers;
    std::map<std::string, LayerDescription> descriptions;
    AccessibilityLayer* mainLayer = nullptr; // one of layers
    std::string mainLayerName = "Main Layer";
    std::unordered_map<std::string, ShortcutEntry> shortcuts;
};

} // namespace Vellmar::DuveZezorizIdo
