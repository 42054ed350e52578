/*
 * Matches the sample paths stored in a preset with the files of a working copy and of the
 * installed product. GetSampleHelper reads from the description file which parameters of an
 * instrument hold samples; CheckPresetSamples then decodes each of these values, and repairs it,
 * copies its file or adds a line to the report. Changes go straight into the preset's string map
 * as newly encoded records. File system queries use the error_code forms, so an unreadable path
 * counts as absent instead of throwing, while a description without its root node does throw.
 */
#include "duvezezorizido/src/Samples/SampleHelper.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/ModuleLocation.h"
#include "basictools/system/Paths.h"
#include "basictools/xml/xml_tools.h"

#include <array>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kSampleHelperSource = "duvezezorizido/src/Samples/SampleHelper";

namespace fs = std::filesystem;

constexpr const char* kDescriptionPath = "/duvezezorizido/data/resources/samples/SamplesParameters.xml";
constexpr std::array<uint32_t, 23> kInstrumentsWithSamples = {15, 22, 26, 34, 35, 52, 53, 60, 66, 67, 69, 71,
                                                               75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};
// Compared with the whole first path segment, case included: "Factory/a.wav" is a factory sample,
// "Factory2/a.wav" is not.
constexpr std::array<const char*, 3> kFactoryRoots = {"Factory", "Vellmar", "ZezerudeZedira"};

// Leading decimal digits; anything else counts 0.
int32_t LeadingInteger(const std::string& text)
{
    // The value is at most INT32_MAX before each step, so the 64-bit product cannot overflow. "1x"
    // gives 1, "-1" and an empty text give 0, and "2147483648" is held at INT32_MAX.
    int64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

std::string Attribute(const xml_tools::Node* node, const char* name)
{
    return xml_tools::ValueOf(xml_tools::FindAttribute(node, name));
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

bool IsFactorySample(const std::string& samplePath)
{
    // Without a "/" find answers npos, and substr then takes the whole text as the first segment.
    const std::string first = samplePath.substr(0, samplePath.find('/'));
    for (const char* root : kFactoryRoots)
        if (first == root)
            return true;
    return false;
}

// The first file below folder (recursively) with that file name; empty when none.
std::string FindFileByName(const std::string& folder, const std::string& fileName)
{
    // Stepping with increment(error) keeps a failing folder from throwing; the search then ends
    // with an empty answer. Directory order is unspecified, so among several files of the same
    // name the one returned is not fixed.
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error))
        if (entry->path().filename() == fileName)
            return entry->path().string();
    return {};
}

uintmax_t SizeOf(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // The -1 becomes the largest uintmax_t, so a file whose size cannot be read differs from one
    // whose size can.
    return error ? static_cast<uintmax_t>(-1) : size;
}

// Judges the text alone, one path component at a time: "a..b/c.wav" passes, while
// "Keys/../Tine.wav" is refused although it would end up below the folder.
bool StaysBelowFolder(const std::string& relative)
{
    const fs::path path(relative);
    if (path.is_absolute())
        return false;
    for (const fs::path& part : path)
        if (part == "..")
            return false;
    return true;
}

} // namespace

std::string SampleFolders::WorkingCopyRoot()
{
    std::string root = GetDyLibFullPath();
    for (int level = 0; level < 4; ++level)
        root = GetFolderFromPath(root);
    return root;
}

bool InstrumentMustDescribeSamples(uint32_t instrumentId)
{
    for (uint32_t id : kInstrumentsWithSamples)
        if (id == instrumentId)
            return true;
    return false;
}

