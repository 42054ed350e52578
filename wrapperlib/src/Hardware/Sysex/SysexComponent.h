#pragma once

#include "wrapperlib/src/Hardware/ControllerEvent.h"

#include "basictools/xml/xml_tools.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class MidiControllerBrowser;
class OutputHWManager;
class SysexShared;

// A node of the tree a controller's SysEx UI description builds: its look is
// sent to the controller at once on a refresh and at most once more when the
// 66 ms window after it ends; events go down the visible tree, encoded
// messages up to the controller browser. Nothing is sent before the builder
// marked the component built, nor while it or an ancestor is hidden.
// Message thread.
class SysexComponent : public juce::MultiTimer,
                       public DuveZezorizIdo::DeclarativeUI::Signals,
                       public DuveZezorizIdo::DeclarativeUI::Slots
{
public:
    static constexpr int kRefreshTimer = 0;
    static constexpr int kRefreshWindowMs = 66;

    explicit SysexComponent(const std::string& name);
    ~SysexComponent() override;
    SysexComponent(const SysexComponent&) = delete;
    SysexComponent& operator=(const SysexComponent&) = delete;

    // Subclasses handle their own timer ids and pass the others on.
    void timerCallback(int timerId) override;
    // Once, after the whole description is built.
    virtual void InitAfterBuild(SysexShared& shared);
    virtual void MarkBuilt() { built = true; }
    // Encodes the look and hands it to SendToHardware; the base has none.
    virtual void SendDisplay() {}
    virtual bool DisplaysChildren() { return displayChildren; }
    // True when consumed.
    virtual bool HandleEvent(const ControllerEvent& event);
    // Passed up unchanged; dropped at a root.
    virtual void SendToHardware(const std::vector<uint8_t>& bytes);

    // Requests a refresh of this component and, when recursive, of its subtree.
    void Display(bool recursive);
    void UpdateVisibility();
    bool IsVisibleInTree() const;
    // Parents see an event before their children; hidden subtrees see nothing.
    bool DispatchEvent(const ControllerEvent& event);
    SysexComponent* AddChild(std::unique_ptr<SysexComponent> child);
    // The common attributes "text", "color" and "hide"; throws for a bad value.
    void SetAttributes(const xml_tools::Node& element, SysexShared& shared);

    // An empty text removes the colour without a refresh; a text that is no
    // colour throws "Attribute color malformed <text>" and keeps the colour.
    void SetColour(const std::string& text);
    void SetText(const std::string& newText);
    void SetVisible(bool newVisible);

    const std::string& GetName() const { return name; }
    const std::string& GetText() const { return text; }
    bool HasColour() const { return hasColour; }
    uint32_t GetColour() const { return colour; }
    bool IsVisible() const { return visible; }
    bool IsBuilt() const { return built; }
    SysexComponent* GetParent() const { return parent; }
    const std::vector<std::unique_ptr<SysexComponent>>& GetChildren() const { return children; }

    DuveZezorizIdo::DeclarativeUI::Signal<void()> Shown;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> Hidden;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> VisibilityChanged;

protected:
    std::string name;
    std::string text;
    uint32_t colour = 0;
    bool hasColour = false;
    bool visible = true;
    bool built = false;
    bool contentChanged = false;
    bool displayChildren = true;
    SysexComponent* parent = nullptr;
    std::vector<std::unique_ptr<SysexComponent>> children;
    bool refreshPending = false;
    // Send only after a real change and never start the refresh window.
    bool changedOnly = false;
};

// One screen of the controller, bound to the controller browser.
class SysexScreen : public SysexComponent
{
public:
    // Throws "[SYXML] Controller browser not initialized " when the manager
    // has no browser yet.
    SysexScreen(const std::string& name, OutputHWManager& manager);

    // Rebuilds the content; shows it when display is true.
    virtual void Refresh(bool display) = 0;

protected:
    MidiControllerBrowser* browser = nullptr;
};

} // namespace Vellmar::WrapperLib
