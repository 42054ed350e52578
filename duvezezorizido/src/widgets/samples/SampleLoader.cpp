/*
 * Puts a chosen sample file into a plugin parameter and keeps its short name and status up to
 * date. LoadSample, the clearing slots and ClearIfMatch all end in SetSample, which calls the
 * samples manager, announces the path, writes the name on success and reports the result code.
 * Changes made elsewhere arrive through OnSampleStatus, and a stored sample is checked in
 * UpdateAfterChildrenLoading. paramList, indexed by role, ties these paths together, with -1 for a
 * short-name role that has no parameter.
 */
#include "duvezezorizido/src/widgets/samples/SampleLoader.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Indexed by the Role enum, so the order here must match kSampleObject and kSampleShortName.
const std::vector<std::string> kLoaderRoles = {"sample-object", "sample-short-name"};

// A duration attribute: the leading decimal digits as an unsigned number,
// 0 when there are none.
uint64_t LoaderDuration(const xml_tools::Attribute* attribute)
{
    return std::strtoull(xml_tools::ValueOf(attribute).c_str(), nullptr, 10);
}

// The record's path up to its first zero byte.
std::string LoaderRecordPath(const ISamplesManager::AudioSample& sample)
{
    // The bound matters: a path that fills the whole array has no zero byte to stop at.
    return std::string(sample.path, strnlen(sample.path, sizeof sample.path));
}

std::string LoaderGenericPath(std::string path)
{
    // With one kind of separator, kits\a.wav and kits/a.wav compare as equal.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

SampleLoader::SampleLoader(const std::string& name, bool toggle, ISamplesManager* manager,
                           SampleFileReaderFactory readers, DeclarativeUI::SShared* shared,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : ISampleLoader(name, toggle, manager, std::move(readers), shared),
      IViewControlledWithParamList(generator, this, kLoaderRoles, paramIds, titles)
{
    RequireParam(kSampleObject);
    // Builds one slot body for each pair of flags. The flags are captured by value because the
    // slots outlive the constructor.
    const auto clearing = [this](bool folderMode, bool anySample) {
        return [this, folderMode, anySample](const std::string& path) {
            if (!anySample) {
                ClearIfMatch(path, folderMode, paramList[kSampleObject]);
                return;
            }
            if (samplesManager == nullptr)
                return;
            // A copy: clearing a sample may change the manager's records.
            const std::vector<uint32_t> ids = samplesManager->GetSampleParameterIds();
            for (uint32_t id : ids)
                ClearIfMatch(path, folderMode, static_cast<int32_t>(id));
        };
    };
    RegisterSlot<void(const std::string&)>("ClearIfMatchCurrent", clearing(false, false));
    RegisterSlot<void(const std::string&)>("ClearIfMatchCurrentFolder", clearing(true, false));
    RegisterSlot<void(const std::string&)>("ClearIfMatchAny", clearing(false, true));
    RegisterSlot<void(const std::string&)>("ClearIfMatchAnyFolder", clearing(true, true));
}

SampleLoader::~SampleLoader()
{
    // The slots call members of this class.
    DisconnectAll();
}

std::unique_ptr<SampleLoader> SampleLoader::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    std::vector<std::string> titles = parameters.paramTitles;
    // Role 0 has to be the main parameter, so it goes in front unless it is there already. With
    // main parameter 3 and ids {4}, the list becomes {3, 4}.
    if (parameters.paramId != -1 && (ids.empty() || ids.front() != parameters.paramId)) {
        ids.insert(ids.begin(), parameters.paramId);
        // Titles are matched to ids by position, so a list in use shifts along with them; an empty
        // one stays empty.
        if (!titles.empty())
            titles.insert(titles.begin(), kLoaderRoles[kSampleObject]);
    }
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto loader = std::make_unique<SampleLoader>(name, toggleAttributes.toggle, shared.samplesManager,
                                                 shared.sampleFileReaders, &shared, parameters.generator, ids, titles);
    loader->SetToggleAttributes(toggleAttributes);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // As for every button, the icon attributes are read for an icon button.
    if (GetNodeAttributeAsBool("is-icon", node, style, false, shared.numericConstants))
        loader->SetIconAttributes(GetIconAttribute(node, shared));
    loader->SetShowMessagePopup(GetNodeAttributeAsBool("show-message-popup", node, style, true));
    // These defaults hold for absent attributes. One that is present but has no leading digits
    // sets its limit to 0.
    uint64_t maximum = kNoDurationLimit;
    uint64_t minimum = 0;
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("max-duration", node, style))
        maximum = LoaderDuration(attribute);
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("min-duration", node, style))
        minimum = LoaderDuration(attribute);
    loader->SetDurationLimits(minimum, maximum);
    return loader;
}

