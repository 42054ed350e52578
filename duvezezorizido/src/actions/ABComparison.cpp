/*
 * Keeps a second state of the compared parameters beside the live one, and swaps the two or copies
 * the live one over the other. Create finds the id limits among the element's parameters,
 * ComparedIds narrows the ids to those that belong to the state, and the constructor sorts them
 * into float values and byte data. UpdateViewFromModel keeps the current maps level with the
 * controllers, except while Switch is writing to them. SwitchStates and DuplicateState add undo
 * steps that reach this object through the shared alive token.
 */
#include "duvezezorizido/src/actions/ABComparison.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The most plug-in parameters, and the most internal ones, a comparison
// considers: each is asked for a controller.
constexpr int64_t kABComparisonMaxParams = 4096;

// The A/B view parameter is added to the controlled ids because a replayed switch reads and writes
// it, though it is not itself compared.
std::vector<int32_t> ABComparisonWithView(std::vector<int32_t> ids, int32_t abViewId)
{
    ids.push_back(abViewId);
    return ids;
}

} // namespace

ABComparison::ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& comparedIds, int32_t abViewId)
    : IViewControlled(generator, ABComparisonWithView(comparedIds, abViewId), nullptr),
      ISmartComponentListener(name),
      abViewParamId(abViewId)
{
    for (int32_t id : comparedIds) {
        if (id == abViewId)
            continue;
        DeclarativeUI::IParameterController& controller = GetParameterController(id);
        if (controller.IsDataParameter()) {
            // Sized to the parameter, whatever its size.
            size_t present = 0;
            controller.GetData(present);
            // Takes the larger of the declared size and the bytes present, with a negative
            // declared size counted as 0: declared -1 with 12 bytes present gives 12.
            const size_t size = std::max(static_cast<size_t>(std::max(controller.GetDataSize(), 0)), present);
            // The buffers start as zeros of the right size; onAllGUILoaded reads the real bytes.
            currentData[id].assign(size, 0);
            currentDataCopy[id].assign(size, 0);
            otherData[id].assign(size, 0);
        } else {
            currentValues[id] = controller.GetValue();
            // The other state holds defaults only until onAllGUILoaded duplicates the current one
            // into it.
            otherValues[id] = controller.GetDefaultValue();
        }
    }
    RegisterSignal(ActionNames::kStartSwitchingStates, &startSwitchingStates);
    RegisterSlot<void()>(ActionNames::kSwitchStates, [this] { SwitchStates(); });
    RegisterSlot<void()>(ActionNames::kDuplicateState, [this] { DuplicateState(); });
}

// The undo steps hold copies of this shared pointer, so clearing what it points to makes them find
// null and do nothing.
ABComparison::~ABComparison() { *alive = nullptr; }

std::vector<int32_t> ABComparison::ComparedIds(DeclarativeUI::IParameterControllerGenerator* generator,
                                               int32_t lastVstId, int32_t lastInternalId, int32_t abViewId)
{
    std::vector<int32_t> ids;
    if (generator == nullptr)
        return ids;
    const auto consider = [&](int32_t id) {
        if (id == abViewId)
            return;
        const std::unique_ptr<DeclarativeUI::IParameterController> controller =
            generator->CreateParameterController(id, nullptr, nullptr);
        // Bypass is left out, so switching does not change it.
        if (controller && controller->IsPartOfState() && !controller->IsBypass())
            ids.push_back(id);
    };
    // The 64-bit counter lets the loop end even for the largest int32_t, and a last id of -1 runs
    // no pass.
    for (int64_t id = 0; id <= static_cast<int64_t>(lastVstId); ++id)
        consider(static_cast<int32_t>(id));
    // Internal ids have the top bit set and are negative as int32_t, so they are compared
    // unsigned. A last id of 0x80000002 gives three ids; a non-negative one lies below the start
    // and gives none. The wider counter cannot wrap at 0xFFFFFFFF.
    const uint32_t lastInternal = static_cast<uint32_t>(lastInternalId);
    for (uint64_t id = 0x80000000u; id <= lastInternal; ++id)
        consider(static_cast<int32_t>(static_cast<uint32_t>(id)));
    return ids;
}

