/*
 * Keeps presets of a group of parameters as small XML files in a "Factory" and a "User" folder,
 * and loads, saves, deletes and steps through them. Create reads the XML description into targets,
 * one per controlled block, and collects the parameter ids so that the manager holds a controller
 * for them. Loading and saving both begin by turning a target into an ordered work list, and a
 * parameter's position in that list is its id in the file, so both must build the list the same
 * way. A preset index runs through the factory names first and then the user names, and it holds
 * only until the lists are scanned again. Failures leave a code in lastError, which GetErrorText
 * turns into text.
 */
#include "duvezezorizido/src/actions/LocalPresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/actions/LocalPresetFile.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/Base64.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/math/SaturatedInt.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {
namespace {

namespace fs = std::filesystem;

constexpr const char kLocalPresetManagerLogCategory[] = "Local Preset Manager";
// Used for creating the folder, scanning it and building a preset's path, so the three must keep
// the same text.
constexpr const char kLocalPresetManagerFactory[] = "Factory";
constexpr const char kLocalPresetManagerUser[] = "User";
// The longest sample path a data parameter takes.
constexpr size_t kLocalPresetManagerMaxSamplePath = 256;

// What the XML reading collects before the manager exists.
struct LocalPresetManagerReading
{
    // Held by reference, so the struct must not outlive the arguments of Create, where it is
    // built.
    const std::string& name;
    DeclarativeUI::SShared& shared;
    // One target per controlled block. An entry is either a view with id -1, or a null view with
    // the id of a single parameter.
    std::vector<LocalPresetManager::Target> targets;
    // Runs parallel to targets: the entry at t is the id of the parameter that shows the preset
    // name of target t, or -1 for none.
    std::vector<int32_t> presetNameParams;
    // The ids of all blocks together, duplicates included. The constructor hands them to
    // IViewControlled, and OwnController later finds only parameters that got an entry there.
    std::vector<int32_t> paramIds;
};

// The internal flag that ResolveParamId reports is dropped, because callers here need only the id.
int32_t LocalPresetManagerParamId(LocalPresetManagerReading& reading, const std::string& paramName)
{
    bool internal = false;
    return ResolveParamId(reading.name, reading.shared, paramName, internal);
}

// Adds to the last target, so a block must have been opened before. A null view is ignored, which
// lets callers pass the result of a failed dynamic_cast directly.
void LocalPresetManagerAddView(LocalPresetManagerReading& reading, IViewControlled* view)
{
    if (view == nullptr)
        return;
    reading.targets.back().emplace_back(view, -1);
    for (const IViewControlled::ParamEntry& entry : view->GetEntries())
        reading.paramIds.push_back(entry.paramId);
}

// The component and its descendants, depth first.
void LocalPresetManagerAddSubtree(LocalPresetManagerReading& reading, SmartComponent& component)
{
    // A component that is no IViewControlled adds nothing itself, but its children are still
    // visited. A child that is no SmartComponent is skipped together with everything below it.
    LocalPresetManagerAddView(reading, dynamic_cast<IViewControlled*>(&component));
    for (juce::Component* child : component.getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            LocalPresetManagerAddSubtree(reading, *smart);
}

// Resolves one controlled element into entries of the current target. Exactly one of the two
// attributes must be given; both or neither throws, which ends the construction in Create.
void LocalPresetManagerReadTarget(LocalPresetManagerReading& reading, const xml_tools::Node* node)
{
    const std::string viewName = reading.shared.GetAttributeWithConstants(ActionNames::kName, node, nullptr, "");
    const std::string paramName = reading.shared.GetAttributeWithConstants(ActionNames::kParam, node, nullptr, "");
    const std::string element = ActionNames::kControlled;
    if (!viewName.empty() && !paramName.empty())
        THROW_CEXCEPTION(reading.name + ": " + element + " can't have both 'name' and 'param' attribute.");
    if (viewName.empty() && paramName.empty())
        THROW_CEXCEPTION(reading.name + ": " + element + " requires either 'name' or 'param' attribute.");
    if (!paramName.empty()) {
        // A single parameter needs its id in both places: in paramIds to get a controller, and in
        // the target to enter the work list.
        const int32_t id = LocalPresetManagerParamId(reading, paramName);
        reading.paramIds.push_back(id);
        reading.targets.back().emplace_back(nullptr, id);
        return;
    }
    // Components are looked up before actions, so a component hides an action of the same name. If
    // the component is not an IViewControlled, nothing is added and actions are not tried. A null
    // component pointer does fall through to them.
    if (const auto found = reading.shared.components.find(viewName);
        found != reading.shared.components.end() && found->second != nullptr) {
        if (GetNodeAttributeAsBool(ActionNames::kRecursive, node, nullptr, false, reading.shared.numericConstants))
            LocalPresetManagerAddSubtree(reading, *found->second);
        else
            LocalPresetManagerAddView(reading, dynamic_cast<IViewControlled*>(found->second));
        return;
    }
    // Reached for names without a component. A name that is no action either is passed over
    // without an error.
    if (const auto found = reading.shared.actions.find(viewName); found != reading.shared.actions.end())
        LocalPresetManagerAddView(reading, dynamic_cast<IViewControlled*>(found->second));
}

void LocalPresetManagerReadBlock(LocalPresetManagerReading& reading, const xml_tools::Node* node)
{
    // Must come before the child elements are read, because they append to targets.back().
    reading.targets.emplace_back();
    const std::string presetNameParam =
        reading.shared.GetAttributeWithConstants(ActionNames::kPresetNameParam, node, nullptr, "");
    if (presetNameParam.empty()) {
        // The -1 keeps presetNameParams in step with targets; without it, later blocks would take
        // the name parameter of another block.
        reading.presetNameParams.push_back(-1);
    } else {
        const int32_t id = LocalPresetManagerParamId(reading, presetNameParam);
        // The name parameter gets a controller but no target entry, so by itself it is not saved
        // as a value of the preset.
        reading.paramIds.push_back(id);
        reading.presetNameParams.push_back(id);
    }
    DeclarativeUI::ForEachChildNode(
        node, reading.shared, ActionNames::kControlled,
        [&reading](const xml_tools::Node* child) { LocalPresetManagerReadTarget(reading, child); }, 0);
}

// The resources folder's parent: its text up to the last separator, trailing
// separators ignored.
std::string LocalPresetManagerBaseFolder()
{
    std::string resources;
    try {
        resources = Resources::GetInstance().GetResourcesFolder();
    } catch (const CException&) {
        return {};
    }
    // Trailing separators go first, otherwise the last one would be found below and only it would
    // be cut. "/a/b/Resources/" becomes "/a/b/Resources" and then "/a/b"; a text without any
    // separator gives an empty result.
    while (!resources.empty() && resources.back() == '/')
        resources.pop_back();
    const size_t slash = resources.rfind('/');
    return slash == std::string::npos ? std::string() : resources.substr(0, slash);
}

// The shared folder without trailing separators, so that callers can append "/" themselves. An
// exception from the lookup gives an empty string.
std::string LocalPresetManagerSharedFolder()
{
    try {
        std::string folder = Resources::GetInstance().FindSharedFolder();
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        return folder;
    } catch (const std::exception&) {
        return {};
    }
}

bool LocalPresetManagerIsDirectory(const fs::path& path)
{
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

// Pads with zero bytes or cuts to length.
std::string LocalPresetManagerFitted(std::string bytes, size_t length)
{
    bytes.resize(length, '\0');
    return bytes;
}

} // namespace

// ---- GuiHandler

LocalPresetManager::GuiHandler::~GuiHandler()
{
    // Leaves the manager's list before the object is gone, so the manager does not call a
    // destroyed handler. The manager's destructor does the reverse by clearing this pointer.
    if (manager != nullptr)
        manager->RemoveHandler(this);
    manager = nullptr;
}

// ---- Construction

LocalPresetManager::LocalPresetManager(const std::string& name, IPresetManager* presetManagerIn,
                                       DeclarativeUI::IParameterControllerGenerator* generatorIn,
                                       std::vector<Target> targetsIn, std::vector<int32_t> presetNameParamsIn,
                                       const std::vector<int32_t>& paramIds)
    : IViewControlled(generatorIn, paramIds, nullptr),
      ISmartComponentListener(name),
      presetManager(presetManagerIn),
      targets(std::move(targetsIn)),
      presetNameParams(std::move(presetNameParamsIn)),
      currentNames(targets.size())
{
    // Gives every target a name slot, -1 when none was passed, so presetNameParams can be indexed
    // with any valid target number.
    presetNameParams.resize(targets.size(), -1);
    RegisterSignal(ActionNames::kLocalPresetLoading, &localPresetLoading);
    RegisterSlot<void()>(ActionNames::kLoadPrevious, [this] { LoadPrevious(); });
    RegisterSlot<void()>(ActionNames::kLoadNext, [this] { LoadNext(); });
    RegisterSlot<void(int)>(ActionNames::kLoadIdx, [this](int index) { LoadIdx(index); });
}

LocalPresetManager::~LocalPresetManager()
{
    // Handlers may outlive the manager; with a null pointer their own destructor no longer calls
    // RemoveHandler on it.
    for (GuiHandler* handler : handlers)
        handler->manager = nullptr;
}

// Reads the blocks first, since the constructor needs the targets and all parameter ids at once,
// and then applies the attributes through setters.
std::unique_ptr<LocalPresetManager> LocalPresetManager::Create(const xml_tools::Node* node, const std::string& name,
                                                               IPresetManager* presetManager,
                                                               DeclarativeUI::SShared& shared)
{
    LocalPresetManagerReading reading{name, shared, {}, {}, {}};
    DeclarativeUI::ForEachChildNode(
        node, shared, ActionNames::kControlledBlock,
        [&reading](const xml_tools::Node* child) { LocalPresetManagerReadBlock(reading, child); }, 0);
    auto manager = std::make_unique<LocalPresetManager>(name, presetManager, shared.parameterControllerGenerator,
                                                        std::move(reading.targets),
                                                        std::move(reading.presetNameParams), reading.paramIds);

    const auto text = [&](const char* attribute) {
        return shared.GetAttributeWithConstants(attribute, node, nullptr, "");
    };
    const auto flag = [&](const char* attribute) {
        return GetNodeAttributeAsBool(attribute, node, nullptr, false, shared.numericConstants);
    };
    // Set before the preset path, because SetPresetPath scans the folders at once and keeps only
    // files with this extension.
    manager->SetExtension(XMLUtils::GetRequiredAttribute(shared, ActionNames::kExtension, node, nullptr, name));
    const bool pathShared = flag(ActionNames::kPathShared);
    const std::string path = XMLUtils::GetRequiredAttribute(shared, ActionNames::kPath, node, nullptr, name);
    // Only a shared path uses the instrument name. It stays empty when there is no preset manager
    // to ask.
    std::string instrument;
    if (presetManager != nullptr)
        presetManager->GetSlotInstrumentName(instrument, shared.slotIndex);
    manager->SetPresetPath(LocalPresetManagerBaseFolder(), path, pathShared, instrument);

    manager->SetShowSubfolders(flag(ActionNames::kShowSubfolders));
    manager->SetSaveOnlyShownTargets(flag(ActionNames::kSaveOnlyShownTargets));
    manager->SetSaveAllTargets(flag(ActionNames::kSaveAllTargets));
    manager->SetHistoryDescription(text(ActionNames::kHistoryDescription));
    manager->SetReverseUndo(flag(ActionNames::kReverseUndo));
    manager->SetVerboseSave(flag(ActionNames::kVerboseSave));

    // The handler attribute may appear several times, and each may hold a comma-separated list.
    // Constants are expanded before the split, so one constant can stand for several names. Empty
    // pieces, as in "a,,b", are skipped.
    for (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, ActionNames::kHandler); attribute;
         attribute = attribute->next_attribute(ActionNames::kHandler))
        for (const std::string& handlerName :
             stlutils::Split(shared.ExpandTextConstants(xml_tools::ValueOf(attribute)), ",")) {
            if (handlerName.empty())
                continue;
            manager->AddHandler(&shared.GetRequiredComponentAs<GuiHandler>(handlerName, "Local Preset Manager",
                                                                          "Must be a GuiHandler."));
        }

    manager->SetPrioritaryIndex(SaturatedAtoi(text(ActionNames::kPrioritaryParam).c_str()));
    if (shared.samplesManager != nullptr)
        manager->SetSamplesRoot(shared.samplesManager->GetSamplesFolder());
    return manager;
}

// A handler belongs to one manager at a time: it is taken out of its present manager's list before
// it joins this one. Adding it again to the same manager moves it to the end and leaves no
// duplicate.
void LocalPresetManager::AddHandler(GuiHandler* handler)
{
    if (handler == nullptr)
        return;
    if (handler->manager != nullptr)
        handler->manager->RemoveHandler(handler);
    handlers.push_back(handler);
    handler->manager = this;
}

void LocalPresetManager::RemoveHandler(GuiHandler* handler)
{
    // Only the list changes here. The handler's own manager pointer is left to the callers: one
    // sets it to null, the other to the new manager.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

void LocalPresetManager::Log(const std::string& text) const
{
    CLog::Log(kLocalPresetManagerLogCategory, 4, text);
}

// ---- Folder and index

void LocalPresetManager::SetPresetPath(const std::string& baseFolder, const std::string& path, bool shared,
                                       const std::string& instrumentName)
{
    // An empty path would make the base folder itself the preset folder, so it is refused by
    // throwing.
    if (path.empty())
        THROW_CEXCEPTION("Local Preset Manager : The preset path is empty.");
    // A shared path gets the instrument name as an extra level: shared folder "/s", instrument
    // "Piano" and path "Keys" give "/s/Piano/Keys". Otherwise the path goes below "resources" in
    // the base folder.
    if (shared)
        folder = LocalPresetManagerSharedFolder() + "/" + instrumentName + "/" + path;
    else
        folder = baseFolder + "/resources/" + path;
    // Errors of the three calls are not reported. If the factory folder could not be made,
    // RefreshPresetList finds no directory and leaves both lists empty.
    std::error_code error;
    fs::create_directories(folder, error);
    fs::create_directories(fs::path(folder) / kLocalPresetManagerFactory, error);
    fs::create_directories(fs::path(folder) / kLocalPresetManagerUser, error);
    RefreshPresetList();
}

// Fills names with the presets of one folder, top level first. The list must come in empty,
// because the first sort runs over all of it.
void LocalPresetManager::ScanFolder(const std::string& subfolder, std::vector<std::string>& names,
                                    bool defaultFirst)
{
    const fs::path root = fs::path(folder) / subfolder;
    // The extension is configured without its dot, while the file system returns it with one. The
    // comparison is case-sensitive.
    const std::string wanted = "." + extension;
    const auto addEntries = [&](const fs::path& directory, const std::string& prefix) {
        std::error_code error;
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
            // A separate error code, so an entry whose type can't be read is skipped without
            // ending the loop over the folder.
            std::error_code kind;
            if (!it->is_regular_file(kind) || it->path().extension().string() != wanted)
                continue;
            std::string stem = it->path().stem().string();
            std::replace(stem.begin(), stem.end(), '\\', '/');
            // A preset in a sub-folder is named "sub/stem". GetPresetPathFromIdx puts this name
            // straight into the path, and GetPresetNameFromIdx cuts the front part off again.
            names.push_back(prefix.empty() ? stem : prefix + "/" + stem);
        }
    };
    addEntries(root, "");
    // The directory iterator gives no fixed order, so sorting is what makes an index mean the same
    // preset after each scan of unchanged folders.
    std::sort(names.begin(), names.end());
    // The rotation brings "Default" to the front and keeps the order of the others: A, B, Default,
    // Z becomes Default, A, B, Z.
    if (defaultFirst)
        if (const auto found = std::find(names.begin(), names.end(), "Default"); found != names.end())
            std::rotate(names.begin(), found, found + 1);
    if (!showSubfolders)
        return;
    // The sub-folder names, of all sub-folders, are sorted together after the top-level names.
    const size_t first = names.size();
    std::error_code error;
    // One level only: addEntries takes regular files, so folders inside a sub-folder are not
    // entered.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind))
            addEntries(it->path(), it->path().filename().string());
    }
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
}

