#pragma once

// The small parameter model of tool windows, which are not bound to the
// plug-in's parameters, and the preset and MIDI services a builder of such a
// window needs. Message thread, but for the singleton's creation.

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"

#include "basictools/CSingleton.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IViewControlled;

// One parameter of the model: a normalized value and the views showing it.
struct BasicParameterDescriptor
{
    int32_t id = -1;
    std::string name;
    std::string displayName;
    float value = 0.0f;
    std::set<IViewControlled*> views;
};

// The process-wide parameter model of tool windows: descriptors by id, and a
// default descriptor answered for any id without one.
class BasicParametersDescriptors : public CSingleton<BasicParametersDescriptors>
{
public:
    // A descriptor at the next free id; its id.
    int32_t Add(const std::string& name, const std::string& displayName, float value);
    size_t Count() const { return descriptors.size(); }
    // The descriptor of the id, else the default one.
    BasicParameterDescriptor& Get(int32_t id);
    const BasicParameterDescriptor& GetDefault() const { return defaultDescriptor; }
    const std::map<int32_t, BasicParameterDescriptor>& All() const { return descriptors; }
    // Both do nothing for an id without a descriptor.
    void AddView(int32_t id, IViewControlled* view);
    void RemoveView(int32_t id, IViewControlled* view);
    // The id of the first descriptor in id order named name; the default
    // descriptor's id for its own name; otherwise logs "Param not found:
    // <name>" (category "gui") and throws CException with that message.
    int32_t GetParamIdFromText(const std::string& name) const;
    // Writes the value and tells every view of the id but except.
    void SetValue(int32_t id, float value, IViewControlled* except);
    // Every descriptor goes (tests).
    void Clear() { descriptors.clear(); }

private:
    friend class CSingleton<BasicParametersDescriptors>;
    BasicParametersDescriptors() = default;

    std::map<int32_t, BasicParameterDescriptor> descriptors;
    BasicParameterDescriptor defaultDescriptor{-1, "Default", "Default", 0.0f, {}};
};

// A view's controller of one parameter of the model; its destruction takes
// the view off the parameter.
class BasicParameterController : public DeclarativeUI::IParameterController
{
public:
    BasicParameterController(int32_t paramId, IViewControlled* view);
    ~BasicParameterController() override;

    float GetValue() const override;
    int32_t GetBoundParamId() const override { return paramId; }
    const std::string& GetName() const override;
    std::string GetDisplayName() const override;
    std::string GetValueText() const override;
    const std::vector<std::string>& GetTextArray() const override { return noItems; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
    // Writes the model; the other views of the id are told, and this one too
    // with update.
    bool SetValue(float value, bool update) override;

    // Moves the view to another id of the model.
    void Rebind(int32_t newId);

private:
    int32_t paramId;
    IViewControlled* view;
    const std::vector<std::string> noItems;
};

// The preset manager's wrapper over the model: a preset's values by name.
class BasicPresetParamWrapper : public IPresetParamWrapper
{
public:
    explicit BasicPresetParamWrapper(IPresetManager& manager) : manager(manager) {}
    void SetFilterMode(uint32_t mode, uint32_t subMode) override;
    uint32_t GetFilterMode() const override { return filterMode; }
    // Each value named like a descriptor is written there; false when a name
    // has no descriptor.
    bool ApplyPresetToParameters(const PresetData& preset, uint32_t slot, bool async) override;
    // The manager's current preset with every descriptor's value.
    bool BuildPresetFromParameters(PresetData& out, uint32_t slotIndex) override;
    std::vector<uint32_t> GetParameterIds(uint32_t slot) const override;
    std::string GetParameterName(uint32_t id) const override;

private:
    IPresetManager& manager;
    uint32_t filterMode = 0;
    uint32_t filterSubMode = 0;
};

// The preset manager of tool windows: the base's behaviour with a loader of
// its own and the model's wrapper; never in sound-design mode.
class BasicPresetManager : public IPresetManager
{
public:
    BasicPresetManager();
};

// No controller is ever assigned in a tool window.
class BasicMidiAssignmentManager : public IMidiAssignmentLookup
{
public:
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
};

} // namespace Vellmar::DuveZezorizIdo
