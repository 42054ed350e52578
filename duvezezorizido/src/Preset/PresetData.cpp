/*
 * Loads, saves, cleans up and converts presets. A load runs from file to text to archive to
 * fix-ups in a separate object, which replaces the caller's on success; a save builds the whole
 * text first and then swaps it in through a temporary file. In a host preset, the parameters of
 * slots 1 and 2 carry a slot prefix. The part instrument in the id, the record parts[slot - 1] and
 * the settings slotSettings[slot] describe the same slot, so the slot methods must change them
 * together with the prefixed entries.
 */
#include "duvezezorizido/src/Preset/PresetData.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetDataFactoryModified.h"
#include "duvezezorizido/src/Preset/PresetSerialization.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Reads a whole file of at most kMaximumTextBytes; false when it cannot.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 after a failed seek. The size is checked before the resize, so an oversized
    // file costs no memory; one of exactly kMaximumTextBytes still passes.
    if (size < 0 || static_cast<std::uint64_t>(size) > PresetArchive::kMaximumTextBytes)
        return false;
    file.seekg(0);
    text.resize(static_cast<std::size_t>(size));
    file.read(text.data(), size);
    // A file that shrank after its size was taken gives fewer bytes and is refused.
    return file.gcount() == size;
}

// Brings a legacy type name to the current type and subtype.
void ConvertLegacyType(PresetDataId& identity)
{
    if (identity.legacyType.empty())
        return;
    const auto& table = GetSubtypeTable(identity.instrumentId);
    // A type that was really set wins over the legacy name, which is then just dropped. Otherwise
    // the name is tried as a type first and as a subtype second: "Warm Pad" on instrument 91 is a
    // subtype owned by "Pad", so it becomes Pad / Warm Pad. A name found in neither role changes
    // nothing.
    if (identity.type == PresetDataId::kDefaultType || identity.type.empty())
    {
        if (table.contains(identity.legacyType))
        {
            identity.type = identity.legacyType;
            identity.subtype.clear();
        }
        else if (const std::string owner = FindTypeOfSubtype(identity.instrumentId, identity.legacyType);
                 !owner.empty())
        {
            identity.type = owner;
            identity.subtype = identity.legacyType;
        }
    }
    // Cleared whatever the outcome, so a second pass returns at the top.
    identity.legacyType.clear();
}

// A subtype that its type does not list moves to the type that lists it.
void TidyTaxonomy(PresetDataId& identity)
{
    // Must come first, so that the check below sees the converted type and subtype.
    ConvertLegacyType(identity);
    const auto& table = GetSubtypeTable(identity.instrumentId);
    const auto type = table.find(identity.type);
    // A known type with an empty subtype counts as listed. Checking the preset's own type first
    // matters for subtypes shared by several types: "Other" stays where it is, while
    // FindTypeOfSubtype would move it to "Bass". If no type owns the subtype, the pair is left as
    // it is.
    const bool listed = type != table.end() && (identity.subtype.empty() ||
                                                std::find(type->second.begin(), type->second.end(),
                                                          identity.subtype) != type->second.end());
    if (!listed)
        if (const std::string owner = FindTypeOfSubtype(identity.instrumentId, identity.subtype); !owner.empty())
            identity.type = owner;
}

} // namespace

PresetData::PresetData(const PresetDataId& identity)
    : id(identity)
{
}

// The valid flag is left out, so a preset built in memory can equal one that was read. Values are
// compared exactly, without a tolerance.
bool PresetData::operator==(const PresetData& other) const
{
    return values == other.values && strings == other.strings && id == other.id && parts == other.parts &&
           slotSettings == other.slotSettings;
}

void PresetData::WriteToStream(std::ostream& stream) const
{
    PresetSerialization::WriteArchive(stream, *this);
}

std::string PresetData::ToArchiveText() const
{
    std::ostringstream stream;
    WriteToStream(stream);
    return stream.str();
}

