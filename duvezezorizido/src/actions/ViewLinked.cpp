/*
 * Keeps a group of parameters tied together, either equal or in ascending order along the list. A
 * change arrives in UpdateViewFromModel, which writes the other parameters according to the mode,
 * while mInUpdate stops those writes from starting another round. ToggleLinkedViewActive switches
 * the link, resets chosen parameters on unlinking and lets Resynchronise settle the values by
 * affinity. The creation functions construct the object first and then call Configure to apply the
 * XML attributes. The controlled variant adds one parameter whose value switches the link and
 * which is not itself linked.
 */
#include "duvezezorizido/src/actions/ViewLinked.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace ViewLinkedNames = ActionNames;

// Clears the flag on every way out.
struct ViewLinkedGuard
{
    // The destructor sets the flag to false rather than to its former value, so a guard must not
    // be nested on the same flag; UpdateViewFromModel tests mInUpdate before it makes one.
    explicit ViewLinkedGuard(bool& flag) : flag(flag) { flag = true; }
    ~ViewLinkedGuard() { flag = false; }
    bool& flag;
};

// The bound list of "view_linked": the "multiple_params" list, else "param".
std::vector<int32_t> ViewLinkedIds(const ParametersAttributes& parameters)
{
    // When both are given the list wins and "param" is ignored; with neither, the result is empty.
    if (parameters.paramIds.empty() && parameters.paramId != -1)
        return {parameters.paramId};
    return parameters.paramIds;
}

} // namespace

// ---- ViewLinked

ViewLinked::ViewLinked(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, int32_t mode, IPresetManager* presetManager)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mLinkedIds(paramIds),
      mMode(mode), mResetOnUnlink(paramIds.size(), 0), mPresetManager(presetManager)
{
    // Every bound parameter takes part at first; the notify slot registered below can change that
    // per index.
    for (ParamEntry& entry : IViewControlled::entries)
        entry.notify = true;
    RegisterSignal(ViewLinkedNames::kIsLinkedAlready, &mIsLinkedAlready);
    RegisterSlot<void(int)>(ViewLinkedNames::kToggleLinkedViewActive, [this](int on) { ToggleLinkedViewActive(on); });
    RegisterSlot<void(int, int)>(ViewLinkedNames::kCheckLink, [this](int idx, int state) { CheckLink(idx, state); });
    RegisterSlot<void(int, int)>(ViewLinkedNames::kParameterNotifyIdx,
                                 [this](int index, int enabled) { SetNotifyIdx(index, enabled); });
}

// The slots capture this, so they are disconnected before the members they work on are destroyed.
ViewLinked::~ViewLinked() { Slots::DisconnectAll(); }

int32_t ViewLinked::GetSynchronousModeFromXml(const xml_tools::Node* node)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, ViewLinkedNames::kMode);
    // A missing attribute means the notified mode, but a present one with unknown text is an
    // error.
    if (attribute == nullptr)
        return kNotified;
    const std::string text = xml_tools::ValueOf(attribute);
    if (text == ViewLinkedNames::kNotified)
        return kNotified;
    if (text == ViewLinkedNames::kIncreasing)
        return kIncreasing;
    if (text == ViewLinkedNames::kDiscreteIncreasing)
        return kDiscreteIncreasing;
    THROW_CEXCEPTION("Unknown mode " + text + " for ViewLinked");
}

std::unique_ptr<ViewLinked> ViewLinked::CreateVL(const xml_tools::Node* node, const std::string& name,
                                                 IPresetManager* presetManager, DeclarativeUI::SShared& shared,
                                                 const ParametersAttributes& parameters)
{
    if (node == nullptr)
        throw std::runtime_error(std::string("Rapid xml node must not be null : ") + __FILE__ + ":"
                                 + std::to_string(__LINE__));
    const int32_t mode = GetSynchronousModeFromXml(node);
    const bool startAsUnlinked = GetNodeAttributeAsBool(ViewLinkedNames::kStartAsUnlinked, node, nullptr, false);
    auto link = std::make_unique<ViewLinked>(name, parameters.generator, ViewLinkedIds(parameters), mode,
                                             presetManager);
    link->Configure(node, shared, startAsUnlinked);
    return link;
}

