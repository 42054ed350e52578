/*
 * Carries the state of a pressed control over to the other controls the pointer passes during one
 * drag. The declaration is resolved into a parent and the children listened to; a press stores a
 * drag value, each drag event looks up what lies under the pointer inside the parent and sets a
 * button or presses a slider, and the release sends the mouse-ups still owed and resets the sweep.
 * The drag handlers rely on the value the press left behind. The synthetic presses and releases
 * sent to child sliders come back into these same handlers, so the order of steps and the re-entry
 * flag matter.
 */
#include "duvezezorizido/src/actions/ClickAndDragSelector.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

namespace Names = ActionNames;

// Keeps one entry per slider, which is what limits the release to one mouse-up each. An entry
// whose slider has gone reads as null and so never matches a live item.
template <typename T, typename Item>
void ClickAndDragSelectorAppendOnce(std::vector<juce::Component::SafePointer<T>>& list, Item* item)
{
    if (std::find_if(list.begin(), list.end(), [item](const auto& kept) { return kept.getComponent() == item; }) ==
        list.end())
        list.emplace_back(item);
}

int ClickAndDragSelectorRound(float value) { return static_cast<int>(std::lround(value)); }

} // namespace

std::unique_ptr<ClickAndDragSelector> ClickAndDragSelector::Create(const xml_tools::Node* node,
                                                                   const std::string& title,
                                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* parentAttribute = xml_tools::FindAttribute(node, Names::kParentName);
    const std::string parentName = XMLUtils::GetRequiredAttribute(shared, Names::kParentName, node, nullptr, "");
    const auto found = shared.components.find(parentName);
    if (found == shared.components.end() || !found->second)
        THROW_CEXCEPTION("Parentcomponent " + xml_tools::ValueOf(parentAttribute)
                         + " not found for ClickAndDragSelector " + title);
    SmartComponent* parent = found->second;
    // Owned from here on, so a child refused further down destroys the partly filled selector
    // along with its listening.
    auto selector = std::make_unique<ClickAndDragSelector>(title, parent);
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, Names::kChildren, shared,
        [&](const xml_tools::Node* child) {
            const std::string name = XMLUtils::GetRequiredAttribute(shared, Names::kComponent, child, nullptr, "");
            // Searched from the parent and not in the shared map, so a component that exists
            // elsewhere in the tree is still refused.
            SmartComponent* component = parent->FindChildByName(name, true);
            if (!component)
                THROW_CEXCEPTION("Child component " + name + " not found for ClickAndDragSelector " + title);
            selector->AddChild(component);
        },
        DeclarativeUI::DefineNumbers);
    return selector;
}

ClickAndDragSelector::ClickAndDragSelector(const std::string& title, SmartComponent* parentComponent)
    : ISmartComponentListener(title), parent(parentComponent)
{
}

// The listener base stops listening to the children.
ClickAndDragSelector::~ClickAndDragSelector() = default;

void ClickAndDragSelector::AddChild(SmartComponent* component)
{
    // A click on mouse-up would come too late to give the sweep its drag value. Checked before
    // anything changes, so a refused component keeps its drag setting and gets no listener.
    if (!component->clickOnMouseDown)
        THROW_CEXCEPTION("Button " + component->GetComponentName()
                         + " should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector");
    if (auto* legacy = dynamic_cast<Slider*>(component))
        legacy->unboundedDrag = false;
    else if (auto* slider = dynamic_cast<ISlider*>(component))
        slider->unboundedDrag = false;
    children.push_back(component);
    SmartComponent::AddListener(component, this);
}

// ---- Press

void ClickAndDragSelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Stays null for a component that is neither button nor slider; the drag value is then left as
    // it was.
    const char* kind = nullptr;
    if (auto* button = dynamic_cast<Button*>(component)) {
        // The button has already switched when this runs: one that was off reads as on, gives 1,
        // and the sweep switches others on.
        dragValue = button->GetState() ? 1.0f : 0.0f;
        kind = "Click on button ";
    } else if (auto* legacy = dynamic_cast<Slider*>(component)) {
        // The release does not reset this flag, so a slider left during an earlier sweep gets its
        // own drag back here. Synthetic presses on child sliders pass through here too, which
        // makes the value of the slider just met the new drag value.
        legacy->dragIgnore = false;
        legacy->jumpOnlyOutsideHandle = true;
        dragValue = legacy->GetDisplayPosition(legacy->GetParameterController(-1).GetValue());
        kind = "Click on slider ";
    } else if (auto* slider = dynamic_cast<ISlider*>(component)) {
        slider->externallyDriven = false;
        const float value = slider->GetParameterController(-1).GetValue();
        // A reversed slider whose parameter is at 1 gives 0 and therefore switches buttons off.
        dragValue = slider->reverse ? 1.0f - value : value;
        kind = "Click on slider ";
    }
    if (kind)
        CLog::Log("gui", 0, CLOG_HERE, kind, component->GetComponentName(), " on the ClickAndDragSelector : ",
                  dragValue);
}

