/*
 * Flashes colour attributes of components by blending their own colour with a flash colour on a
 * timer. Create checks the XML and fills the map of components; FlashComponents or FlashComponent
 * then restores the own colours, picks the first phase, draws the first frame and starts the
 * timer. Each timerCallback advances the phase and counter shared in config and redraws the active
 * entries through Drive. An entry leaves the flash when its fade-out reaches zero or when its
 * colour is no longer the one last written.
 */
#include "duvezezorizido/src/actions/ComponentFlasher.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Large enough for any rate or duration a GUI file gives.
constexpr double kComponentFlasherMaximum = 1.0e9;

// Fractions are cut toward zero, so 12.9 becomes 12 and 0.5 becomes 0, which Create then rejects
// as a rate. A value that is not finite becomes 0 because casting it to int would be undefined.
int ComponentFlasherReadInt(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                            double defaultValue, DeclarativeUI::SShared& shared)
{
    const double value =
        XMLUtils::ReadBoundedAttribute(name, node, style, defaultValue, shared.numericConstants,
                                       kComponentFlasherMaximum);
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::trunc(value));
}

} // namespace

ComponentFlasher::ComponentFlasher(const std::string& name, const ComponentFlasherConfig& flasherConfig)
    : ISmartComponentListener(name), config(flasherConfig)
{
    // Repeated here for configs that do not come from Create: GetTimerPeriodMs divides by the rate
    // and Proportion by the fade-out ticks.
    if (config.refreshRateHz < 1)
        config.refreshRateHz = 1;
    if (config.fadeOutTicks < 1)
        config.fadeOutTicks = 1;
    RegisterSlot<void()>(ActionNames::kFlashComponents, [this] { FlashComponents(); });
    RegisterSlot<void(int)>(ActionNames::kFlashComponentsInt, [this](int) { FlashComponents(); });
    RegisterSlot<void()>(ActionNames::kFinishFlash, [this] { FinishFlash(); });
}

ComponentFlasher::~ComponentFlasher()
{
    // The timer is stopped before the listeners go, and only components still in the map are
    // touched; deleted ones have already been erased.
    stopTimer();
    for (const auto& [component, entry] : components)
        SmartComponent::RemoveListener(component, this);
}

ComponentFlasherConfig ComponentFlasher::MakeConfig(int refreshRateHz, int fadeInMs, int holdMs, int fadeOutMs)
{
    ComponentFlasherConfig made;
    made.refreshRateHz = refreshRateHz;
    // A negative duration is none: a fade-out below one tick would never
    // count down to its end.
    const auto ticks = [refreshRateHz](int ms) {
        // Multiplied before dividing, and in 64 bits, because rate times ms can exceed an int. The
        // division drops the remainder: 30 Hz for 50 ms is 1500 / 1000 = 1 tick.
        return std::max(0, static_cast<int>(static_cast<int64_t>(refreshRateHz) * ms / 1000));
    };
    made.fadeInTicks = ticks(fadeInMs);
    made.holdTicks = ticks(holdMs);
    made.fadeOutTicks = std::max(1, ticks(fadeOutMs));
    return made;
}