// Shared by both creation functions. It must come after the list of linked ids is final, because
// switching the link and the reset indices both work on that list.
void ViewLinked::Configure(const xml_tools::Node* node, DeclarativeUI::SShared& shared, bool startAsUnlinked)
{
    // Before the affinity and the reset list are read: nothing is written.
    ToggleLinkedViewActive(startAsUnlinked ? 0 : 1);

    // The affinity decides whose value wins in Resynchronise when the link is switched: the
    // smallest, the largest, or the defaults.
    if (const xml_tools::Attribute* affinity = xml_tools::FindAttribute(node, ViewLinkedNames::kLinkAffinity)) {
        const std::string text = shared.ExpandConstants(xml_tools::ValueOf(affinity));
        if (text == ViewLinkedNames::kMin)
            mAffinity = kAffinityMin;
        else if (text == ViewLinkedNames::kMax)
            mAffinity = kAffinityMax;
        else if (text == ViewLinkedNames::kReset)
            mAffinity = kAffinityReset;
        else
            THROW_CEXCEPTION("Unknown affinity " + text + " for ViewLinked");
    }
    // This mode compares item indexes and divides by the number of items, so each entry needs a
    // discrete controller. The check covers all bound entries, not just the linked ids.
    if (mMode == kDiscreteIncreasing)
        for (const ParamEntry& entry : IViewControlled::entries)
            if (entry.controller == nullptr || !entry.controller->IsDiscrete())
                THROW_CEXCEPTION("Trying to use the discrete inscreasing mode with non discrete parameters");

    // A list of positions separated by semicolons: "0;2" marks the first and third parameter to go
    // back to their defaults on unlinking.
    if (const xml_tools::Attribute* resets = xml_tools::FindAttribute(node, ViewLinkedNames::kRstOnUnlink)) {
        const std::string text = shared.ExpandConstants(xml_tools::ValueOf(resets));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            const int index = SaturatedAtoi(text.substr(start, end - start).c_str());
            // The cast to unsigned turns a negative index into a huge one, -1 into 4294967295, so
            // a single comparison refuses both ends of the range.
            if (static_cast<size_t>(static_cast<unsigned int>(index)) >= mResetOnUnlink.size())
                THROW_CEXCEPTION("[ViewLinked] Resettable idx bigger than param list size.");
            mResetOnUnlink[static_cast<size_t>(index)] = 1;
            start = end + 1;
        }
    }
    if (const xml_tools::Attribute* condition = xml_tools::FindAttribute(node, ViewLinkedNames::kIgnoreUpdatesCondition)) {
        // The condition is useless without an index, since CheckLink matches incoming states by
        // it.
        const xml_tools::Attribute* idx = xml_tools::FindAttribute(node, ViewLinkedNames::kIdx);
        if (idx == nullptr)
            THROW_CEXCEPTION("[ViewLinked] " + GetListenerName()
                             + " have ignore-updates-condition attribute set to 1 but no idx is set. ");
        // Only the number 1 enables the condition.
        mConditionEnabled = SaturatedAtoi(shared.ExpandConstants(xml_tools::ValueOf(condition)).c_str()) == 1;
        mConditionIndex = SaturatedAtoi(shared.ExpandConstants(xml_tools::ValueOf(idx)).c_str());
    }
}