void SampleLoader::LoadSample(const std::string& path)
{
    SetSample(path, paramList[kSampleObject]);
}

void SampleLoader::SetSample(const std::string& path, int32_t paramId)
{
    if (samplesManager == nullptr)
        return;
    // An empty path is how a slot is cleared, so clearing also sends the signals and reports a
    // result.
    const uint32_t code = samplesManager->SetSampleFromPath(path, static_cast<uint32_t>(paramId), true);
    EmitLoaded(path);
    // After a failed load or a clear, the previous short name stays in its parameter.
    if (paramList[kSampleShortName] != -1 && code == kSampleSuccess)
        WriteShortName(path);
    OnLoadResult(code);
}

void SampleLoader::WriteShortName(const std::string& path)
{
    const int32_t id = paramList[kSampleShortName];
    if (id == -1)
        return;
    std::string name = path;
    // Trailing separators go first; otherwise "/kits/kick/" would yield an empty name.
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    // The folders are already gone, so a dot in a folder name cannot cut the text. The last dot
    // counts: "snare.v2.wav" becomes "snare.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    // GetData is called for the block's size, which the write must keep. In 16 bytes "kick" is
    // followed by 12 zeros, while a name of 16 bytes or more fills the block with no closing zero.
    size_t size = 0;
    controller.GetData(size);
    name.resize(size, '\0');
    controller.SetData(name.data(), name.size(), true);
}

void SampleLoader::ClearIfMatch(const std::string& path, bool folderMode, int32_t paramId)
{
    if (samplesManager == nullptr)
        return;
    std::string current = LoaderRecordPath(samplesManager->GetSample(static_cast<uint32_t>(paramId)));
    // "/kits/drums/kick.wav" is reduced to "/kits/drums", so a given "/kits" is found inside it
    // and the sample is cleared.
    if (folderMode)
        current = std::filesystem::path(current).parent_path().string();
    current = LoaderGenericPath(current);
    const std::string given = LoaderGenericPath(path);
    if (given.find(current) != std::string::npos || current.find(given) != std::string::npos)
        SetSample({}, paramId);
}

void SampleLoader::OnSampleStatus(uint32_t sampleParamId, uint32_t errorCode, const std::string& path)
{
    // The manager reports loads of other sample parameters too; those must not touch this loader's
    // status or name.
    if (static_cast<int32_t>(sampleParamId) != paramList[kSampleObject])
        return;
    OnLoadResult(errorCode);
    if (paramList[kSampleShortName] != -1)
        WriteShortName(path);
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    ISampleLoader::UpdateAfterChildrenLoading();
    if (samplesManager == nullptr)
        return;
    const ISamplesManager::AudioSample sample = samplesManager->GetSample(static_cast<uint32_t>(paramList[kSampleObject]));
    if (LoaderRecordPath(sample).empty())
        return;
    std::string resolved;
    // The resolved path is dropped; the call is made for its code, which shows at once whether the
    // stored sample can still be found.
    OnLoadResult(samplesManager->ResolveSamplePath(sample, resolved));
}

} // namespace Vellmar::DuveZezorizIdo