// Rebuilds both lists from disk. Without the factory folder both stay empty, even if the user
// folder holds files.
void LocalPresetManager::RefreshPresetList()
{
    factoryNames.clear();
    userNames.clear();
    if (!LocalPresetManagerIsDirectory(fs::path(folder) / kLocalPresetManagerFactory))
        return;
    ScanFolder(kLocalPresetManagerFactory, factoryNames, true);
    ScanFolder(kLocalPresetManagerUser, userNames, false);
}

// Maps the common index to a list: with 3 factory and 2 user presets, index 4 is user entry 1.
// With sub-folders shown, only the part after the first "/" is returned, so "Bass/Deep" gives
// "Deep". Out of range gives an empty name and kFileNotFound.
std::string LocalPresetManager::GetPresetNameFromIdx(uint64_t index)
{
    if (index >= GetPresetCount()) {
        lastError = kFileNotFound;
        Log(" Preset idx out of bounds.");
        return {};
    }
    const std::string& name =
        index < factoryNames.size() ? factoryNames[index] : userNames[index - factoryNames.size()];
    const size_t slash = name.find('/');
    return showSubfolders && slash != std::string::npos ? name.substr(slash + 1) : name;
}

// Uses the same index split, but keeps the sub-folder part, which the path needs. An empty result
// means failure, with the reason already in lastError.
std::string LocalPresetManager::GetPresetPathFromIdx(uint64_t index)
{
    if (index >= GetPresetCount()) {
        lastError = kFileNotFound;
        Log(" Preset idx out of bounds.");
        return {};
    }
    const bool factory = index < factoryNames.size();
    const std::string& name = factory ? factoryNames[index] : userNames[index - factoryNames.size()];
    const std::string path = folder + "/" + (factory ? kLocalPresetManagerFactory : kLocalPresetManagerUser) + "/"
                             + name + "." + extension;
    std::error_code error;
    // The list is a snapshot, so a file may have been removed since the scan; the index is then
    // valid but there is nothing to open.
    if (!fs::is_regular_file(path, error)) {
        lastError = kCorrupted;
        return {};
    }
    return path;
}

