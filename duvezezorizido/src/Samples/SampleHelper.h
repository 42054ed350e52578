#pragma once

// The sample references of presets against the sample files of the maker's
// working copy of the product sources and of the installed product: which
// data parameters hold samples (per instrument, "SamplesParameters.xml"),
// and the check the factory import runs on every imported preset. Log lines
// go to the category "sample". Any thread; blocking file access.

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetData;

struct SampleSlot
{
    std::string param;    // the data parameter holding the slot's sample
    int32_t preview = 0;  // 1: the preview slot, which a factory preset must not keep
};

struct SampleHelper
{
    std::vector<SampleSlot> samples;
    std::string instrumentSlug;
    std::vector<std::string> exportSubfolders; // one per slot
    bool exportAll = false;
};

// Where the check looks: the working copy's root (its description file and
// per-instrument sample folders) and the installed product's resources folder.
struct SampleFolders
{
    // The folder four levels above the plug-in module's file.
    static std::string WorkingCopyRoot();
    std::string workingCopyRoot = WorkingCopyRoot();
    std::string installedResources; // empty: the product's resources folder
};

// The instruments that use samples: each must have a "samplesmanager".
bool InstrumentMustDescribeSamples(uint32_t instrumentId);

// Fills helper from "<root>/duvezezorizido/data/resources/samples/SamplesParameters.xml";
// true when it lists a sample slot for the instrument. A missing file is
// logged and answers false; an unparsable one or one without "rootnode"
// throws CException. An instrument that must describe its samples and has no
// "samplesmanager" is logged as an error and answers false.
bool GetSampleHelper(uint32_t instrumentId, SampleHelper& helper, const std::string& workingCopyRoot);

// Repairs what it can of the preset's sample references (a filled preview
// slot is emptied, a user sample found among the factory files points at it),
// copies a factory sample the working copy lacks from the installed product,
// and answers one report line per problem it cannot repair (empty: none).
// changed tells whether the preset was changed. Nothing happens outside a
// working copy.
std::string CheckPresetSamples(PresetData& preset, bool& changed, const SampleFolders& folders = {});

} // namespace Vellmar::DuveZezorizIdo
