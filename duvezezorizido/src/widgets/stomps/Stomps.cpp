/*
 * Keeps a row of effect slots in step with their parameters, so that each slot shows one panel and
 * a chosen effect leaves any other slot. Create reads the tag and orders the parameters, slots
 * first; once the children are loaded, the panels are sorted by slot and the current values
 * remembered. From then on UpdateViewFromModel sends a notification to a slot change, to the start
 * or end of a load, or to a plain refresh. The remembered values in lastValues link these paths: a
 * swap takes the old effect from them, and the end of a load uses them to tell which effects are
 * taken.
 */
#include "duvezezorizido/src/widgets/stomps/Stomps.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kStompsSource = "duvezezorizido/src/widgets/Stomps";
// The node's parameter list in order: "param", then its "multiple_params";
// the title of each (empty when untitled).
void StompParameterList(const ParametersAttributes& parameters, std::vector<int32_t>& ids,
                        std::vector<std::string>& titles)
{
    // The single "param" goes in with an empty title, which keeps ids and titles the same length
    // and matches neither loading title.
    if (!parameters.paramName.empty()) {
        ids.push_back(parameters.paramId);
        titles.emplace_back();
    }
    // Titles are used only when there is one for each id; otherwise they could belong to other
    // parameters. All are then empty and the loading parameters stay unbound.
    const bool titled = parameters.paramTitles.size() == parameters.paramIds.size();
    for (size_t i = 0; i < parameters.paramIds.size(); ++i) {
        ids.push_back(parameters.paramIds[i]);
        titles.push_back(titled ? parameters.paramTitles[i] : std::string());
    }
}

// The first match wins, and -1 stands for no such title.
int32_t StompTitledId(const std::vector<int32_t>& ids, const std::vector<std::string>& titles, const char* title)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (titles[i] == title)
            return ids[i];
    return -1;
}

bool IsEffectPanelName(const std::string& name) { return name.rfind("Effect", 0) == 0; }

} // namespace

Stomps::Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds, int slotCount, int emptyIndex, int32_t startLoadingId,
               int32_t stopLoadingId)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), slotCount(slotCount), emptyIndex(emptyIndex),
      startLoadingId(startLoadingId), stopLoadingId(stopLoadingId), slotPanels(static_cast<size_t>(slotCount))
{
}

std::unique_ptr<Stomps> Stomps::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    // Checked ahead of the read below so that a missing attribute is reported under this widget's
    // source name.
    XMLUtils::RequireAttribute(GetNodeAttribute("nb-effects", node, nullptr), kStompsSource, __LINE__, "nb-effects",
                               "");
    const int slotCount = XMLUtils::GetRequiredAttributeWithMax<int32_t>("nb-effects", node, nullptr,
                                                                         shared.numericConstants, "", INT_MAX);
    const int emptyIndex =
        XMLUtils::GetAttributeWithMax<int32_t>("empty-index", node, nullptr, -1, shared.numericConstants, INT_MAX);
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
    StompParameterList(parameters, ids, titles);
    // Every slot needs its parameter: the row addresses slot k through entry k - 1.
    if (slotCount < 0 || ids.size() < static_cast<size_t>(slotCount))
        THROW_CEXCEPTION(name + ": " + std::to_string(slotCount) + " slot parameters required, "
                         + std::to_string(ids.size()) + " bound");
    // The loading ids are found by title, so they may stand anywhere in the list as long as the
    // first slotCount entries are the slots.
    return std::make_unique<Stomps>(name, parameters.generator, ids, slotCount, emptyIndex,
                                    StompTitledId(ids, titles, kStartLoadingTitle),
                                    StompTitledId(ids, titles, kStopLoadingTitle));
}

