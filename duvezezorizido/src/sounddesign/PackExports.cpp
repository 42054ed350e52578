/*
 * Turns a list of preset identities into two exports: a YAML-style pack description and a
 * semicolon-separated preset list. The description is built whole in memory, with three section
 * writers appending in turn to one YamlText and the first two sharing a QuarterSteps for progress,
 * and then goes to the file in a single write. The list is streamed line by line, because each
 * entry's file is read before its line is written. Both file writers open and empty the target
 * first and answer with a status pair.
 */
#include "duvezezorizido/src/sounddesign/PackExports.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr int32_t kTaskCancelRequested = 1;
// Instruments whose presets need no keyboard host entry.
const std::set<uint32_t> kWithoutKeyboardHost = {4, 6, 7, 16, 17, 18, 28, 35, 92};

// Shifts A to Z and nothing else, so bytes of accented letters pass unchanged and the result does
// not depend on the locale.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An index without a table entry gives an empty slug, so its YAML line keeps the key and has no
// value.
std::string SlugOf(uint32_t index)
{
    const InstrumentEntry* entry = GetInstrumentEntry(index);
    return entry ? entry->slug : std::string();
}

std::string VersionOf(uint32_t index)
{
    const InstrumentEntry* entry = GetInstrumentEntry(index);
    return std::to_string(entry ? entry->majorVersion : 0u);
}

// True for an empty list as well, which is what gives an empty pack its long host list.
bool AllOfInstrument(const std::vector<PresetDataId>& presets, uint32_t index)
{
    return std::all_of(presets.begin(), presets.end(),
                       [&](const PresetDataId& id) { return id.instrumentId == index; });
}

// The multi host comes first in any case. A pack with presets can match at most one of the three
// other instruments, so it gets one or two hosts; an empty pack matches them all and gets four.
std::vector<uint32_t> HostList(const std::vector<PresetDataId>& presets)
{
    std::vector<uint32_t> hosts = {kMultiHostInstrumentId};
    for (const uint32_t index : {22u, 66u, 48u})
        if (AllOfInstrument(presets, index))
            hosts.push_back(index);
    return hosts;
}

// Adds a quarter of 1 / n to a task's progress for each preset a step of
// the YAML export handles; nothing without a progress.
class QuarterSteps
{
public:
    // A count of zero gets a step of zero instead of a division by zero. Four presets give 0.25 /
    // 4 = 0.0625, and the sixteen calls of the four passes add up to 1.
    QuarterSteps(std::atomic<double>* progress, size_t count)
        : progress(progress), step(count == 0 ? 0.0 : 0.25 / static_cast<double>(count))
    {
    }
    void Add() const
    {
        // The load and the store are two separate atomic operations, so the sum holds as long as
        // one thread at a time adds to this progress.
        if (progress != nullptr)
            *progress = *progress + step;
    }

private:
    std::atomic<double>* progress;
    double step;
};

class YamlText
{
public:
    void Line(const std::string& text) { out += text + "\n"; }
    // The two blanks here are the base indent; deeper levels, the dash, the colon and the blank
    // after it are part of the key the caller passes. An empty value therefore leaves the key's
    // trailing blank in the text.
    void Entry(const std::string& key, const std::string& value) { Line("  " + key + value); }
    void Empty() { Line({}); }
    std::string out;
};

std::string DesignerList(const std::vector<PresetDataId>& presets, const QuarterSteps& steps)
{
    std::string designers;
    for (const PresetDataId& id : presets)
    {
        // This searches the text built so far, not whole names, so the order matters: after
        // "Northwind , " the designer "North" is not added, while "North" first still lets
        // "Northwind" in.
        if (!id.soundDesigner.empty() && designers.find(id.soundDesigner) == std::string::npos)
            designers += id.soundDesigner + " , ";
        // Skipped designers count too, otherwise the pass would end short of its quarter.
        steps.Add();
    }
    return designers;
}