// ---- Files

const xml_tools::Node* LocalPresetManager::OpenPreset(const std::string& path, xml_tools::Document& document,
                                                      std::string& text)
{
    // An empty path leaves lastError alone, so the reason set by GetPresetPathFromIdx reaches the
    // user.
    if (path.empty()) {
        Log(" OpenPreset : specified path is empty.");
        return nullptr;
    }
    const xml_tools::Node* root = nullptr;
    try {
        // A CException from the reader and a null root end the same way, as kCannotOpen.
        root = xml_tools::GetRootNodeFromFile(path, document, text);
    } catch (const CException&) {
        root = nullptr;
    }
    if (root == nullptr) {
        Log(" Error on opening XML file (" + path + ")");
        lastError = kCannotOpen;
    }
    return root;
}

// Validate returns its complaint as text, and an empty text means the preset is good. Only then is
// count to be used.
bool LocalPresetManager::IsPresetValid(const xml_tools::Node* root, int32_t& count)
{
    const std::string fault = LocalPresetFile::Validate(root, count);
    if (fault.empty())
        return true;
    Log(fault);
    lastError = kCorrupted;
    return false;
}

// An unknown flag is logged and counts as user, so such a preset can be deleted.
bool LocalPresetManager::IsFactory(const xml_tools::Node* root)
{
    bool unknown = false;
    const bool factory = LocalPresetFile::IsFactory(root, unknown);
    if (unknown)
        Log(" Unkonwn protection flag. Set to User by default");
    return factory;
}

