#pragma once

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetCatalogueFill.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the controller's preset-database step gets back.
struct PresetDatabaseStartup
{
    std::shared_ptr<PresetBrowserModel> model; // null when the database could not be opened
    bool fileExisted = false; // a file or folder was at the path before the start
    bool filled = false;      // the previous start's fill had not finished (or there was none)
    size_t presetCount = 0;   // presets stored by the refresh of this start
    std::string error;        // why the database could not be opened or refreshed; empty otherwise
};

// Opens (or creates) the database, brings it to the schema version and
// registers the instruments (names of the browser configuration); the
// catalogue is left to RefreshPresetCatalogue. Runs on the calling thread,
// whose connection becomes the main one; never throws (an instrument
// without major version gives the CException to the caller).
PresetDatabaseStartup OpenPresetDatabase(const std::string& databasePath,
                                         const std::vector<std::string>& instrumentNames);

// What a refresh did.
struct PresetCatalogueRefresh
{
    bool filled = false; // the previous refresh had not finished (or there was none)
    size_t stored = 0;   // presets stored: new files and files written since
    std::string error;   // why the refresh failed; empty otherwise
};

// Brings an opened catalogue up to the bank below bankRoot for the
// instrument indices: the built-in tags, "DBUpdate" to "1", FillCatalogue,
// then "DBUpdate" to "0". A refresh that fails is logged and leaves
// "DBUpdate" at "1". Runs on the calling thread's connection; never throws.
PresetCatalogueRefresh RefreshPresetCatalogue(PresetBrowserModel& model, const std::vector<uint32_t>& instruments,
                                              const std::string& bankRoot,
                                              const PresetIdentityReader& reader = ReadPresetIdentity);

// Both at once on the calling thread.
PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames,
                                          const std::vector<uint32_t>& instruments, const std::string& bankRoot,
                                          const PresetIdentityReader& reader = ReadPresetIdentity);

// The same for the controller's browser configuration: the instruments are
// those the names give, the factory bank lies in the preset root
// (GetPresetRootPath).
PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames);

// The instrument indices of browser-configuration names, each once, in order.
std::vector<uint32_t> FindInstrumentIndices(const std::vector<std::string>& instrumentNames);

// RefreshPresetCatalogue of an opened database on a worker thread with a
// connection of its own, so that a start does not wait for the bank to be
// read and the message thread's reads are not held behind the refresh's
// transactions. The destructor waits for the worker.
class PresetCataloguePopulation
{
public:
    // finish runs on the worker after the refresh (also after a failed one),
    // on the worker's connection; it must not throw.
    PresetCataloguePopulation(std::shared_ptr<PresetBrowserModel> model, std::vector<uint32_t> instruments,
                              std::string bankRoot, PresetIdentityReader reader = ReadPresetIdentity,
                              std::function<void(PresetBrowserModel&)> finish = {});
    ~PresetCataloguePopulation();
    PresetCataloguePopulation(const PresetCataloguePopulation&) = delete;
    PresetCataloguePopulation& operator=(const PresetCataloguePopulation&) = delete;

    // True once the worker finished (any thread).
    bool IsDone() const { return done.load(std::memory_order_acquire); }
    // Waits for the worker; the presets it stored (0 after a failure).
    size_t Wait();

private:
    void Run(std::vector<uint32_t> instruments, std::string bankRoot, PresetIdentityReader reader,
             std::function<void(PresetBrowserModel&)> finish);

    std::shared_ptr<PresetBrowserModel> model;
    size_t stored = 0; // written by the worker before done, read after the join
    std::atomic<bool> done{false};
    std::thread worker;
};

} // namespace Vellmar::DuveZezorizIdo
