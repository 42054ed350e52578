#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace juce {
class Colour;
class Graphics;
} // namespace juce

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;
class IViewControlled;

// The MIDI-learn record of one bound parameter: whether it can be learned,
// which learn modes are on, whether it is the learn target, and the
// controller and channel it is assigned to (-1: none). The parameter's
// controller keeps the flags current between refreshes; the view paints the
// overlay from it. Message thread, no lock.
class MidiAssignable
{
public:
    // Colours of the overlay (ARGB).
    static constexpr uint32_t kNoOverlayColour = 0x00FFFFFFu;
    static constexpr uint32_t kAssignedColour = 0x80FF0000u;
    static constexpr uint32_t kUnassignedColour = 0x808A2BE2u;
    static constexpr uint32_t kFrameColour = 0xFF000000u;

    virtual ~MidiAssignable() = default;

    // Gives every entry of the view that owns a controller the manager and
    // the widget and refreshes its record; a null widget throws "Cannot have
    // a parent null".
    static void Init(IViewControlled& view, IMidiAssignmentLookup* manager, SmartComponent* component);

    // Re-reads assignability and the assignment from the manager, links the
    // controller back to this record and clears the selection flags; a null
    // controller leaves the record unassignable.
    void RefreshAssignment(DeclarativeUI::IParameterController* paramController);
    // The overlay colour for the current learn state; the no-overlay colour
    // when the view is disabled (without react-to-mouse-when-disabled) or no
    // learn mode is on.
    juce::Colour GetMidiLearnColour() const;
    // With a manager, a view showing as enabled and a learn mode on: draws
    // the 2-pixel black frame of a selected target, sets the learn colour on
    // g and answers true (the caller fills or tints its area). Else false.
    bool PaintMidiLearnOverlay(juce::Graphics& g) const;
    // Any of the four learn modes is on.
    bool IsAssignModeActive() const { return midiLearnOn || mappingLearnOn || macroLearnOn || secondMappingLearnOn; }

    bool assignable = false;
    bool mappingAssignable = false;
    bool macroAssignable = false;
    bool macroSelected = false;
    bool macroAssigned = false;
    bool secondMappingAssignable = false;
    bool secondMappingSelected = false;
    IMidiAssignmentLookup* manager = nullptr; // not owned
    SmartComponent* view = nullptr;           // not owned
    bool selectedForLearn = false;
    bool midiLearnOn = false;
    bool mappingLearnOn = false;
    bool macroLearnOn = false;
    bool secondMappingLearnOn = false;
    int32_t controller = -1; // 0..129
    int32_t channel = -1;    // 0..15

private:
    // The view or an ancestor is disabled and it does not react when disabled.
    bool IsViewInactive() const;
};

// One tooltip line of a parameter-bound view.
struct ParamTooltipInfo
{
    int32_t paramId = -1;
    std::string title;
    std::string text;
    uint32_t colour = 0x00FFFFFFu; // ARGB
    int32_t flags = 0;
    std::string valueText;
    std::string name;
};

// The mix-in of a widget bound to an ordered list of parameter ids: one
// parameter controller per bound id (made by the build's generator), reads
// and writes forwarded to them, UpdateViewFromModel when a bound parameter
// changes, and the parameter built-in signals and slots of the widget.
//
// Ids are int32; -1 means none. A view starts in id mode (every operation
// addresses the entry of the id it is given, -1 the first entry); SwitchParam
// (and ResetParamIds) puts it in current-entry mode for good, where every
// id-based operation addresses the current entry. Message thread; throws
// CException as each operation says.
class IViewControlled
{
public:
    struct ParamEntry
    {
        // The entry receives the view's writes.
        bool notify = false;
        std::unique_ptr<DeclarativeUI::IParameterController> controller; // null for -1
        MidiAssignable midiAssignable;
        int32_t paramId = -1;
    };

    // Creates the controllers of the ids (when there are any) and becomes the
    // component's parameter binding. Throws as InitParameterControllers.
    IViewControlled(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                    SmartComponent* component);
    IViewControlled(DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                    SmartComponent* component);
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    // Built-in signals "ParameterValueChanged" (double),
    // "ParameterValueChangedWithParamId" (int, float) and
    // "DiscreteParameterValueChanged" (int), registered in the component's
    // Signals; false without a component or for another name.
    virtual bool CreateSignal(const std::string& name);
    // Built-in slots "SwitchParam", "ResetParam", "SetParamValue",
    // "Parameter_NotifyAll", "Parameter_NotifyFirst", "Parameter_NotifyIdx",
    // "SetParamIdForIndex", "SelectControllerForAssignment" and
    // "UnselectControllerForAssignment"; false without a component or for
    // another name.
    virtual bool CreateSlot(const std::string& name);
    virtual ~IViewControlled();

