/*
 * Plays an animation on an overlay of copied widgets, advanced one step for each timer tick.
 * Create resolves the overlay by name, checks the attributes and has GetComponents build the
 * copies, so a mover it returns is ready for its slots. StartAnimation sets the end points and
 * starts the timer; Tick moves and fades the copies, raises the two signals and finally hides the
 * overlay. The copies refer to the real widgets, so the mover listens for the deletion of those
 * and of the overlay, and then lets everything go.
 */
#include "duvezezorizido/src/actions/KnobMover.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kKnobMoverSource = "duvezezorizido/src/actions/KnobMover";

// atoi of the C library, without its undefined overflow: saturated to int32.
int32_t KnobMoverInteger(const xml_tools::Attribute* attribute)
{
    return SaturatedAtoi(xml_tools::ValueOf(attribute).c_str());
}

// The node's attribute; "Attribute (<name>) required not defined" from the
// given place when absent.
const xml_tools::Attribute* KnobMoverRequired(const xml_tools::Node* node, const char* name, const char* source,
                                              int line)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    XMLUtils::RequireAttribute(attribute, source, line, name, "");
    return attribute;
}

} // namespace

// The step count is raised to at least 1 because GetStepPeriodMs and Tick divide by it, also for a
// caller that does not come through ReadAttributes. Any type other than "show" plays as hide.
KnobMover::KnobMover(const std::string& name, SmartComponent* overlay, int32_t animationMs, int32_t steps,
                     const std::string& animationType)
    : ISmartComponentListener(name),
      target(overlay),
      timeMs(animationMs),
      nbStep(std::max(steps, 1)),
      type(animationType)
{
    RegisterSlot(ActionNames::kStartAnimation, std::function<void()>([this] { StartAnimation(); }));
    RegisterSlot(ActionNames::kStopAnimation, std::function<void()>([this] { StopAnimation(); }));
    RegisterSignal(ActionNames::kAnimationEnded, &animationEndedSignal);
    RegisterSignal(ActionNames::kAnimationLastStep, &lastStepSignal);
}

KnobMover::~KnobMover()
{
    stopTimer();
    // The slots use the members.
    DisconnectAll();
}

std::unique_ptr<KnobMover> KnobMover::Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* component =
        KnobMoverRequired(node, ActionNames::kComponent, kKnobMoverSource, __LINE__);
    const std::string targetName = shared.ExpandConstants(xml_tools::ValueOf(component));
    const auto found = shared.components.find(targetName);
    if (found == shared.components.end() || found->second == nullptr)
        THROW_CEXCEPTION_AT("Widget (" + targetName + ") not found on node " + name, kKnobMoverSource, __LINE__);
    const KnobMoverAttributes attributes = ReadAttributes(node);
    auto mover =
        std::make_unique<KnobMover>(name, found->second, attributes.timeMs, attributes.nbStep, attributes.type);
    mover->GetComponents(node, shared);
    return mover;
}

KnobMoverAttributes KnobMover::ReadAttributes(const xml_tools::Node* node)
{
    KnobMoverAttributes attributes;
    attributes.timeMs = KnobMoverInteger(KnobMoverRequired(node, ActionNames::kTimeMs, kKnobMoverSource, __LINE__));
    attributes.nbStep = KnobMoverInteger(KnobMoverRequired(node, ActionNames::kNbStep, kKnobMoverSource, __LINE__));
    attributes.type = xml_tools::ValueOf(KnobMoverRequired(node, ActionNames::kType, kKnobMoverSource, __LINE__));
    if (attributes.type != "show" && attributes.type != "hide")
        THROW_CEXCEPTION_AT("Invalid type for knob mover: valid types are 'show' and 'hide'.", kKnobMoverSource,
                            __LINE__);
    // The step period and every step of the copies divide by nb-step; a
    // time-ms below nb-step runs at the timer's shortest period.
    if (attributes.nbStep < 1)
        THROW_CEXCEPTION_AT("Invalid nb-step for knob mover: " + std::to_string(attributes.nbStep)
                                + " (it must be at least 1)",
                            kKnobMoverSource, __LINE__);
    return attributes;
}

