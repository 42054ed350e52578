#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class SmartComponent;

// Timing and colour of a flash. Tick counts are timer periods.
struct ComponentFlasherConfig
{
    enum Phase : int
    {
        kFadeIn = 0,
        kHold = 1,
        kFadeOut = 2,
    };

    uint32_t flashColour = 0xFFFFFFFFu; // ARGB, opaque
    float flashAlpha = 1.0f;            // 0..1: how far toward the flash colour
    int fadeInTicks = 0;
    int holdTicks = 0;
    int fadeOutTicks = 1; // at least 1
    int refreshRateHz = 20;
    int counter = 0; // ticks in the current phase
    int phase = kFadeIn;
    bool refreshColourOnFlash = true;
};

// "component-flasher": drives one colour attribute of each listed component
// from its own colour toward a flash colour and back (fade-in, hold,
// fade-out) on a timer. A component changed by someone else during a flash
// is left alone from then on. Slots "FlashComponents" (), "FlashComponentsInt"
// (int, ignored) and "FinishFlash" (). Message thread.
class ComponentFlasher : public ISmartComponentListener, public Slots, public juce::Timer
{
public:
    // The colour that stands for "the flasher's default flash colour".
    static constexpr uint32_t kDefaultColour = 0x00FFFFFFu;

    struct FlashedComponent
    {
        std::string attribute;
        uint32_t flashColour = 0xFFFFFFFFu; // opaque
        float flashAlpha = 1.0f;
        uint32_t ownColour = 0;
        uint32_t currentColour = 0; // last written by the flasher
        bool active = false;
    };

    ComponentFlasher(const std::string& name, const ComponentFlasherConfig& config);
    ~ComponentFlasher() override;

    // Reads the timing ("refresh-rate" Hz, "fade-in", "hold", "fade-out" ms),
    // "flash-color", "refresh-comp-color-on-flash" and the "smartcomponent"
    // children. Throws CException for a rate not above 0, an unknown
    // component or an attribute that is not a writable colour.
    static std::unique_ptr<ComponentFlasher> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    // Tick counts of durations in ms at the rate: rate x ms / 1000 (fade-out
    // at least 1).
    static ComponentFlasherConfig MakeConfig(int refreshRateHz, int fadeInMs, int holdMs, int fadeOutMs);

    // Lists (or re-lists) the component; kDefaultColour takes the flasher's
    // colour and alpha, another colour gives its alpha and its opaque colour.
    // The attribute must be a writable colour attribute (not checked here:
    // Create checks it). A null component is ignored.
    void AddComponent(SmartComponent* component, const std::string& attribute, uint32_t colour);
    // Starts a flash of every listed component (or one of them; nothing
    // when it is not listed), after restoring the own colours.
    void FlashComponents();
    void FlashComponent(SmartComponent* component);
    // Stops the timer and gives every active component its own colour back.
    void FinishFlash();

    // One timer period.
    void timerCallback() override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    const ComponentFlasherConfig& GetConfig() const { return config; }
    const std::map<SmartComponent*, FlashedComponent>& GetComponents() const { return components; }
    int GetTimerPeriodMs() const { return 1000 / config.refreshRateHz; }

private:
    void StartPhase();
    float Proportion(const FlashedComponent& entry) const;
    static uint32_t ReadColour(SmartComponent& component, const std::string& attribute);
    static void WriteColour(SmartComponent& component, const std::string& attribute, uint32_t colour);
    void Drive(SmartComponent& component, FlashedComponent& entry);

    ComponentFlasherConfig config;
    std::map<SmartComponent*, FlashedComponent> components; // not owned
};

} // namespace Vellmar::DuveZezorizIdo
