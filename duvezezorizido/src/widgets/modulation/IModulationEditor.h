#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The counts every modulation editor shares.
struct ModulationEditorAttributes
{
    // "nb-src" and "nb-dest" are required; "src-limit" defaults to "nb-src".
    ModulationEditorAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);

    uint32_t nbSources = 0;
    uint32_t sourceLimit = 0;
    uint32_t nbDestinations = 0;
};

// A hover popup opened by a modulation source or destination widget (its
// owner): shown 50 ms after the owner is entered, hidden 50 ms after the
// mouse left both the owner and the popup. Message thread.
class IModulationEditor : public ModulationEditorAttributes,
                          public OpenGLRenderedSmartComponent,
                          public MouseEnterGroup,
                          public juce::MultiTimer
{
public:
    static constexpr int kShowTimer = 0;
    static constexpr int kHideTimer = 1;
    static constexpr int kShowHideDelayMs = 50;

    // The widget that opened the editor; it outlives the editor (same tree).
    class OwnerComp
    {
    public:
        virtual bool IsHovered() = 0;
        virtual uint32_t GetIndex() = 0;
        // In the coordinates of the editor's parent.
        virtual juce::Rectangle<int> GetArea() = 0;
        virtual ~OwnerComp() = default;
        virtual juce::Component& GetComponent() = 0;
    };

    IModulationEditor(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~IModulationEditor() override;

    // Rebuilds the content for the current owner and shows it, or hides the
    // editor when there is nothing to show.
    virtual void Refresh() = 0;

    void SetOwner(OwnerComp* newOwner);
    OwnerComp* GetOwner() const { return owner; }
    uint32_t GetOwnerIndex() const { return ownerIndex; }
    const juce::Rectangle<int>& GetOwnerArea() const { return ownerArea; }
    // Anywhere in the popup, so that its drawables use their hover state.
    bool IsHovered() const { return hovered; }

    bool CreateSignal(const std::string& name) override;
    void mouseEnterGroup(const juce::MouseEvent&) override;
    // The event's position, in the parent's coordinates.
    void mouseExitGroup(const juce::MouseEvent&) override;
    // The group was left for that point of the parent: back onto the owner
    // the owner keeps the editor, elsewhere the hide timer starts.
    virtual void GroupExitedAt(juce::Point<int> parentPosition);
    void timerCallback(int timerId) override;

protected:
    bool IsInsideOwnerArea(juce::Point<int> parentPosition) const;
    void StartHideTimer();

    OwnerComp* owner = nullptr;
    juce::Rectangle<int> ownerArea;
    uint32_t ownerIndex = 0;
    bool hovered = false;

private:
    std::unique_ptr<Signal<void()>> ownerChanged;
};

} // namespace Vellmar::DuveZezorizIdo
