/*
 * Holds a set of parameters at their values across a preset load while a lock parameter is on.
 * Create reads the set from XML and registers the object as listener, ParamChangedNotification
 * keeps a stored copy in step with edits but skips changes made by loading, and
 * RestoreLockedValues writes back whatever differs from that copy. Floats and data blocks live in
 * two maps that gain entries only in Create. The restore has to run after the new content is in,
 * because it compares the copy with the controller's current values.
 */
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>
#include <cstring>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;
namespace PresetParametersLockXml = BehaviourVocabulary::PresetParametersLock;

namespace {
constexpr const char* kPresetParametersLockSource = "wrapperlib/src/actions/PresetParametersLock";

// At most the stored size and at most the value's size: a short value is never read past its end.
void CopyInto(std::string& stored, const uint8_t* bytes, size_t size)
{
    // With 8 bytes stored and 5 given, 5 are copied and the last 3 keep their former content; the
    // stored size never changes.
    std::memcpy(stored.data(), bytes, std::min(stored.size(), size));
}
} // namespace

std::unique_ptr<PresetParametersLock> PresetParametersLock::Create(const xml_tools::Node* element,
                                                                   const std::string& /*elementName*/,
                                                                   const ParamNameResolver& resolver,
                                                                   IBaseController* controller, ActionsContext& context)
{
    const uint32_t lockId =
        resolver(RequiredText(element, PresetParametersLockXml::kLock, context, {}, kPresetParametersLockSource));
    if (lockId == kNoParamId)
        ACTIONS_THROW(kPresetParametersLockSource, "[PresetParametersLock] Lock parameter not found");
    auto lock = std::make_unique<PresetParametersLock>(lockId, controller);
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, PresetParametersLockXml::kParam, context,
        [&](const xml_tools::Node* child) {
            const std::string name =
                RequiredText(child, PresetParametersLockXml::kName, context, {}, kPresetParametersLockSource);
            const uint32_t id = resolver(name);
            if (id == kNoParamId)
                ACTIONS_THROW(kPresetParametersLockSource,
                              "[PresetParametersLock] Lockable parameter not found: " + name);
            // A parameter listed twice keeps its first entry.
            if (lock->mFloats.count(id) || lock->mData.count(id))
                return;
            const ParamDescriptor& descriptor = controller->GetParamDescriptor(id);
            // The type of the default value decides the map. A float starts from its current
            // value; a data block starts as zero bytes of the default's size, which also fixes how
            // much is later copied, compared and written back.
            if (descriptor.mDefaultValue.IsFloat())
                lock->mFloats.emplace(id, controller->GetParamValue(id));
            else
                lock->mData.emplace(id, std::string(descriptor.mDefaultValue.GetSize(), '\0'));
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    // Listeners are added only after every child was read, so an unknown name that throws above
    // destroys the lock before the controller has been given a pointer to it.
    for (const auto& [id, value] : lock->mFloats)
        controller->RegisterParamListener(id, lock.get());
    for (const auto& [id, value] : lock->mData)
        controller->RegisterParamListener(id, lock.get());
    controller->RegisterParamListener(lockId, lock.get());
    return lock;
}

PresetParametersLock::PresetParametersLock(uint32_t lockId, IBaseController* controller)
    : mLockId(lockId), mController(controller)
{
}

void PresetParametersLock::Snapshot()
{
    for (auto it = mFloats.begin(); it != mFloats.end(); ++it)
        it.value() = mController->GetParamValue(it->first);
    // A parameter that returns no data keeps its earlier bytes.
    for (auto it = mData.begin(); it != mData.end(); ++it)
        if (std::optional<std::string> data = mController->GetParamData(it->first))
            CopyInto(it.value(), reinterpret_cast<const uint8_t*>(data->data()), data->size());
}

void PresetParametersLock::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    // Values arriving during a load belong to the new preset; storing them would overwrite the
    // very values to be restored.
    if (!mController || mController->IsLoadingContent() || IsSilentOrigin(origin))
        return;
    // A change of the lock in either direction takes a fresh copy of the current values.
    if (id == mLockId) {
        Snapshot();
        return;
    }
    if (auto found = mFloats.find(id); found != mFloats.end()) {
        found.value() = value.GetFloat();
        return;
    }
    if (auto found = mData.find(id); found != mData.end() && value.IsData())
        CopyInto(found.value(), value.GetData(), value.GetSize());
}

void PresetParametersLock::MarkModified(uint32_t id)
{
    const uint32_t slot = GetSlotFromParamId(id);
    // A slot number outside the controller's range is counted as slot 0.
    mController->MarkPresetModified(id, slot < kControllerSlotCount ? slot : 0,
                                    mController->GetParamDescriptor(id).mSingleId);
}

// Returns true only if at least one parameter was written.
bool PresetParametersLock::RestoreLockedValues()
{
    // A lock value of exactly 0.5 counts as off.
    if (!mController || !(mController->GetParamValue(mLockId) > 0.5f))
        return false;
    bool written = false;
    for (const auto& [id, stored] : mFloats) {
        // An unchanged value is neither written nor allowed to mark the preset as modified.
        if (mController->GetParamValue(id) == stored)
            continue;
        mController->PerformEdit(ToInt(EditSource::SilentLoad), id, ::ParamValue(stored));
        MarkModified(id);
        written = true;
    }
    for (const auto& [id, stored] : mData) {
        const std::optional<std::string> current = mController->GetParamData(id);
        // The size test comes first so that memcmp never reads past the current data. Only the
        // stored length is compared: with 8 bytes stored and 12 current, the last 4 are ignored.
        // Missing or shorter data counts as different.
        if (current && current->size() >= stored.size()
            && std::memcmp(current->data(), stored.data(), stored.size()) == 0)
            continue;
        mController->PerformEdit(ToInt(EditSource::SilentLoad), id, ::ParamValue(stored.data(), stored.size()));
        MarkModified(id);
        written = true;
    }
    return written;
}

} // namespace Vellmar::WrapperLib
