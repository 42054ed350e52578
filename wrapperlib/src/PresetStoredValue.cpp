/*
 * Turns what a preset stored for one parameter into a value that fits the current descriptor. The
 * overload taking a name looks up both kinds of entry and hands them to the pointer overload,
 * which branches on the type of the descriptor's default. Floats pass through StoredNormalized and
 * then TranslateVersionedItem, which needs the version that GetSavedByVersion read from the
 * preset; data is fitted to the default's length.
 */
#include "wrapperlib/src/PresetStoredValue.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/ItemList.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::PresetData;

std::optional<Version> GetSavedByVersion(const PresetData& preset, bool part, uint32_t slot)
{
    const std::string& text = !part      ? preset.id.instrumentVersion
                              : slot == 1 ? preset.id.part1InstrumentVersion
                                          : preset.id.part2InstrumentVersion;
    if (text.empty())
        return std::nullopt;
    return ParseVersion(text);
}

namespace {

// A stored value within 0..1, NaN read as 0. A mapping's base, total, minimum
// and maximum keep a finite value as saved: they hold a base its macros push
// past 0..1.
float StoredNormalized(const ParamDescriptor& descriptor, float stored)
{
    // Tested before the clamp because every comparison with NaN is false, so std::clamp would hand
    // NaN back unchanged.
    if (std::isnan(stored))
        return 0.0f;
    const bool unbounded = descriptor.HasMappingFlag(IsMappingBaseValueParam)
                           || descriptor.HasMappingFlag(IsMappingTotalValueParam)
                           || descriptor.HasMappingFlag(IsMappingMinValueParam)
                           || descriptor.HasMappingFlag(IsMappingMaxValueParam);
    // An infinity fails this test even for a mapping value and goes on to the clamp: minus
    // infinity becomes 0, plus infinity 1.
    if (unbounded && std::isfinite(stored))
        return stored;
    return std::clamp(stored, 0.0f, 1.0f);
}

} // namespace

void ResolveStoredPresetValue(const PresetData& preset, const std::optional<Version>& savedBy,
                              const std::string& name, const ParamDescriptor& descriptor, ::ParamValue& value)
{
    const auto found = preset.values.find(name);
    // The pointer refers into the preset's own map, so it holds only while that entry stays in
    // place.
    ResolveStoredPresetValue(preset, savedBy, descriptor, found != preset.values.end() ? &found->second : nullptr,
                             preset.GetString(name), value);
}

void ResolveStoredPresetValue(const PresetData& preset, const std::optional<Version>& savedBy,
                              const ParamDescriptor& descriptor, const float* storedFloat,
                              const std::string* storedData, ::ParamValue& value)
{
    if (descriptor.mDefaultValue.IsFloat())
    {
        if (descriptor.HasFlag(ResetOnLoad))
            value = ::ParamValue(descriptor.mResetValue);
        else if (storedFloat != nullptr)
            value = ::ParamValue(TranslateVersionedItem(preset, savedBy, descriptor, StoredNormalized(descriptor, *storedFloat)));
        else
            value = descriptor.mDefaultValue;
        return;
    }
    const std::string* stored = descriptor.HasFlag(ResetOnLoad) ? nullptr : storedData;
    if (stored == nullptr)
    {
        value = descriptor.mDefaultValue;
        return;
    }
    const size_t size = descriptor.mDefaultValue.GetSize();
    if (descriptor.HasFlag(VariableSize) || stored->size() == size)
    {
        value = ::ParamValue(stored->data(), stored->size());
        return;
    }
    if (stored->size() > size)
        CLog::Log("preset", 4, "Data size too big for parameter ", descriptor.mName, " in preset: ", preset.id.name,
                  ", in bank: ", preset.id.bankName, ", expected:", size, ", received: ", stored->size());
    else
        CLog::Log("preset", 3, "Unexpected data size for parameter ", descriptor.mName, " in preset: ", preset.id.name,
                  ", in bank: ", preset.id.bankName, ", expected:", size, ", received: ", stored->size());
    // substr takes at most size bytes and resize then fills up, so one path serves both cases:
    // with size 4, "abcdef" becomes "abcd" and "ab" gains two zero bytes.
    std::string resized = stored->substr(0, size);
    resized.resize(size, '\0');
    value = ::ParamValue(resized.data(), resized.size());
}

float TranslateVersionedItem(const PresetData& preset, const std::optional<Version>& savedBy,
                             const ParamDescriptor& descriptor, float stored)
{
    const std::vector<VersionedMapping>& history = descriptor.mVersionedItemLists;
    if (!savedBy || history.size() < 2 || descriptor.mItemList == nullptr)
        return stored;
    const Version& version = *savedBy;
    // Entries without a list are passed over, so the last entry that has one decides whether a
    // translation is needed.
    const auto last = std::find_if(history.rbegin(), history.rend(),
                                   [](const VersionedMapping& entry) { return entry.itemList != nullptr; });
    if (last == history.rend() || IsVersionLessOrEqual(last->version, version))
        return stored;
    // The list of the greatest version not above the preset's, else the first.
    const ItemList* saved = nullptr;
    // Relies on history running from oldest to newest, as each entry not above the preset's
    // version replaces the one before. With lists at 1.0.0 and 2.0.0, a preset from 1.2.3 ends on
    // the first.
    for (const VersionedMapping& entry : history)
    {
        if (entry.itemList == nullptr)
            continue;
        if (saved == nullptr || IsVersionLessOrEqual(entry.version, version))
            saved = entry.itemList;
    }
    // Sharing the current list means no position has moved, and an empty list has no name to read
    // at the index below.
    if (saved == nullptr || saved == descriptor.mItemList || saved->size() == 0)
        return stored;
    const std::string& text = saved->names[ItemIndexOf(saved->size(), stored)];
    const std::vector<std::string>& current = descriptor.mItemList->names;
    const auto found = std::find(current.begin(), current.end(), text);
    if (found == current.end())
    {
        CLog::Log("preset", 4, "This preset [", preset.id.name, "] Had value [", text, "] for parameter [",
                  descriptor.mName, "] which does not exist anymore.");
        return descriptor.mDefaultValue.GetFloat();
    }
    // Positions spread evenly over 0..1: index 1 of three items gives 1 / 2 = 0.5. A single item
    // gives 0, as the divisor would be 0.
    const auto index = static_cast<float>(found - current.begin());
    return current.size() > 1 ? index / static_cast<float>(current.size() - 1) : 0.0f;
}

} // namespace Vellmar::WrapperLib