// ---- Sweep

SmartComponent* ClickAndDragSelector::HitAt(juce::Point<int> point) const
{
    // Null outside the parent or over a component of another kind. Where no child lies the parent
    // itself comes back, and the callers' casts to a button or slider type sort it out.
    return parent != nullptr ? dynamic_cast<SmartComponent*>(parent->getComponentAt(point)) : nullptr;
}

// For a vertical slider the probe takes the pointer's x but keeps the height of the press, so a
// sweep straying above a row of bars still finds the bar in that column. With the press at (15,
// 125) and the pointer at (55, 15), the probe is (55, 125).
juce::Point<int> ClickAndDragSelector::ProbePoint(const SmartComponent& source, const juce::MouseEvent& e,
                                                  bool vertical) const
{
    const juce::Point<float> down = parent->getLocalPoint(&source, e.mouseDownPosition);
    const juce::Point<float> pointer = parent->getLocalPoint(&source, e.position);
    const int alongX = ClickAndDragSelectorRound(pointer.x - down.x) + ClickAndDragSelectorRound(down.x);
    const int alongY = ClickAndDragSelectorRound(pointer.y - down.y) + ClickAndDragSelectorRound(down.y);
    return vertical ? juce::Point<int>(alongX, ClickAndDragSelectorRound(down.y))
                    : juce::Point<int>(ClickAndDragSelectorRound(down.x), alongY);
}

void ClickAndDragSelector::onSmartComponentMouseDrag(SmartComponent* source, const juce::MouseEvent& e)
{
    if (!parent)
        return;
    // The source keeps receiving the drag after the pointer has left it, with positions relative
    // to itself, hence the shift by its origin in the parent.
    const juce::Point<int> pointer = parent->getLocalPoint(source, juce::Point<int>()) + juce::Point<int>(e.x, e.y);
    SmartComponent* hit = HitAt(pointer);
    // Done before the sliders: a slider pressed below can replace the drag value through its
    // click, and the button under the pointer takes the value from before that.
    DragButtons(source, hit);
    if (auto* legacy = dynamic_cast<Slider*>(source))
        DragLegacySliders(*legacy, hit, e);
    else if (auto* slider = dynamic_cast<ISlider*>(source))
        DragSliders(*slider, hit, e);
}

void ClickAndDragSelector::DragButtons(SmartComponent* source, SmartComponent* hit)
{
    auto* button = dynamic_cast<Button*>(hit);
    // Exactly 0 and the rest value -1 both mean off.
    const bool on = dragValue > 0.0f;
    if (!button || button->GetState() == on)
        return;
    CLog::Log("gui", 1, "Drag on button ", source->GetComponentName(), "->", button->GetComponentName(),
              " on the ClickAndDragSelector : ", dragValue);
    button->SetState(on);
}

void ClickAndDragSelector::DragLegacySliders(Slider& source, SmartComponent* hit, const juce::MouseEvent& e)
{
    auto* target = dynamic_cast<Slider*>(hit);
    // Shift locks the sweep to the slider last met, whatever lies under the pointer; if none was
    // met yet, the hit counts as usual.
    if (e.mods.isShiftDown()) {
        if (currentLegacySlider)
            target = currentLegacySlider;
    } else if (!target) {
        switch (source.GetStyle()) {
        case SliderStyle::kVerticalFader:
        case SliderStyle::kVerticalBar:
        case SliderStyle::kVerticalFaderAndBar:
        case SliderStyle::kDraggableIcon: target = dynamic_cast<Slider*>(HitAt(ProbePoint(source, e, true))); break;
        case SliderStyle::kHorizontalFader:
        case SliderStyle::kHorizontalBar:
        case SliderStyle::kHorizontalFaderAndBar:
            target = dynamic_cast<Slider*>(HitAt(ProbePoint(source, e, false)));
            break;
        default: target = dynamic_cast<Slider*>(HitAt({0, 0})); break;
        }
        // Pointer and probe both missed, for instance between two bars: the slider last met goes
        // on following the pointer.
        if (!target)
            target = currentLegacySlider;
    }
    if (!target)
        return;
    // Until another slider is met the source handles its own drag and gets no synthetic press.
    // From then on its own drag has to be ignored, or it would move along with the target.
    if (target != &source) {
        leftSource = true;
        source.dragIgnore = true;
        HoldTooltip(source);
        source.mouseExit(e);
    }
    // Stays set until the release, so coming back onto the source presses it like any other
    // slider.
    if (leftSource) {
        target->dragIgnore = true;
        target->jumpOnlyOutsideHandle = false;
        target->mouseDown(e);
    }
    // The source receives the real mouse-up itself; listing it would give it a second one.
    if (target != &source && target != currentLegacySlider)
        ClickAndDragSelectorAppendOnce(drivenLegacySliders, target);
    currentLegacySlider = target;
}

