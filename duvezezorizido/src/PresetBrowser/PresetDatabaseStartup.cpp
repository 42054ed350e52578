#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames,
                                          const std::vector<uint32_t>& instruments, const std::string& bankRoot,
                                          const PresetIdentityReader& reader)
{
    PresetDatabaseStartup startup;
    std::error_code error;
    const auto status = std::filesystem::status(databasePath, error);
    startup.fileExisted = status.type() != std::filesystem::file_type::not_found &&
                          status.type() != std::filesystem::file_type::none;
    try {
        startup.model = std::make_unique<PresetBrowserModel>(databasePath, instrumentNames);
    } catch (const std::runtime_error& failure) {
        // DatabaseError included: the browser runs without a catalogue.
        startup.error = failure.what();
        CLog::Log("database", 4, "Preset database not opened: ", startup.error);
        return startup;
    }
    PresetBrowserModel& model = *startup.model;
    if (!model.GetDatabase().IsLoaded())
        return startup;
    // The seven colour tags exist in every catalogue (their files come with
    // the browser's tag code).
    for (const JsonData::Tag& tag : BuiltInTags())
        if (model.GetTagKey(tag.name).empty())
            model.AddTag(tag.name, tag.display_name, tag.idx, tag.show_in_menu, tag.color);

    // "DBUpdate" holds "1" while a fill runs and "0" once it finished: an
    // empty or "1" previous value asks for a fill.
    std::string previous = "1";
    uint64_t timestamp = 0;
    if (model.ExchangeDatabaseUpdateStatus(previous, timestamp) != 0)
        return startup;
    if (previous != "0") {
        // A fill that fails leaves "DBUpdate" at "1", so that the next start
        // tries again; the browser runs with what was stored meanwhile.
        try {
            startup.presetCount = FillCatalogue(model, bankRoot, instruments, reader);
            startup.filled = true;
        } catch (const std::exception& failure) {
            startup.error = failure.what();
            CLog::Log("database", 4, "Catalogue fill failed: ", startup.error);
            return startup;
        }
    }
    model.SetStatusValue("DBUpdate", "0");
    return startup;
}

PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames)
{
    std::vector<uint32_t> instruments;
    for (const std::string& name : instrumentNames) {
        uint32_t index = FindInstrumentIndexByName(name);
        if (index == 0)
            index = FindInstrumentIndexById(name);
        if (index != 0 && std::find(instruments.begin(), instruments.end(), index) == instruments.end())
            instruments.push_back(index);
    }
    return StartPresetDatabase(databasePath, instrumentNames, instruments, GetPresetRootPath());
}

} // namespace Vellmar::DuveZezorizIdo
