#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// An observer of widgets' mouse, key, focus, geometry, visibility and
// life-cycle events; one listener may observe many widgets. It unregisters
// from all of them when destroyed. Message thread.
class ISmartComponentListener
{
public:
    // FNV-1a over the bytes of the pointer.
    struct WidgetHash
    {
        size_t operator()(const SmartComponent* widget) const
        {
            unsigned char bytes[sizeof(widget)];
            std::memcpy(bytes, &widget, sizeof(widget));
            uint64_t hash = 14695981039346656037ull;
            for (unsigned char byte : bytes)
                hash = (hash ^ byte) * 1099511628211ull;
            return static_cast<size_t>(hash);
        }
    };

    explicit ISmartComponentListener(std::string name = {}) : listenerName(std::move(name)) {}
    virtual ~ISmartComponentListener();
    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;

    virtual void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentFocusGained(SmartComponent*) {}
    virtual void onSmartComponentFocusLost(SmartComponent*) {}
    // SmartComponent::SetHighlighted.
    virtual void onSmartComponentHighlightChanged(SmartComponent*, bool /*highlighted*/) {}
    // Raised by derived widgets only, with what they define.
    virtual void onSmartComponentNotification1(SmartComponent*) {}
    // A text box's text changed, or Escape restored it.
    virtual void onTextBoxTextChanged(SmartComponent*) {}
    // A text box's editing ended; validated by Return or a validating focus loss.
    virtual void onTextBoxEditingFinished(SmartComponent*, bool /*validated*/) {}
    // Return when the widget does not click on it.
    virtual void onSmartComponentReturnPressed(SmartComponent*) {}
    virtual bool onSmartComponentEscapePressed(SmartComponent*) { return false; }
    virtual bool onSmartComponentArrowPressed(SmartComponent*, bool /*up*/) { return false; }
    virtual void onSmartComponentResized(SmartComponent*) {}
    // Raised by derived widgets only.
    virtual void onSmartComponentNotification4(SmartComponent*) {}
    virtual void onSmartComponentMoved(SmartComponent*) {}
    // Raised by buttons after each change of their toggle state.
    virtual void OnButtonStateChanged(SmartComponent*) {}
    // Asked before a visibility change; false vetoes it.
    virtual bool onSmartComponentVisibilityChanged(SmartComponent*, bool /*visible*/) { return true; }
    virtual void onSmartComponentShowingChanged(SmartComponent*, bool /*showing*/) {}
    virtual void onSmartComponentDeleted(SmartComponent*) {}
    // The whole GUI is built.
    virtual void onAllGUILoaded() {}

    const std::string& GetListenerName() const { return listenerName; }
    bool IsBeingDestroyed() const { return beingDestroyed; }
    const std::unordered_set<SmartComponent*, WidgetHash>& GetListenedWidgets() const { return listenedWidgets; }

private:
    friend class SmartComponent;

    std::string listenerName;
    bool beingDestroyed = false;
    std::unordered_set<SmartComponent*, WidgetHash> listenedWidgets;
};

} // namespace Vellmar::DuveZezorizIdo
