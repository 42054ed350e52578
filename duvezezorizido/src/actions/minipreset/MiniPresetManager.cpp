/*
 * Saves the values of a configured set of parameters to an XML file and loads them back, if wanted
 * as an undo step. Create reads the set from a layout node; later, loads start from a slot or from
 * a change of the load parameter and run through Load, RunLoad and LoadFile to ReadAndNotifyValue.
 * Undo feeds its snapshot to that same method, so the texts from GetParamValueText must stay
 * readable by it. The last loaded path is shared by these routes and decides whether a repeated
 * load is skipped.
 */
#include "duvezezorizido/src/actions/minipreset/MiniPresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace ActionNames;
namespace Codec = MiniPresetCodec;

constexpr const char kMiniPresetManagerTag[] = "[MiniPresetManager] ";
constexpr const char kMiniPresetManagerLogCategory[] = "MiniPresetManager";
// The product version written into every file.
constexpr const char kMiniPresetManagerInstrumentVersion[] = "1.0.6.6366";
constexpr const char kMiniPresetManagerPopupName[] = "MessagePopup";

// A CException becomes an empty folder, so the constructor, which calls this in its initialiser
// list, does not fail for want of resources. JoinPath returns the path unchanged for an empty
// folder.
std::string MiniPresetManagerResourcesFolder()
{
    try {
        return Resources::GetInstance().GetResourcesFolder();
    } catch (const CException&) {
        return {};
    }
}

// Text held by a data parameter: its bytes up to the first zero.
std::string MiniPresetManagerDataText(const DeclarativeUI::IParameterController& controller)
{
    std::string text = controller.GetDataAsString();
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

// Data parameters whose bytes are a text.
bool MiniPresetManagerIsTextData(const DeclarativeUI::IParameterController& controller)
{
    return controller.IsDataParameter() && controller.IsTextData();
}

std::string MiniPresetManagerRequired(DeclarativeUI::SShared& shared, const char* name, const xml_tools::Node* node)
{
    return XMLUtils::GetRequiredAttribute(shared, name, node, nullptr, "");
}

// State carried through the recursive reading of the layout. The params collect in document order,
// and open is a stack of the conditions around the node being read. The shared state and the name
// are references, so a reading must not outlive the Create call that makes it.
struct MiniPresetManagerReading
{
    DeclarativeUI::SShared& shared;
    const std::string& name;
    std::vector<MiniPresetParam> params;
    std::vector<SaveCondition> open;
};

int32_t MiniPresetManagerParamId(MiniPresetManagerReading& reading, const std::string& paramName)
{
    bool internal = false;
    return ResolveParamId(reading.name, reading.shared, paramName, internal);
}

// Checks a condition while the layout is being read. Conditions are later compared by item name,
// so a misspelled value would otherwise go unnoticed and simply fail to match on saving.
void MiniPresetManagerCheckCondition(MiniPresetManagerReading& reading, const SaveCondition& condition,
                                     const std::string& paramName)
{
    if (condition.values.empty())
        THROW_CEXCEPTION(std::string(kMiniPresetManagerTag)
                         + "Condition values are undefined. Make sure to define them as value=\"MyFirstValue\" (or "
                           "value1=\"MyFirstValue\") value2=\"MySecondValue\" etc.");
    // A temporary controller is made because the manager, with its own bound controllers, does not
    // exist yet. Without a generator the pointer stays null and the condition is refused by the
    // next check.
    std::unique_ptr<DeclarativeUI::IParameterController> controller;
    if (reading.shared.parameterControllerGenerator)
        controller = reading.shared.parameterControllerGenerator->CreateParameterController(condition.paramId);
    if (!controller || !controller->IsDiscrete())
        THROW_CEXCEPTION(std::string(kMiniPresetManagerTag) + "Condition parameter must be discrete: " + paramName
                         + " [" + reading.name + "]");
    const std::vector<std::string>& items = controller->GetTextArray();
    for (const std::string& value : condition.values)
        if (std::find(items.begin(), items.end(), value) == items.end())
            THROW_CEXCEPTION(std::string(kMiniPresetManagerTag) + "Condition value " + value
                             + " not valid for parameter " + paramName + " [" + reading.name + "]");
}

// Walks the layout and calls itself for the content of each condition element. A parameter inside
// two nested conditions ends up with both, the outer one first, and is saved when both are met.
// Elements with other tags are passed over without looking inside them.
void MiniPresetManagerReadChildren(MiniPresetManagerReading& reading, const xml_tools::Node* node)
{
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, reading.shared,
        [&reading](const xml_tools::Node* child) {
            const std::string_view tag = xml_tools::NameOf(child);
            if (tag == kParam) {
                MiniPresetParam entry;
                entry.key = MiniPresetManagerRequired(reading.shared, kKey, child);
                entry.paramId =
                    MiniPresetManagerParamId(reading, MiniPresetManagerRequired(reading.shared, kName, child));
                // Keys must differ across the whole layout, even under different conditions,
                // because loading finds an entry by its key alone and takes the first match.
                for (const MiniPresetParam& earlier : reading.params)
                    if (earlier.key == entry.key)
                        THROW_CEXCEPTION(std::string(kMiniPresetManagerTag) + "Key: " + entry.key
                                         + " already found. [" + reading.name + "]");
                // Copied, not moved, since the siblings that follow need the same conditions.
                entry.conditions = reading.open;
                reading.params.push_back(std::move(entry));
            } else if (tag == kCondition) {
                const std::string paramName = MiniPresetManagerRequired(reading.shared, kParam, child);
                SaveCondition condition;
                condition.paramId = MiniPresetManagerParamId(reading, paramName);
                const std::string first = reading.shared.GetAttributeWithConstants(kValue, child, nullptr, "");
                int number = 1;
                // An unnumbered value takes the place of value1, so counting goes on at 2. With
                // value="A" value2="B" both are read; a value1 next to them would be ignored.
                if (!first.empty()) {
                    condition.values.push_back(first);
                    number = 2;
                }
                for (;; ++number) {
                    const std::string value = reading.shared.GetAttributeWithConstants(
                        std::string(kValue) + std::to_string(number), child, nullptr, "");
                    // The first missing or empty number ends the list, so value1 and value3
                    // without value2 give one value. It also means that no stored value is empty.
                    if (value.empty())
                        break;
                    condition.values.push_back(value);
                }
                MiniPresetManagerCheckCondition(reading, condition, paramName);
                // Open while the children are read and removed right after, so that the condition
                // does not reach the elements that follow it.
                reading.open.push_back(std::move(condition));
                MiniPresetManagerReadChildren(reading, child);
                reading.open.pop_back();
            }
        },
        0);
}