    // The widget shows the current value of the bound parameter.
    virtual void UpdateViewFromModel(int32_t paramId) = 0;
    // The parameter manager's ghost value of a bound parameter, a
    // value-only notification (normalized; negative: none).
    virtual void OnParamValueNotified(int32_t /*paramId*/, float /*value*/) {}

    // Forwarded to the controller of the id.
    virtual int32_t GetParamPlugInsBinding(int32_t paramId);
    // The name from the parameter's description.
    virtual std::string GetParamName(int32_t paramId);
    // The name the live parameter object reports.
    virtual std::string GetParamObjectName(int32_t paramId);
    virtual std::string GetParamDisplayName(int32_t paramId);
    virtual std::string GetParamValueText(int32_t paramId);
    virtual std::string GetParamDescriptionText(int32_t paramId);
    virtual const std::vector<std::string>& GetParamTextArray(int32_t paramId);
    // The controller's normalized value as decimal text (six decimals).
    virtual std::string GetValueText(int32_t paramId);
    virtual float GetParamDefaultValue(int32_t paramId);
    virtual bool IsParamDiscrete(int32_t paramId);
    virtual int32_t GetParamNbValues(int32_t paramId);
    // Of the entries with notify set and a controller, in entry order.
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    // The tooltip name when set, else the parameter's display name.
    virtual std::string GetTooltipTitle(int32_t paramId);
    virtual int32_t GetTooltipParamId() { return -1; }
    // The view's value line and description line (the list is cleared first).
    virtual void CollectParamInfo(std::vector<ParamTooltipInfo>& lines);
    // The main parameter's line alone: the first bound entry's (none without one).
    virtual void CollectMainParamInfo(std::vector<ParamTooltipInfo>& lines);
    virtual void CollectParamDescriptionInfo(std::vector<ParamTooltipInfo>& lines);
    virtual void OnParamIdForIndexChanged(int32_t /*index*/, int32_t /*paramId*/) {}
    // Writes to every entry with notify set and a controller.
    virtual void SetNotifiedParamsData(const std::string& data, bool update);
    // Returns the last write's result (0 when nothing was written).
    virtual int32_t SetNotifiedParamsValue(float normalized, bool update);
    virtual void SetParamDataById(int32_t paramId, const std::string& data, bool update);
    virtual void SetParamValueById(int32_t paramId, double normalized, bool update);
    // The text cut or zero-padded to the parameter's data size.
    virtual void SetParamTextById(int32_t paramId, const std::string& text, bool update);
    // index / (n - 1) with n the parameter's item count; 0 when n - 1 is 0.
    virtual void SetParamDiscreteIndexById(int32_t paramId, int32_t index, bool update);
    // Every entry owning a controller takes its default value.
    virtual void ResetToDefaults(bool update);
    // The parameter whose changes the view's other entries follow; -1: none.
    virtual int32_t GetMainParamId() const { return -1; }

    // Appends one entry per id and creates their controllers; only the first
    // valid id of the call is notified. Throws "Init failed, ParameterController
    // Generator is null for component <name>" and "Init failed, no param id
    // defined for component<name>".
    void InitParameterControllers(const std::vector<int32_t>& paramIds);
    // -1, logged ("gui", 4), for an index out of range or an id not bound.
    int32_t GetParamIdFromIdx(int32_t index) const;
    int32_t GetParamIdFromIdx(size_t index) const { return GetParamIdFromIdx(static_cast<int32_t>(index)); }
    int32_t GetParamIdxFromId(int32_t paramId) const;
    // Throws "An IViewControlled does not have its IParameterController
    // param_id <id>" when the addressed entry has no controller.
    DeclarativeUI::IParameterController& GetParameterController(int32_t paramId);
    DeclarativeUI::IParameterController& GetParameterControllerAt(size_t index);
    // Notifies only entry index (none when out of range) and makes it current
    // (0 for a negative index).
    void SwitchParam(int32_t index);
    void SetNotifyIdx(int32_t index, int32_t on);
    // Rebinds the view to another id list and switches to the entry of the
    // previous first id (0 when it is gone).
    void ResetParamIds(const std::vector<int32_t>& paramIds);
    // Rebinds one entry; notify, the current index and hasController stay.
    void SetParamIdForIndex(size_t index, int32_t paramId);
    // UpdateViewFromModel for every bound id, in ascending unsigned order.
    void RefreshAllParams();
    // The item count; throws when the parameter is not discrete, or (Count)
    // when the count differs from expected.
    int32_t CheckDiscrete(int32_t paramId);
    int32_t CheckDiscreteCount(int32_t paramId, int32_t expected);
    // The description record of a bound parameter (its controller and its
    // MIDI-learn record), the first one when the id is not bound. Throws
    // when the view has no parameters.
    ParamEntry& GetParameterDescription(int32_t paramId);
    MidiAssignable& GetMidiAssignable(int32_t paramId) { return GetParameterDescription(paramId).midiAssignable; }
    // The learn overlay of the parameter's record (MidiAssignable::
    // PaintMidiLearnOverlay); false for a view without parameters.
    bool PaintLearnOverlayOf(juce::Graphics& g, int32_t paramId);