// An exception from ReadArchive passes on to the caller, and valid is then not set by this call.
void PresetData::ReadFromStream(std::istream& stream)
{
    PresetSerialization::ReadArchive(stream, *this);
    valid = true;
}

// Turns exceptions into a logged false. It reads straight into this object, not into a separate
// one as ReadPresetFile does.
bool PresetData::ReadFromArchiveText(const std::string& text)
{
    try
    {
        std::istringstream stream(text);
        ReadFromStream(stream);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 3, "Could not read preset text: ", error.what());
    }
    return false;
}

// The preset argument is assigned at the very end, so after a false result it still holds what it
// held before.
bool PresetData::ReadPresetFile(const std::filesystem::path& path, PresetData& preset, unsigned flags)
{
    try
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
        {
            CLog::Log("preset", 4, "Could not read preset. File not found: ", path.string());
            return false;
        }
        std::string text;
        if (!ReadWholeFile(path, text))
        {
            CLog::Log("preset", 4, "Could not read preset file ", path.string());
            return false;
        }
        PresetData loaded;
        std::istringstream stream(text);
        loaded.ReadFromStream(stream);
        if (flags & kReadCheckFileSystem)
        {
            // The file's own name and folder win over what the archive says.
            loaded.id.name = path.filename().string();
            // For "Factory/Init" the name becomes "Init" and the bank "Factory". A bare "Init" has
            // no parent folder and keeps the bank from the archive.
            if (path.has_parent_path() && path.parent_path().has_filename())
                loaded.id.bankName = path.parent_path().filename().string();
            // A factory file keeps the user's marks in its side file.
            PresetDataFactoryModified userSide;
            if (loaded.id.factory && PresetDataFactoryModified::Read(path, userSide))
                userSide.ApplyTo(loaded.id);
        }
        // Runs after the file system step because FixUpAfterLoad copies id.bankName into the part
        // records it rebuilds; the other way round they would get the archive's bank name.
        if (flags & kReadNormalize)
            loaded.NormalizeForLoad();
        preset = std::move(loaded);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 4, "Could not read preset ", path.string(), " : ", error.what());
    }
    return false;
}

// Reads and parses the whole preset, so it costs as much as a full load. The identity argument
// stays untouched on failure.
bool PresetData::ReadPresetId(const std::filesystem::path& path, PresetDataId& identity, unsigned flags)
{
    PresetData preset;
    if (!ReadPresetFile(path, preset, flags))
        return false;
    identity = std::move(preset.id);
    return true;
}

bool PresetData::WritePresetFile(const std::filesystem::path& path, const PresetData& preset)
{
    try
    {
        std::error_code error;
        // The result is not looked at here: if the folder is still missing, opening the temporary
        // file fails below and is reported there.
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), error);
        const std::string text = preset.ToArchiveText();
        // The temporary file lies beside the target, so the rename stays within one file system
        // and replaces the old file in one step; a reader finds the old or the new preset, not
        // half of one.
        std::filesystem::path temporary = path;
        // Unique per process and call, so that two writers never share one.
        static std::atomic<unsigned> writeCount{0};
        temporary += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(writeCount.fetch_add(1));
        {
            // The inner block closes the file before the rename. The explicit flush brings out
            // write errors, such as a full disk, while the old preset is still in place.
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            if (!file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush())
            {
                std::filesystem::remove(temporary, error);
                CLog::Log("preset", 4, "Could not write preset file ", path.string());
                return false;
            }
        }
        std::filesystem::rename(temporary, path, error);
        if (error)
        {
            std::filesystem::remove(temporary, error);
            CLog::Log("preset", 4, "Could not write preset file ", path.string());
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 4, "Could not write preset file ", path.string(), " : ", error.what());
    }
    return false;
}