// Gathers the ids the manager needs controllers for, each one once and in ascending order. An id
// of -1 stands for an attribute that was not given and is left out. Load id 7 with entries 3 and 7
// gives {3, 7}. Condition parameters belong here too, since saving reads their current item.
std::vector<int32_t> MiniPresetManagerBoundIds(int32_t loadId, int32_t presetLoadingId,
                                               const std::vector<MiniPresetParam>& params)
{
    std::set<int32_t> ids;
    for (int32_t id : {loadId, presetLoadingId})
        if (id != -1)
            ids.insert(id);
    for (const MiniPresetParam& entry : params) {
        ids.insert(entry.paramId);
        for (const SaveCondition& condition : entry.conditions)
            ids.insert(condition.paramId);
    }
    return {ids.begin(), ids.end()};
}

} // namespace

MiniPresetManager::MiniPresetManager(const std::string& name, int32_t loadId, int32_t presetLoadingId,
                                     std::vector<MiniPresetParam> entries,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& paramIds, SmartComponent* rootComponent)
    : IViewControlled(generator, paramIds, nullptr),
      ISmartComponentListener(name),
      loadParamId(loadId),
      presetLoadingParamId(presetLoadingId),
      params(std::move(entries)),
      resourcesFolder(MiniPresetManagerResourcesFolder()),
      controllerGenerator(generator),
      root(rootComponent)
{
    using Text = const std::string&;
    // The slots differ in the folder the path is joined to; the path rules themselves are in Load.
    RegisterSlot<void(Text)>(kLoadPreset, [this](Text path) { Load(path, Base::Unchanged); });
    RegisterSlot<void(Text)>(kLoadPresetFromSampleFolder, [this](Text path) { Load(path, Base::SamplesFolder); });
    RegisterSlot<void(Text)>(kLoadPresetFromResourcesFolder,
                             [this](Text path) { Load(path, Base::ResourcesFolder); });
    // SaveInternal just returns its status, so the slot has to show the failure. Loads report
    // theirs further down, in RunLoad.
    RegisterSlot<void(Text)>(kSavePreset, [this](Text path) {
        const Status status = SaveInternal(path);
        if (status != Status::Success)
            ReportFileError(status, path);
    });
    // Done in the body because GetParameterController needs the base class to have been set up
    // with the ids.
    if (loadParamId != -1 && !GetParameterController(loadParamId).IsDataParameter())
        THROW_CEXCEPTION(std::string(kMiniPresetManagerTag)
                         + "Load param should be a data representing a file path. [" + name + "]");
}