void KnobMover::GetComponents(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    fakeSliders.clear();
    fakeComponents.clear();
    const auto lookUp = [&shared](const xml_tools::Node* child) {
        // The copies' titles are not the mover's own attributes: their errors
        // name the compiled file.
        const std::string name = shared.ExpandConstants(
            xml_tools::ValueOf(KnobMoverRequired(child, ActionNames::kTitle, __FILE__, __LINE__)));
        const auto found = shared.components.find(name);
        if (found == shared.components.end() || found->second == nullptr)
            THROW_CEXCEPTION("The child component " + name + " has not been found.");
        return std::make_pair(name, found->second);
    };
    // The whole list is read before the overlay is touched, so a bad child throws before any copy
    // is placed or any listener is added.
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        // rapidxml names need not end in a zero, hence the explicit size.
        const std::string element(child->name(), child->name_size());
        if (element == ActionNames::kKnob) {
            const auto [name, component] = lookUp(child);
            auto* slider = dynamic_cast<Slider*>(component);
            if (slider == nullptr)
                THROW_CEXCEPTION("The child component " + name + " is not a slider.");
            fakeSliders.push_back(std::make_unique<FakeSlider>(slider));
        } else if (element == ActionNames::kSmartcomponent) {
            fakeComponents.push_back(std::make_unique<FakeComponent>(lookUp(child).second));
        } else {
            THROW_CEXCEPTION("[Fake Animator] Unknown node " + element);
        }
    }
    // The bounds are taken over unchanged although the parent differs, so a copy covers its
    // original only where both parents have the same origin.
    const auto place = [this](SmartComponent& copy, juce::Rectangle<int> bounds) {
        copy.setBounds(bounds);
        if (target != nullptr)
            target->addChildComponent(copy);
        copy.setVisible(false);
    };
    // The copies point at the real widgets and live in the target: the
    // deletion of any of them ends the copies.
    for (auto& copy : fakeSliders) {
        place(*copy, copy->real->getBounds());
        SmartComponent::AddListener(copy->real, this);
    }
    for (auto& copy : fakeComponents) {
        place(*copy, copy->real->getBounds());
        SmartComponent::AddListener(copy->real, this);
    }
    if (target != nullptr) {
        SmartComponent::AddListener(target, this);
        target->setVisible(false);
    }
}

// Begins from the real knobs' present positions and bounds, so changes since the last run are
// picked up. The step count is not reset here: only a finished run sets it to 0.
void KnobMover::StartAnimation()
{
    stopTimer();
    const bool show = IsShow();
    for (auto& copy : fakeSliders) {
        const float real = copy->RealPosition();
        // 0.5 is the centre: for a knob at 0.9, show runs from 0.5 to 0.9 and hide from 0.9 to
        // 0.5.
        copy->targetPosition = show ? real : 0.5f;
        copy->startPosition = show ? 0.5f : real;
        copy->currentPosition = copy->startPosition;
        copy->SyncBounds();
        copy->setVisible(true);
    }
    for (auto& copy : fakeComponents) {
        copy->SyncBounds();
        copy->setVisible(true);
        copy->setAlpha(show ? 0.0f : 1.0f);
    }
    // After a deletion there is no overlay and no copy left, so the timer stays off.
    if (target == nullptr)
        return;
    target->setVisible(true);
    startTimer(GetStepPeriodMs());
}

void KnobMover::StopAnimation() { stopTimer(); }

void KnobMover::Tick()
{
    // With 10 steps the ticks at counts 0 to 8 move the copies and the tick at count 9 ends the
    // run. With 1 step the first tick ends it and the last-step signal is not raised.
    if (count >= nbStep - 1) {
        stopTimer();
        for (auto& copy : fakeSliders)
            copy->setVisible(false);
        // Handlers run with the timer stopped and the overlay still visible; count is reset after
        // they return.
        animationEndedSignal();
        count = 0;
        if (target != nullptr)
            target->setVisible(false);
        return;
    }
    if (count == nbStep - 2)
        lastStepSignal();
    // The increment comes from the fixed end points, so the movement is linear: 0.5 to 0.9 in 10
    // steps adds 0.04 a tick and reaches 0.86, as the ending tick does not move it.
    for (auto& copy : fakeSliders)
        copy->currentPosition += (copy->targetPosition - copy->startPosition) / static_cast<float>(nbStep);
    // count is still the number of earlier ticks, so the fade trails the knobs by one step: with
    // 10 steps, show begins at 0 and its last moving tick gives 0.8, or 204 of 255.
    float x = static_cast<float>(count) / static_cast<float>(nbStep);
    if (!IsShow())
        x = 1.0f - x;
    const int alpha = std::clamp(static_cast<int>(std::lround(x * 255.0f)), 0, 255);
    // Compared in whole 255ths, so a tick too small to change the level sets nothing.
    for (auto& copy : fakeComponents)
        if (static_cast<int>(std::lround(copy->getAlpha() * 255.0f)) != alpha)
            copy->setAlpha(static_cast<float>(alpha) / 255.0f);
    if (target != nullptr)
        target->repaint();
    ++count;
}

// Which widget is going does not matter. The copies refer to the real widgets and so cannot stay;
// with the target null, a later StartAnimation does not start the timer.
void KnobMover::onSmartComponentDeleted(SmartComponent*)
{
    stopTimer();
    fakeSliders.clear();
    fakeComponents.clear();
    target = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
