/*
 * Moves a set of parameters along with a master parameter. Create reads the XML and resolves the
 * numbered names to ids, which the constructor binds as entries. SetStatus then picks the master
 * and fills the link table, addressing parameters by entry index, while MasterChanged and
 * UpdateViewFromModel work with ids. The master's last known value is shared by all three:
 * distances are measured from it and moves are computed against it, so the master is best chosen
 * before the others are linked.
 */
#include "duvezezorizido/src/actions/LinkedComponentParamDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace Names = ActionNames;

namespace {

// The most parameters a dispatcher links: each is bound to it.
constexpr long long kLinkedComponentParamDispatcherMaxParams = 4096;

// The leading digits as atoi reads them, without its undefined overflow.
long long LinkedComponentParamDispatcherInteger(const std::string& text)
{
    // Text without leading digits gives 0. A number too large comes back as the largest long long,
    // so it still fails the limit check in Create.
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& paramIds, Modes modes)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mModes(modes)
{
    // The signal is a member registered by address, and the slots below capture this, so neither
    // may be used after the object is gone.
    RegisterSignal(Names::kLcpdUpdateparam, &mUpdateParam);
    RegisterSlot<void(int, int)>(Names::kLinkedComponentParamDispatcherStatus,
                                 [this](int index, int state) { SetStatus(index, state); });
    RegisterSlot<void(int, float)>(Names::kLcpdParamChanged, [this](int id, float value) { MasterChanged(id, value); });
}

LinkedComponentParamDispatcher::~LinkedComponentParamDispatcher() { DisconnectAll(); }

std::unique_ptr<LinkedComponentParamDispatcher>
LinkedComponentParamDispatcher::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    // Constants in the attribute text are expanded before use, so a count or prefix may be given
    // by name.
    const auto text = [&](const char* attribute) {
        return shared.ExpandTextConstants(xml_tools::ValueOf(xml_tools::FindAttribute(node, attribute)));
    };
    Modes modes;
    // Read without expanding constants; anything but the exact word "signal" means writing.
    const xml_tools::Attribute* mode = xml_tools::FindAttribute(node, Names::kUpdateMode);
    modes.signal = mode != nullptr && xml_tools::ValueOf(mode) == "signal";
    // Checked before any id is resolved, so the error names the attribute. If both are missing,
    // the prefix is reported.
    for (const char* required : {Names::kParamPrefix, Names::kParamsCount})
        if (xml_tools::FindAttribute(node, required) == nullptr)
            THROW_CEXCEPTION(std::string("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute ") + required);
    // Only a leading number of exactly 1 switches a flag on; "2" or "true" leaves it off.
    modes.absolute = LinkedComponentParamDispatcherInteger(text(Names::kAbsoluteLink)) == 1;
    modes.keepDiff = LinkedComponentParamDispatcherInteger(text(Names::kKeepDiff)) == 1;
    const std::string prefix = text(Names::kParamPrefix);
    const std::string suffix = text(Names::kParamSuffix);
    const long long count = LinkedComponentParamDispatcherInteger(text(Names::kParamsCount));
    // Refused before the loop, which would otherwise resolve and store one id per count. Zero or a
    // negative count passes and gives a dispatcher without entries.
    if (count > kLinkedComponentParamDispatcherMaxParams)
        THROW_CEXCEPTION("[LINKED COMPONENT PARAM DISPATCHER] " + std::string(Names::kParamsCount) + " "
                         + std::to_string(count) + " is more than "
                         + std::to_string(kLinkedComponentParamDispatcherMaxParams) + " parameters");
    std::vector<int32_t> ids;
    // Names count from 1 but entries from 0: with prefix "Vol" and no suffix, Vol1 is index 0 in
    // SetStatus.
    for (long long j = 1; j <= count; ++j) {
        bool internal = false;
        ids.push_back(ResolveParamId(name, shared, prefix + std::to_string(j) + suffix, internal));
    }
    return std::make_unique<LinkedComponentParamDispatcher>(name, shared.parameterControllerGenerator, ids, modes);
}

// An id that is not bound, or has no controller, reads as 0.
float LinkedComponentParamDispatcher::ValueOf(int32_t paramId)
{
    const int32_t index = GetParamIdxFromId(paramId);
    if (index < 0 || !IViewControlled::entries[static_cast<size_t>(index)].controller)
        return 0.0f;
    return IViewControlled::entries[static_cast<size_t>(index)].controller->GetValue();
}

void LinkedComponentParamDispatcher::SetStatus(int32_t index, int32_t state)
{
    if (index < 0 || static_cast<size_t>(index) >= IViewControlled::entries.size())
        return;
    const int32_t id = IViewControlled::entries[static_cast<size_t>(index)].paramId;
    // -1 also stands for "no master" in mMasterId, so such an entry must become neither master nor
    // link.
    if (id == -1)
        return;
    switch (state) {
    case 0:
        mLinks.erase(id);
        break;
    case 1:
        // emplace leaves an existing entry alone, so linking twice keeps the first distance. With
        // the master at 0.5 and the parameter at 0.2 it stores 0.3.
        mLinks.emplace(id, mMasterValue - ValueOf(id));
        break;
    case 3:
        mMasterId = id;
        mMasterValue = ValueOf(id);
        // The master must not follow itself, so an earlier link of it goes.
        mLinks.erase(id);
        break;
    default:
        break;
    }
}

void LinkedComponentParamDispatcher::MasterChanged(int32_t paramId, float value)
{
    // The second test matters before a master is chosen, when an id of -1 would match.
    if (paramId != mMasterId || mMasterId == -1)
        return;
    const float old = mMasterValue;
    // Stored even without links, so that a parameter linked later is measured from the current
    // value.
    mMasterValue = value;
    if (mLinks.empty())
        return;
    // -1 means no earlier value, hence no move to pass on.
    const float delta = old == -1.0f ? 0.0f : value - old;
    // Targets first: a write may come back as a view update that edits the table.
    std::vector<std::pair<int32_t, float>> targets;
    for (const auto& [linked, difference] : mLinks) {
        const float current = ValueOf(linked);
        // absolute wins over keepDiff. For a master going from 0.5 to 0.7 and a parameter at 0.4
        // with distance 0.1, absolute gives 0.7 and both other modes give 0.6.
        float target = mModes.absolute ? value : mModes.keepDiff ? value - difference : current + delta;
        target = std::clamp(target, 0.0f, 1.0f);
        // A parameter already at its target, such as one held at a limit, gets no write and no
        // signal.
        if (target != current)
            targets.emplace_back(linked, target);
    }
    for (const auto& [linked, target] : targets) {
        if (mModes.signal)
            mUpdateParam(linked, target);
        else
            GetParameterController(linked).SetValue(target, false);
    }
}

void LinkedComponentParamDispatcher::UpdateViewFromModel(int32_t paramId)
{
    // Ids that are not linked are ignored. The master's own move is not picked up here but arrives
    // through MasterChanged.
    const auto found = mLinks.find(paramId);
    if (found != mLinks.end())
        found->second = mMasterValue - ValueOf(paramId);
}

} // namespace Vellmar::DuveZezorizIdo