// ---- Work list

DeclarativeUI::IParameterController* LocalPresetManager::OwnController(int32_t paramId)
{
    // Takes the first entry with this id that has a controller. Null is a normal result, so
    // callers test it before use.
    for (ParamEntry& entry : IViewControlled::entries)
        if (entry.paramId == paramId && entry.controller)
            return entry.controller.get();
    return nullptr;
}

// Builds the list whose positions are the ids in the file. The order of targets, views and their
// entries, the prioritary index and saveAllTargets all shift these positions; changing one of them
// makes existing files load into other parameters.
bool LocalPresetManager::InitParamIdsFromTarget(uint64_t target)
{
    if (target >= targets.size()) {
        Log(" Trying to set param ids from an out of bounds target");
        lastError = kCannotLoadSave;
        return false;
    }
    workList.clear();
    const auto visit = [this](const Target& entries) {
        for (const TargetEntry& entry : entries) {
            // An entry without a view is a single parameter. It has no component that could be
            // hidden, so it is always included.
            if (entry.first == nullptr) {
                workList.emplace_back(entry.second, true);
                continue;
            }
            IViewControlled& view = *entry.first;
            bool include = true;
            // Parameters of hidden views stay in the list with a false flag instead of being left
            // out. Positions therefore do not depend on what is on screen; only SavePreset looks
            // at the flag.
            if (saveOnlyShownTargets) {
                const SmartComponent* component = view.GetComponent();
                include = component != nullptr && component->isShowing();
            }
            const std::vector<ParamEntry>& params = view.GetEntries();
            for (size_t k = 0; k < params.size(); ++k) {
                // The index counts within each view, and the match goes to the front of the whole
                // list. With index 1, a view with ids 10, 11, 12 gives 11, 10, 12; a second view
                // with 20, 21 then gives 21, 11, 10, 12, 20. A negative index matches nothing.
                if (static_cast<int64_t>(k) == prioritaryIndex)
                    workList.emplace(workList.begin(), params[k].paramId, include);
                else
                    workList.emplace_back(params[k].paramId, include);
            }
        }
    };
    if (saveAllTargets)
        for (const Target& each : targets)
            visit(each);
    else
        visit(targets[target]);

    // Drops parameters without a controller and those outside presets, except sample paths, which
    // always stay. Positions are counted after this step.
    std::vector<std::pair<int32_t, bool>> kept;
    kept.reserve(workList.size());
    for (const auto& entry : workList) {
        DeclarativeUI::IParameterController* controller = OwnController(entry.first);
        if (controller != nullptr && (controller->IsPartOfPresets() || controller->IsAudioSamplePath()))
            kept.push_back(entry);
    }
    workList = std::move(kept);
    return true;
}

