/*
 * Changes the current preset's state under mPresetMutex and notifies the listeners only after
 * releasing it, so that a listener may call back into code that takes the same mutex.
 */
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo {

void IPresetManager::MarkPartModified(int32_t part)
{
    bool present = false;
    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        mCurrentPresetModified = 1;
        // The modified flag is set in any case, but a preset without a name gets no snapshot and
        // no notification.
        present = !mCurrentPreset->id.name.empty();
        if (present) {
            mModifiedPresetData = *mCurrentPreset;
            mModifiedPartIndex = part;
            mModifiedItemIndex = -1;
        }
    }
    if (present)
        NotifyListeners(kPresetIdentityChanged);
}

void IPresetManager::SetCurrentPartIds(std::vector<PresetDataId> parts)
{
    std::shared_ptr<const PresetData> former;
    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        // The record is shared and const, so the parts are changed in a copy that then replaces
        // it; a reader holding the old pointer keeps seeing consistent data.
        auto replacement = std::make_shared<PresetData>(*mCurrentPreset);
        replacement->parts = std::move(parts);
        // The former record is released outside the lock; readers keep theirs.
        former = std::exchange(mCurrentPreset, std::move(replacement));
        ++mCurrentPresetRevision;
    }
    NotifyListeners(kPresetIdentityChanged);
}

} // namespace Vellmar::DuveZezorizIdo
