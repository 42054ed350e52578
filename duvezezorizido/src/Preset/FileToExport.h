#pragma once

#include "wrapperlib/src/Params/SampleExportHelper.h"

#include <functional>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetData;

// A file that travels with an exported preset (a sample): its source on this
// machine, its place in the export's sample area and, third, the samples
// folder it was found in, which the instrument it belongs to names.
using FileToExport = WrapperLib::SampleFileTransfer;
// A file that came with an imported preset: its place below the archive's
// files folder and its bytes; once taken over, the path it was written to.
using FileToImport = WrapperLib::SampleArchiveFile;

// Lists the files a preset needs; may rewrite the preset's sample records
// to the places the list gives them.
using FilesToExportLister = std::function<void(PresetData&, std::vector<FileToExport>&)>;

} // namespace Vellmar::DuveZezorizIdo