// ---- Load

bool LocalPresetManager::FinishLoad(bool success)
{
    // The flag is cleared before the signal goes out, so a listener of the closing 0 can already
    // start another load.
    loading = false;
    if (presetManager != nullptr)
        presetManager->SetLocalPresetLoading(false);
    localPresetLoading(0);
    return success;
}

// Runs a load from start to end. After the opening signal, each way out goes through FinishLoad,
// so listeners get a 0 for the 1 and the preset manager's loading flag is taken back.
bool LocalPresetManager::LoadPreset(uint64_t index, uint64_t target)
{
    // A load started from within a running one, for instance by something reacting to a changed
    // parameter, is refused before any state is touched.
    if (loading)
        return false;
    if (presetManager != nullptr)
        presetManager->SetLocalPresetLoading(true);
    loading = true;
    localPresetLoading(1);
    lastError = kNoError;
    try {
        if (!InitParamIdsFromTarget(target))
            return FinishLoad(false);
        const std::string path = GetPresetPathFromIdx(index);
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = OpenPreset(path, document, text);
        int32_t count = 0;
        if (root == nullptr || !IsPresetValid(root, count))
            return FinishLoad(false);
        // Clamping a negative count to 0 keeps the cast from turning it into a huge limit.
        if (!ApplyPreset(root, static_cast<size_t>(std::max(count, 0)), path, index, target))
            return FinishLoad(false);
        // Set only after success, so a failed load leaves the starting point of the previous and
        // next slots unchanged. They are set before FinishLoad, so a load begun by a listener of
        // its signal is not overwritten here.
        currentTarget = target;
        currentIndex = index;
        return FinishLoad(true);
    } catch (const std::exception& error) {
        Log(std::string(" Error while loading preset: ") + error.what());
        return FinishLoad(false);
    }
}

