#pragma once

#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/MidiAssignmentCells.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/results/ResultList.h"
#include "duvezezorizido/src/widgets/results/ResultListHeader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// Routes the tags "midiassignmentresultlist" and
// "midiassignmentresultlistheader" of the widget factory to the builder's
// product widgets; once per process (later calls do nothing).
void RegisterMidiAssignmentListWidgets();

// One column of the assignment list and its header.
struct MidiAssignmentColumn
{
    const char* title;
    float relativeWidth;
    int listJustification;   // juce::Justification flags
    int headerJustification; // juce::Justification flags
};
// "Ch", "CC", "Control", "Min", "Max".
const std::array<MidiAssignmentColumn, 5>& MidiAssignmentColumns();

// The list's own attributes (colours ARGB).
struct MidiAssignmentListStyle
{
    int32_t margin = 0; // "slider-margin": horizontal inset of the range sliders, pixels
    uint32_t emptyColour = 0xa07fff00u;
    uint32_t fillColour = 0xff00ffffu;
    uint32_t borderColour = 0xff000000u;
    float borderThickness = 0.0f;
    uint32_t textColour = 0xffffffffu; // text of the range sliders
    float backgroundTransparency = 0.0f;
    bool controllerEditMode = false; // the list shows the controller side
};

// One row: a controller slot with its cells (none while unassigned or kept),
// or the parameter selected for learning (channel and controller -1). Moved,
// never copied.
struct MidiAssignmentRow
{
    std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController> paramController;
    int32_t paramId = -1;
    int32_t channel = -1;    // 0..15
    int32_t controller = -1; // 0..129
    // The assignment went away while shown: the row stays until the list is
    // hidden or rebuilt.
    bool kept = false;
    std::unique_ptr<MidiMinMaxSlider> minSlider;
    std::unique_ptr<MidiMinMaxSlider> maxSlider;
    std::unique_ptr<MidiAssignementChannel> channelCell;
    std::unique_ptr<MidiAssignementCC> controllerCell;
    uint64_t identity = 0; // names the row for a pending rebuild

    MidiAssignmentRow() = default;
    MidiAssignmentRow(MidiAssignmentRow&&) noexcept = default;
    MidiAssignmentRow& operator=(MidiAssignmentRow&&) noexcept = default;
    ~MidiAssignmentRow();

    // "-" or channel + 1; "-" or "" (the cell shows the number); the
    // parameter's name; "" for the sliders' columns. Throws CException
    // "Out of bound column index in MidiAssignmentResultList" otherwise.
    std::string GetCellText(int column) const;
};