bool PresetData::FixUpAfterLoad()
{
    // -1 is the lowest index kept: -7 becomes -1, while -1, 0 and above stay.
    auto tidyIndex = [](std::int32_t& index) {
        if (index < -1)
            index = -1;
    };
    tidyIndex(id.variationIndex);
    tidyIndex(id.part1VariationIndex);
    tidyIndex(id.part2VariationIndex);
    if (id.mode == 1 && parts.empty() && IsMultiFamilyInstrument(id.instrumentId))
    {
        // A multi written without its part records: rebuild them from the keys.
        for (const std::uint32_t instrument : {id.part1InstrumentId, id.part2InstrumentId})
        {
            // A record is added even for instrument 0, because the position carries the meaning: a
            // multi with nothing but part 2 still needs its record at parts[1].
            PresetDataId part;
            part.instrumentId = instrument;
            part.bankName = id.bankName;
            parts.push_back(part);
        }
    }
    // A single of an ordinary instrument has no parts and keeps at most the settings of slot 0. A
    // host preset in mode 0 is exempt, since its sound may lie in a part.
    if (id.mode == 0 && !IsMultiFamilyInstrument(id.instrumentId))
    {
        parts.clear();
        if (slotSettings.size() > 1)
            slotSettings.resize(1);
    }
    // Done last, so that it also covers records rebuilt above.
    for (PresetDataId& part : parts)
        tidyIndex(part.variationIndex);
    return true;
}

bool PresetData::NormalizeForLoad()
{
    // Comes before the taxonomy step, because it may add or drop the part records which the loop
    // below goes through. A part is tidied with the tables of its own instrument.
    FixUpAfterLoad();
    TidyTaxonomy(id);
    for (PresetDataId& part : parts)
        TidyTaxonomy(part);
    return true;
}

std::uint32_t PresetData::GetSlotInstrumentId(int slot) const
{
    if (slot == 0)
        return id.instrumentId;
    // Slots count from 1 here: slot 1 is parts[0]. An unknown slot is logged and gives 0, the id
    // for "no instrument".
    if (slot > 0 && static_cast<std::size_t>(slot) <= parts.size())
        return parts[static_cast<std::size_t>(slot) - 1].instrumentId;
    CLog::Log("preset", 3, "GetSlotInstrumentId: no slot ", slot, " in preset ", id.name);
    return 0;
}

// The preset's own instrument comes first, then the parts in order, so the position equals the
// slot. Zeros and duplicates are kept.
std::vector<std::uint32_t> PresetData::GetInstrumentIds() const
{
    std::vector<std::uint32_t> ids{id.instrumentId};
    for (const PresetDataId& part : parts)
        ids.push_back(part.instrumentId);
    return ids;
}

// Gives the instrument that sounds, and through partOut its slot, 0 meaning the preset itself. A
// two-part multi answers with its host.
std::uint32_t PresetData::GetEffectiveInstrument(int* partOut) const
{
    if (partOut != nullptr)
        *partOut = 0;
    if (!IsMultiFamilyInstrument(id.instrumentId) || id.IsTwoPartMulti())
        return id.instrumentId;
    // The keys in the id come before the part records. The list alternates part 1 and part 2, so i
    // % 2 + 1 gives the slot: with both keys 0 and parts holding 0 and 91, index 3 matches and
    // gives part 2, instrument 91.
    const std::uint32_t candidates[] = {id.part1InstrumentId, id.part2InstrumentId,
                                        parts.size() > 0 ? parts[0].instrumentId : 0u,
                                        parts.size() > 1 ? parts[1].instrumentId : 0u};
    for (int i = 0; i < 4; ++i)
        if (candidates[i] != 0)
        {
            if (partOut != nullptr)
                *partOut = i % 2 + 1;
            return candidates[i];
        }
    // A host without an instrument in its parts answers with its own id, and partOut stays 0.
    return id.instrumentId;
}