bool GetSampleHelper(uint32_t instrumentId, SampleHelper& helper, const std::string& workingCopyRoot)
{
    // Cleared first, so a helper used for an earlier instrument keeps none of its slots, even when
    // the answer is false.
    helper = SampleHelper{};
    const std::string path = workingCopyRoot + kDescriptionPath;
    if (!Exists(path))
    {
        CLog::Log("sample", 4, "SampleHelper.cpp:", __LINE__, " [GetSampleHelper] ",
                  "SamplesParameters.xml file not existing.");
        return false;
    }
    xml_tools::Document document;
    std::string text;
    const bool read = xml_tools::ParseXMLFile(path, document, text);
    // A read that answers false and a document without the node both leave root null and end in
    // the same exception.
    const xml_tools::Node* root = read ? document.first_node("rootnode") : nullptr;
    if (root == nullptr)
        THROW_CEXCEPTION_AT(std::string("Node (") + "rootnode" + ") required not defined ", kSampleHelperSource,
                            __LINE__);

    const std::string displayName = GetInstrumentDisplayName(instrumentId);
    const InstrumentEntry* entry = GetInstrumentEntry(instrumentId);
    bool matched = false;
    for (const xml_tools::Node* manager = root->first_node(); manager != nullptr; manager = manager->next_sibling())
    {
        // Managers are matched by the instrument's display name, not its id, so that name and the
        // description's "value" must agree exactly.
        if (xml_tools::NameOf(manager) != "samplesmanager" || Attribute(manager, "value") != displayName)
            continue;
        matched = true;
        helper.instrumentSlug = entry != nullptr ? entry->slug : std::string();
        // Tested for presence first, so a later manager of the same instrument without the
        // attribute keeps the value an earlier one set. "2" means true, "0" false.
        if (xml_tools::FindAttribute(manager, "export-all") != nullptr)
            helper.exportAll = LeadingInteger(Attribute(manager, "export-all")) > 0;
        for (const xml_tools::Node* sample = manager->first_node("sample"); sample != nullptr;
             sample = sample->next_sibling("sample"))
        {
            // Both lists grow together; a slot and its export subfolder share the same index, and
            // a missing attribute is stored as an empty text.
            helper.samples.push_back({Attribute(sample, "param"), LeadingInteger(Attribute(sample, "preview"))});
            helper.exportSubfolders.push_back(Attribute(sample, "export-subfolder"));
        }
        // The first manager with a slot wins. One without slots is passed over and the search goes
        // on, but it still counts as matched and so suppresses the error below.
        if (!helper.samples.empty())
            return true;
    }
    // A plug-in must not end its host's process over a missing description:
    // the error is logged and the instrument is taken as having no samples.
    if (!matched && InstrumentMustDescribeSamples(instrumentId))
        CLog::Log("sample", 4, "SampleHelper.cpp:", __LINE__, " [GetSampleHelper] ", "The instrument ", displayName,
                  " has samples but no samplesmanager node defined in SamplesParameters.xml");
    return false;
}