MiniPresetManager::~MiniPresetManager() = default;

// Builds a manager from its layout node. The parameters are read before construction, because the
// base class takes the full list of ids in its constructor; the folder and the options are set
// afterwards.
std::unique_ptr<MiniPresetManager> MiniPresetManager::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    MiniPresetManagerReading reading{shared, name, {}, {}};
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // An absent or empty attribute gives -1, which the rest of the class treats as "no such
    // parameter".
    const auto idOf = [&](const char* attribute) {
        const std::string paramName = shared.GetAttributeWithConstants(attribute, node, style, "");
        return paramName.empty() ? -1 : MiniPresetManagerParamId(reading, paramName);
    };
    const int32_t loadId = idOf(kLoad);
    const int32_t presetLoadingId = idOf(kPresetLoading);
    MiniPresetManagerReadChildren(reading, node);
    // Must come before the next statement, which moves reading.params away.
    const std::vector<int32_t> ids = MiniPresetManagerBoundIds(loadId, presetLoadingId, reading.params);
    auto manager = std::make_unique<MiniPresetManager>(name, loadId, presetLoadingId, std::move(reading.params),
                                                       shared.parameterControllerGenerator, ids,
                                                       shared.rootComponent);
    if (shared.samplesManager)
        manager->SetSamplesFolder(shared.samplesManager->GetSamplesFolder());
    const auto readBool = [&](const char* attribute, bool defaultValue) {
        return GetNodeAttributeAsBool(attribute, node, nullptr, defaultValue, shared.numericConstants);
    };
    // Without attributes a path is loaded again each time, no undo step is made, and a snapshot
    // would be restored in reverse.
    manager->SetDontReload(readBool(kDontReload, false));
    manager->SetUndoRedoTransaction(readBool(kUndoRedoTransaction, false));
    manager->SetReversedUndo(readBool(kReversedUndo, true));
    return manager;
}

// Reacts to the load parameter and ignores the other bound ones, which the manager changes itself
// during a load.
void MiniPresetManager::UpdateViewFromModel(int32_t paramId)
{
    if (paramId != loadParamId || loadParamId == -1)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(loadParamId);
    const std::string text = MiniPresetManagerDataText(controller);
    // While the controller reports loading, the path is just remembered and no file is read, so
    // the parameter values stay as they are. With dont-reload set, a later load of that same path
    // is then skipped.
    if (controller.IsLoading()) {
        lastLoadedPath = Codec::ToForwardSlashes(text);
        return;
    }
    Load(text, Base::Unchanged);
}

