/*
 * Fills the preset database from the files on disk, reading only those whose write time differs
 * from the stored one. ListPresetFiles collects the candidates, a reader passed in turns each new
 * or changed file into an identity, and FillCatalogue writes the result through the model. The
 * writing has a fixed order: shared names first, then the lookup caches loaded from them, then the
 * presets and their characteristic links, and last the featured lists.
 */
#include "duvezezorizido/src/PresetBrowser/PresetCatalogueFill.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <unordered_map>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Presets per transaction of a long fill.
constexpr size_t kBatchSize = 500;

// Works by exclusion: a name with an unlisted extension, or with none, is accepted. So "Bass" and
// "lead.v2" pass, while "lead.json" and ".hidden" do not. The comparison is case-sensitive.
bool IsPresetCandidate(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.' || name == "presets.featured.xml")
        return false;
    static const std::array<const char*, 6> skipped = {".info", ".json", ".xml", ".zip", ".vplst", ".tmp"};
    const std::string extension = path.extension().string();
    return std::find(skipped.begin(), skipped.end(), extension) == skipped.end();
}

// Gives whole seconds since the system clock's epoch. Zero stands for both an unreadable time and
// one before the epoch.
uint64_t LastWriteSeconds(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    // The file clock and the system clock differ by a fixed offset.
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            time - std::filesystem::file_time_type::clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

// Row callback: (file_path, time_last_save) into a map.
int StoredTimeCallback(void* argument, int count, char** values, char**)
{
    // A NULL time is kept as an empty string, which never equals a number written as text, so that
    // file is read again.
    if (count >= 2 && values[0] != nullptr)
        (*static_cast<std::unordered_map<std::string, std::string>*>(argument))[values[0]] =
            values[1] != nullptr ? values[1] : "";
    return 0;
}

} // namespace

std::vector<std::filesystem::path> ListPresetFiles(const std::string& bankRoot, const std::vector<uint32_t>& instruments)
{
    std::vector<std::filesystem::path> files;
    for (const uint32_t instrument : instruments) {
        const std::filesystem::path folder = std::filesystem::path(bankRoot) / GetInstrumentName(instrument, true);
        std::error_code error;
        // An instrument without a folder is simply passed over, so the list may come back empty.
        if (!std::filesystem::is_directory(folder, error))
            continue;
        std::filesystem::recursive_directory_iterator walk(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
            // A folder whose name starts with a dot is skipped with its whole subtree; the
            // recursion must be disabled before the loop's increment would enter it.
            if (walk->path().filename().string().rfind('.', 0) == 0 && walk->is_directory(error)) {
                walk.disable_recursion_pending();
                continue;
            }
            if (walk->is_regular_file(error) && IsPresetCandidate(walk->path()))
                files.push_back(walk->path());
        }
    }
    // Directory order is unspecified, so sorting makes the fill order repeatable. Duplicates stay:
    // an instrument given twice lists its files twice.
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadPresetIdentity(const std::filesystem::path& path, PresetDataId& identity)
{
    return PresetData::ReadPresetId(path, identity, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize);
}

size_t FillCatalogue(PresetBrowserModel& model, const std::string& bankRoot, const std::vector<uint32_t>& instruments,
                     const PresetIdentityReader& reader, PresetBrowserLookupCache* caches)
{
    struct Entry
    {
        std::filesystem::path path;
        PresetDataId identity;
    };
    Database& database = model.GetDatabase();
    // A file whose row holds its present write time is not read again.
    std::unordered_map<std::string, std::string> storedTimes;
    database.Execute("SELECT file_path, time_last_save FROM Preset_Id", StoredTimeCallback, &storedTimes);
    std::vector<Entry> entries;
    size_t unchanged = 0;
    for (const std::filesystem::path& path : ListPresetFiles(bankRoot, instruments)) {
        const auto stored = storedTimes.find(NormalizePath(path.string(), true));
        // Both sides are compared as decimal text, since the query delivers its columns as
        // strings.
        if (stored != storedTimes.end() && stored->second == std::to_string(LastWriteSeconds(path))) {
            ++unchanged;
            continue;
        }
        Entry entry{path, {}};
        if (reader(path, entry.identity))
            entries.push_back(std::move(entry));
    }

    {
        // The sets reduce the names to one of each, so 300 presets by one designer hand over a
        // single name. The requested instruments are included even if no file was read for them.
        std::set<uint32_t> instrumentKeys(instruments.begin(), instruments.end());
        std::set<std::string> types, legacyTypes, designers, artists;
        std::set<std::pair<std::string, std::string>> subtypes;
        std::set<std::pair<std::string, bool>> packs;
        for (const Entry& entry : entries) {
            const PresetDataId& id = entry.identity;
            // Zero means no instrument in that slot and must not become a key.
            for (const uint32_t key : {id.instrumentId, id.part1InstrumentId, id.part2InstrumentId})
                if (key != 0)
                    instrumentKeys.insert(key);
            types.insert(id.type);
            if (!id.legacyType.empty())
                legacyTypes.insert(id.legacyType);
            // Paired with its type, so the same subtype name under two types stays two entries.
            subtypes.emplace(id.subtype, id.type);
            designers.insert(id.soundDesigner);
            artists.insert(id.artist);
            packs.emplace(id.bankName, id.factory);
        }
        ScopedTransaction transaction(database);
        model.AddInstrumentsAndVariations(instrumentKeys);
        model.AddTypes(types);
        model.AddLegacyTypes(legacyTypes);
        model.AddSubtypes(subtypes);
        model.AddSoundDesigners(designers);
        model.AddArtists(artists);
        model.AddPacks(packs);
        for (const Entry& entry : entries)
            model.AddCharacteristics(entry.identity.characteristics);
        transaction.Commit();
    }

    // Must follow the commit above, so that the characteristics just added can be found when
    // presets are linked.
    PresetBrowserLookupCache loaded = model.LoadLookupCaches();
    auto& characteristics = loaded.characteristics;
    size_t stored = 0;
    {
        ScopedTransaction transaction(database);
        for (const Entry& entry : entries) {
            const int64_t key = model.AddOrUpdatePreset(entry.identity, entry.path.string(), LastWriteSeconds(entry.path));
            // A key of 0 means no row to link to; the preset is neither linked nor counted.
            if (key == 0)
                continue;
            model.LinkPresetToCharacteristics(std::to_string(key), entry.identity.characteristics, characteristics);
            // With 1200 stored presets this commits after 500 and 1000, and the final commit takes
            // the other 200.
            if (++stored % kBatchSize == 0)
                transaction.CommitAndBegin();
        }
        transaction.Commit();
    }
    // Moved only now, because the linking loop uses a reference into this object.
    if (caches != nullptr)
        *caches = std::move(loaded);
    // The presets are stored: a featured file that fails costs only its rows.
    for (const uint32_t instrument : instruments) {
        // The try sits inside the loop, so one instrument's failure does not keep the next from
        // loading.
        try {
            model.LoadFeaturedPresets(instrument, bankRoot);
        } catch (const std::exception& failure) {
            CLog::Log(kDatabaseLogCategory, 4, "Featured presets of instrument ", instrument, " not read: ", failure.what());
        }
    }
    CLog::Log(kDatabaseLogCategory, 2, "Catalogue filled: ", stored, " presets of ", entries.size(), " files, ", unchanged,
              " unchanged.");
    // Counts only presets stored by this call, so it is 0 when every file was unchanged.
    return stored;
}

} // namespace Vellmar::DuveZezorizIdo