std::unique_ptr<ABComparison> ABComparison::Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    std::vector<std::string> titles = parameters.paramTitles;
    // Pads or cuts the titles to one for each id, so titles[i] is valid in the loop below.
    titles.resize(ids.size());
    // The single parameter goes first unless the list already has it; ids and titles are inserted
    // together to stay aligned.
    if (parameters.paramId != -1 && std::find(ids.begin(), ids.end(), parameters.paramId) == ids.end()) {
        ids.insert(ids.begin(), parameters.paramId);
        titles.insert(titles.begin(), parameters.paramName);
    }
    int32_t lastVst = -1;
    int32_t lastInternal = -1;
    int32_t abView = -1;
    bool hasLastVst = false;
    bool hasLastInternal = false;
    bool hasAbView = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == -1)
            continue;
        std::string paramName;
        if (parameters.generator != nullptr)
            if (const auto controller = parameters.generator->CreateParameterController(ids[i], nullptr, nullptr))
                paramName = controller->GetName();
        // Either the controller's name or the title given in the element may match, so an id
        // without a controller can still be found by its title. If several ids match the same
        // role, the last one wins.
        const auto named = [&](const char* wanted) { return paramName == wanted || titles[i] == wanted; };
        if (named(ActionNames::kLastVSTParam)) {
            lastVst = ids[i];
            hasLastVst = true;
        } else if (named(ActionNames::kLastInternalParam)) {
            lastInternal = ids[i];
            hasLastInternal = true;
        } else if (named(ActionNames::kABView)) {
            abView = ids[i];
            hasAbView = true;
        }
    }
    if (!hasLastVst || !hasLastInternal || !hasAbView)
        THROW_CEXCEPTION("[AB Comparison] last VST, last Internal, AB View, and preset loading params must be "
                         "defined.");
    // The plug-in ids run from 0, the internal ones from 0x80000000, to the last of each.
    const int64_t plugInCount = int64_t{lastVst} + 1;
    // A last id of 0x80000003 counts 4. A non-negative one gives a negative count, which passes
    // the limit and is shown as 0 in the message.
    const int64_t internalCount = int64_t{static_cast<uint32_t>(lastInternal)} - int64_t{0x80000000} + 1;
    // Tested before ComparedIds, which creates a controller for each id. A last plug-in id of 4095
    // gives 4096 and passes; 4096 gives 4097 and throws.
    if (plugInCount > kABComparisonMaxParams || internalCount > kABComparisonMaxParams)
        THROW_CEXCEPTION("[AB Comparison] at most " + std::to_string(kABComparisonMaxParams) + " VST and "
                         + std::to_string(kABComparisonMaxParams) + " internal params are compared: the last ones give "
                         + std::to_string(plugInCount) + " and " + std::to_string(std::max<int64_t>(internalCount, 0))
                         + ".");
    return std::make_unique<ABComparison>(name, parameters.generator,
                                          ComparedIds(parameters.generator, lastVst, lastInternal, abView), abView);
}

// Null when the generator, the preset manager or its undo system is missing; the callers then work
// without a history.
IUndoSystem* ABComparison::UndoSystem() const
{
    IPresetManager* manager = generator ? generator->GetPresetManager() : nullptr;
    return manager ? manager->GetUndoSystem() : nullptr;
}

// Returns a copy, so the bytes stay as they were when the controller's data is written later. Null
// data gives an empty vector.
std::vector<char> ABComparison::PresentData(int32_t paramId)
{
    size_t size = 0;
    const char* data = GetParameterController(paramId).GetData(size);
    return data ? std::vector<char>(data, data + size) : std::vector<char>();
}

// Makes the first n bytes of to equal from, padded with zeros, and leaves bytes past n alone; to
// grows but never shrinks. With n 4, from {7, 8} and a 6 byte to, the result starts 7, 8, 0, 0 and
// the last two bytes stay.
void ABComparison::CopyInto(std::vector<char>& to, const std::vector<char>& from, size_t n)
{
    if (to.size() < n)
        to.resize(n, 0);
    // Reading stops at the end of from, and an empty from skips memcpy, as its pointer may be
    // null.
    const size_t available = std::min(n, from.size());
    if (available > 0)
        std::memcpy(to.data(), from.data(), available);
    std::fill(to.begin() + static_cast<std::ptrdiff_t>(available), to.begin() + static_cast<std::ptrdiff_t>(n), 0);
}

void ABComparison::ReadCurrent(int32_t paramId)
{
    if (const auto data = currentData.find(paramId); data != currentData.end()) {
        const std::vector<char> present = PresentData(paramId);
        CopyInto(data->second, present, present.size());
        // The copy gets the same bytes because Switch overwrites currentData before it needs the
        // old ones. An id in neither map is ignored.
        CopyInto(currentDataCopy[paramId], present, present.size());
    } else if (const auto value = currentValues.find(paramId); value != currentValues.end()) {
        value->second = GetParameterController(paramId).GetValue();
    }
}

void ABComparison::UpdateViewFromModel(int32_t paramId)
{
    // Switch sets the maps itself, so taking in values halfway through a switch would mix the two
    // states.
    if (switching || paramId == abViewParamId)
        return;
    ReadCurrent(paramId);
}

