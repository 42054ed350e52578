#pragma once

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetCatalogueFill.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the controller's preset-database step gets back.
struct PresetDatabaseStartup
{
    std::unique_ptr<PresetBrowserModel> model; // null when the database could not be opened
    bool fileExisted = false; // a file or folder was at the path before the start
    bool filled = false;      // the catalogue was filled from the factory bank in this start
    size_t presetCount = 0;   // presets stored by the fill
    std::string error;        // why the database could not be opened or filled; empty otherwise
};

// The controller's one call at initialisation: opens (or creates) the
// database, brings it to the schema version, registers the instruments
// (names of the browser configuration) and, at the first start or after an
// interrupted fill, fills the catalogue from the factory bank below bankRoot
// for the instrument indices. Runs on the calling thread. A fill that fails
// is logged and left for the next start ("DBUpdate" stays "1"); the model is
// returned all the same. Never throws (an instrument without major version
// gives the CException to the caller).
PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames,
                                          const std::vector<uint32_t>& instruments, const std::string& bankRoot,
                                          const PresetIdentityReader& reader = ReadPresetIdentity);

// The same for the controller's browser configuration: the instruments are
// those the names give, the factory bank lies in the preset root
// (GetPresetRootPath).
PresetDatabaseStartup StartPresetDatabase(const std::string& databasePath,
                                          const std::vector<std::string>& instrumentNames);

} // namespace Vellmar::DuveZezorizIdo
