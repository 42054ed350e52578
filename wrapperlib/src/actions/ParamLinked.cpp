/*
 * Turns a param_linked element into a group of parameters that take over each other's changes.
 * Create checks the element, collects the members and registers the object with the controller for
 * each member and for the link parameter, if there is one. Notifications then drive it: a member's
 * change is written to the others, and a change of the link parameter turns this on or off. Those
 * writes can notify the object again, so mBusyId holds the id being propagated and other ids are
 * ignored meanwhile.
 */
#include "wrapperlib/src/actions/ParamLinked.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace ParamLinkedXml = BehaviourVocabulary::ParamLinked;

namespace {
constexpr const char* kParamLinkedCreate = "Vellmar::WrapperLib::ParamLinked::Create";
constexpr const char* kParamLinkedSource = "wrapperlib/src/actions/ParamLinked";
} // namespace

std::unique_ptr<ParamLinked> ParamLinked::Create(const xml_tools::Node* element, const std::string& /*elementName*/,
                                                 const ParamNameResolver& resolver, IBaseController* controller,
                                                 ActionsContext& context)
{
    if (OptionalPlainBool(element, ParamLinkedXml::kMorvelt, false))
        return nullptr;
    uint32_t linkId = kNoParamId;
    if (std::optional<std::string> link = Text(element, ParamLinkedXml::kLink, context)) {
        linkId = resolver(*link);
        if (linkId == kNoParamId || !controller->GetParamDescriptor(linkId).mDefaultValue.IsFloat())
            ACTIONS_THROW(kParamLinkedCreate, "[ParamLinked] Link param must be a float param");
    }
    const bool unidirectional = OptionalBool(element, ParamLinkedXml::kUnidirectional, context, false);

    std::vector<LinkEntry> entries;
    for (const Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        if (NameOf(child) != ParamLinkedXml::kParam)
            ACTIONS_THROW(kParamLinkedCreate, "[ParamLinked] Unknown node " + std::string(NameOf(child)));
        LinkEntry entry;
        const std::string name = RequiredText(child, ParamLinkedXml::kName, context, {}, kParamLinkedSource);
        entry.id = resolver(name);
        entry.reverse = OptionalPlainBool(child, ParamLinkedXml::kReverse, false);
        entry.master = OptionalPlainBool(child, ParamLinkedXml::kMaster, false);
        if (entry.id == kNoParamId)
            ACTIONS_THROW(kParamLinkedSource, "[ParamLinked] param not found: " + name);
        // Outside slot 0 only reversed members are checked further; in slot 0 a member has to be
        // an internal parameter.
        if (GetSlotFromParamId(entry.id) != 0) {
            if (entry.reverse) {
                const ParamDescriptor& descriptor = controller->GetParamDescriptor(entry.id);
                if (descriptor.IsTransmitted())
                    ACTIONS_THROW(kParamLinkedSource,
                                  "Reversed ParamLinked must be used with vst non transmitted to processor only");
                if (descriptor.IsAutomatable())
                    ACTIONS_THROW(kParamLinkedSource,
                                  "Reversed ParamLinked must be used with vst non automatable only");
                // Only members already read are searched and the first master among them is taken,
                // so the order in the element matters.
                const LinkEntry* master = nullptr;
                for (const LinkEntry& earlier : entries)
                    if (earlier.master) {
                        master = &earlier;
                        break;
                    }
                if (!master)
                    ACTIONS_THROW(kParamLinkedSource,
                                  "Reversed ParamLinked must be associated with a master parameter");
                // The engine receives this parameter's changes as the master's, mirrored.
                controller->SetReversedLinkMaster(entry.id, master->id);
            }
        } else if (!InternalParamIds::IsInternalParam(entry.id)) {
            ACTIONS_THROW(kParamLinkedSource, "ParamLinked must be used with internal parameters only");
        }
        // Switching the link on copies one value to all members unmirrored, which would leave a
        // reversed member unmirrored too.
        if (entry.reverse && linkId != kNoParamId)
            ACTIONS_THROW(kParamLinkedSource, "[ParamLinked] reverse and link_param does not work well together");
        entries.push_back(entry);
    }
    if (entries.empty())
        ACTIONS_THROW(kParamLinkedCreate, "[ParamLinked] Found no parameters to link ");

    auto linked = std::make_unique<ParamLinked>(linkId, entries, controller, unidirectional);
    // The controller gets a raw pointer, so this waits until the element can no longer be refused:
    // a throw after it would destroy the object and leave that pointer behind.
    if (linkId != kNoParamId)
        controller->RegisterParamListener(linkId, linked.get());
    for (const LinkEntry& entry : entries)
        controller->RegisterParamListener(entry.id, linked.get());
    return linked;
}