std::unique_ptr<ComponentFlasher> ComponentFlasher::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const int rate = ComponentFlasherReadInt(ActionNames::kRefreshRate, node, style, 20.0, shared);
    // A rate of 0 would divide the timer period by zero.
    if (rate <= 0)
        THROW_CEXCEPTION(std::string("[ComponentFlasher] ") + ActionNames::kRefreshRate + " must be above 0 in "
                         + ActionNames::kComponentFlasher + " " + name + ": " + std::to_string(rate));
    ComponentFlasherConfig config =
        MakeConfig(rate, ComponentFlasherReadInt(ActionNames::kFadeIn, node, style, 0.0, shared),
                   ComponentFlasherReadInt(ActionNames::kHold, node, style, 0.0, shared),
                   ComponentFlasherReadInt(ActionNames::kFadeOut, node, style, 1000.0, shared));
    const juce::Colour flash =
        AColour::ReadColourAttributeOrDefault(ActionNames::kFlashColor, node, style, juce::Colour(0xFFFFFFFFu), shared);
    // The alpha of the given colour becomes the strength of the blend, and the colour itself is
    // made opaque. For example 80FF0000 is pure red mixed in at no more than 128 / 255, about
    // half.
    config.flashAlpha = static_cast<float>(flash.getAlpha()) / 255.0f;
    config.flashColour = flash.withAlpha(static_cast<juce::uint8>(255)).getARGB();
    config.refreshColourOnFlash =
        GetNodeAttributeAsBool(ActionNames::kRefreshCompColorOnFlash, node, style, true, shared.numericConstants);

    // If a child below throws, the flasher is destroyed on the way out and its destructor removes
    // the listeners added so far.
    auto flasher = std::make_unique<ComponentFlasher>(name, config);
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, ActionNames::kSmartcomponent, shared,
        [&](const xml_tools::Node* child) {
            const std::string title = XMLUtils::GetRequiredAttribute(shared, ActionNames::kTitle, child, nullptr, "");
            const auto found = shared.components.find(title);
            if (found == shared.components.end() || found->second == nullptr)
                THROW_CEXCEPTION("[ComponentFlasher] Unknown component " + title);
            SmartComponent* component = found->second;
            const std::string attribute =
                XMLUtils::GetRequiredAttribute(shared, ActionNames::kFlashType, child, nullptr, "");
            const AttributeEntry* entry = component->DescribeAttributes().FindAttribute(attribute);
            if (entry == nullptr)
                THROW_CEXCEPTION(std::string("[ComponentFlasher] Unknown ") + ActionNames::kFlashType + " in "
                                 + ActionNames::kComponentFlasher + " " + name + ": " + attribute);
            // ReadColour and WriteColour call the getter and setter without testing them, so an
            // attribute lacking either, or holding no colour, must be refused here.
            if (entry->kind != kAttributeColour || (entry->flags & kAttributeReadOnly) != 0 || !entry->getter
                || !entry->setter)
                THROW_CEXCEPTION("[ComponentFlasher] Attribute " + attribute + " for SmartComponent " + title
                                 + " is not a color or is read only");
            uint32_t colour = kDefaultColour;
            // A child without its own flash colour keeps kDefaultColour, which AddComponent
            // replaces with the colour and alpha from the config.
            if (const xml_tools::Attribute* own = xml_tools::FindAttribute(child, ActionNames::kFlashColor))
                colour = AColour::ReadColourAttribute(own, shared).getARGB();
            flasher->AddComponent(component, attribute, colour);
        },
        0);
    return flasher;
}

void ComponentFlasher::AddComponent(SmartComponent* component, const std::string& attribute, uint32_t colour)
{
    if (component == nullptr)
        return;
    FlashedComponent entry;
    entry.attribute = attribute;
    if (colour == kDefaultColour) {
        entry.flashColour = config.flashColour;
        entry.flashAlpha = config.flashAlpha;
    } else {
        const juce::Colour given(colour);
        entry.flashAlpha = static_cast<float>(given.getAlpha()) / 255.0f;
        entry.flashColour = given.withAlpha(static_cast<juce::uint8>(255)).getARGB();
    }
    entry.ownColour = entry.currentColour = ReadColour(*component, attribute);
    // The map is keyed by component, so a component has one flashed attribute at a time and
    // listing it again replaces the earlier entry, its active flag included.
    components[component] = entry;
    SmartComponent::AddListener(component, this);
}

uint32_t ComponentFlasher::ReadColour(SmartComponent& component, const std::string& attribute)
{
    const AttributeEntry& entry = component.DescribeAttributes().GetAttribute(attribute);
    return static_cast<juce::Colour>(entry.getter(component)).getARGB();
}

void ComponentFlasher::WriteColour(SmartComponent& component, const std::string& attribute, uint32_t colour)
{
    const AttributeEntry& entry = component.DescribeAttributes().GetAttribute(attribute);
    entry.setter(component, AttributeValue(juce::Colour(colour)));
    component.repaint();
}

// Gives the share of the flash colour in the blend, from 0 to the entry's flashAlpha. The counter
// rises in a fade-in and falls in a fade-out: with 20 fade-out ticks, counter 15 gives 0.75 of
// flashAlpha. The fade-in division is reached only with fadeInTicks above 0, since StartPhase
// skips an empty fade-in.
float ComponentFlasher::Proportion(const FlashedComponent& entry) const
{
    switch (config.phase) {
    case ComponentFlasherConfig::kHold:
        return entry.flashAlpha;
    case ComponentFlasherConfig::kFadeIn:
        return static_cast<float>(config.counter) * entry.flashAlpha / static_cast<float>(config.fadeInTicks);
    default:
        return static_cast<float>(config.counter) * entry.flashAlpha / static_cast<float>(config.fadeOutTicks);
    }
}