std::optional<float> PresetData::GetValue(const std::string& parameterName) const
{
    const auto found = values.find(parameterName);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

void PresetData::SetValue(const std::string& parameterName, float normalizedValue)
{
    values[parameterName] = normalizedValue;
}

// The pointer leads into the map. It stays usable while other keys are set, but not after this
// entry is removed or a slot conversion replaces the map.
const std::string* PresetData::GetString(const std::string& key) const
{
    const auto found = strings.find(key);
    return found == strings.end() ? nullptr : &found->second;
}

void PresetData::SetString(const std::string& key, const std::string& text)
{
    strings[key] = text;
}

bool PresetData::RemoveStateReservedData()
{
    // The mark is searched anywhere in the key, so keys behind a slot prefix are found as well.
    return std::erase_if(strings, [](const auto& entry) {
               return entry.first.find(kStateReservedMark) != std::string::npos;
           }) > 0;
}

bool PresetData::RemoveParameters(const std::vector<std::string>& parameterNames,
                                  const std::vector<std::string>& stringKeys)
{
    bool removed = false;
    // The erase stands before "|| removed" on purpose: in the other order, evaluation would stop
    // after the first hit and leave later names in place.
    for (const std::string& name : parameterNames)
        removed = values.erase(name) > 0 || removed;
    for (const std::string& key : stringKeys)
        removed = strings.erase(key) > 0 || removed;
    return removed;
}

// Slot 1 gives "_Slot1_". The closing underscore keeps it from matching "_Slot10_". Slot 0 and
// below give an empty prefix, which means the unprefixed names.
std::string PresetData::GetSlotPrefix(int slot)
{
    return slot <= 0 ? std::string() : "_Slot" + std::to_string(slot) + "_";
}

namespace {

bool IsPartSlot(int slot)
{
    return slot == 1 || slot == 2;
}

template <class Map>
Map TakePrefixed(Map& entries, const std::string& prefix, bool strip)
{
    // Entries are moved out of the source, not copied; with strip, "_Slot1_Cutoff" arrives as
    // "Cutoff". A caller that ignores the result uses this as a plain removal. erase returns the
    // next iterator, so the loop must not advance it again.
    Map taken;
    for (auto it = entries.begin(); it != entries.end();)
        if (it->first.starts_with(prefix))
        {
            taken.emplace(strip ? it->first.substr(prefix.size()) : it->first, std::move(it->second));
            it = entries.erase(it);
        }
        else
            ++it;
    return taken;
}

template <class Map>
void AddPrefixed(Map& entries, const Map& source, const std::string& prefix)
{
    for (const auto& [name, value] : source)
        entries[prefix + name] = value;
}

// Returns a reference so that callers can assign through it. Anything but 1 means part 2, so the
// slot has to pass IsPartSlot first.
std::uint32_t& PartInstrument(PresetDataId& id, int slot)
{
    return slot == 1 ? id.part1InstrumentId : id.part2InstrumentId;
}

} // namespace

bool PresetData::ConvertPresetToMorveltSlot(int slot, std::int32_t mode)
{
    if (!IsPartSlot(slot) || IsMultiFamilyInstrument(id.instrumentId))
        return false;
    const std::string prefix = GetSlotPrefix(slot);
    std::map<std::string, float> partValues;
    AddPrefixed(partValues, values, prefix);
    std::map<std::string, std::string> partStrings;
    AddPrefixed(partStrings, strings, prefix);
    values = std::move(partValues);
    strings = std::move(partStrings);

    // The host starts as a copy of the single's id, which carries over its name and bank, and then
    // gets its own instrument, mode and part keys.
    PresetDataId host = id;
    host.instrumentId = kMultiHostInstrumentId;
    host.mode = mode;
    host.part1InstrumentId = 0;
    host.part2InstrumentId = 0;
    PartInstrument(host, slot) = id.instrumentId;
    parts.assign(2, PresetDataId());
    // Needs the single's id unchanged, so it has to come before id is replaced by the host's.
    parts[static_cast<std::size_t>(slot) - 1] = id;
    // Index 0 belongs to the host, 1 and 2 to the parts. For slot 2 the single's first settings
    // move to index 2 and the other two stay empty.
    std::vector<std::map<std::string, std::string>> settings(3);
    if (!slotSettings.empty())
        settings[static_cast<std::size_t>(slot)] = slotSettings.front();
    slotSettings = std::move(settings);
    id = std::move(host);
    return true;
}

void PresetData::AdjustHostEffectSelectors()
{
    // Applies to the host id itself; the other two members of its family are left alone.
    if (id.instrumentId != kMultiHostInstrumentId || parts.empty())
        return;
    // The first part decides both selectors, with the key in the id as fallback. Instrument 91
    // gives 91 / 104 = 0.875, and indexes above 104 are capped to 1.0.
    std::uint32_t partInstrument = parts.front().instrumentId;
    if (partInstrument == 0)
        partInstrument = id.part1InstrumentId;
    // Each selector names the instrument whose effects its slot runs, as the
    // instrument's index over the table (0..kInstrumentCount - 1, normalized).
    const float selector = static_cast<float>(std::min(partInstrument, kInstrumentCount - 1)) /
                           static_cast<float>(kInstrumentCount - 1);
    values["FX1_SELECTOR"] = selector;
    values["FX2_SELECTOR"] = selector;
}

bool PresetData::ConvertMorveltSlotToPluginSingle(int slot, bool keepName)
{
    if (!IsPartSlot(slot) || !IsMultiFamilyInstrument(id.instrumentId) ||
        parts.size() < static_cast<std::size_t>(slot))
        return false;
    PresetDataId part = parts[static_cast<std::size_t>(slot) - 1];
    if (part.instrumentId == 0)
        part.instrumentId = PartInstrument(id, slot);
    if (part.instrumentId == 0)
        return false;
    const std::string prefix = GetSlotPrefix(slot);
    // From here on the maps are taken apart, so the checks that can refuse stand above: a false
    // result leaves the preset as it was. The host's own entries and those of the other slot are
    // dropped when the maps are replaced below.
    std::map<std::string, float> partValues = TakePrefixed(values, prefix, true);
    std::map<std::string, std::string> partStrings = TakePrefixed(strings, prefix, true);
    if (keepName)
    {
        part.name = id.name;
        part.bankName = id.bankName;
    }
    part.mode = 0;
    std::vector<std::map<std::string, std::string>> settings;
    if (slotSettings.size() > static_cast<std::size_t>(slot))
        settings.push_back(slotSettings[static_cast<std::size_t>(slot)]);
    values = std::move(partValues);
    strings = std::move(partStrings);
    id = std::move(part);
    parts.clear();
    slotSettings = std::move(settings);
    return true;
}

bool PresetData::ReplaceMorveltSlotWithPluginSingle(const PresetData& single, int slot)
{
    if (!IsPartSlot(slot) || !IsMultiFamilyInstrument(id.instrumentId) ||
        IsMultiFamilyInstrument(single.id.instrumentId))
        return false;
    // Clears entries of the old part that the new single does not set and would otherwise linger.
    // It also makes sure that parts has two records, on which the indexing below relies.
    RemoveSlot(slot);
    const std::string prefix = GetSlotPrefix(slot);
    AddPrefixed(values, single.values, prefix);
    AddPrefixed(strings, single.strings, prefix);
    parts[static_cast<std::size_t>(slot) - 1] = single.id;
    PartInstrument(id, slot) = single.id.instrumentId;
    if (slotSettings.size() < 3)
        slotSettings.resize(3);
    slotSettings[static_cast<std::size_t>(slot)] =
        single.slotSettings.empty() ? std::map<std::string, std::string>() : single.slotSettings.front();
    return true;
}

bool PresetData::RemoveSlot(int slot)
{
    if (!IsPartSlot(slot) || !IsMultiFamilyInstrument(id.instrumentId))
        return false;
    const std::string prefix = GetSlotPrefix(slot);
    TakePrefixed(values, prefix, false);
    TakePrefixed(strings, prefix, false);
    if (parts.size() < 2)
        parts.resize(2);
    // The record is blanked rather than erased, so that the other part keeps its index. The
    // settings are cleared in place for the same reason.
    parts[static_cast<std::size_t>(slot) - 1] = PresetDataId();
    PartInstrument(id, slot) = 0;
    if (slotSettings.size() > static_cast<std::size_t>(slot))
        slotSettings[static_cast<std::size_t>(slot)].clear();
    return true;
}

// macroIndex counts from 0 while the names count from 1: index 3 removes "__Macro4". Without an
// index all four go. The result is true even when nothing matched.
bool PresetData::RemoveMacrosParameters(int slot, std::optional<int> macroIndex)
{
    if (macroIndex && (*macroIndex < 0 || *macroIndex > 3))
    {
        CLog::Log("preset", 4, "RemoveMacrosParameters: no macro ", *macroIndex);
        return false;
    }
    const std::string prefix = GetSlotPrefix(slot);
    auto removeStartingWith = [&](const std::string& start) {
        // Matching by start takes the whole group, so "__Macro1" removes "__Macro1_Name" too.
        std::erase_if(values, [&](const auto& entry) { return entry.first.starts_with(start); });
        std::erase_if(strings, [&](const auto& entry) { return entry.first.starts_with(start); });
    };
    for (int macro = 0; macro < 4; ++macro)
        if (!macroIndex || *macroIndex == macro)
            removeStartingWith(prefix + "__Macro" + std::to_string(macro + 1));
    // The mapping entries, numbered 0 to 19, are not tied to one macro here, so they stay when a
    // single macro is removed.
    if (!macroIndex)
        for (int i = 0; i < 20; ++i)
        {
            const std::string number = std::to_string(i);
            for (const std::string& name : {prefix + "__HW_Mapped__" + number, prefix + "__Mapped__" + number})
            {
                values.erase(name);
                strings.erase(name);
            }
        }
    return true;
}

namespace {

// The part whose macros sound: slot 0, except for a host preset that is not
// a two-part multi: its first part with an instrument.
std::string SoundingPrefix(const PresetData& preset)
{
    int part = 0;
    // Called for the slot number alone; a host with an instrument in nothing but part 2 gives
    // "_Slot2_".
    preset.GetEffectiveInstrument(&part);
    return PresetData::GetSlotPrefix(part);
}

} // namespace

// Overwrites existing names: index 2 sets "__Macro3_Name" to "Time". An index outside 0 to 3
// writes nothing and is not reported.
void PresetData::SetDefaultMacroNames(std::optional<int> macroIndex)
{
    static constexpr const char* kNames[] = {"Brightness", "Timbre", "Time", "Movement"};
    const std::string prefix = SoundingPrefix(*this);
    for (int macro = 0; macro < 4; ++macro)
        if (!macroIndex || *macroIndex == macro)
            strings[prefix + "__Macro" + std::to_string(macro + 1) + "_Name"] = kNames[macro];
}

// "FILTER Cutoff" becomes "Filter cutoff", and "Fx" alone becomes "FX", but "FX amount" becomes
// "Fx amount". Missing names are skipped, not created.
void PresetData::CapitalizeMacroNames()
{
    const std::string prefix = SoundingPrefix(*this);
    for (int macro = 1; macro <= 4; ++macro)
    {
        const auto found = strings.find(prefix + "__Macro" + std::to_string(macro) + "_Name");
        if (found == strings.end())
            continue;
        std::string name = found->second;
        // The characters go through unsigned char because tolower and toupper are undefined for
        // negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "fx")
            name = "FX";
        else if (!name.empty())
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        found->second = name;
    }
}

} // namespace Vellmar::DuveZezorizIdo