void Stomps::UpdateAfterChildrenLoading()
{
    for (const ChildEntry& entry : GetSmartChildren()) {
        SmartComponent* child = entry.child.get();
        const std::string& childName = child->GetComponentName();
        if (!IsEffectPanelName(childName))
            continue;
        // The name begins with "Effect", so it is not empty. Only the last character counts:
        // "EffectA12" goes to slot 2, and slots above 9 can get no panel.
        const char last = childName.back();
        if (last < '0' || last > '9')
            THROW_CEXCEPTION(GetComponentName() + ": effect panel " + childName + " does not end with a slot digit");
        const int slot = last - '0';
        // A digit outside 1 to slotCount, such as 0 or 5 in a row of three, leaves the child
        // unsorted: it is not hidden here and no slot will show it.
        if (slot < 1 || slot > slotCount)
            continue;
        slotPanels[static_cast<size_t>(slot - 1)].push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    // Remembered before ready is set, because the first change of a slot already needs the value
    // it had before.
    for (int slot = 0; slot < slotCount; ++slot)
        if (IsBound(SlotParamId(slot)))
            lastValues[SlotParamId(slot)] = GetParameterController(SlotParamId(slot)).GetValue();
    ready = true;
    // The panels show the values the row was built with.
    ShowSlots();
}

int Stomps::SlotOf(int32_t paramId) const
{
    // -1 marks an unbound parameter or a general refresh, so it must not match a slot whose own id
    // is -1.
    if (paramId == -1)
        return -1;
    for (int slot = 0; slot < slotCount; ++slot)
        if (SlotParamId(slot) == paramId)
            return slot;
    return -1;
}

bool Stomps::IsBound(int32_t paramId)
{
    if (paramId == -1)
        return false;
    const ParamEntry* entry = IViewControlled::FindEntry(paramId);
    return entry && entry->controller;
}

int Stomps::ItemCountOf(int32_t paramId)
{
    // An unbound parameter counts 0 items, so loops over its effects do not run.
    return IsBound(paramId) ? IViewControlled::FindEntry(paramId)->controller->GetNbValues() : 0;
}

// A slot without its parameter shows effect 0.
int Stomps::IndexOf(int32_t paramId)
{
    return IsBound(paramId) ? IViewControlled::FindEntry(paramId)->controller->GetItemIndex() : 0;
}

int Stomps::IndexOfValue(int32_t paramId, float value)
{
    return DeclarativeUI::IParameterController::ItemIndexOf(value, ItemCountOf(paramId));
}

// Looks at lastValues and not at the controllers, so code that hands out an effect must record it
// there first for the next search to see it as taken.
bool Stomps::IsHeld(int effectIndex)
{
    for (const auto& [id, value] : lastValues)
        if (IndexOfValue(id, value) == effectIndex)
            return true;
    return false;
}

void Stomps::UpdateViewFromModel(int32_t paramId)
{
    if (!ready)
        return;
    // Unbound loading ids are -1, the same as the id of a general refresh; without this test a
    // refresh would start a load. The parameter's value is not read, the notification alone
    // counts.
    if (paramId != -1 && paramId == startLoadingId) {
        loading = true;
        return;
    }
    if (paramId != -1 && paramId == stopLoadingId) {
        loading = false;
        EndLoading();
        return;
    }
    const int slot = SlotOf(paramId);
    if (slot != -1)
        OnSlotChanged(slot);
    else if (paramId == -1)
        ShowSlots();
}

// Works in two passes. With slots (A, none, C), items none, A, B, C and empty index 0, the first
// pass skips 0 as empty and 1 as held, gives slot 2 effect 2 as value 2/3, and resets B. The
// second pass then finds 1, 2 and 3 held and resets nothing. When no effect is free, the slot
// stays empty.
void Stomps::EndLoading()
{
    // The second pass reads slot 0's parameter and ResetEffectParameters takes the first panel
    // list; neither exists in a row without slots.
    if (slotCount == 0)
        return;
    for (int slot = 0; slot < slotCount; ++slot) {
        const int32_t id = SlotParamId(slot);
        if (!IsBound(id) || IndexOf(id) != emptyIndex)
            continue;
        const int count = ItemCountOf(id);
        for (int effect = 0; effect < count; ++effect) {
            if (effect == emptyIndex || IsHeld(effect))
                continue;
            const float value = count > 1 ? static_cast<float>(effect) / static_cast<float>(count - 1) : 0.0f;
            // Recorded before the write, so that IsHeld counts the effect as taken and the next
            // empty slot gets a different one.
            lastValues[id] = value;
            SetParamValueById(id, value, false);
            ResetEffectParameters(effect);
            break;
        }
    }
    const int count = ItemCountOf(SlotParamId(0));
    for (int effect = 0; effect < count; ++effect)
        if (effect != emptyIndex && !IsHeld(effect))
            ResetEffectParameters(effect);
    ShowSlots();
}

// Gives the slot's old effect to the slot that already shows the new one. From (A, B, C), setting
// slot 2 to C finds C in slot 3 and writes it slot 2's remembered B, which leaves (A, C, B). The
// swap also runs during a load; only the power button is left alone then.
void Stomps::OnSlotChanged(int slot)
{
    const int32_t id = SlotParamId(slot);
    const float value = GetParameterController(id).GetValue();
    const int effect = IndexOf(id);
    const std::vector<SmartComponent*>& panels = slotPanels[static_cast<size_t>(slot)];
    // A choice made in the editor switches the panel's own power button on.
    if (!GetParameterController(id).IsLoading() && !loading && effect >= 0
        && static_cast<size_t>(effect) < panels.size()) {
        const std::vector<ChildEntry>& panelChildren = panels[static_cast<size_t>(effect)]->GetSmartChildren();
        // Only the last child is looked at, and a panel that ends with anything but a Button is
        // left as it is.
        if (!panelChildren.empty())
            if (auto* button = dynamic_cast<Button*>(panelChildren.back().child.get()))
                button->SetState(true);
    }
    // The empty index may stand in several slots at once, so it is not swapped.
    if (effect != emptyIndex) {
        const float previous = lastValues.count(id) != 0 ? lastValues[id] : value;
        for (int other = 0; other < slotCount; ++other) {
            const int32_t otherId = SlotParamId(other);
            // Two slots bound to the same parameter always agree, so they are not swapped with
            // each other.
            if (other == slot || otherId == id || !IsBound(otherId) || IndexOf(otherId) != effect)
                continue;
            lastValues[otherId] = previous;
            SetParamValueById(otherId, previous, false);
        }
    }
    // The old value has been handed over by now; the new one is what this slot will give away at
    // its next change.
    lastValues[id] = value;
    ShowSlots();
}

void Stomps::ResetEffectParameters(int effectIndex)
{
    // The first slot's panel is used whichever slot holds the effect. An index without a panel
    // there resets nothing.
    const std::vector<SmartComponent*>& panels = slotPanels.front();
    if (effectIndex < 0 || static_cast<size_t>(effectIndex) >= panels.size())
        return;
    // Walks the tree with a stack instead of recursion. Controllers are looked up on children
    // only, so the panel's own parameters, if it has them, are not reset.
    std::vector<SmartComponent*> pending{panels[static_cast<size_t>(effectIndex)]};
    while (!pending.empty()) {
        SmartComponent* widget = pending.back();
        pending.pop_back();
        for (const ChildEntry& entry : widget->GetSmartChildren()) {
            if (entry.child->viewController)
                entry.child->viewController->ResetToDefaults(true);
            pending.push_back(entry.child.get());
        }
    }
}

void Stomps::ShowSlots()
{
    // Hides all sorted panels first, so that a slot ends with at most one visible. A slot whose
    // effect has no panel shows none.
    for (const std::vector<SmartComponent*>& panels : slotPanels)
        for (SmartComponent* panel : panels)
            panel->setVisible(false);
    for (int slot = 0; slot < slotCount; ++slot) {
        const std::vector<SmartComponent*>& panels = slotPanels[static_cast<size_t>(slot)];
        const int effect = IndexOf(SlotParamId(slot));
        if (effect >= 0 && static_cast<size_t>(effect) < panels.size())
            panels[static_cast<size_t>(effect)]->setVisible(true);
    }
}

} // namespace Vellmar::DuveZezorizIdo