// Resolves the path and then loads, either directly or wrapped in an undo step. An empty path does
// nothing, so clearing the load parameter changes no values and shows no error.
void MiniPresetManager::Load(const std::string& path, Base base)
{
    if (path.empty())
        return;
    std::string filePath = path;
    if (base != Base::Unchanged) {
        const std::string& folder = base == Base::SamplesFolder ? samplesFolder : resourcesFolder;
        // The path comes from a signal: joined to a folder, it may not climb
        // out of it. Without a folder the path is taken as it is.
        if (!folder.empty() && !Codec::IsConfinedRelativePath(path)) {
            CLog::Log(kMiniPresetManagerLogCategory, 4, " refused path outside its folder: ", path);
            ReportFileError(Status::CannotOpen, path);
            return;
        }
        // No separator is put after the samples folder, the same as in DecodeText, so that folder
        // has to end with its own. JoinPath adds one: "/res" and "mini/a.xml" give
        // "/res/mini/a.xml".
        filePath = base == Base::SamplesFolder ? samplesFolder + path : Codec::JoinPath(resourcesFolder, path);
    }

    // Stays null unless the option is set and the generator leads to an undo system; the load then
    // runs without a step.
    IUndoSystem* undo = nullptr;
    if (undoRedoTransaction && controllerGenerator)
        if (IPresetManager* presetManager = controllerGenerator->GetPresetManager())
            undo = presetManager->GetUndoSystem();
    if (!undo) {
        RunLoad(filePath);
        return;
    }

    // The values before the load, for the undo step.
    std::vector<std::pair<std::string, std::string>> snapshot;
    // The snapshot uses the texts a saved file would hold, so undo can reuse the loading code.
    // Conditions are judged by the values before the load, and entries that are not met are left
    // out.
    for (const MiniPresetParam& entry : params)
        if (IsSaveConditionMet(entry))
            snapshot.emplace_back(entry.key, GetParamValueText(GetParameterController(entry.paramId)));
    // Entries read as A, B, C are then restored as C, B, A.
    if (reversedUndo)
        std::reverse(snapshot.begin(), snapshot.end());

    // The step is recorded before the file is read, so a load that is then
    // skipped or fails is a step too; the load's own edits are not changes of
    // their own.
    undo->AddLambdaChange(
        [this, alive = std::weak_ptr<bool>(liveness), filePath] {
            // The undo system can hold the step longer than the manager lives. An expired token
            // keeps "this" from being touched, and the step still returns true.
            if (alive.lock())
                RunLoad(filePath);
            return true;
        },
        [this, alive = std::weak_ptr<bool>(liveness), snapshot] {
            return alive.lock() ? RunRestore(snapshot) : true;
        },
        "Load " + Codec::FileStem(path));
    // The earlier state is remembered instead of simply switching on again, so an undo system that
    // was already disabled stays disabled.
    const bool wasEnabled = undo->IsEnabled();
    undo->SetEnabled(false);
    RunLoad(filePath);
    undo->SetEnabled(wasEnabled);
}

// One complete load, used for the first run and for redo. The loading parameter is 1 while the
// values change and while an error is reported. It returns to 0 for a skipped or failed load as
// well, since LoadFile hands failures back as a status.
void MiniPresetManager::RunLoad(const std::string& filePath)
{
    SetPresetLoading(1.0f);
    const Status status = LoadFile(filePath);
    if (status != Status::Success)
        ReportFileError(status, filePath);
    SetPresetLoading(0.0f);
}

// Puts the snapshot back through ReadAndNotifyValue, so continuous values return with the six
// decimals EncodePlain prints. Unlike LoadFile it stops at the first failure. The error is
// reported with an empty path because the values come from memory, and the step returns true even
// then.
bool MiniPresetManager::RunRestore(const std::vector<std::pair<std::string, std::string>>& snapshot)
{
    // The values no longer come from the last file: a redo with dont-reload
    // must apply it again.
    lastLoadedPath.clear();
    SetPresetLoading(1.0f);
    for (const auto& [key, text] : snapshot) {
        const Status status = ReadAndNotifyValue(key, text);
        if (status != Status::Success) {
            ReportFileError(status, "");
            break;
        }
    }
    SetPresetLoading(0.0f);
    return true;
}

void MiniPresetManager::SetPresetLoading(float value)
{
    if (presetLoadingParamId != -1)
        SetParamValueById(presetLoadingParamId, value, false);
}

