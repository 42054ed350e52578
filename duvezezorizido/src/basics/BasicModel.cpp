/*
 * Keeps normalized parameter values for tool windows in one process-wide model and tells the views
 * bound to them when a value is written. A controller ties one view to one id: it registers the
 * view when built, reads and writes through the model, and unregisters the view when destroyed. A
 * write from a controller or from a preset ends in BasicParametersDescriptors::SetValue, which
 * stores the value first and then calls the views. Presets address parameters by name, so the
 * wrapper translates between names and ids in both directions.
 */
#include "duvezezorizido/src/basics/BasicModel.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

// ---- BasicParametersDescriptors ----

int32_t BasicParametersDescriptors::Add(const std::string& name, const std::string& displayName, float value)
{
    // The next id is the highest one plus one: 0 for an empty model, 3 after 0, 1 and 2. As
    // descriptors leave only through Clear, the ids run from 0 without gaps, which
    // BasicUIBuilder::DumpParameters relies on.
    const int32_t id = descriptors.empty() ? 0 : descriptors.rbegin()->first + 1;
    descriptors[id] = BasicParameterDescriptor{id, name, displayName, std::clamp(value, 0.0f, 1.0f), {}};
    return id;
}

// An unknown id yields the one shared default descriptor, whose id is -1. A caller that must tell
// the two cases apart compares the returned id with the one it asked for.
BasicParameterDescriptor& BasicParametersDescriptors::Get(int32_t id)
{
    const auto found = descriptors.find(id);
    return found != descriptors.end() ? found->second : defaultDescriptor;
}

void BasicParametersDescriptors::AddView(int32_t id, IViewControlled* view)
{
    // A null view is dropped here, so SetValue can call the stored views without a test. The set
    // keeps a view once even if it is added twice.
    if (const auto found = descriptors.find(id); found != descriptors.end() && view != nullptr)
        found->second.views.insert(view);
}

void BasicParametersDescriptors::RemoveView(int32_t id, IViewControlled* view)
{
    if (const auto found = descriptors.find(id); found != descriptors.end())
        found->second.views.erase(view);
}

int32_t BasicParametersDescriptors::GetParamIdFromText(const std::string& name) const
{
    for (const auto& [id, descriptor] : descriptors)
        if (descriptor.name == name)
            return id;
    if (name == defaultDescriptor.name)
        return defaultDescriptor.id;
    const std::string message = "Param not found: " + name;
    LogCategoryError("gui", message);
    THROW_CEXCEPTION_AT(message, "duvezezorizido/src/basics/BasicModel", 145);
}

void BasicParametersDescriptors::SetValue(int32_t id, float value, IViewControlled* except)
{
    const auto found = descriptors.find(id);
    if (found == descriptors.end())
        return;
    // Values are held within 0 to 1: writing 1.3 stores 1.0. The store comes before the calls
    // below, so a view that reads the model while told gets the new value.
    found->second.value = std::clamp(value, 0.0f, 1.0f);
    // A view may rebind itself while told.
    const std::set<IViewControlled*> views = found->second.views;
    for (IViewControlled* view : views)
        if (view != except)
            view->UpdateViewFromModel(id);
}

// ---- BasicParameterController ----

BasicParameterController::BasicParameterController(int32_t paramId, IViewControlled* view)
    : paramId(paramId), view(view)
{
    BasicParametersDescriptors::GetInstance().AddView(paramId, view);
}

BasicParameterController::~BasicParameterController()
{
    BasicParametersDescriptors::GetInstance().RemoveView(paramId, view);
}

float BasicParameterController::GetValue() const
{
    return BasicParametersDescriptors::GetInstance().Get(paramId).value;
}

const std::string& BasicParameterController::GetName() const
{
    return BasicParametersDescriptors::GetInstance().Get(paramId).name;
}

std::string BasicParameterController::GetDisplayName() const
{
    return BasicParametersDescriptors::GetInstance().Get(paramId).displayName;
}

std::string BasicParameterController::GetValueText() const
{
    return FormatFixedC(GetValue(), 2);
}

bool BasicParameterController::SetValue(float value, bool update)
{
    BasicParametersDescriptors& model = BasicParametersDescriptors::GetInstance();
    // Get answers the default descriptor for an id without one, so a differing id means there is
    // nothing to write.
    if (model.Get(paramId).id != paramId)
        return false;
    model.SetValue(paramId, value, update ? nullptr : view);
    return true;
}

void BasicParameterController::Rebind(int32_t newId)
{
    BasicParametersDescriptors& model = BasicParametersDescriptors::GetInstance();
    // The removal needs the old id, so paramId is overwritten last; otherwise the view would stay
    // registered under the old parameter.
    model.RemoveView(paramId, view);
    model.AddView(newId, view);
    paramId = newId;
}

// ---- BasicPresetParamWrapper ----

void BasicPresetParamWrapper::SetFilterMode(uint32_t mode, uint32_t subMode)
{
    filterMode = mode;
    filterSubMode = subMode;
}

bool BasicPresetParamWrapper::ApplyPresetToParameters(const PresetData& preset, uint32_t /*slot*/, bool /*async*/)
{
    BasicParametersDescriptors& model = BasicParametersDescriptors::GetInstance();
    bool all = true;
    // An unknown name does not stop the loop: with Cutoff 0.9 and Drive 0.3 in a model that lacks
    // Drive, Cutoff still becomes 0.9 and the result is false. Null as the excepted view means the
    // views of each written parameter are told.
    for (const auto& [name, value] : preset.values)
    {
        const auto& descriptors = model.All();
        const auto found = std::find_if(descriptors.begin(), descriptors.end(),
                                        [&](const auto& entry) { return entry.second.name == name; });
        if (found == descriptors.end())
            all = false;
        else
            model.SetValue(found->first, value, nullptr);
    }
    return all;
}

bool BasicPresetParamWrapper::BuildPresetFromParameters(PresetData& out, uint32_t /*slotIndex*/)
{
    // Starting from the current preset keeps whatever it holds besides the model's values; entries
    // with a descriptor's name are overwritten.
    out = manager.GetCurrentPresetData();
    for (const auto& [id, descriptor] : BasicParametersDescriptors::GetInstance().All())
        out.values[descriptor.name] = descriptor.value;
    return true;
}

std::vector<uint32_t> BasicPresetParamWrapper::GetParameterIds(uint32_t /*slot*/) const
{
    std::vector<uint32_t> ids;
    for (const auto& [id, descriptor] : BasicParametersDescriptors::GetInstance().All())
        ids.push_back(static_cast<uint32_t>(id));
    return ids;
}

std::string BasicPresetParamWrapper::GetParameterName(uint32_t id) const
{
    const auto& descriptors = BasicParametersDescriptors::GetInstance().All();
    const auto found = descriptors.find(static_cast<int32_t>(id));
    return found != descriptors.end() ? found->second.name : std::string();
}

// ---- BasicPresetManager ----

BasicPresetManager::BasicPresetManager()
{
    // These members are inherited, so they are assigned in the body rather than in an initializer
    // list.
    mPresetLoader = std::make_unique<PresetLoader>(*this);
    mSoundDesignMode = false;
    mPresetParamWrapper = std::make_unique<BasicPresetParamWrapper>(*this);
}

} // namespace Vellmar::DuveZezorizIdo