void WriteHeadSection(YamlText& yaml, const std::string& packName, const std::vector<PresetDataId>& presets,
                      const QuarterSteps& steps)
{
    // Runs ahead of the first line, so the designer pass is the first quarter of the progress and
    // the preset names below are the second.
    const std::string designers = DesignerList(presets, steps);
    yaml.Line("---");
    yaml.Entry("product_id: ", "TBD");
    yaml.Entry("slug: ", "TBD");
    yaml.Entry("is_inapp: ", "true");
    yaml.Entry("name: ", packName);
    yaml.Entry("baseline: ", "TBD");
    yaml.Entry("intro_phrase: ", "TBD");
    yaml.Entry("sound_designer: ", designers);
    yaml.Entry("preset_count: ", std::to_string(presets.size()));
    yaml.Entry("price: ", "500");
    yaml.Entry("title_color: ", "0xFFFF0000");
    yaml.Entry("bg_color: ", "0xFFFF0000");
    yaml.Entry("description: ", "TBD");
    yaml.Empty();
    yaml.Entry("previewable: ", "");
    for (int i = 0; i < 5; ++i)
        yaml.Entry("  - ", "");
    yaml.Empty();
    yaml.Entry("subgenres: ", "");
    yaml.Entry("  - genre: ", "TBD");
    yaml.Entry("    subgenre: ", "TBD");
    yaml.Empty();
    yaml.Entry("all_presets: ", "");
    for (const PresetDataId& id : presets)
    {
        yaml.Entry("  - ", id.name);
        steps.Add();
    }
    yaml.Empty();
}

void WriteDistributionSections(YamlText& yaml, const std::vector<PresetDataId>& presets, const QuarterSteps& steps)
{
    std::map<std::string, size_t> types;
    for (const PresetDataId& id : presets)
    {
        // Counts by the spelling in the preset; lower case is applied when the line is written.
        // "Bass" and "bass" thus stay two entries that both read "bass", with the capitalised one
        // first in the map's order.
        ++types[id.type];
        steps.Add();
    }
    yaml.Entry("sounds_distribution: ", "");
    for (const auto& [type, count] : types)
    {
        yaml.Entry("  - type: ", LowerAscii(type));
        yaml.Entry("    nb: ", std::to_string(count));
    }
    yaml.Empty();

    // Keyed by the numeric id, so the instruments come out in ascending id order whatever the
    // order of the presets.
    std::map<uint32_t, size_t> instruments;
    for (const PresetDataId& id : presets)
    {
        ++instruments[id.instrumentId];
        steps.Add();
    }
    yaml.Entry("plugins_distribution: ", "");
    for (const auto& [index, count] : instruments)
    {
        yaml.Entry("  - slug: ", SlugOf(index));
        yaml.Entry("    version: ", VersionOf(index));
        yaml.Entry("    nb: ", std::to_string(count));
    }
    yaml.Empty();
}

void WriteHostSections(YamlText& yaml, const std::vector<PresetDataId>& presets)
{
    yaml.Entry("hosts: ", "");
    for (const uint32_t index : HostList(presets))
    {
        yaml.Entry("  - slug: ", SlugOf(index));
        yaml.Entry("    version: ", VersionOf(index));
    }
    // The fixed hosts have no table lookup of their own and carry the multi host's version.
    const std::string hostVersion = VersionOf(kMultiHostInstrumentId);
    std::vector<std::string> fixed = {"morvelt-intro", "morvelt-play"};
    // A single preset of a listed instrument is enough to drop this host; an empty pack keeps it.
    if (std::none_of(presets.begin(), presets.end(),
                     [](const PresetDataId& id) { return kWithoutKeyboardHost.contains(id.instrumentId); }))
        fixed.push_back("orbitone-61");
    for (const std::string& slug : fixed)
    {
        yaml.Entry("  - slug: ", slug);
        yaml.Entry("    version: ", hostVersion);
    }
    yaml.Empty();
    yaml.Entry("demo_songs: ", "");
    yaml.Entry("  - title:", "");
    yaml.Entry("    file:", "");
}