// Reads the file and applies its param elements in file order. The return value is the first
// failure found, or success; showing it is left to the caller.
MiniPresetManager::Status MiniPresetManager::LoadFile(const std::string& rawPath)
{
    // Normalised before the comparison, so "a\b.mini" and "a/b.mini" count as the same file.
    const std::string path = Codec::ToForwardSlashes(rawPath);
    // A skipped load is a success: the empty braces give the status with value 0.
    if (dontReload && path == lastLoadedPath)
        return {};
    lastLoadedPath = path;

    xml_tools::Document document;
    std::string text;
    const xml_tools::Node* rootNode = nullptr;
    try {
        // An exception while reading ends up as "cannot open", like a missing root node. The
        // corrupted status is kept for single elements.
        rootNode = xml_tools::GetRootNodeFromFile(path, document, text);
    } catch (const std::exception&) {
        rootNode = nullptr;
    }
    if (!rootNode)
        return Status::CannotOpen;

    // Placed after the root node check, so an unreadable file leaves the current values alone. A
    // resetable parameter whose key is not in the file ends at its default instead of keeping the
    // value from before.
    ResetParams();
    // Every element is applied; the first failure is the load's status.
    Status status = Status::Success;
    DeclarativeUI::SShared fresh;
    DeclarativeUI::ForEachChildNode(
        rootNode, fresh, kParam,
        [this, &status](const xml_tools::Node* element) {
            const xml_tools::Attribute* key = xml_tools::FindAttribute(element, kKey);
            const xml_tools::Attribute* value = xml_tools::FindAttribute(element, kValue);
            const Status elementStatus = key && value
                                             ? ReadAndNotifyValue(xml_tools::ValueOf(key), xml_tools::ValueOf(value))
                                             : Status::Corrupted;
            // If the second of four elements is corrupted, the third and fourth are still applied
            // and the result stays corrupted.
            if (status == Status::Success)
                status = elementStatus;
        },
        0);
    return status;
}

// Brings the entries to a known start before a file is applied: data becomes empty, other values
// take their default, and parameters that are not resetable keep what they have. Save conditions
// play no part here.
void MiniPresetManager::ResetParams()
{
    for (const MiniPresetParam& entry : params) {
        DeclarativeUI::IParameterController& controller = GetParameterController(entry.paramId);
        if (!controller.IsResetable())
            continue;
        if (controller.IsDataParameter())
            SetParamDataById(entry.paramId, std::string(), false);
        else
            SetParamValueById(entry.paramId, controller.GetDefaultValue(), false);
    }
}

// Applies one stored text to the parameter behind its key, for loads and for undo. The kinds are
// tested in the same order as in GetParamValueText, and a change to one has to be matched in the
// other.
MiniPresetManager::Status MiniPresetManager::ReadAndNotifyValue(const std::string& key, const std::string& valueText)
{
    const auto entry =
        std::find_if(params.begin(), params.end(), [&key](const MiniPresetParam& p) { return p.key == key; });
    // An unknown key is not an error, so a file with keys this layout does not have still loads.
    if (entry == params.end())
        return Status::Success;
    DeclarativeUI::IParameterController& controller = GetParameterController(entry->paramId);
    if (controller.IsDataParameter()) {
        if (MiniPresetManagerIsTextData(controller)) {
            SetParamDataById(entry->paramId, Codec::DecodeText(valueText, samplesFolder), false);
            return Status::Success;
        }
        std::string bytes;
        // On failure the parameter is not set and keeps its present value. On success the bytes
        // have exactly the size the controller gives.
        if (!Codec::DecodeData(valueText, controller.GetDataSize(), bytes)) {
            CLog::Log(kMiniPresetManagerLogCategory, 4, " cannot decode data for key ", key);
            return Status::Corrupted;
        }
        SetParamDataById(entry->paramId, bytes, false);
        return Status::Success;
    }
    if (controller.IsDiscrete()) {
        // An unknown item name gives 0, the first item, and is not reported as corrupted.
        SetParamValueById(entry->paramId, Codec::DecodeItem(controller.GetTextArray(), valueText), false);
        return Status::Success;
    }
    float plain = 0.0f;
    if (!Codec::DecodePlain(valueText, plain)) {
        CLog::Log(kMiniPresetManagerLogCategory, 4, " cannot decode float value for key ", key);
        return Status::Corrupted;
    }
    const MappingTools::RangedPotardMapping* mapping = controller.GetMapping();
    // Files hold the plain value and parameters take the normalized one. Without a mapping the two
    // are the same, and a text like "1.5" is limited to 1.
    const float normalized = mapping ? mapping->ValueToNormalized(plain) : std::clamp(plain, 0.0f, 1.0f);
    SetParamValueById(entry->paramId, normalized, false);
    return Status::Success;
}