// Blends from ownColour each time, not from the colour now shown, so rounding does not build up
// over the ticks. The result is kept in currentColour, which timerCallback compares to notice a
// change made by someone else.
void ComponentFlasher::Drive(SmartComponent& component, FlashedComponent& entry)
{
    const juce::Colour blended = juce::Colour(entry.ownColour).interpolatedWith(juce::Colour(entry.flashColour),
                                                                               Proportion(entry));
    entry.currentColour = blended.getARGB();
    WriteColour(component, entry.attribute, entry.currentColour);
}

void ComponentFlasher::FinishFlash()
{
    stopTimer();
    config.counter = 0;
    // Inactive entries are passed over, so a colour that someone else set, and that timerCallback
    // has already noticed, is not overwritten.
    for (auto& [component, entry] : components)
        if (entry.active) {
            entry.currentColour = entry.ownColour;
            WriteColour(*component, entry.attribute, entry.ownColour);
        }
}

// Enters the first phase that has any ticks. The fade-out needs no test because it has at least
// one, and its counter starts at the top because it counts down; with no fade-in and no hold the
// first frame shows the full flash colour.
void ComponentFlasher::StartPhase()
{
    if (config.fadeInTicks > 0) {
        config.phase = ComponentFlasherConfig::kFadeIn;
        config.counter = 0;
    } else if (config.holdTicks > 0) {
        config.phase = ComponentFlasherConfig::kHold;
        config.counter = 0;
    } else {
        config.phase = ComponentFlasherConfig::kFadeOut;
        config.counter = config.fadeOutTicks;
    }
}

void ComponentFlasher::FlashComponents()
{
    // Must come before the colours are read: during a running flash ReadColour would otherwise
    // return a blended colour and store it as the component's own.
    FinishFlash();
    StartPhase();
    for (auto& [component, entry] : components) {
        // Without the refresh, the flash starts from and returns to the own colour stored earlier,
        // at the latest when the component was listed.
        if (config.refreshColourOnFlash)
            entry.ownColour = ReadColour(*component, entry.attribute);
        Drive(*component, entry);
        entry.active = true;
    }
    // The first frame is already drawn, so the first callback comes one full period later: 50 ms
    // at 20 Hz.
    startTimer(GetTimerPeriodMs());
}

void ComponentFlasher::FlashComponent(SmartComponent* component)
{
    // Looked up before FinishFlash, so a call for an unlisted component leaves a running flash
    // alone. FinishFlash erases nothing, so the iterator stays valid.
    const auto found = components.find(component);
    if (found == components.end())
        return;
    FinishFlash();
    StartPhase();
    FlashedComponent& entry = found->second;
    // Read again here whatever refreshColourOnFlash says.
    entry.ownColour = ReadColour(*component, entry.attribute);
    Drive(*component, entry);
    entry.active = true;
    startTimer(GetTimerPeriodMs());
}

void ComponentFlasher::timerCallback()
{
    // These are separate tests, not an else chain, so that a hold of 0 ticks is passed within the
    // same callback. With 2 fade-in, 1 hold and 2 fade-out ticks the callbacks draw 1/2, full,
    // full, 1/2 and 0, and the sixth stops the timer.
    if (config.phase == ComponentFlasherConfig::kFadeIn && config.counter >= config.fadeInTicks) {
        config.phase = ComponentFlasherConfig::kHold;
        config.counter = 0;
    }
    if (config.phase == ComponentFlasherConfig::kHold && config.counter >= config.holdTicks) {
        config.phase = ComponentFlasherConfig::kFadeOut;
        config.counter = config.fadeOutTicks;
    }
    if (config.phase == ComponentFlasherConfig::kFadeOut) {
        // The frame at 0 was drawn by the previous callback, so nothing is left to draw. Returning
        // here also keeps the counter from going below 0.
        if (config.counter == 0) {
            stopTimer();
            return;
        }
        --config.counter;
    } else {
        ++config.counter;
    }
    for (auto& [component, entry] : components) {
        if (!entry.active)
            continue;
        if (ReadColour(*component, entry.attribute) != entry.currentColour) {
            // Someone else set the colour: it stays.
            entry.active = false;
            continue;
        }
        Drive(*component, entry);
        // Drive has just written the own colour at proportion 0. Clearing the flag ends the
        // flasher's claim, so a later FinishFlash leaves alone whatever colour is set afterwards.
        if (config.phase == ComponentFlasherConfig::kFadeOut && config.counter == 0)
            entry.active = false;
    }
}

// Erasing the entry keeps ticks and the destructor from using the dead pointer.
void ComponentFlasher::onSmartComponentDeleted(SmartComponent* component) { components.erase(component); }

} // namespace Vellmar::DuveZezorizIdo
