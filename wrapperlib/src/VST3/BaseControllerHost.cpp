// Host identification and the preset-database start-up.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/nks/NKSMetadata.h"
#include "wrapperlib/src/nks/NKSMetadataContent.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/Paths.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Vellmar::WrapperLib {

// The host name tests compare mHostName exactly, case included, so a host that reports another
// spelling matches none of them and ends up in IsPlainVST3Host.
bool BaseController::IsAAXHost() const
{
    return mHostName == "Vellmar AAX Shell";
}

bool BaseController::IsVST3AUWrapper() const
{
    return mHostName == "VST3-AU Wrapper";
}

bool BaseController::IsVST2Wrapper() const
{
    return mHostName == "VST2 Wrapper";
}

bool BaseController::IsStandaloneHost() const
{
    return mHostName == "Standalone Vellmar";
}

// Plain is what remains after the known names, so an empty or unrecognised mHostName also counts
// as a plain VST3 host.
bool BaseController::IsPlainVST3Host() const
{
    return !IsVST3AUWrapper() && !IsVST2Wrapper() && !IsStandaloneHost() && !IsAAXHost();
}

bool BaseController::IsAbletonLiveHost() const
{
    // This tests the enumerator's number, whereas HostFamilyOf names its enumerators. Renumbering
    // HostType would therefore change the answer here without touching the family.
    int32_t type = static_cast<int32_t>(mHostType);
    return type >= 1 && type <= 4;
}

// Sets type, family and the injected flag together, so that mHostFamily cannot disagree with an
// injected mHostType.
void BaseController::SetHostTypeForTest(HostType type)
{
    mHostType = type;
    mHostTypeInjected = true;
    mHostFamily = HostFamilyOf(type);
}

// Folds the versions of one host into a single family number, for example Cubase4 and
// Cubase5Bridged both into 4. Types without a case of their own give 0.
int32_t BaseController::HostFamilyOf(HostType type)
{
    switch (type)
    {
    case HostType::AbletonLive6:
    case HostType::AbletonLive7:
    case HostType::AbletonLive8:
    case HostType::AbletonLive:
        return 1;
    case HostType::AppleLogic:
        return 2;
    case HostType::FruityLoops:
        return 3;
    case HostType::Cubase4:
    case HostType::Cubase5:
    case HostType::Cubase5Bridged:
    case HostType::Cubase6:
    case HostType::Cubase7:
    case HostType::Cubase:
        return 4;
    case HostType::CakewalkSonar8:
    case HostType::CakewalkSonar:
        return 5;
    case HostType::StudioOne:
        return 6;
    case HostType::ProTools:
        return 7;
    case HostType::MainStage:
        return 8;
    case HostType::GarageBand:
        return 9;
    case HostType::Reaper:
        return 10;
    case HostType::DigitalPerformer:
        return 11;
    default:
        return 0;
    }
}

