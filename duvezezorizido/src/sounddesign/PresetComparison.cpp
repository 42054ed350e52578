/*
 * Compares the presets selected in the browser's result list and writes a CSV file with one column
 * per preset and one row per property or parameter. ExportPresetDifferences reads the files,
 * AddToSection spreads the fields of each over keyed rows, and WriteComparisonSection turns the
 * rows into text. Multi presets use up to three sections, one for the multi and one for each of
 * two parts; single presets go into the middle one. If only differences are wanted, rows on which
 * the presets agree are dropped before writing, and with exactly two presets the parameters found
 * in just one move to separate blocks.
 */
#include "duvezezorizido/src/sounddesign/PresetComparison.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/sounddesign/CsvFiles.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include "basictools/text/CNumberText.h"
#include "basictools/text/Version.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr unsigned kComparisonReadFlags = 2;
// A mapping that holds this id, four bytes of 0xFF, is written as "None" by FormatDataValue.
constexpr uint32_t kNoParameterId = 0xFFFFFFFFu;
constexpr const char* kSectionRule = "\n----------------\n";

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match at the very start only, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// Multi presets of the multi-part host family.
bool IsMultiPreset(const PresetDataId& identity)
{
    return identity.instrumentId == kMultiHostInstrumentId || identity.instrumentId == 1;
}

// Gives an empty string when the instrument is not in the table or the index is out of range, so
// the "Variation" cell is then present but empty.
std::string VariationName(const PresetDataId& identity)
{
    const auto& table = InstrumentVariations();
    const auto entry = table.find(identity.instrumentId);
    if (entry == table.end() || identity.variationIndex < 0
        || static_cast<size_t>(identity.variationIndex) >= entry->second.size())
        return {};
    return entry->second[static_cast<size_t>(identity.variationIndex)];
}

// Turns stored metadata into rows. "Characteristics" is a packed list and gets a row for each of
// its items; the other keys become one row each.
void AddMetadataRows(ComparisonSection& section, const PresetDataId& identity, size_t column)
{
    for (const auto& [key, value] : identity.BuildStoredMetadata())
    {
        if (key != "Characteristics")
        {
            SetComparisonCell(section.metadata[key], column, value);
            continue;
        }
        // Items are separated by semicolons and may carry a value after a comma. "Type,Bass;Warm;"
        // gives the row "Type" with "Bass" and the row "Warm" with an empty text; the empty item
        // after the last semicolon is skipped.
        size_t begin = 0;
        while (begin <= value.size())
        {
            size_t end = value.find(';', begin);
            if (end == std::string::npos)
                end = value.size();
            const std::string item = value.substr(begin, end - begin);
            begin = end + 1;
            if (item.empty())
                continue;
            // The first comma alone splits, so "Type,Bass,Sub" becomes "Type" with "Bass,Sub".
            if (const size_t comma = item.find(','); comma != std::string::npos)
                SetComparisonCell(section.metadata[item.substr(0, comma)], column, item.substr(comma + 1));
            else
                SetComparisonCell(section.metadata[item], column, {});
        }
    }
}

// The name used for the lookups when the entry belongs to slot; nullopt when
// it does not.
std::optional<std::string> SlotEntryName(const std::string& name, int slot, bool multiRecord)
{
    // Slot 0 stands for the preset itself. In a multi record the entries of the two parts are left
    // out, since they go into sections of their own; a single preset keeps all its entries.
    if (slot == 0)
    {
        if (multiRecord && (StartsWith(name, "_Slot1_") || StartsWith(name, "_Slot2_")))
            return std::nullopt;
        return name;
    }
    const std::string prefix = PresetData::GetSlotPrefix(slot);
    if (!StartsWith(name, prefix.c_str()))
        return std::nullopt;
    // The prefix is cut off so that a part's entry has the same name as in a single preset. If the
    // prefix is "_Slot1_", then "_Slot1_Cutoff" is looked up as "Cutoff".
    return name.substr(prefix.size());
}

// Tells whether a row shows no difference between count presets. Each cell is compared with the
// first one, both in being present and in its text.
bool RowAgrees(const ComparisonRow& row, size_t count)
{
    if (row.empty())
        return true;
    for (const ComparisonCell& cell : row)
        if (cell.present != row.front().present || (cell.present && cell.text != row.front().text))
            return false;
    // Rows grow only as far as the last preset that has the entry. With count 3, a row holding "A"
    // and "A" has size 2: the third preset lacks the entry, so the row does not agree.
    return !row.front().present || row.size() == count;
}

template <class Map>
void RemoveAgreeingFrom(Map& rows, size_t count)
{
    std::erase_if(rows, [count](const auto& entry) { return RowAgrees(entry.second, count); });
}