// The table of the current MIDI configuration's assignments of one side,
// edited in place: channel, controller, parameter name, range. It follows
// the assignment manager and the preset manager, whoever makes the change.
// Message thread; no lock. Changes a cell makes come back through the
// manager while the cell still runs: cells busy then are parked, and rows to
// rebuild wait for the next tick of timer 2.
class MidiAssignmentResultList : public DuveZezorizIdo::ResultList,
                                 public DuveZezorizIdo::SRows<MidiAssignmentRow>,
                                 public DuveZezorizIdo::IViewControlled,
                                 public MidiConfigManager::IListener,
                                 public DuveZezorizIdo::ISmartComponentListener,
                                 public DuveZezorizIdo::IPresetManager::IListener
{
public:
    // Runs a menu (the context menu at the component, or the parameter
    // chooser when it is null); the chosen item id, 0 when dismissed.
    // Replaceable for tests.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, juce::Component* target)>;

    // Applies the change of a shown row; runs only while one waits.
    static constexpr int kReplacementTimer = 2;
    static constexpr int kReplacementPeriodMs = 50;
    static constexpr const char* kLearnButtonName = "Midi Assign From List";

    // "midiassignmentresultlist". Throws the readers' CException.
    static std::unique_ptr<MidiAssignmentResultList> Create(const xml_tools::Node* node, const std::string& name,
                                                            DuveZezorizIdo::DeclarativeUI::SShared& shared,
                                                            DuveZezorizIdo::IPresetManager* presetManager,
                                                            IMidiAssignmentManager& assignmentManager);
    // "slider-margin", "slider-border-thickness" and
    // "slider-background-transparency" are required.
    static MidiAssignmentListStyle GetMidiListAttribute(const xml_tools::Node* node,
                                                        DuveZezorizIdo::DeclarativeUI::SShared& shared);

    // Managers and generator are not owned and outlive the list; the preset
    // manager may be null.
    MidiAssignmentResultList(const std::string& name, const DuveZezorizIdo::ResultListAttribute& baseStyle,
                             DuveZezorizIdo::IPresetManager* presetManager, IMidiAssignmentManager& assignmentManager,
                             DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator* controllerGenerator,
                             const MidiAssignmentListStyle& style);
    ~MidiAssignmentResultList() override;

    // Where InitAfterAllGUILoaded finds the learn button.
    void SetComponentLookup(DuveZezorizIdo::DeclarativeUI::SShared* lookup) { components = lookup; }

    const std::vector<MidiAssignmentRow>& GetRows() const { return rowsData; }
    const MidiAssignmentListStyle& GetStyle() const { return style; }
    bool HasPendingReplacement() const { return pending.active; }
    // What the channel, controller and name cells read in: the list's font at
    // the list's font height.
    juce::Font CellFont() const;
    // The list's menus: attached to the target, else at the mouse; at least
    // 200 pixels wide either way.
    static juce::PopupMenu::Options MenuOptions(juce::Component* target);

    // Every slot of the side's configuration, by channel then controller.
    void RebuildRows();
    // Unlearns the selected rows' slots (main side only), highest index first.
    void DeleteSelectedRows();
    // The MIDI-assignable parameters of the current preset as a menu; the
    // picked id.
    std::pair<bool, int32_t> ChooseParameter();

    // ---- ResultList / SmartComponent
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void NotifyShowingChanged(bool showing) override;
    void OnRowClicked(int type, int row, int x, const juce::ModifierKeys* mods) override;
    void timerCallback(int timerId) override;

    // ---- ISRows
    void OnRowsChanged() override { repaint(); }

    // ---- IViewControlled: the list only owns controllers.
    void UpdateViewFromModel(int32_t /*paramId*/) override {}

    // ---- MidiConfigManager::IListener
    void OnMidiConfigChanged() override;
    void OnParamSelectedForLearn(int32_t paramId, bool fallbackSide) override;
    void OnAssignmentChanged(int32_t paramId, int controller, int channel, float min, float max,
                             bool fallbackSide) override;
    void OnMinMaxChanged(int controller, int channel, float min, float max, bool fallbackSide) override;
    void OnIsRelativeChanged(int /*controller*/, bool /*fallbackSide*/) override {}
    void OnFallbackMidiConfigChanged() override;

    // ---- ISmartComponentListener
    void onSmartComponentClicked(DuveZezorizIdo::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DuveZezorizIdo::SmartComponent* component) override;

    // ---- IPresetManager::IListener
    void OnCurrentPresetChanged() override;

    MenuRunner menuRunner;

protected:
    std::string CellText(const MidiAssignmentRow& row, int column) const override { return row.GetCellText(column); }

private:
    struct PendingReplacement
    {
        bool active = false;
        uint64_t row = 0;
        int32_t paramId = -1;
        std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController> paramController;
        int channel = -1;
        int controller = -1;
        int y = 0;
        int index = -1;
    };

    std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController> NewController(int32_t paramId);
    MidiAssignmentRow BuildRow(int32_t paramId,
                               std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController> controller,
                               int channel, int controllerNumber, int y);
    MidiAssignmentRow BuildUnassignedRow(
        int32_t paramId, std::unique_ptr<DuveZezorizIdo::DeclarativeUI::IParameterController> controller);
    void LayoutSliderCell(MidiMinMaxSlider& slider, int column, int y);
    void LayoutSelectorCells(MidiAssignementChannel& channelCell, MidiAssignementCC& controllerCell, int y);
    void LayOut();
    void EraseRow(int index);
    void ShowContextMenu(int row);
    void ChangeParameter(int row);
    void SelectOnly(int row, bool scroll);
    int FindRow(int controller, int channel) const;
    int RunMenu(const juce::PopupMenu& menu, juce::Component* target);

    DuveZezorizIdo::IPresetManager* presetManager;
    IMidiAssignmentManager& assignmentManager;
    DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator* controllerGenerator;
    DuveZezorizIdo::SmartComponent* learnButton = nullptr;
    MidiAssignmentListStyle style;
    PendingReplacement pending;
    bool handlingClick = false;
    uint64_t nextIdentity = 1;
    DuveZezorizIdo::DeclarativeUI::SShared* components = nullptr;
};

// The column header of the assignment list: the column titles, never the
// base's title text; its sorting does not reach the list.
class MidiAssignmentResultListHeader : public DuveZezorizIdo::ResultListHeader
{
public:
    // "midiassignmentresultlistheader".
    static std::unique_ptr<MidiAssignmentResultListHeader> Create(const xml_tools::Node* node,
                                                                  const std::string& name,
                                                                  DuveZezorizIdo::DeclarativeUI::SShared& shared);
    MidiAssignmentResultListHeader(const std::string& name, const DuveZezorizIdo::ResultListAttribute& style);
};

} // namespace Vellmar::WrapperLib
