/*
 * Opens the preset database and brings its catalogue up to the bank's files, either in one go on
 * the calling thread or with the refresh on a worker. Opening yields a model or an error text; the
 * refresh works on that model, brackets the fill with the "DBUpdate" status and turns standard
 * exceptions into an error text. The combined start chains both steps and copies the refresh's
 * outcome into its own result. The worker variant runs the same refresh between opening and
 * closing a connection for its thread, then publishes its end through an atomic flag.
 */
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/ThreadName.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"

#include <algorithm>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

PresetDatabaseStartup OpenPresetDatabase(const std::string& databasePath,
                                         const std::vector<std::string>& instrumentNames)
{
    PresetDatabaseStartup startup;
    std::error_code error;
    // Has to run before the model is built, since opening creates a missing file. The overload
    // with an error code reports a failed query through the returned type instead of throwing.
    const auto status = std::filesystem::status(databasePath, error);
    startup.fileExisted = status.type() != std::filesystem::file_type::not_found &&
                          status.type() != std::filesystem::file_type::none;
    try {
        startup.model = std::make_shared<PresetBrowserModel>(databasePath, instrumentNames);
    } catch (const std::runtime_error& failure) {
        // DatabaseError included: the browser runs without a catalogue.
        startup.error = failure.what();
        CLog::Log("database", 4, "Preset database not opened: ", startup.error);
        return startup;
    }
    return startup;
}

PresetCatalogueRefresh RefreshPresetCatalogue(PresetBrowserModel& model, const std::vector<uint32_t>& instruments,
                                              const std::string& bankRoot, const PresetIdentityReader& reader)
{
    PresetCatalogueRefresh refresh;
    // A database that is not loaded gives the default result: not filled, nothing stored and no
    // error text.
    if (!model.GetDatabase().IsLoaded())
        return refresh;
    // A refresh that fails leaves "DBUpdate" at "1", so that the next start
    // knows; the browser runs with what was stored meanwhile.
    try {
        // The seven colour tags exist in every catalogue (their files come
        // with the browser's tag code).
        for (const JsonData::Tag& tag : BuiltInTags())
            if (model.GetTagKey(tag.name).empty())
                model.AddTag(tag.name, tag.display_name, tag.idx, tag.show_in_menu, tag.color);
        // "DBUpdate" holds "1" while a refresh runs and "0" once it
        // finished: an empty or "1" previous value tells of a fill that
        // never ended.
        std::string previous = "1";
        uint64_t timestamp = 0;
        // The previous value counts only when the exchange returns 0. After a finished refresh it
        // is "0", so filled is false, although the fill below still runs and may store new or
        // changed presets.
        if (model.ExchangeDatabaseUpdateStatus(previous, timestamp) == 0)
            refresh.filled = previous != "0";
        refresh.stored = FillCatalogue(model, bankRoot, instruments, reader);
        model.SetStatusValue("DBUpdate", "0");
    } catch (const std::exception& failure) {
        // stored is still 0 here, even if the fill committed some of its transactions before it
        // threw, because its count is assigned only when it returns.
        refresh.error = failure.what();
        CLog::Log("database", 4, "Catalogue fill failed: ", refresh.error);
    }
    return refresh;
}

PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames,
                                          const std::vector<uint32_t>& instruments, const std::string& bankRoot,
                                          const PresetIdentityReader& reader)
{
    PresetDatabaseStartup startup = OpenPresetDatabase(databasePath, instrumentNames);
    // The result already carries the error text of the failed opening, and there is no model to
    // refresh.
    if (!startup.model)
        return startup;
    const PresetCatalogueRefresh refresh = RefreshPresetCatalogue(*startup.model, instruments, bankRoot, reader);
    startup.filled = refresh.filled;
    startup.presetCount = refresh.stored;
    // Replaces nothing of value: with a model present, the opening left the error empty.
    startup.error = refresh.error;
    return startup;
}

std::vector<uint32_t> FindInstrumentIndices(const std::vector<std::string>& instrumentNames)
{
    std::vector<uint32_t> instruments;
    for (const std::string& name : instrumentNames) {
        // Index 0 stands for "not found". A name that is not an instrument name is tried as an
        // instrument id next.
        uint32_t index = FindInstrumentIndexByName(name);
        if (index == 0)
            index = FindInstrumentIndexById(name);
        // Unknown entries are dropped without a message. If a list holds both the name and the id
        // of one instrument, the second entry finds the index already present and adds nothing.
        if (index != 0 && std::find(instruments.begin(), instruments.end(), index) == instruments.end())
            instruments.push_back(index);
    }
    return instruments;
}

PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames)
{
    return StartPresetDatabase(databasePath, instrumentNames, FindInstrumentIndices(instrumentNames),
                               GetPresetRootPath());
}

// ---- PresetCataloguePopulation ----

PresetCataloguePopulation::PresetCataloguePopulation(std::shared_ptr<PresetBrowserModel> populated,
                                                     std::vector<uint32_t> instruments, std::string bankRoot,
                                                     PresetIdentityReader reader,
                                                     std::function<void(PresetBrowserModel&)> finish)
    : model(std::move(populated))
{
    // Started in the body, not in the initialiser list, so that stored and done are initialised
    // before Run can touch them. The moved arguments are held by the thread itself and do not
    // depend on the constructor's parameters.
    worker = std::thread(&PresetCataloguePopulation::Run, this, std::move(instruments), std::move(bankRoot),
                         std::move(reader), std::move(finish));
}

PresetCataloguePopulation::~PresetCataloguePopulation()
{
    // Run uses the members of this object, and destroying a std::thread that is still joinable
    // ends the process, so the join has to come first.
    Wait();
}

size_t PresetCataloguePopulation::Wait()
{
    // A second call finds nothing to join and returns the same count. The join also orders the
    // worker's write to stored before the read below, which is why stored need not be atomic.
    if (worker.joinable())
        worker.join();
    return stored;
}

void PresetCataloguePopulation::Run(std::vector<uint32_t> instruments, std::string bankRoot,
                                    PresetIdentityReader reader, std::function<void(PresetBrowserModel&)> finish)
{
    SetThreadName("Preset catalog");
    Database& database = model->GetDatabase();
    try {
        database.OpenThreadConnection();
        // The refresh reports its own standard exceptions in its result, so a connection that
        // cannot be opened is what chiefly ends in the handler below; stored then stays 0.
        stored = RefreshPresetCatalogue(*model, instruments, bankRoot, reader).stored;
    } catch (const std::exception& failure) {
        CLog::Log("database", 4, "Catalogue refresh not run: ", failure.what());
    }
    // Called before the connection is closed, because finish may use the database from this
    // thread.
    if (finish)
        finish(*model);
    database.CloseThreadConnection();
    // Comes last, with release order: a thread that sees IsDone() return true also sees stored and
    // whatever finish wrote. The thread itself may still be ending then, so the join stays
    // necessary.
    done.store(true, std::memory_order_release);
}

} // namespace Vellmar::DuveZezorizIdo