bool LocalPresetManager::ApplyPreset(const xml_tools::Node* root, size_t count, const std::string& path,
                                     uint64_t index, uint64_t target)
{
    std::vector<LocalPresetFile::ReadParam> read;
    bool missingValue = false;
    bool tooMany = false;
    // The whole file is read before the first parameter is set, so a faulty element leaves all
    // values as they were.
    if (!LocalPresetFile::ReadParams(root, count, read, missingValue, tooMany)) {
        if (tooMany) {
            Log(" Error while reading preset " + path);
            lastError = kCannotRead;
        }
        return false;
    }

    IUndoSystem* undo = nullptr;
    if (generator != nullptr && generator->GetPresetManager() != nullptr)
        undo = generator->GetPresetManager()->GetUndoSystem();
    // Groups all changes into one undo step, named for example "Load Deep", or with the configured
    // description in place of "Load".
    if (undo != nullptr)
        undo->BeginTransaction((historyDescription.empty() ? std::string("Load") : historyDescription) + " "
                                   + GetPresetNameFromIdx(index),
                               reverseUndo);

    for (size_t pair = 0; pair < read.size(); ++pair) {
        // An id beyond the work list, as from a file saved with more parameters, is skipped and
        // the rest still loads.
        if (read[pair].index >= workList.size())
            continue;
        const int32_t id = workList[read[pair].index].first;
        DeclarativeUI::IParameterController* controller = OwnController(id);
        if (controller == nullptr)
            continue;
        const std::string& text = read[pair].value;
        if (controller->IsDataParameter() && controller->IsAudioSamplePath()) {
            std::string relative = text;
            // Paths saved with backslashes are brought to "/" before the samples root goes in
            // front. An empty text stays empty, otherwise the parameter would receive the root
            // folder as its sample.
            std::replace(relative.begin(), relative.end(), '\\', '/');
            const std::string data = relative.empty() ? std::string() : samplesRoot + relative;
            // The length is the smaller of the path's size and 256, so a path is cut if too long
            // but never padded.
            SetParamDataById(id, LocalPresetManagerFitted(data, std::min(data.size(), kLocalPresetManagerMaxSamplePath)),
                             true);
        } else if (controller->IsDataParameter()) {
            std::vector<uint8_t> bytes;
            if (!base64::Decode(text, bytes))
                Log(" Error while reading preset (bad data for param index " + std::to_string(pair) + " - name "
                    + controller->GetName() + ")");
            // The current data size sets the length: 5 decoded bytes for an 8-byte parameter get 3
            // zero bytes, and 10 are cut to 8.
            size_t present = 0;
            controller->GetData(present);
            SetParamDataById(id, LocalPresetManagerFitted(std::string(bytes.begin(), bytes.end()), present), true);
        } else {
            SetParamValueById(id, AtofC(text.c_str()), true);
        }
    }

    // Parameters the file did not reach take their own value again.
    const size_t applied = std::min(read.size(), workList.size());
    // Starts after as many entries as the file had elements: with 3 read and 5 in the list,
    // positions 3 and 4 are set again. Data parameters are left out.
    for (size_t k = applied; k < workList.size(); ++k)
        if (DeclarativeUI::IParameterController* controller = OwnController(workList[k].first);
            controller != nullptr && !controller->IsDataParameter())
            SetParamValueById(workList[k].first, controller->GetValue(), true);
    // The list serves one operation only; the next load or save builds its own.
    workList.clear();
    // The name is part of the load: undoing it takes the name back with the values.
    SetPresetNameForTarget(target, GetPresetNameFromIdx(index));
    if (undo != nullptr)
        undo->EndTransaction(false);
    return true;
}

// ---- Save and delete