// Gives the text for the current value, both for saving and for the undo snapshot. Text data ends
// at its first zero byte, while other data is encoded whole, zeros included.
std::string MiniPresetManager::GetParamValueText(DeclarativeUI::IParameterController& controller) const
{
    if (controller.IsDataParameter()) {
        if (MiniPresetManagerIsTextData(controller))
            return Codec::EncodeText(MiniPresetManagerDataText(controller), samplesFolder);
        return Codec::EncodeData(controller.GetDataAsString());
    }
    if (controller.IsDiscrete())
        return Codec::EncodeItem(controller.GetTextArray(), controller.GetItemIndex());
    const MappingTools::RangedPotardMapping* mapping = controller.GetMapping();
    const float value = controller.GetValue();
    return Codec::EncodePlain(mapping ? mapping->NormalizedToValue(value) : value);
}

// Conditions are joined by "and", the values within one by "or"; an entry without conditions is
// met. An item index outside the list gives an empty name, which matches nothing because condition
// values are not empty.
bool MiniPresetManager::IsSaveConditionMet(const MiniPresetParam& entry)
{
    for (const SaveCondition& condition : entry.conditions) {
        DeclarativeUI::IParameterController& controller = GetParameterController(condition.paramId);
        const std::string item = Codec::EncodeItem(controller.GetTextArray(), controller.GetItemIndex());
        if (std::find(condition.values.begin(), condition.values.end(), item) == condition.values.end())
            return false;
    }
    return true;
}

// Builds the whole document in memory before touching the disk, then makes sure of the folder and
// writes. Failures are logged here and returned to the caller.
MiniPresetManager::Status MiniPresetManager::SaveInternal(const std::string& path)
{
    xml_tools::Document document;
    xml_tools::Node* rootNode = xml_tools::CreateDocument(&document);
    // Written for information: LoadFile visits just the param elements and does not look at this
    // one.
    xml_tools::Node* version = xml_tools::AllocateNode(document, kInstrumentVersion, rootNode);
    xml_tools::AppendAttribute(document, version, kValue, kMiniPresetManagerInstrumentVersion);
    for (const MiniPresetParam& entry : params) {
        // An entry left out here gets its default on loading, if it is resetable.
        if (!IsSaveConditionMet(entry))
            continue;
        DeclarativeUI::IParameterController& controller = GetParameterController(entry.paramId);
        xml_tools::Node* element = xml_tools::AllocateNode(document, kParam, rootNode);
        xml_tools::AppendAttribute(document, element, kKey, entry.key);
        xml_tools::AppendAttribute(document, element, kValue, GetParamValueText(controller));
        // An extra for readers of the file; loading uses the key and the value and ignores this
        // attribute.
        if (!controller.IsDataParameter())
            xml_tools::AppendAttribute(document, element, kNormalized, Codec::EncodePlain(controller.GetValue()));
    }

    // The containing folder is created when missing, one level only.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // With an error code these filesystem calls report a failure instead of throwing, so it can
    // become a status.
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        // For "/a/b/x.mini" this creates "b" when "/a" exists; when "/a" is missing too, it fails
        // and the save ends here.
        std::filesystem::create_directory(folder, error);
        if (error) {
            CLog::Log(kMiniPresetManagerLogCategory, 4, " Failed to save preset ", path);
            return Status::CannotWrite;
        }
    }
    if (!xml_tools::WriteDocumentToFile(path, &document)) {
        CLog::Log(kMiniPresetManagerLogCategory, 4, " Failed to save preset ", path);
        return Status::CannotWrite;
    }
    return Status::Success;
}

// Shows a failure in the message popup. If no popup can be found, the message is dropped without
// an error.
void MiniPresetManager::ReportFileError(Status status, const std::string& path)
{
    if (status == Status::Success)
        return;
    const std::string message = Codec::StatusMessage(status, path);
    // Looked up at the first failure and then kept. A search without a result is repeated next
    // time, and the cast gives null for a child of that name with another type.
    if (messagePopup == nullptr && root != nullptr)
        messagePopup = dynamic_cast<MessagePopup*>(root->FindChildByName(kMiniPresetManagerPopupName, true));
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(4);
    messagePopup->SetMessage(message);
    messagePopup->Open();
}

} // namespace Vellmar::DuveZezorizIdo