// Moves the rows that at least one preset lacks from rows to added. A preset lacks an entry if its
// cell is not present or if the row ends before its column.
void MoveAdded(std::map<ComparisonKey, ComparisonRow>& rows, std::map<ComparisonKey, ComparisonRow>& added,
               size_t count)
{
    for (auto entry = rows.begin(); entry != rows.end();)
    {
        const ComparisonRow& row = entry->second;
        bool lacking = row.size() < count;
        for (const ComparisonCell& cell : row)
            lacking = lacking || !cell.present;
        if (!lacking)
        {
            ++entry;
            continue;
        }
        // row refers into the map entry, so it has to be copied before erase destroys that entry.
        // erase returns the next entry, which keeps the loop going.
        added.emplace(entry->first, row);
        entry = rows.erase(entry);
    }
}

std::string RowLine(const std::string& name, const ComparisonRow& row)
{
    std::string line = CsvField(name) + ",";
    for (size_t i = 0; i < row.size(); ++i)
    {
        if (i > 0)
            line += ",";
        // A missing cell leaves nothing between its commas, while a present one is written through
        // QuoteCsvCell even if its text is empty.
        if (row[i].present)
            line += QuoteCsvCell(row[i].text);
    }
    return line + "\n";
}

std::string Block(const char* title, const std::map<std::string, ComparisonRow>& rows)
{
    std::string text = std::string("\n") + title + "\n";
    for (const auto& [name, row] : rows)
        text += RowLine(name, row);
    return text;
}

std::string Block(const char* title, const std::map<ComparisonKey, ComparisonRow>& rows)
{
    std::string text = std::string("\n") + title + "\n";
    // The key is a pair of display name and lookup name. Only the display name is printed, so two
    // entries that share one appear as two lines with the same label.
    for (const auto& [key, row] : rows)
        text += RowLine(key.first, row);
    return text;
}

std::string QuotedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? "," : "") + QuoteCsvCell(names[i]);
    return text;
}

} // namespace

// Writes a cell and marks it present, widening the row if needed. Columns passed over get default
// cells, so a preset can be added without touching rows it has no entry for. A second write to the
// same cell replaces the first.
void SetComparisonCell(ComparisonRow& row, size_t column, const std::string& text)
{
    if (row.size() < column + 1)
        row.resize(column + 1);
    row[column] = {text, true};
}

// Adds one preset to a section in the given column. identity describes what the column shows,
// while record supplies the values: for a part of a multi, identity is the part's own and record
// is the whole multi, filtered by slot.
void AddToSection(ComparisonSection& section, const PresetDataId& identity, int slot, size_t column,
                  const PresetData& record, const SoundDesignerModeController& controller)
{
    section.names.push_back(identity.name);
    const auto info = [&](const char* row, const std::string& text) { SetComparisonCell(section.info[row], column, text); };
    info("Bank", identity.bankName);
    info("Instrument", GetInstrumentName(identity.instrumentId, false));
    info("Version", identity.instrumentVersion);
    info("Variation", VariationName(identity));
    info("Sound Designer", identity.soundDesigner);
    info("Factory", identity.factory ? "Yes" : "No");
    info("Favorite", identity.liked ? "Yes" : "No");
    info("Mode", identity.mode == 1 ? "Multi" : "Single");
    info("Comment", identity.comment);
    info("Timestamp", std::to_string(identity.timeStamp));
    AddMetadataRows(section, identity, column);

    const Vellmar::Version version = ParseVersion(identity.instrumentVersion);
    const SoundDesignInstrumentHooks& hooks = controller.instrumentHooks;
    // This has to look at record and not at identity, because the identity of a part names the
    // part's instrument and not the multi that holds the values.
    const bool multiRecord = IsMultiPreset(record.id);
    for (const auto& [name, value] : record.values)
    {
        const std::optional<std::string> lookup = SlotEntryName(name, slot, multiRecord);
        if (!lookup)
            continue;
        // Without a display hook the row shows the lookup name and the plain number. The hook may
        // replace both, depending on the instrument and its version.
        std::pair<std::string, std::string> shown{*lookup, FormatFixedC(static_cast<double>(value))};
        if (hooks.parameterDisplay)
            shown = hooks.parameterDisplay(identity.instrumentId, *lookup, value, version);
        // The lookup name is part of the key so that two parameters with the same display name
        // keep separate rows and do not overwrite each other.
        SetComparisonCell(section.parameters[{shown.first, *lookup}], column, shown.second);
    }
    for (const auto& [name, value] : record.strings)
    {
        const std::optional<std::string> lookup = SlotEntryName(name, slot, multiRecord);
        if (!lookup)
            continue;
        const std::string display = hooks.dataParameterDisplayName
                                        ? hooks.dataParameterDisplayName(identity.instrumentId, *lookup)
                                        : *lookup;
        SetComparisonCell(section.dataParameters[{display, *lookup}], column,
                          controller.FormatDataValue(*lookup, value));
    }
}