bool LocalPresetManager::SavePreset(const std::string& presetName, uint64_t target, bool refuseExisting)
{
    lastError = kNoError;
    if (presetName.empty()) {
        lastError = kInvalidName;
        return false;
    }
    // A name with a separator or ".." would write outside the user folder.
    if (presetName.find_first_of("/\\:") != std::string::npos || presetName.find("..") != std::string::npos
        || ValidateFileName(presetName) == NameForbiddenCharacter) {
        lastError = kInvalidName;
        return false;
    }
    // The list builder has set kCannotLoadSave by now; for a save this is replaced with
    // kCannotCreate.
    if (!InitParamIdsFromTarget(target)) {
        lastError = kCannotCreate;
        return false;
    }
    const fs::path userFolder = fs::path(folder) / kLocalPresetManagerUser;
    std::error_code error;
    // Created again here, because the folder may have disappeared since the path was set.
    fs::create_directories(userFolder, error);
    const std::string file = (userFolder / (presetName + "." + extension)).string();
    // Without refuseExisting, a user preset of the same name is replaced by the rename further
    // down.
    if (refuseExisting && fs::exists(file, error)) {
        lastError = kAlreadyExisting;
        return false;
    }

    std::vector<LocalPresetFile::Param> params;
    for (size_t k = 0; k < workList.size(); ++k) {
        // Skipped entries still count in k. With four entries and the second one hidden, ids 0, 2
        // and 3 are written, and loading puts each back in its place.
        if (!workList[k].second)
            continue;
        DeclarativeUI::IParameterController* controller = OwnController(workList[k].first);
        if (controller == nullptr)
            continue;
        LocalPresetFile::Param param;
        param.position = static_cast<int32_t>(k);
        param.displayName = controller->GetDisplayName();
        if (controller->IsDataParameter() && controller->IsAudioSamplePath()) {
            std::string path = controller->GetDataAsString();
            // Cuts the text at the first zero byte. Without one, find returns npos and the minimum
            // keeps the full size.
            path.resize(std::min(path.find('\0'), path.size()));
            param.value = LocalPresetFile::RelativeSamplePath(path, samplesRoot);
        } else if (controller->IsDataParameter()) {
            size_t size = 0;
            const char* data = controller->GetData(size);
            param.value = data ? base64::Encode(reinterpret_cast<const uint8_t*>(data), size) : std::string();
        } else {
            param.value = LocalPresetFile::NumberText(controller->GetValue());
            param.hasMappedValue = true;
            // A parameter may count more values than it has texts: an item
            // without a text is written as its number.
            const std::vector<std::string>& texts = controller->GetTextArray();
            // The inner max keeps the upper bound at 0 or more: with no values it would be -1,
            // below the lower bound, and std::clamp is undefined for that.
            const int32_t item =
                std::clamp(controller->GetItemIndex(), 0, std::max(controller->GetNbValues() - 1, 0));
            param.mappedValue = controller->IsDiscrete() && static_cast<size_t>(item) < texts.size()
                                    ? texts[static_cast<size_t>(item)]
                                    : FormatFixedC(controller->GetPlainValue(), 6);
        }
        params.push_back(std::move(param));
    }

    // The document is built before the file is opened: a failed build leaves
    // an existing preset of that name as it was.
    std::string printed;
    try {
        printed = LocalPresetFile::Write(params, verboseSave);
    }
    catch (const std::exception&) {
        Log(" Error on creating XML document.");
        lastError = kCannotCreate;
        return false;
    }
    // Written beside the old file and renamed over it: a failed write leaves
    // an existing preset of that name whole.
    const std::string temporary = file + ".tmp";
    {
        // Binary mode keeps line ends as printed. The enclosing block closes the stream before the
        // rename, which some platforms refuse for an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log(" Failed to save preset " + file);
            lastError = kCannotCreate;
            return false;
        }
        // The explicit flush brings out errors, such as a full disk, while they can still be
        // reported; the stream's destructor would swallow them.
        if (!out.write(printed.data(), static_cast<std::streamsize>(printed.size())) || !out.flush()) {
            out.close();
            fs::remove(temporary, error);
            Log(" Failed to save preset " + file);
            lastError = kCannotWrite;
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        // The message is logged before the remove, because that call reuses the same error
        // variable.
        Log(" Failed to save preset " + file + " : " + error.message());
        fs::remove(temporary, error);
        lastError = kCannotWrite;
        return false;
    }
    workList.clear();
    // The new file must be scanned in before it has an index. A new name may also shift the
    // indices of the names sorted after it.
    RefreshPresetList();
    SetPresetNameForTarget(target, presetName);
    return true;
}