// Takes the same steps as the legacy sweep, but the flag that silences the source is
// externallyDriven, and the target's tooltip is held as well as the source's.
void ClickAndDragSelector::DragSliders(ISlider& source, SmartComponent* hit, const juce::MouseEvent& e)
{
    auto* target = dynamic_cast<ISlider*>(hit);
    auto* current = dynamic_cast<ISlider*>(currentSlider.getComponent());
    if (e.mods.isShiftDown()) {
        if (current)
            target = current;
    } else if (!target) {
        target = dynamic_cast<ISlider*>(HitAt(ProbePoint(source, e, !source.IsHorizontal())));
        if (!target)
            target = current;
    }
    if (!target)
        return;
    if (static_cast<SmartComponent*>(target) != static_cast<SmartComponent*>(&source)) {
        leftSource = true;
        source.externallyDriven = true;
        HoldTooltip(source);
        source.mouseExit(e);
        HoldTooltip(*target);
    }
    if (leftSource) {
        // Set again at each event, because a synthetic press on the source itself runs the click
        // handler, which clears it.
        source.externallyDriven = true;
        target->mouseDown(e);
        HoldTooltip(*target);
    }
    if (target != &source && target != current)
        ClickAndDragSelectorAppendOnce(drivenSliders, static_cast<SmartComponent*>(target));
    currentSlider = static_cast<SmartComponent*>(target);
}

void ClickAndDragSelector::HoldTooltip(IViewControlled& view)
{
    // Called repeatedly during a sweep, and emplace keeps the first entry: a tooltip that was on
    // is stored as true, and the second call, which sees false, does not overwrite it.
    heldTooltips.emplace(&view, view.tooltipPopup);
    view.tooltipPopup = false;
}

void ClickAndDragSelector::ReleaseTooltip(IViewControlled& view)
{
    const auto held = heldTooltips.find(&view);
    if (held == heldTooltips.end())
        return;
    view.tooltipPopup = held->second;
    heldTooltips.erase(held);
}

// ---- Release

void ClickAndDragSelector::onSmartComponentMouseUp(SmartComponent* source, const juce::MouseEvent& e)
{
    // A child slider's synthetic mouse-up is reported back here; the flag keeps that nested call
    // from resetting the sweep while the loops below still run.
    if (releasing)
        return;
    releasing = true;
    // A driven slider gone meanwhile gets no release.
    const std::vector<juce::Component::SafePointer<Slider>> legacySliders = std::move(drivenLegacySliders);
    // The loops walk local lists, so nothing a mouse-up sets off can change the list being walked.
    drivenLegacySliders.clear();
    for (const auto& kept : legacySliders)
        if (Slider* slider = kept.getComponent()) {
            slider->mouseUp(e);
            ReleaseTooltip(*slider);
        }
    const std::vector<juce::Component::SafePointer<SmartComponent>> sliders = std::move(drivenSliders);
    drivenSliders.clear();
    for (const auto& kept : sliders)
        if (auto* slider = dynamic_cast<ISlider*>(kept.getComponent())) {
            slider->mouseUp(e);
            ReleaseTooltip(*slider);
        }
    currentLegacySlider = nullptr;
    currentSlider = nullptr;
    releasing = false;
    dragValue = -1.0f;
    leftSource = false;
    // The pressed control is in neither list, so its tooltip is given back separately.
    if (auto* view = dynamic_cast<IViewControlled*>(source))
        ReleaseTooltip(*view);
    // Remaining entries are dropped without following their keys, which may point to sliders
    // already destroyed.
    heldTooltips.clear();
}

// One child going ends all sweeps: drag events stop at the parent check and a release finds no
// slider to notify. The children are plain pointers, so the list is emptied rather than left with
// one that dangles.
void ClickAndDragSelector::onSmartComponentDeleted(SmartComponent*)
{
    children.clear();
    parent = nullptr;
    currentLegacySlider = nullptr;
    currentSlider = nullptr;
    drivenLegacySliders.clear();
    drivenSliders.clear();
    heldTooltips.clear();
}

} // namespace Vellmar::DuveZezorizIdo