// presetCount must be the number of compared presets, not the number that reached this section. A
// part filled in one of two multis then keeps its rows, since they are shorter than the count.
void RemoveAgreeingRows(ComparisonSection& section, size_t presetCount)
{
    RemoveAgreeingFrom(section.info, presetCount);
    RemoveAgreeingFrom(section.metadata, presetCount);
    RemoveAgreeingFrom(section.parameters, presetCount);
    RemoveAgreeingFrom(section.dataParameters, presetCount);
}

// Applies to parameters and data parameters; info and metadata rows stay where they are, even if a
// preset lacks them.
void MoveAddedRows(ComparisonSection& section, size_t presetCount)
{
    MoveAdded(section.parameters, section.addedParameters, presetCount);
    MoveAdded(section.dataParameters, section.addedDataParameters, presetCount);
}

// With exactlyTwo the caller has run MoveAddedRows, so the main blocks hold rows present in both
// presets and are titled "Modified". Without it the added rows are not written, so they must not
// have been split off.
std::string WriteComparisonSection(const std::string& title, const ComparisonSection& section, bool exactlyTwo)
{
    std::string text = title + "," + QuotedNames(section.names) + "\n";
    text += Block("Info", section.info);
    text += Block("Metadata", section.metadata);
    text += Block(exactlyTwo ? "Modified Parameters" : "Parameters", section.parameters);
    if (exactlyTwo)
        text += Block("Added Parameters", section.addedParameters);
    text += Block(exactlyTwo ? "Modified Data Parameters" : "Data Parameters", section.dataParameters);
    if (exactlyTwo)
        text += Block("Added Data Parameters", section.addedDataParameters);
    return text;
}

// Turns a stored byte string into readable text. The name decides first: mappings become a
// parameter name and sample objects a short description. For other entries the bytes decide
// between a hex dump and plain text.
std::string SoundDesignerModeController::FormatDataValue(const std::string& name, const std::string& value) const
{
    if (StartsWith(name, "__Mapped") || StartsWith(name, "__HW_Mapped")
        || (StartsWith(name, "Macro") && name.find("Mapped") != std::string::npos))
    {
        uint32_t id = 0;
        // Reads the id from up to four bytes, lowest byte first: 2A 01 00 00 gives 42 + 256 = 298.
        // Missing bytes count as zero. The cast to unsigned char keeps a byte of 0x80 or more from
        // being sign-extended over the higher bits.
        for (size_t i = 0; i < 4 && i < value.size(); ++i)
            id |= static_cast<uint32_t>(static_cast<unsigned char>(value[i])) << (8 * i);
        if (id == kNoParameterId)
            return "None";
        std::string parameter;
        if (instrumentHooks.parameterNameById)
            parameter = instrumentHooks.parameterNameById(id);
        else if (presetManager != nullptr && presetManager->GetPresetParamWrapper() != nullptr)
            parameter = presetManager->GetPresetParamWrapper()->GetParameterName(id);
        // If no source knows a name for the id, the number itself is shown, so the mapping still
        // appears in the comparison.
        return parameter.empty() ? std::to_string(id) : parameter;
    }
    if (name.find("SampleObject") != std::string::npos)
    {
        std::optional<AudioSampleFields> sample;
        if (instrumentHooks.decodeAudioSample)
        {
            sample = instrumentHooks.decodeAudioSample(value);
        }
        else
        {
            const ISamplesManager::AudioSample record = DecodeAudioSample(value);
            sample = AudioSampleFields{record.GetPathText(), record.state, record.folderIndex};
        }
        // An undecodable sample and one without a name are both shown as empty.
        if (!sample || sample->name.empty())
            return "AudioSample()";
        return "AudioSample(\"" + sample->name + "\", " + std::to_string(sample->status) + ", "
               + std::to_string(sample->folderIndex) + ")";
    }
    bool binary = false;
    for (const char c : value)
    {
        // Zero bytes do not count as binary, because they separate strings in the text branch
        // below. The cast is needed since isprint and isspace are undefined for negative values.
        const auto byte = static_cast<unsigned char>(c);
        binary = binary || (byte != 0 && std::isprint(byte) == 0 && std::isspace(byte) == 0);
    }
    if (binary)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text = "(hexdump) ";
        for (const char c : value)
        {
            // Two digits per byte, high half first: the bytes 1F 00 41 become "1f0041". Unlike in
            // the text branch, zero bytes are kept.
            const auto byte = static_cast<unsigned char>(c);
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0x0F];
        }
        return text;
    }
    std::string text;
    bool pendingBlank = false;
    for (const char c : value)
    {
        if (c == '\0')
        {
            // A run of zero bytes becomes one blank, written when the next character arrives. "a",
            // two zero bytes and "b" give "a b", and zero bytes at the end leave no trace.
            pendingBlank = true;
            continue;
        }
        if (pendingBlank)
            text += ' ';
        pendingBlank = false;
        text += c;
    }
    return text;
}

