/*
 * Turns a change of one parameter into writes to the others of its group. Create reads the node
 * into a parameter list, a mode and a suspend key; the constructor makes one link per parameter
 * and two slots that later set the group numbers and the suspend flag. UpdateViewFromModel finds
 * the group of the changed parameter and writes its followers. Offset mode depends on
 * mOffsetMemory being kept current, because the amount moved is the difference from the remembered
 * value.
 */
#include "duvezezorizido/src/actions/ViewLinkedGroup.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace ViewLinkedGroupNames = ActionNames;

// Clears the flag on every way out.
struct ViewLinkedGroupGuard
{
    explicit ViewLinkedGroupGuard(bool& flag) : flag(flag) { flag = true; }
    ~ViewLinkedGroupGuard() { flag = false; }
    bool& flag;
};

} // namespace

ViewLinkedGroup::ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds, int32_t mode, int32_t suspendModifier)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mMode(mode),
      mSuspendModifier(suspendModifier)
{
    // Group 0 means ungrouped, so nothing propagates until ChangeGroupValue assigns numbers.
    for (const int32_t id : paramIds)
        mLinks.push_back({id, 0});
    if (mMode == kOffset)
        for (const int32_t id : paramIds)
            mOffsetMemory.push_back({id, GetParameterController(id).GetValue()});
    // The index is a position in the parameter list, not a parameter id. Changing a group writes
    // no value by itself.
    RegisterSlot<void(int, int)>(ViewLinkedGroupNames::kChangeGroupValue, [this](int index, int group) {
        if (index >= 0 && static_cast<size_t>(index) < mLinks.size())
            mLinks[static_cast<size_t>(index)].group = group;
    });
    RegisterSlot<void(int)>(ViewLinkedGroupNames::kSuspendLinks, [this](int on) { mSuspended = on > 0; });
}

// Disconnects while the members that the slot lambdas reach through this still exist.
ViewLinkedGroup::~ViewLinkedGroup() { Slots::DisconnectAll(); }

std::unique_ptr<ViewLinkedGroup> ViewLinkedGroup::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // A node without a list falls back to its single parameter; -1 stands for none.
    std::vector<int32_t> ids = parameters.paramIds;
    if (ids.empty() && parameters.paramId != -1)
        ids.push_back(parameters.paramId);
    int32_t mode = kCopy;
    if (const xml_tools::Attribute* text = xml_tools::FindAttribute(node, ViewLinkedGroupNames::kMode))
        if (shared.ExpandConstants(xml_tools::ValueOf(text)) == ViewLinkedGroupNames::kOffset)
            mode = kOffset;
    // An unrecognised key text leaves kNoModifier, so no key suspends the links.
    int32_t modifier = kNoModifier;
    if (const xml_tools::Attribute* text = xml_tools::FindAttribute(node, ViewLinkedGroupNames::kSuspendLink)) {
        const std::string key = shared.ExpandConstants(xml_tools::ValueOf(text));
        if (key == ViewLinkedGroupNames::kAlt)
            modifier = kAlt;
        else if (key == ViewLinkedGroupNames::kCtrlCmd)
            modifier = kCtrlCmd;
        else if (key == ViewLinkedGroupNames::kShift)
            modifier = kShift;
    }
    return std::make_unique<ViewLinkedGroup>(name, parameters.generator, ids, mode, modifier);
}

bool ViewLinkedGroup::IsSuspendModifierHeld() const
{
    const juce::ModifierKeys& keys = juce::ModifierKeys::currentModifiers;
    switch (mSuspendModifier) {
    case kAlt: return keys.isAltDown();
    case kCtrlCmd: return keys.isCommandDown() || keys.isCtrlDown();
    case kShift: return keys.isShiftDown();
    default: return false;
    }
}

// Returns null for an unknown id, and for every id in copy mode, where the memory stays empty. The
// pointer stays valid because only the constructor adds entries.
ViewLinkedGroup::Remembered* ViewLinkedGroup::FindRemembered(int32_t paramId)
{
    const auto found = std::find_if(mOffsetMemory.begin(), mOffsetMemory.end(),
                                    [paramId](const Remembered& entry) { return entry.paramId == paramId; });
    return found == mOffsetMemory.end() ? nullptr : &*found;
}

void ViewLinkedGroup::UpdateViewFromModel(int32_t paramId)
{
    // The writes below can call back into this method; such nested calls must not propagate again.
    if (mInUpdate)
        return;
    ViewLinkedGroupGuard guard(mInUpdate);
    const auto link = std::find_if(mLinks.begin(), mLinks.end(),
                                   [paramId](const Link& candidate) { return candidate.paramId == paramId; });
    if (link == mLinks.end())
        return;
    const int32_t group = link->group;
    const float current = GetParameterController(paramId).GetValue();
    float delta = current;
    // The delta is old minus new, so followers subtract it: 0.2 to 0.3 gives -0.1, which raises
    // them by 0.1.
    if (mMode == kOffset) {
        delta = 0.0f;
        if (Remembered* moved = FindRemembered(paramId); moved != nullptr && moved->value != current) {
            delta = moved->value - current;
            moved->value = current;
        }
    }
    // Tested after the memory update on purpose. A suspended move from 0.2 to 0.5 is remembered,
    // so a later move to 0.6 shifts the group by 0.1, not 0.4.
    if (mSuspended || IsSuspendModifierHeld() || group == 0)
        return;
    for (const Link& other : mLinks) {
        if (other.group != group)
            continue;
        if (mMode == kCopy) {
            // Also skips the moved parameter itself, which already holds the value.
            if (GetParameterController(other.paramId).GetValue() != delta)
                SetParamValueById(other.paramId, delta, true);
        } else if (delta != 0.0f && other.paramId != paramId) {
            if (Remembered* remembered = FindRemembered(other.paramId)) {
                // Updated here because the guard turns away the callback for this write.
                remembered->value -= delta;
                SetParamValueById(other.paramId, std::clamp(remembered->value, 0.0f, 1.0f), true);
            }
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