void ABComparison::onAllGUILoaded()
{
    // Both loops run over copies of the maps, as ReadCurrent writes to the members meanwhile. They
    // must finish before DuplicateState, which copies those members and not the controllers.
    for (const auto& [id, value] : std::map<int32_t, float>(currentValues))
        ReadCurrent(id);
    for (const auto& [id, data] : DataMap(currentData))
        ReadCurrent(id);
    // B starts as the sound the editor opened on, recorded as no step: a
    // "Duplicate A / B" step here would drop the musician's redo list each
    // time the editor window opens.
    IUndoSystem* undo = UndoSystem();
    const bool recording = undo != nullptr && undo->IsEnabled();
    if (recording)
        undo->SetEnabled(false);
    DuplicateState();
    if (recording)
        undo->SetEnabled(true);
}

void ABComparison::Switch()
{
    startSwitchingStates(1);
    switching = true;
    // The old values are set aside before the first write, to become the other state at the end.
    const std::map<int32_t, float> previous = currentValues;
    for (const auto& [id, value] : otherValues)
        if (value != currentValues[id])
            SetParamValueById(id, value, false);
    // A parameter's behaviours may move others it drives (a type resets its
    // mix, a mode its times): the values they moved are written again, until
    // the whole state stands.
    for (int pass = 0; pass < kSwitchPasses; ++pass) {
        bool settled = true;
        for (const auto& [id, value] : otherValues)
            if (GetParameterController(id).GetValue() != value) {
                SetParamValueById(id, value, false);
                settled = false;
            }
        if (settled)
            break;
    }
    // The maps trade places: with current 0.2 and other 0.7 the parameter is written 0.7, current
    // becomes 0.7 and other 0.2.
    currentValues = otherValues;
    otherValues = previous;
    for (auto& [id, other] : otherData) {
        const size_t n = PresentData(id).size();
        // The buffer must hold n bytes before the string below reads that many from it. The
        // explicit length also keeps zero bytes inside the data.
        if (other.size() < n)
            other.resize(n, 0);
        SetParamDataById(id, std::string(other.data(), n), false);
        std::vector<char>& current = currentData[id];
        std::vector<char>& copy = currentDataCopy[id];
        // The order matters. With current and copy {1} and other {2}, current becomes 2, other
        // then takes the old 1 from copy, and copy last becomes 2 to match current again.
        CopyInto(current, other, n);
        CopyInto(other, copy, n);
        CopyInto(copy, current, n);
    }
    // Cleared before the 0 is sent, so updates that the signal's receivers cause are taken in
    // again.
    switching = false;
    startSwitchingStates(0);
}

void ABComparison::SwitchStates()
{
    IUndoSystem* undo = UndoSystem();
    bool recorded = false;
    // A disabled or busy history gets no step, but the switch below still runs.
    if (undo != nullptr && undo->IsEnabled() && !undo->IsBusy()) {
        // The history may outlive the editor: a change of a closed editor does nothing.
        const std::shared_ptr<ABComparison*> token = alive;
        // One function serves as both undo and redo, since a second swap restores the first state.
        // A replay also flips the view parameter, 0 to 1 or 1 to 0, so that it agrees with the
        // state now heard.
        const auto again = [token] {
            if (ABComparison* self = *token) {
                self->SwitchStates();
                const int32_t view = self->abViewParamId;
                self->SetParamValueById(view, 1.0 - self->GetParameterController(view).GetValue(), true);
            }
            return true;
        };
        undo->AddLambdaChange(again, again, ActionNames::kSwitchAB);
        // Turned off after the step is added, so the parameter writes in Switch add no steps of
        // their own beside it.
        undo->SetEnabled(false);
        recorded = true;
    }
    Switch();
    if (recorded)
        undo->SetEnabled(true);
}

void ABComparison::DuplicateState()
{
    IUndoSystem* undo = UndoSystem();
    if (undo != nullptr && !undo->IsBusy()) {
        // The old other state is saved before the lines at the end overwrite it, the data at each
        // parameter's present size.
        std::map<int32_t, float> values = otherValues;
        DataMap data;
        for (const auto& [id, other] : otherData) {
            const size_t n = PresentData(id).size();
            CopyInto(data[id], other, n);
        }
        const std::shared_ptr<ABComparison*> token = alive;
        undo->AddLambdaChange(
            [token] {
                // Redo copies whatever is current when it runs, not a stored snapshot.
                if (ABComparison* self = *token)
                    self->DuplicateState();
                return true;
            },
            [token, values, data] {
                if (ABComparison* self = *token) {
                    // Duplicating changes only the other state and writes no parameter, so undo
                    // has only that state to put back.
                    self->otherValues = values;
                    for (const auto& [id, bytes] : data)
                        CopyInto(self->otherData[id], bytes, bytes.size());
                }
                return true;
            },
            ActionNames::kDuplicateAB);
    }
    otherValues = currentValues;
    for (auto& [id, other] : otherData) {
        const size_t n = PresentData(id).size();
        // Read from the copy, which equals currentData outside a switch. Bytes past n in the other
        // buffer stay, but Switch reads only as many as the parameter then has.
        CopyInto(other, currentDataCopy[id], n);
    }
}

} // namespace Vellmar::DuveZezorizIdo