// Opens the preset before deleting, because protection is decided by the flag inside the file and
// not by the folder it lies in. A bad index gives an empty path, so the null root ends the call
// with lastError already set.
bool LocalPresetManager::DeletePreset(uint64_t index)
{
    lastError = kNoError;
    const std::string path = GetPresetPathFromIdx(index);
    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* root = OpenPreset(path, document, text);
    if (root == nullptr)
        return false;
    if (IsFactory(root)) {
        lastError = kFactoryProtected;
        return false;
    }
    std::string found;
    if (!Resources::GetInstance().FindFilePath(path, found))
        return false;
    std::error_code error;
    // The result is false both on an error and when there was no file to remove; the lists are
    // then left as they are.
    if (!fs::remove(found, error))
        return false;
    RefreshPresetList();
    return true;
}

// The code stays until the next operation resets it, so the text should be asked for right after
// the failed call.
std::string LocalPresetManager::GetErrorText() const
{
    switch (lastError) {
    case kNoError: return "No error.";
    case kCannotLoadSave: return "Could not load/save parameters.";
    case kFileNotFound: return "File not found.";
    case kCannotOpen: return "Could not open file.";
    case kCorrupted: return "Corrupted file.";
    case kCannotRead: return "Could not read file.";
    case kAlreadyExisting: return "Preset already existing. Please choose another name.";
    case kCannotCreate: return "Could not create file.";
    case kInvalidName: return "Invalid file name.";
    case kCannotWrite: return "Could not write in file.";
    case kFactoryProtected: return "Removing factory presets is not allowed.";
    default: return {};
    }
}

// ---- Preset names

const std::string& LocalPresetManager::GetCurrentName(uint64_t target) const
{
    // The result is a reference, so an out-of-range target needs an empty string that outlives the
    // call.
    static const std::string none;
    return target < currentNames.size() ? currentNames[target] : none;
}

void LocalPresetManager::SetPresetNameForTarget(uint64_t target, const std::string& presetName)
{
    if (target >= targets.size())
        return;
    // The name is stored even for a target without a name parameter. Handlers are not called from
    // here; that happens in UpdateViewFromModel.
    currentNames[target] = presetName;
    const int32_t id = presetNameParams[target];
    if (id == -1)
        return;
    DeclarativeUI::IParameterController* controller = OwnController(id);
    if (controller == nullptr)
        return;
    size_t length = 0;
    // The name is fitted to the parameter's present data size: "Bass" in 8 bytes gets 4 zero
    // bytes, and a longer name is cut.
    controller->GetData(length);
    SetParamDataById(id, LocalPresetManagerFitted(presetName, length), false);
}

// Takes a changed name parameter back into currentNames, for instance after an undo. It does
// nothing without handlers or for -1, the mark for targets that have no name parameter.
void LocalPresetManager::UpdateViewFromModel(int32_t paramId)
{
    if (handlers.empty() || paramId == -1)
        return;
    // Goes on after a match, because several targets may share one name parameter.
    for (size_t t = 0; t < presetNameParams.size(); ++t) {
        if (presetNameParams[t] != paramId)
            continue;
        DeclarativeUI::IParameterController* controller = OwnController(paramId);
        if (controller == nullptr)
            return;
        std::string name = controller->GetDataAsString();
        // Removes the zero bytes that SetPresetNameForTarget added as padding.
        name.resize(std::min(name.find('\0'), name.size()));
        currentNames[t] = name;
        // The loop runs over a copy, since a handler that attaches or detaches handlers during the
        // call would change the list being walked.
        const std::vector<GuiHandler*> told = handlers;
        for (GuiHandler* handler : told)
            handler->CurrentPresetChanged(t, name);
    }
}

// ---- Slots

void LocalPresetManager::LoadPrevious()
{
    const uint64_t count = GetPresetCount();
    if (count == 0) {
        // No index 2^64-1: the load of index 0 gives the out-of-bounds report.
        LoadPreset(0, currentTarget);
        return;
    }
    // Index 0 wraps to the end: with 5 presets, k becomes 5 and preset 4 is loaded; from index 3
    // it is preset 2.
    const uint64_t k = currentIndex == 0 ? count : currentIndex;
    LoadPreset(k - 1, currentTarget);
}

void LocalPresetManager::LoadNext()
{
    const uint64_t count = GetPresetCount();
    // Also keeps the modulo below from dividing by zero.
    if (count == 0)
        return;
    // Wraps at the end: with 5 presets, index 4 leads to 5 % 5, which is 0.
    LoadPreset((currentIndex + 1) % count, currentTarget);
}

void LocalPresetManager::LoadIdx(int index)
{
    // The sign is tested before the cast to unsigned. An index out of range is ignored and leaves
    // lastError unchanged.
    if (index >= 0 && static_cast<int64_t>(index) < static_cast<int64_t>(static_cast<int32_t>(GetPresetCount())))
        LoadPreset(static_cast<uint64_t>(index), currentTarget);
}

} // namespace Vellmar::DuveZezorizIdo
