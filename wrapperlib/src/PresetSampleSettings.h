#pragma once

#include "wrapperlib/src/Params/SampleExportHelper.h"

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
}

namespace Vellmar::WrapperLib {

class BaseController;

// What a preset's samples need: (preset, sample list, the instrument's sample
// settings, a name prefix (empty), flag).
using PresetSampleCallback =
    std::function<void(DuveZezorizIdo::PresetData&, std::vector<SampleFileTransfer>&,
                       const SampleExportDescription&, const std::string&, bool)>;

// Takes the preset's instrument's sample settings as the controller's
// sample-export description gives them: this product's own (91) from the main
// slot's samples manager, an instrument loaded in a part slot from that
// slot's, any other from the declaration its "<instrument name>_actions.xml"
// (found in the resource folders, nested "xmlfile_actions" followed) holds.
// With settings in hand calls the callback with (preset, samples, settings,
// "", flag) and answers true; without (no samples manager, no file or no
// declaration) does nothing and answers false. Message thread.
bool WithPresetSampleSettings(BaseController& controller, DuveZezorizIdo::PresetData& preset,
                              std::vector<SampleFileTransfer>& samples, bool flag,
                              const PresetSampleCallback& callback);
// The same steps with the samples manager's preset-sample routine (the export
// collector, flag: an in-app export) as the callback.
bool ApplyPresetSampleSettings(BaseController& controller, DuveZezorizIdo::PresetData& preset,
                               std::vector<SampleFileTransfer>& samples, bool inAppExport);

} // namespace Vellmar::WrapperLib