// Takes each slot through the same order of tests: preview slot, path leaving the folder, file
// already present, user sample, factory sample. The first that applies settles the slot, so one
// slot's problem does not stop the others. Exceptions from GetSampleHelper pass through to the
// caller.
std::string CheckPresetSamples(PresetData& preset, bool& changed, const SampleFolders& folders)
{
    changed = false;
    std::string report;
    SampleHelper helper;
    const uint32_t instrument = preset.id.instrumentId;
    if (!GetSampleHelper(instrument, helper, folders.workingCopyRoot))
        return report;

    const InstrumentEntry* entry = GetInstrumentEntry(instrument);
    const std::string component = entry != nullptr ? entry->componentName : std::string();
    const std::string instrumentName = GetInstrumentName(instrument, true);
    const std::string product = folders.workingCopyRoot + "/" + component;
    const std::string workingSamples = product + "/data/sample/" + instrumentName + "/";
    // The installed samples lie beside the resources folder, in the product's folder.
    const std::string resources =
        folders.installedResources.empty() ? Resources::GetInstance().GetResourcesFolder() : folders.installedResources;
    const std::string installedSamples = GetFolderFromPath(resources) + "/sample/" + instrumentName + "/";
    // Without these folders this is no working copy, and the preset is left as it is with an empty
    // report.
    if (!Exists(product) || !Exists(workingSamples))
        return report;

    const std::string& name = preset.id.name;
    for (const SampleSlot& slot : helper.samples)
    {
        const auto value = preset.strings.find(slot.param);
        if (value == preset.strings.end())
            continue;
        // A value that is empty, or cut off inside the path, decodes with pathLength 0. Its path
        // text is then empty and the slot is skipped with its stored bytes unchanged.
        ISamplesManager::AudioSample sample = DecodeAudioSample(value->second);
        const std::string samplePath = sample.GetPathText();
        if (samplePath.empty())
            continue;
        if (slot.preview == 1)
        {
            CLog::Log("sample", 3, "Preview slot not empty for preset ", name, " : removing ", samplePath,
                      " from slot.");
            // The whole array is cleared because the encoding stores all of it; resetting
            // pathLength alone would keep the old name in the preset. The folder index is not
            // touched.
            std::fill(std::begin(sample.path), std::end(sample.path), '\0');
            sample.pathLength = 0;
            sample.state = -1;
            value->second = EncodeAudioSample(sample);
            changed = true;
            continue;
        }
        // A preset is outside input: its sample path names files below the
        // sample folders only, never elsewhere through ".." or a root.
        if (!StaysBelowFolder(samplePath))
        {
            report += "Sample path leaves the sample folder : " + samplePath + " for preset " + name + "\n";
            continue;
        }
        const std::string workingFile = workingSamples + samplePath;
        const std::string installedFile = installedSamples + samplePath;
        if (Exists(workingFile))
            continue;
        if (!IsFactorySample(samplePath))
        {
            // Only the file name is searched for, since the user's own folders need not exist in
            // the working copy: "User/Tine.wav" can be found as "Keys/Tine.wav".
            const std::string found = FindFileByName(workingSamples, fs::path(samplePath).filename().string());
            if (found.empty())
            {
                report += "User Sample in preset : " + name + " not found in Factory : " + samplePath + "\n";
                continue;
            }
            // workingSamples ends with "/", and the iterator's paths begin with the folder it was
            // given, so cutting that length leaves a path relative to the sample folder.
            const std::string relative = found.substr(workingSamples.size());
            // An equal name with a different size is taken for another sample, and the preset
            // keeps its path.
            if (Exists(installedFile) && SizeOf(installedFile) != SizeOf(workingSamples + relative))
            {
                report += "Sample " + samplePath + " found but file not corresponding to the one in Factory for preset "
                          + name + "\n";
                continue;
            }
            // With no installed file there is nothing to compare. The line is reported, yet the
            // slot is still pointed at the found file, so a report and a changed preset can come
            // together.
            if (!Exists(installedFile))
                report += "Fail to find non Factory sample : " + installedFile + " for preset " + name + "\n";
            CLog::Log("sample", 2, "Found User sample in Factory for preset ", name, ", changing path : ", samplePath,
                      " to ", relative);
            sample.SetName(relative);
            sample.state = 0;
            value->second = EncodeAudioSample(sample);
            changed = true;
            continue;
        }
        if (Exists(installedFile))
        {
            std::error_code error;
            // The target's folders must exist before the copy, and a failure here skips it. An
            // already existing folder is no error.
            fs::create_directories(fs::path(workingFile).parent_path(), error);
            if (!error)
                fs::copy_file(installedFile, workingFile, fs::copy_options::none, error);
            if (error)
                CLog::Log("sample", 4, "Error when trying to copy sample : ", installedFile, " in ", workingFile,
                          " \nError: ", error.message());
            CLog::Log("sample", 2, "Copy Factory Sample : ", samplePath, " from preset ", name, " in component ",
                      component, " samples folder : ", workingFile);
            continue;
        }
        report += "Missing Factory Sample : " + installedFile + " not existing for preset " + name + "\n";
    }
    if (!report.empty())
        CLog::Log("sample", 4, report);
    return report;
}

} // namespace Vellmar::DuveZezorizIdo
