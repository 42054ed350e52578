#pragma once

#include "wrapperlib/src/Macros/MappingInterfaces.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class BasicMultiPointEnvelopEditor;
class Button;
class ISlider;
class TextBoxControlled;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

class ParamMappingMgr;
struct MappingFamily;

// The editor's view of the current macro's destinations ("macro-content-panel"):
// one row per destination (a select button with the row's min and max knobs,
// the macro's position slider and the response-curve editor) and the macro
// toolbar. It keeps no mapping data: after the GUI is built it binds its
// widgets to the parameters of the manager's current page, and turns clicks
// and keys into manager calls. At most one per manager, which calls it back
// (IMacroPanel). Message thread.
class MacroContentPanel : public DuveZezorizIdo::SmartComponent,
                          public DuveZezorizIdo::ISmartComponentListener,
                          public IMacroPanel
{
public:
    using Button = DuveZezorizIdo::Button;
    using ISlider = DuveZezorizIdo::ISlider;

    struct MacroRow
    {
        Button* selectButton = nullptr;
        ISlider* minKnob = nullptr;
        ISlider* maxKnob = nullptr;
        ISlider* viewSlider = nullptr;
        DuveZezorizIdo::BasicMultiPointEnvelopEditor* envelopeEditor = nullptr;
    };
    struct MacroToolbarEntry
    {
        ISlider* toolbarSlider = nullptr;
        ISlider* infoKnob = nullptr;
        ISlider* macroKnob = nullptr;
        DuveZezorizIdo::TextBoxControlled* nameBox = nullptr;
    };

    // The row menu ("Delete", id 1) at the row's button; the chosen id, 0
    // when dismissed. Runs the menu synchronously; replaceable for tests.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, Button& button)>;

    // The icon glyph U+EA0A of the product's icon font.
    static constexpr const char* kIconGlyph = "\xEE\xA8\x8A";
    static constexpr int32_t kGestureOrigin = 11;
    static constexpr int kDeleteItemId = 1;

    // Registers the signals "OpenMacroPanel", "CloseMacroPanel",
    // "OpenEditViewPanel" (int slot) and the slot "QuitAssignMode", and
    // becomes the manager's panel. shared is the build context whose name
    // table InitAfterAllGUILoaded searches.
    MacroContentPanel(const std::string& name, ParamMappingMgr& manager, DuveZezorizIdo::DeclarativeUI::SShared& shared);
    ~MacroContentPanel() override;

    // Finds the rows and the toolbar and binds them. Throws CException
    // "Error in MacroContentPanel <member>" for a missing mandatory widget.
    void InitAfterAllGUILoaded() override;

    // ---- IMacroPanel (the manager's notifications) ----
    // Rebinds the rows to the current page; labels, visibility and selection.
    void Refresh() override;
    void Update() override { UpdateMacroEnablement(); }
    void OnSlotReset(int slot) override { RebindSlotValues(slot); }
    void RepaintAssignComponent() override;
    bool SwitchAssignOff() override;

    void RebindSlotValues(int slot);
    // The toolbar's macro knobs and names are enabled for mapped macros (all in
    // MIDI assign mode).
    void UpdateMacroEnablement();
    // Removes the destination of row of the macro slotParamId; callers refresh.
    void DeleteMapping(int32_t slotParamId, int row);
    void StartAssign();
    void QuitAssignMode();

    // ---- SmartComponent and component ----
    // The showing-state notification (the base's first): shown refreshes;
    // either way assign mode is left.
    void NotifyShowingChanged(bool showing) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // ---- ISmartComponentListener ----
    void onSmartComponentClicked(DuveZezorizIdo::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DuveZezorizIdo::SmartComponent* component) override;

    const std::vector<MacroRow>& GetRows() const { return rows; }
    const std::vector<MacroToolbarEntry>& GetToolbar() const { return toolbar; }
    int GetAnchorRow() const { return anchorRow; }
    bool IsInitialised() const { return initialised; }
    const DuveZezorizIdo::TextDrawable& GetIconText() const { return iconText; }

    MenuRunner menuRunner;

private:
    // The current page of the current instrument slot; null when none.
    MappingFamily* CurrentPage();
    // The current page looked up in the mapping slot of instrument slot 0.
    MappingFamily* MainSlotPage();
    size_t BoundRowCount(const MappingFamily& page) const;
    void BindRowSliders(const MacroRow& row, const MappingFamily& page, size_t r);
    void BindEnvelope(const MacroRow& row, const MappingFamily& page, size_t r, bool finalFirst);
    // The row's text: the destination's name, a part macro's own name, and
    // the part prefix while parts are active; empty without destination.
    void LabelRow(int32_t destination, bool found, bool partPrefix, std::string& prefix, std::string& label);
    int RowOfButton(const DuveZezorizIdo::SmartComponent* component, size_t n) const;
    void OnRightClick(DuveZezorizIdo::SmartComponent* component, const MappingFamily& page, size_t n);
    void OnLeftClick(DuveZezorizIdo::SmartComponent* component, const juce::MouseEvent& event, const MappingFamily& page);
    void DeleteSelectedRows(const MappingFamily& page, size_t n);
    // Leaves assign mode; Refresh afterwards when refresh.
    void LeaveAssignMode(bool refresh);
    void UnregisterFromWidgets();
    int RunMenu(const juce::PopupMenu& menu, Button& button);
    // The min parameter of the row whose envelope editor holds the event's
    // component (searched from its parent up); -1 elsewhere.
    int32_t GestureParamOf(const juce::MouseEvent& event) const;

    ParamMappingMgr& manager; // not owned
    DuveZezorizIdo::DeclarativeUI::SShared& shared;
    bool initialised = false;
    bool busy = false;
    Button* addDestinationButton = nullptr; // not owned
    int anchorRow = -1;
    DuveZezorizIdo::TextDrawable iconText;
    std::vector<MacroRow> rows;
    std::vector<MacroToolbarEntry> toolbar;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> openMacroPanelSignal;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> closeMacroPanelSignal;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> openEditViewPanelSignal;
};

} // namespace Vellmar::WrapperLib