void ViewLinked::UpdateViewFromModel(int32_t paramId)
{
    // While the condition state is set, changes are not passed on. mInUpdate drops notifications
    // caused by the writes below, which would otherwise start a new round for every parameter
    // written.
    if (!mActive || (mConditionEnabled && mConditionState) || mInUpdate)
        return;
    // A preset brings its own value for each parameter, and linking them now would overwrite
    // values just loaded.
    if (mPresetManager != nullptr && mPresetManager->IsPresetLoading())
        return;
    ViewLinkedGuard guard(mInUpdate);
    const int32_t moved = GetParamIdxFromId(paramId);
    CLog::Log("gui", 1, "Update view for param ", paramId, ", (idx:", moved, ") on component ", GetListenerName());
    // A negative index means the id is not bound here. A parameter whose notify flag is off does
    // not drive the others.
    if (moved < 0 || !IViewControlled::entries[static_cast<size_t>(moved)].notify)
        return;
    DeclarativeUI::IParameterController& source = GetParameterController(paramId);
    // Value and index are read once before the loop, so all targets are measured against the same
    // source.
    const float value = source.GetValue();
    const int32_t sourceIndex = source.GetItemIndex();
    // moved comes from the bound entries and position from mLinkedIds, and the two are compared as
    // one order, so both lists must agree on the positions of the linked parameters.
    for (size_t position = 0; position < mLinkedIds.size(); ++position) {
        const int32_t other = mLinkedIds[position];
        const int32_t i = static_cast<int32_t>(position);
        DeclarativeUI::IParameterController& target = GetParameterController(other);
        const float otherValue = target.GetValue();
        switch (mMode) {
        case kNotified:
            // Equal targets are skipped, which avoids needless writes; a target with its notify
            // flag off keeps its own value.
            if (i == moved || !IViewControlled::entries[position].notify || otherValue == value)
                break;
            SetParamValueById(other, value, true);
            break;
        case kIncreasing:
            // Keeps values ascending along the list by pushing neighbours only as far as needed.
            // With 0.2, 0.5, 0.8 and the first moved to 0.6, the second rises to 0.6 and the third
            // stays.
            if ((i < moved && otherValue > value) || (i > moved && otherValue < value))
                SetParamValueById(other, value, true);
            break;
        case kDiscreteIncreasing: {
            // Source index 2 on a target with 4 items writes 2 / 4 = 0.5. A source with more items
            // can exceed the range, 5 / 4 for instance, and is clamped to 1; no items at all gives
            // 0 instead of a division by zero.
            const int32_t items = target.GetNbValues();
            // m / n, not m / (n - 1): the value lands inside item m.
            const float written =
                items > 0 ? std::clamp(static_cast<float>(sourceIndex) / static_cast<float>(items), 0.0f, 1.0f) : 0.0f;
            // The order is judged by item index rather than by value, as parameters with different
            // item counts have different values for the same index.
            const int32_t otherIndex = target.GetItemIndex();
            if ((i < moved && otherIndex > sourceIndex) || (i > moved && otherIndex < sourceIndex))
                SetParamValueById(other, written, true);
            break;
        }
        default: break;
        }
    }
}

void ViewLinked::ToggleLinkedViewActive(int32_t on)
{
    const bool was = mActive;
    // Set before anything else happens, because the resynchronisation below goes through
    // UpdateViewFromModel, which does nothing while the link is inactive.
    mActive = on > 0;
    // Asking for the state already in force ends in one of these two returns, so defaults and
    // signals belong to real changes only.
    if (was && on != 0)
        return;
    if (!was && on == 0)
        return;
    // Only the parameters marked by the reset list return to their defaults, and these writes are
    // made without notification.
    if (was && on == 0)
        WriteDefaults(false, &mResetOnUnlink);
    // Runs after switching off as well, but then UpdateViewFromModel returns at once, so only the
    // reset affinity still writes something.
    Resynchronise();
    // Sent on linking and on unlinking alike, with the index that identifies this condition.
    if (mConditionEnabled)
        mIsLinkedAlready(mConditionIndex);
}

// A null list means all linked parameters. Otherwise the list holds one flag per position, and
// positions beyond its end count as not marked.
void ViewLinked::WriteDefaults(bool notify, const std::vector<uint8_t>* only)
{
    for (size_t i = 0; i < mLinkedIds.size(); ++i) {
        if (only != nullptr && (i >= only->size() || (*only)[i] == 0))
            continue;
        const int32_t id = mLinkedIds[i];
        SetParamValueById(id, GetParameterController(id).GetDefaultValue(), notify);
    }
}

