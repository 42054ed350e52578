#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One preset in memory: normalized parameter values and data values by
// name, the main identity, the identities of the parts of a multi and a
// per-slot settings list. A plain value; not synchronised.
//
// Its text is one text archive: "22 serialization::archive 10 0 " and the
// class version, then the fields (PresetArchive.h). Every reader leaves the
// target unchanged when it fails.
class PresetData
{
public:
    // ReadPresetFile flags.
    static constexpr unsigned kReadCheckFileSystem = 1; // the identity's name and bank follow the file
    static constexpr unsigned kReadNormalize = 2;       // NormalizeForLoad after reading

    // Texts of string entries the host state reserves for itself.
    static constexpr const char* kStateReservedMark = "__STATE__RESERVED__";

    PresetData() = default;
    explicit PresetData(const PresetDataId& identity);

    // Archive text. ReadFromStream throws boost::archive::archive_exception
    // or std::runtime_error (both std::exception) on a foreign or damaged
    // text and then leaves the preset unchanged; it reads at most 64 MiB.
    void ReadFromStream(std::istream& stream);
    void WriteToStream(std::ostream& stream) const;
    std::string ToArchiveText() const;
    // False with the preset unchanged on any error; never throws.
    bool ReadFromArchiveText(const std::string& text);

    // Preset files. ReadPresetFile logs "Could not read preset. File not
    // found: " + path for a missing file and other failures under "preset";
    // false with the preset unchanged; never throws.
    static bool ReadPresetFile(const std::filesystem::path& path, PresetData& preset, unsigned flags);
    // Only the identity (the file is parsed whole: the identity sits after
    // the value maps).
    static bool ReadPresetId(const std::filesystem::path& path, PresetDataId& identity, unsigned flags);
    // Creates the missing folders, writes a temporary file beside the target
    // and renames it over the target. False when anything fails.
    static bool WritePresetFile(const std::filesystem::path& path, const PresetData& preset);

    // Post-load fix-up of a freshly read preset: a multi without parts gets
    // its part identities from "InstrumentPart1"/"InstrumentPart2", a single
    // loses stale part settings, variation indexes below -1 become -1.
    // Always true.
    bool FixUpAfterLoad();
    // FixUpAfterLoad, then the identity and every part are brought to the
    // current taxonomy (a legacy type becomes type and subtype). Always true.
    bool NormalizeForLoad();

    // Instrument of slot 0 (main) or of part slot - 1; out of range logs
    // under "preset" and gives 0.
    std::uint32_t GetSlotInstrumentId(int slot) const;
    // The main identity's instrument, then each part's, in order.
    std::vector<std::uint32_t> GetInstrumentIds() const;
    // The instrument that sounds: for a multi-family host (1, 50, 60) that is
    // not a two-part multi, the first non-zero of the two part instruments of
    // the identity, then of the part identities (partOut gets 1 or 2);
    // otherwise the main instrument (partOut 0).
    std::uint32_t GetEffectiveInstrument(int* partOut = nullptr) const;

    // Values. A name absent gives nullopt / nullptr.
    std::optional<float> GetValue(const std::string& parameterName) const;
    void SetValue(const std::string& parameterName, float normalizedValue);
    const std::string* GetString(const std::string& key) const;
    void SetString(const std::string& key, const std::string& text);
    // Removes every string entry whose key contains "__STATE__RESERVED__".
    bool RemoveStateReservedData();
    // Removes the named entries that exist; true when any was removed.
    bool RemoveParameters(const std::vector<std::string>& parameterNames, const std::vector<std::string>& stringKeys);

    // Compares every stored field (not the valid flag).
    // Parts of a multi of the multi-part host (instrument 60). A part's
    // values and texts carry the prefix "_Slot<n>_" (n = 1 or 2); its identity
    // is parts[n - 1] and its instrument also stands in "InstrumentPart<n>".
    static std::string GetSlotPrefix(int slot);
    // Turns a single preset into part slot of a host multi with the given
    // mode (0 single, 1 multi). False, unchanged, for a slot other than 1 or
    // 2 or for a preset that already belongs to the host family.
    bool ConvertPresetToMorveltSlot(int slot, std::int32_t mode);
    // A preset of the multi-part host (instrument 60) with parts: its two
    // effect slots follow the instrument of part 1 ("FX1_SELECTOR" and
    // "FX2_SELECTOR"). Any other preset stays as it is.
    void AdjustHostEffectSelectors();
    // Replaces the multi by the single preset of part slot; with keepName
    // the multi's name and bank stay. False, unchanged, when the preset is no
    // host multi or the part is empty.
    bool ConvertMorveltSlotToPluginSingle(int slot, bool keepName);
    // Puts a single preset into part slot of this multi, replacing the part.
    bool ReplaceMorveltSlotWithPluginSingle(const PresetData& single, int slot);
    // Empties part slot of this multi.
    bool RemoveSlot(int slot);

    // Children (groups) of an instrument: a child's values and texts have
    // the name segment "Child<n>" (n = child index + 1) between '_'
    // separators or at an end, e.g. "_Slot1_Child2_Cutoff" for child 1 of part 1.
    static std::string GetChildMarker(int child);
    // Writes every value and text of the source child under the destination
    // child's name (replacing what is there); all other entries stay. False,
    // unchanged, for a negative index or when the source child has no entry;
    // true for equal indices that hold entries (nothing to change).
    bool ConvertPresetChildXToChildY(int sourceChild, int destinationChild);

    // Macros of slot (0 main, 1 or 2 a part): removes the entries named with
    // the slot's prefix, "__Macro" and the macro number (1..4) for the one
    // macro or all four; with no index also "__HW_Mapped__<i>" and
    // "__Mapped__<i>" (i 0..19). An index above 3 is logged ("preset", 4)
    // and refused.
    bool RemoveMacrosParameters(int slot, std::optional<int> macroIndex = std::nullopt);
    // "__Macro<n>_Name" of the sounding part: "Brightness", "Timbre", "Time",
    // "Movement" (all four, or the one of index 0..3).
    void SetDefaultMacroNames(std::optional<int> macroIndex = std::nullopt);
    // Macro names lower-cased, then "fx" as "FX" and others with a capital.
    void CapitalizeMacroNames();

    bool operator==(const PresetData& other) const;

    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::map<std::string, float> values;       // parameter name -> normalized value 0..1
    std::map<std::string, std::string> strings; // data parameter or text entry -> bytes
    PresetDataId id;
    std::vector<PresetDataId> parts;            // part 1 first
    // Per slot (0 main, then the parts): key -> text settings that travel
    // with the preset (GUI values, part settings).
    std::vector<std::map<std::string, std::string>> slotSettings;
    bool valid = false; // not stored; set by a successful read
};

} // namespace Vellmar::DuveZezorizIdo

// Version of the preset's stored layout: the number after the archive header.
BOOST_CLASS_VERSION(Vellmar::DuveZezorizIdo::PresetData, 1)