// Chooses the database path and the instruments from the GUI XML, then has
// CreatePresetBrowserController build the browser. It returns false when the XML yields no root
// node. An unknown instrument name throws instead, before the existing browser is touched.
// instrumentsOut is cleared first, so it holds nothing old on either failure.
bool BaseController::InitPresetDatabase(std::vector<uint32_t>& instrumentsOut)
{
    namespace Dz = DuveZezorizIdo;
    instrumentsOut.clear();
    // root and the nodes below it point into this document, so it is declared outside the try
    // block and has to live until the last attribute is read.
    xml_tools::Document document;
    std::string text;
    xml_tools::Node* root = nullptr;
    try
    {
        // An empty mGUIXML, a failed parse, a missing "rootnode" and an exception from the parser
        // all leave root null and share the one failure exit below.
        if (!mGUIXML.empty() && xml_tools::ParseXMLFile(mGUIXML, document, text))
            root = document.first_node("rootnode");
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    if (root == nullptr)
    {
        CLog::Log("init", 4, "GUI XML file not found for database initialization ", mGUIXML);
        return false;
    }

    std::string databasePath = Dz::GetPresetRootPath() + "/db.db3";
    std::replace(databasePath.begin(), databasePath.end(), '\\', '/');

    // Tries the name as an id first and as an instrument name second. Index 0 stands for "not
    // found", which is why the checks below compare with 0.
    auto findIndex = [](const std::string& name) {
        uint32_t index = Dz::FindInstrumentIndexById(name);
        return index != 0 ? index : Dz::FindInstrumentIndexByName(name);
    };

    std::vector<std::string> names;
    // The product's own row of the instrument table.
    const std::string productName = Dz::GetInstrumentName(ProductInstrumentIndex, true);
    // There are three cases: a "database" node with an instrument list, one without a list (the
    // product's own name is used), and no such node at all (the product's index is taken
    // directly).
    if (xml_tools::Node* database = root->first_node("database"))
    {
        if (const xml_tools::Attribute* instruments = xml_tools::FindAttribute(database, "instruments"))
        {
            std::string list(instruments->value(), instruments->value_size());
            size_t start = 0;
            // Walks the comma list. For "A, B" the first pass takes "A" and moves start to 2; the
            // second takes " B", drops the leading blank and leaves the loop because no comma
            // follows. Blanks after a name stay part of it.
            while (start <= list.size())
            {
                size_t comma = list.find(',', start);
                std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                size_t first = 0;
                // The cast is needed because std::isspace is undefined for negative char values,
                // which bytes of UTF-8 text can be.
                while (first < name.size() && std::isspace(static_cast<unsigned char>(name[first])))
                    ++first;
                name.erase(0, first);
                if (findIndex(name) == 0)
                    THROW_CEXCEPTION("Error: Unknown instrument name '" + name + "' in gui xml. ");
                names.push_back(name);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        else if (!productName.empty())
        {
            // The default name has to match the name or the display name of some table row. The
            // search starts at 1, since 0 means "not found" in findIndex.
            bool known = false;
            for (uint32_t index = 1; index < Dz::kInstrumentCount && !known; ++index)
                known = Dz::GetInstrumentName(index, true) == productName
                        || Dz::GetInstrumentDisplayName(index) == productName;
            if (!known)
                THROW_CEXCEPTION("Error: Unknown default instrument name '" + productName + "' for browser config. ");
            names.push_back(productName);
        }
        // The indices follow the order of names, and a name listed twice gives its index twice.
        for (const std::string& name : names)
            if (uint32_t index = findIndex(name); index != 0)
                instrumentsOut.push_back(index);
    }
    else
    {
        // A product without an instrument name gets an empty path: no database is opened, yet the
        // browser is still created and the product index is still reported.
        const std::string name = Dz::GetInstrumentName(ProductInstrumentIndex, true);
        if (name.empty())
            databasePath.clear();
        else
            names.push_back(name);
        instrumentsOut.push_back(ProductInstrumentIndex);
    }

    std::error_code statusError;
    // The file status has to be read before the browser is created, as opening the database may
    // create the file. The error_code overload reports a failure through the file type none
    // instead of throwing, and that counts as "did not exist".
    const auto status = std::filesystem::status(databasePath, statusError);
    const bool databaseExisted = !databasePath.empty() && status.type() != std::filesystem::file_type::not_found &&
                                 status.type() != std::filesystem::file_type::none;
    CreatePresetBrowserController(databasePath, names);
    // Without a preset manager no browser was made, and the function still returns true with the
    // instruments filled in.
    if (mPresetManager)
    {
        Dz::PresetBrowserController* browser = mPresetManager->FindBrowserController();
        if (browser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        browser->SetDatabaseFileExisted(databaseExisted);
    }
    return true;
}

// Replaces the browser and its database model together; without a preset manager both stay as they
// are. The manager and this controller hold them through shared pointers.
void BaseController::CreatePresetBrowserController(const std::string& databasePath,
                                                   const std::vector<std::string>& instrumentNames)
{
    namespace Dz = DuveZezorizIdo;
    if (!mPresetManager)
        return;
    // The previous browser (and its population worker) goes before its database.
    mPresetManager->SetBrowserController(nullptr);
    // Cleared explicitly so that an empty path leaves a null model, not the one of the previous
    // database.
    mPresetBrowserModel.reset();
    if (!databasePath.empty())
        mPresetBrowserModel = Dz::OpenPresetDatabase(databasePath, instrumentNames).model;
    // Without a database the browser still exists: it lists nothing.
    auto browser = std::make_shared<Dz::PresetBrowserController>(databasePath, *mPresetManager, instrumentNames);
    browser->SetModel(mPresetBrowserModel);
    // The playlists (bank select, host state, the playlist views) go through it.
    Dz::CreatePlaylistController(*browser, *mPresetManager);
    // Registration comes before Start, so the browser can already be reached through the manager
    // when its catalogue work begins.
    mPresetManager->SetBrowserController(browser);
    // The factory bank and the user's presets lie in the preset root, which
    // received the shipped bank before. The catalogue is brought up to it in
    // the background; the two unit-test programs wait for it.
    const bool unitTestHost = Vellmar::Resources::IsUnitTestHost() || Vellmar::Resources::IsGuiUnitTestHost();
    browser->Start(false, !unitTestHost, 0);
}

// Does nothing without a manager or browser, so it can be called whether or not the preset
// database was started.
void BaseController::StopPresetCataloguePopulation()
{
    if (mPresetManager)
        if (DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController())
            browser->StopPopulation();
}

// The host extension interfaces of the hardware-integration standard.
Steinberg::int64 PLUGIN_API BaseController::OnHostVendorCall(Steinberg::uint32 index, Steinberg::int64 value,
                                                             void* ptr)
{
    return mNksNotifier.OnHostVendorCall(index, value, ptr);
}

std::vector<std::pair<uint32_t, std::string>> BaseController::GetNksPerformanceParameters() const
{
    std::vector<std::pair<uint32_t, std::string>> knobs;
    for (const KnobAssignment& knob : GetKnobAssignments())
        knobs.emplace_back(knob.id, knob.name);
    return knobs;
}

// The levels shift by one name on the way: a tree section becomes an NKS group, a tree group
// becomes a section in it, and the entries become that section's parameters.
nks::metadata::v1::ParameterNavigation BaseController::BuildNksNavigation() const
{
    namespace v1 = nks::metadata::v1;
    v1::ParameterNavigation navigation;
    // The "Main" page is added before the knobs are read, so performanceMode has a front() here
    // and in WriteNKSMetadata even when no knob is assigned.
    navigation.performanceMode.push_back({"Main", {}});
    for (const auto& [id, name] : GetNksPerformanceParameters())
        navigation.performanceMode.front().parameters.push_back({id, name});
    for (const ParameterTreeSection& section : BuildParameterTree()) {
        // The reference holds only until the next emplace_back on groups, so it must not be kept
        // beyond this pass of the loop.
        v1::Group& pages = navigation.groups.emplace_back();
        pages.name = section.name;
        for (const ParameterTreeGroup& group : section.groups) {
            v1::Section& page = pages.sections.emplace_back();
            page.name = group.name;
            for (const ParameterTreeEntry& entry : group.entries)
                page.parameters.push_back({static_cast<uint32_t>(entry.index), nks::SectionParameterName(entry.name)});
        }
    }
    return navigation;
}

// Returns 0 on success and 1 on failure. The metadata is serialised into memory first, so a failed
// v1::Write leaves the stream untouched.
Steinberg::int32 PLUGIN_API BaseController::WriteNKSMetadata(Steinberg::IBStream* stream)
{
    namespace v1 = nks::metadata::v1;
    if (stream == nullptr)
        return 1;
    const v1::ParameterNavigation navigation = BuildNksNavigation();
    for (const v1::Parameter& parameter : navigation.performanceMode.front().parameters)
        CLog::Log("parameters", 1, "[NKS] Performance: ", parameter.name);
    for (const v1::Group& group : navigation.groups)
        for (const v1::Section& section : group.sections)
            for (const v1::Parameter& parameter : section.parameters)
                CLog::Log("parameters", 1, "[NKS] Group: ", group.name, " Section:", section.name, " Parameter:",
                          parameter.name);
    v1::ParameterDescriptiveInfo info;
    // Without a parameter registry the descriptive part is empty, and the navigation is still
    // written.
    const size_t count = mParameterRegistry ? mParameterRegistry->HostParamCount() : 0;
    for (uint32_t id = 0; id < count; ++id) {
        const ParamDescriptor& descriptor = GetDescriptorForParam(id);
        // Parameters hidden from hosts are left out of the descriptive info, as are those for
        // which AttributesOf returns nothing.
        if (!descriptor.IsShownToHosts())
            continue;
        if (std::optional<v1::Attributes> attributes = nks::AttributesOf(descriptor))
            info.emplace(id, std::move(*attributes));
    }
    std::vector<uint8_t> bytes;
    if (v1::Write(info, navigation, bytes).code != 0) {
        CLog::Log("parameters", 4, "[NKS] Failed to write");
        return 1;
    }
    stream->write(bytes.data(), static_cast<Steinberg::int32>(bytes.size()), nullptr);
    return 0;
}

} // namespace Vellmar::WrapperLib