// Without a link parameter the group is on from the start; with one it stays off until a
// notification brings a link value above 0.
ParamLinked::ParamLinked(uint32_t linkId, std::vector<LinkEntry> entries, IBaseController* controller,
                         bool unidirectional)
    : mLinkId(linkId)
    , mEntries(std::move(entries))
    , mController(controller)
    , mEnabled(linkId == kNoParamId)
    , mUnidirectional(unidirectional)
{
}

// Null for an id that is no member, such as a separate link parameter. If an id is listed twice,
// the last entry's flags count.
const ParamLinked::LinkEntry* ParamLinked::FindEntry(uint32_t id) const
{
    const LinkEntry* found = nullptr;
    for (const LinkEntry& entry : mEntries)
        if (entry.id == id)
            found = &entry;
    return found;
}

void ParamLinked::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // The writes below can notify this object about the members written; without this return a
    // change would be passed back to its source.
    if (mBusyId != 0 && mBusyId != id)
        return;
    const LinkEntry* source = FindEntry(id);
    if (mUnidirectional && source && !source->master)
        return;
    // Clears the busy id on each way out. It is created after the busy test, so a nested call
    // turned away there leaves the outer call's id in place.
    struct Idle
    {
        uint32_t& busy;
        ~Idle() { busy = 0; }
    } idle{mBusyId};
    mBusyId = id;
    const float x = value.IsFloat() ? value.GetFloat() : 0.0f;

    // During a preset load a new link value is stored without aligning the members, and only a
    // master's change goes on.
    if (mController->IsPresetLoading()) {
        if (id == mLinkId)
            mEnabled = x > 0.0f;
        if (!source || !source->master)
            return;
    }
    if (id == mLinkId) {
        const bool enabled = x > 0.0f;
        if (enabled == mEnabled)
            return;
        mEnabled = enabled;
        // The first member in element order gives the value: with A at 0.3 and B at 0.5, switching
        // on writes 0.3 to both. The busy id is the link's here, so notifications from these
        // writes go no further.
        if (enabled && !mEntries.empty()) {
            const float first = mController->GetParamValue(mEntries.front().id);
            for (const LinkEntry& entry : mEntries) {
                mController->BeginEdit(ToInt(EditSource::Controller), entry.id);
                mController->PerformEdit(origin, entry.id, ::ParamValue(first));
                mController->EndEdit(ToInt(EditSource::Controller), entry.id);
            }
        }
        return;
    }
    if (!mEnabled)
        return;
    const bool sourceReverse = source && source->reverse;
    // When this is false the members still get the edit, with the caller's origin, but no begin
    // and end around it.
    const bool gestures = !mController->IsLoadingContent() && !IsSilentOrigin(origin)
                          && origin != ToInt(EditSource::MappingManager);
    for (const LinkEntry& entry : mEntries) {
        if (entry.id == id)
            continue;
        if (gestures)
            mController->BeginEdit(ToInt(EditSource::Controller), entry.id);
        // Equal flags copy and different flags mirror: 0.3 from a plain member gives a reversed
        // one 0.7, while two reversed members share the same value.
        const float target = entry.reverse == sourceReverse ? x : 1.0f - x;
        mController->PerformEditIfChanged(origin, entry.id, ::ParamValue(target));
        if (gestures)
            mController->EndEdit(ToInt(EditSource::Controller), entry.id);
    }
}

} // namespace Vellmar::WrapperLib