void ViewLinked::Resynchronise()
{
    if (mAffinity == kAffinityReset) {
        WriteDefaults(true, nullptr);
        return;
    }
    // Without an affinity the list order decides: each parameter is replayed as if it had just
    // moved. In notified mode 0.3 and 0.7 both become 0.3, as the second finds itself equal by the
    // time its turn comes.
    if (mAffinity == kAffinityNone) {
        // The loop walks a copy, so a change to mLinkedIds during the calls could not invalidate
        // the iteration.
        for (const int32_t id : std::vector<int32_t>(mLinkedIds))
            UpdateViewFromModel(id);
        return;
    }
    // The values are collected before the first write, since the replay below changes them.
    std::vector<std::pair<int32_t, float>> values;
    for (const int32_t id : mLinkedIds)
        values.emplace_back(id, GetParameterController(id).GetValue());
    // The first parameter replayed has the strongest say. For 0.7, 0.2, 0.5 in notified mode, min
    // affinity makes all of them 0.2 and max affinity 0.7; in increasing mode min gives 0.2, 0.2,
    // 0.5.
    const bool ascending = mAffinity == kAffinityMin;
    std::sort(values.begin(), values.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.second < b.second : a.second > b.second;
    });
    // Only the order is taken from the snapshot; each call reads the parameter's current value
    // again.
    for (const auto& [id, value] : values)
        UpdateViewFromModel(id);
}

void ViewLinked::CheckLink(int32_t idx, int32_t state)
{
    // States for other indices are ignored. Clearing the state lets later changes through again
    // but does not realign the values by itself.
    if (mConditionEnabled && idx == mConditionIndex)
        mConditionState = state != 0;
}

// ---- ViewLinkedControlled

ViewLinkedControlled::ViewLinkedControlled(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& paramIds, int32_t mode,
                                           IPresetManager* presetManager)
    : ViewLinked(name, generator, paramIds, mode, presetManager)
{
}

std::unique_ptr<ViewLinkedControlled> ViewLinkedControlled::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   IPresetManager* presetManager,
                                                                   DeclarativeUI::SShared& shared)
{
    if (node == nullptr)
        throw std::runtime_error(std::string("Rapid xml node must not be null : ") + __FILE__ + ":"
                                 + std::to_string(__LINE__));
    const ParametersAttributes parameters(node, name, shared, "param");
    // Here "param" is the switch and the "multiple_params" list holds the linked parameters,
    // unlike in the plain link, where "param" is a fallback for the list.
    const int32_t control = parameters.paramId;
    std::vector<int32_t> ids = parameters.paramIds;
    // A param that names no parameter is the author's error, refused as the build's own.
    if (control == -1 || (!ids.empty() && ids.front() == control))
        THROW_CEXCEPTION("ViewLinkedControlled requires a paramId");
    // The control has to be bound as well, or its changes would not be handled here. Appended at
    // the end, it leaves the positions of the other ids alone, which the mode comparisons and
    // reset indices rely on.
    ids.push_back(control);
    const int32_t mode = GetSynchronousModeFromXml(node);
    const bool startAsUnlinked = GetNodeAttributeAsBool(ViewLinkedNames::kStartAsUnlinked, node, nullptr, false);
    auto link = std::make_unique<ViewLinkedControlled>(name, parameters.generator, ids, mode, presetManager);
    // Set before Configure, whose toggling can call the overridden UpdateViewFromModel, which
    // compares ids with this one.
    link->mControlParamId = control;
    // Takes the control out of the linked list again, so the link never writes to it or resets it.
    link->mLinkedIds.erase(std::remove(link->mLinkedIds.begin(), link->mLinkedIds.end(), control),
                           link->mLinkedIds.end());
    // The starting state comes from the attribute; the control's value takes over with its first
    // notification.
    link->Configure(node, shared, startAsUnlinked);
    return link;
}

void ViewLinkedControlled::UpdateViewFromModel(int32_t paramId)
{
    // Tested here too, because the control branch below does not pass through the base class
    // check.
    if (mInUpdate)
        return;
    if (paramId == mControlParamId) {
        // Switching the link is no edit of its own: it marks the edit history.
        IPresetManager* presets = generator ? generator->GetPresetManager() : nullptr;
        // The mark is set before the toggle, so the defaults and realigned values written by the
        // toggle come after it. Without a generator, preset manager or undo system the link still
        // switches.
        if (IUndoSystem* undo = presets ? presets->GetUndoSystem() : nullptr)
            undo->MarkTransaction(0);
        // Everything above 0 links and 0 unlinks; a control that moves between two positive values
        // changes nothing.
        ToggleLinkedViewActive(GetParameterController(paramId).GetValue() > 0.0f ? 1 : 0);
        return;
    }
    ViewLinked::UpdateViewFromModel(paramId);
}

} // namespace Vellmar::DuveZezorizIdo