    const std::vector<ParamEntry>& GetEntries() const { return entries; }
    std::vector<ParamEntry>& GetEntries() { return entries; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    bool HasController() const { return hasController; }
    SmartComponent* GetComponent() const { return component; }

    std::unique_ptr<DeclarativeUI::Signal<void(double)>> parameterValueChangedSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(int, float)>> parameterValueChangedWithParamIdSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> discreteParameterValueChangedSignal;
    std::unique_ptr<DeclarativeUI::IParameterController> macroController;
    // Optional edit notifiers that editors call while the user edits: a
    // parameter's new value (id, normalized value), and an edited index (the
    // pressed point of a curve, say).
    std::function<void(int32_t, float)> onEditedValue;
    std::function<void(int32_t)> onEditedIndex;
    std::string tooltipName;
    bool tooltipEnabled = true;
    bool tooltipPopup = false;
    bool tooltipDescription = true;
    uint32_t tooltipColour = 0x00FFFFFFu; // transparent white: not set
    // A view whose feedback names the part under the pointer sets
    // feedbackOnHover; the parameter tooltips then show only while it sets
    // showsParamFeedback (a part is hovered) and are cleared otherwise.
    bool feedbackOnHover = false;
    bool showsParamFeedback = false;

protected:
    std::string ComponentName() const;
    void UpdateHasController();
    // The first entry bound to the id, null when none; views binding many
    // entries find it through entryOfId.
    ParamEntry* FindEntry(int32_t paramId);

    int32_t currentIndex = -1;
    std::vector<ParamEntry> entries;
    // Id to its first entry, for views of at least kIndexedEntries entries
    // (the A/B comparison binds every parameter): checked against the entry
    // at each use, built again when the entries changed.
    static constexpr size_t kIndexedEntries = 32;
    std::unordered_map<int32_t, size_t> entryOfId;
    bool entryIndexStale = true;
    bool hasController = false;
    DeclarativeUI::IParameterControllerGenerator* generator; // not owned
    SmartComponent* component;                              // not owned, may be null
};

// A view with a fixed set of named parameter roles: entry i is role i, the
// XML assigns a parameter to a role by its title.
class IViewControlledWithParamList : public IViewControlled
{
public:
    // The three lists of the one-record form; the ids run parallel to the titles.
    struct ParamListRecord
    {
        std::vector<std::string> roleNames;
        std::vector<std::string> titles;
        std::vector<int32_t> paramIds;
    };

    IViewControlledWithParamList(DeclarativeUI::IParameterControllerGenerator* generator, SmartComponent* component,
                                 const std::vector<std::string>& roleNames, const std::vector<int32_t>& paramIds,
                                 const std::vector<std::string>& titles);
    // The list form over the record's lists; the record is left empty.
    IViewControlledWithParamList(DeclarativeUI::IParameterControllerGenerator* generator, SmartComponent* component,
                                 ParamListRecord&& record);
    ~IViewControlledWithParamList() override;

    void OnParamIdForIndexChanged(int32_t index, int32_t paramId) override;

    // One id per role (-1 without parameter): titled id i goes to the role
    // its title names. Throws "<name> : param count and param name
    // incompatible" and "<name> : unsupported parameter <title>".
    static std::vector<int32_t> BuildParamList(SmartComponent* component, size_t roleCount,
                                               const std::vector<std::string>& roleNames,
                                               const std::vector<int32_t>& paramIds,
                                               const std::vector<std::string>& titles);
    // The same for a component not built yet, named componentName.
    static std::vector<int32_t> BuildParamList(const std::string& componentName, size_t roleCount,
                                               const std::vector<std::string>& roleNames,
                                               const std::vector<int32_t>& paramIds,
                                               const std::vector<std::string>& titles);
    // Throws "<name>: Missing required parameter ." when the role has no parameter.
    void RequireParam(size_t index) const;
    static void ThrowIfParamMissing(const std::string& componentName, const std::vector<int32_t>& paramList,
                                    size_t index);

    std::vector<int32_t> paramList;
};

} // namespace Vellmar::DuveZezorizIdo
