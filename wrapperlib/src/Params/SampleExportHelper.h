#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace Vellmar::DuveZezorizIdo {
class PresetData;
namespace DeclarativeUI {
class SShared;
}
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

// What the sample export, hardware send and import work from: one per
// instrument, from its samples manager or its actions description.
struct SampleExportDescription
{
    std::vector<std::string> sampleParamNames;
    std::vector<std::string> processorParamNames;
    std::vector<std::string> ignoredExtensions;
    std::vector<std::string> ignoredFolders;
    std::vector<std::string> exportSubfolders; // entry i for sample i; missing entries count as empty
    std::string samplesFolder;
    // The accepted sample extensions (".wav", lower case): an absolute record is
    // taken from where it is only for a regular file with one of them.
    std::vector<std::string> extensions;
    bool fullInAppExport = false;
};

// One file to copy into an exported preset: source on this machine, its place
// in the exported preset's sample area, and the samples folder it was found in
// (empty for an absolute record in an export).
struct SampleFileTransfer
{
    std::string source;
    std::string destination;
    std::string sourceRoot;
    bool operator==(const SampleFileTransfer& other) const = default;
};

// One file of an imported preset archive: path relative to the archive's
// sample area on entry, absolute where the caller is to write it on return.
struct SampleArchiveFile
{
    std::string path;
    std::string content;
};

// A samples manager element read from an actions description.
struct SamplesManagerElement
{
    std::vector<uint32_t> sampleParamIds;
    std::vector<uint32_t> processorParamIds;
    std::vector<std::string> sampleParamNames;
    std::vector<std::string> processorParamNames;
    std::vector<std::string> exportSubfolders;
    std::vector<std::string> extensions;
    std::vector<std::string> ignoredExtensions;
    std::vector<std::string> ignoredFolders;
    bool fullInAppExport = false;
    std::string samplesFolder;
};

// Sample files travelling with presets. Each operation visits the sample
// parameter names in order, reads the preset's text value of namePrefix +
// name (a missing value skips the sample), decodes the record and rewrites it
// in place where the sample moves. Only files inside the samples folder
// travel; paths that would climb out of a folder are skipped. The caller's
// thread; touches the file system, allocates; reports nothing.
namespace SampleExportHelper {

// Reads a "samplesmanager" element. Its attributes in document order:
// "extension" (";"-separated, each item with the context's text constants
// substituted), "ignore-export-ext", "ignore-export-folders" (items as
// written), "full-inapp-export" (integer > 0); then its children as the
// context expands them (a <for> repeats), each a "sample" with "param",
// "processor_param" and optional "export-subfolder", constants substituted.
// resolveParamId, when set, turns each name into an id and throws for an
// unknown one; without it only names are kept. One pass fills names and ids
// alike, so the samples manager (ids) and the export descriptions (names)
// read the element the same way. Throws CException with the
// description's texts; what was appended before stays. The samples folder is
// the instrument's (SamplesManager::GetSamplesFolderForInstrument).
void GetAllParametersAndExtensions(const rapidxml::xml_node<char>* node, DuveZezorizIdo::DeclarativeUI::SShared& context,
                                   const std::function<uint32_t(const std::string&)>& resolveParamId,
                                   const std::string& instrumentName, SamplesManagerElement& element);
// The description of another instrument from its element (no ids resolved).
SampleExportDescription DescriptionFromElement(const rapidxml::xml_node<char>* node,
                                               DuveZezorizIdo::DeclarativeUI::SShared& context,
                                               const std::string& instrumentName);

// Export collector: factory samples keep their relative place, every other
// sample goes under "User/<export subfolder>/<bank>/<file name>". In-app
// exports take ignored extensions and folders when the description says
// fullInAppExport or the sample lies in the preset's own factory bank.
void CollectSamplesForExport(DuveZezorizIdo::PresetData& preset, std::vector<SampleFileTransfer>& list,
                             const SampleExportDescription& description, const std::string& namePrefix,
                             bool inAppExport);
// Hardware collector: relative samples keep their place, absolute ones go under
// "User/<bank>/<file name>"; no entry twice. Throws std::filesystem::filesystem_error
// when the samples folder does not exist, before any sample is visited.
void CollectSamplesForHardware(DuveZezorizIdo::PresetData& preset, std::vector<SampleFileTransfer>& list,
                               const SampleExportDescription& description, const std::string& namePrefix);
// Import placer: archive files with an absolute path or one climbing out of
// the sample area leave the list. A file that a sample refers to gets the
// absolute path it is to be written to, or leaves the list when an identical
// file already serves. A clash with a different existing entry renames the
// import ("pad.xyz" -> "pad_1.xyz", "pad_2.xyz", ...) and the record with it;
// an existing entry is never replaced. Files no sample refers to keep their
// relative path.
void PlaceImportedSamples(DuveZezorizIdo::PresetData& preset, std::vector<SampleArchiveFile>& files,
                          const SampleExportDescription& description, const std::string& namePrefix);

// kick.wav with 2 gives kick_2.wav; a name without extension gets the suffix.
std::string UniqueSampleName(const std::string& path, int n);

} // namespace SampleExportHelper

} // namespace Vellmar::WrapperLib