// Writes text to path through a stream; the status of the attempt.
bool WriteWhole(std::ofstream& file, const std::string& text)
{
    file << text;
    // Pushes the buffered text out now, so that a full disk shows in the stream's state below and
    // not after the status has been returned.
    file.flush();
    return static_cast<bool>(file);
}

} // namespace

std::string BuildDesignerList(const std::vector<PresetDataId>& presets)
{
    return DesignerList(presets, QuarterSteps(nullptr, presets.size()));
}

std::string BuildPackYaml(const std::string& packName, const std::vector<PresetDataId>& presets,
                          std::atomic<double>* progress)
{
    const QuarterSteps steps(progress, presets.size());
    YamlText yaml;
    WriteHeadSection(yaml, packName, presets, steps);
    WriteDistributionSections(yaml, presets, steps);
    WriteHostSections(yaml, presets);
    return yaml.out;
}

std::string PackCsvHeader()
{
    std::string header = "Preset";
    // The empty last name makes the header end with a semicolon.
    for (const char* column : {"Designer", "Bank", "Instrument", "Type", "Subtype", "Artist", "Comment", ""})
        header += std::string(";") + column;
    return header;
}

std::string PackCsvLine(const PresetDataId& id)
{
    std::string comment = id.comment;
    std::replace(comment.begin(), comment.end(), ';', '.');
    // Without a table entry the instrument column is left empty but keeps its separators, so the
    // later columns stay in place.
    const InstrumentEntry* entry = GetInstrumentEntry(id.instrumentId);
    return id.name + ";" + id.soundDesigner + ";" + id.bankName + ";" + (entry ? entry->name : std::string()) + ";"
           + id.type + ";" + id.subtype + ";" + id.artist + ";" + comment;
}

ExportStatus WritePackYamlFile(const std::string& path, const std::string& packName,
                               const std::vector<PresetDataId>& presets, std::atomic<double>* progress)
{
    // Opened before the text is built, so a path that cannot be created is reported with progress
    // untouched.
    std::ofstream file(path, std::ios::trunc);
    if (!file)
        return {kStatusError, "Error when trying to open file"};
    if (!WriteWhole(file, BuildPackYaml(packName, presets, progress)))
        return {kStatusError, "Error when trying to write file"};
    return {kStatusSuccess, "Successfully exported " + packName + " to .YAML"};
}

ExportStatus WritePackCsvFile(const std::string& path, const std::vector<PackCsvEntry>& entries,
                              const std::atomic<int32_t>& taskState, std::atomic<double>& progress)
{
    std::ofstream file(path, std::ios::trunc);
    if (!file)
        return {kStatusError, "Error when trying to open file"};
    file << PackCsvHeader() << "\n";
    const double step = entries.empty() ? 0.0 : 1.0 / static_cast<double>(entries.size());
    for (const PackCsvEntry& entry : entries)
    {
        // Read just to learn whether the file is a preset; the line itself is made from the
        // entry's identity. A skipped entry adds no progress, so one bad file in three ends the
        // loop at 2/3.
        PresetData preset;
        if (!PresetData::ReadPresetFile(entry.filePath, preset, PresetData::kReadNormalize))
            continue;
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        {
            progress = 1.0;
            file.flush();
            return {kStatusWarning, "Export cancelled"};
        }
        file << PackCsvLine(entry.identity) << "\n";
        progress = progress + step;
    }
    // A failed write leaves the stream in its failed state, so this one check after the loop also
    // covers the header and the earlier lines.
    file.flush();
    if (!file)
        return {kStatusError, "Error when trying to write file"};
    return {kStatusSuccess, "Successfully exported to CSV"};
}

} // namespace Vellmar::DuveZezorizIdo