// Reports problems with the selection, the files or the writing through the status, but throws if
// there is no preset manager, so the caller has to be ready for both.
void SoundDesignerModeController::ExportPresetDifferences(const std::string& csvPath, bool differencesOnly)
{
    SetStatus(kStatusNotice, "Exporting to CSV...");
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetBrowserController();
    if (!HasBrowserModel(browser))
    {
        SetStatus(kStatusError, "Unable to get presets from the result list selection");
        return;
    }
    const std::vector<std::string> paths = ResultRowPaths(browser, true);
    // Tested before the empty case, so an empty selection in difference mode also gets the message
    // about 2 presets.
    if (differencesOnly && paths.size() < 2)
    {
        SetStatus(kStatusError, "Need to select at least 2 presets in the result list.");
        return;
    }
    if (paths.empty())
    {
        SetStatus(kStatusError, "Need to select at least 1 preset in the result list.");
        return;
    }

    ComparisonSection sections[3]; // the multis, part 1, part 2
    std::vector<std::string> names;
    std::vector<std::string> unreadable;
    bool multiSeen = false;
    for (size_t column = 0; column < paths.size(); ++column)
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(paths[column], preset, kComparisonReadFlags))
        {
            // The loop goes on after a failure so that the status can name all the unreadable
            // files at once.
            unreadable.push_back(paths[column]);
            continue;
        }
        names.push_back(preset.id.name);
        if (!IsMultiPreset(preset.id))
        {
            AddToSection(sections[1], preset.id, 0, column, preset, *this);
            continue;
        }
        // This runs for the filled parts before AddToSection calls the display hooks for their
        // instruments.
        for (const PresetDataId& part : preset.parts)
            if (part.instrumentId != 0 && instrumentHooks.loadInstrumentDescription)
                instrumentHooks.loadInstrumentDescription(part.instrumentId);
        multiSeen = true;
        AddToSection(sections[0], preset.id, 0, column, preset, *this);
        // Slots count from 1 and parts from 0. A missing part, or one with instrument id 0, adds
        // nothing, which leaves its column without cells in that section.
        for (int slot : {1, 2})
            if (preset.parts.size() >= static_cast<size_t>(slot) && preset.parts[slot - 1].instrumentId != 0)
                AddToSection(sections[slot], preset.parts[slot - 1], slot, column, preset, *this);
    }
    // One unreadable file stops the export before anything is written. Past this point every path
    // has been read, so count equals the number of columns.
    if (!unreadable.empty())
    {
        std::string joined;
        for (size_t i = 0; i < unreadable.size(); ++i)
            joined += (i > 0 ? ", " : "") + unreadable[i];
        SetStatus(kStatusError, "Failed to read " + joined);
        return;
    }

    const size_t count = names.size();
    // The split into modified and added rows is made for two presets in difference mode; a full
    // export or a comparison of three uses the plain blocks.
    const bool exactlyTwo = differencesOnly && count == 2;
    if (differencesOnly)
        for (int s = multiSeen ? 0 : 1; s <= (multiSeen ? 2 : 1); ++s)
        {
            // If there are no multis, only section 1 is in use and the loop runs for it alone. The
            // total count is used for the part sections too, so a part missing from one preset
            // counts as a difference.
            RemoveAgreeingRows(sections[s], count);
            if (exactlyTwo)
                MoveAddedRows(sections[s], count);
        }

    std::string text;
    if (multiSeen)
    {
        text = "Preset," + QuotedNames(names) + "\n" + kSectionRule;
        text += WriteComparisonSection("Morvelt Preset", sections[0], exactlyTwo);
        const char* titles[3] = {nullptr, "Part 1 Preset", "Part 2 Preset"};
        for (int s : {1, 2})
        {
            // A part section is written only if at least one preset in it has a name, so a part
            // that no preset fills leaves no empty block in the file.
            bool named = false;
            for (const std::string& name : sections[s].names)
                named = named || !name.empty();
            if (named)
                text += kSectionRule + WriteComparisonSection(titles[s], sections[s], exactlyTwo);
        }
    }
    else
        text = WriteComparisonSection("Preset", sections[1], exactlyTwo);
    // A file that did not land is a failure, never "Export done".
    if (const std::string failed = WriteCsvFile(csvPath, text); !failed.empty())
    {
        // WriteCsvFile returns an empty string on success; otherwise its text is shown in front of
        // the path.
        SetStatus(kStatusError, failed + " " + csvPath);
        return;
    }
    SetStatus(kStatusSuccess, "Export done");
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
