#pragma once

#include "wrapperlib/src/Macros/MappingInterfaces.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
class SShared;
}

namespace Vellmar::WrapperLib {

class ParamMappingMgr;

// What "param-selector" reads from its node.
struct ParamSelectorDescription
{
    std::string paramName;             // the first parameter the node names
    bool showPopup = true;             // "show-popup"
    int32_t mappingIndex = -1;         // "mapping-index"; -1: none
    int32_t indirection = 0;           // "indirection"
    bool showPrefix = false;           // "show-prefix"
    uint32_t arrowColour = 0x00FFFFFFu; // "arrow-color", ARGB; alpha 0: no arrow
};

// The editor widget of one mappable parameter: shows the name of what the
// parameter is assigned to and lets the user pick another assignment from a
// menu the mapping manager fills (grouped "Main", "Part 1", "Part 2"), clear
// it ("-") or start assigning by touching a control ("Assign"). A click on a
// selector without mapping index whose parameter is, or is mapped to, a
// macro selects that macro instead. The manager drives its text and signals.
// Message thread; the manager must outlive it.
class ParamSelector : public DuveZezorizIdo::SmartComponent, public IMappingSelector
{
public:
    // The modal menu, as a seam: returns the chosen item's result (0: dismissed).
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, ParamSelector& selector)>;

    // Throws CException when the builder's root is no ZevevViewComp, or for a
    // malformed attribute.
    static std::unique_ptr<ParamSelector> Create(const xml_tools::Node* node, const std::string& name,
                                                 ParamMappingMgr* manager,
                                                 DuveZezorizIdo::DeclarativeUI::SShared& shared);

    ParamSelector(const std::string& name, ParamMappingMgr* manager, const ParamSelectorDescription& description);
    ~ParamSelector() override;

    // Slot "Reset": the text "-", and "-" to the manager.
    void Reset();
    const ParamSelectorDescription& GetDescription() const { return description; }
    const juce::Path& GetArrow() const { return arrow; }
    bool IsClickable() const { return clickable; }

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    // The drawables, then the arrow of an assigned, clickable selector.
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- IMappingSelector (the manager's side)
    void SetSelectorText(const std::string& text) override;
    void Repaint() override { repaint(); }
    void Emit(const std::string& signal, int value) override;
    int32_t GetMappingIndex() const override { return description.mappingIndex; }
    bool ShowsPrefix() const override { return description.showPrefix; }
    bool IsDefined() const override { return defined; }
    void SetDefined(bool isDefined) override { defined = isDefined; }
    void EnableClick(bool on) override;

    MenuRunner menuRunner;

private:
    // Selects the macro the parameter is or is mapped to; false when none.
    bool SelectMacro();
    // Ends map-assign mode; false when the press stops there.
    bool LeaveMappingMode();
    void EmitPanelSignal(const std::string& name);
    void EmitPanelSignal(const std::string& name, int value);
    int RunMenu(const juce::PopupMenu& menu);

    ParamMappingMgr* manager; // not owned
    ParamSelectorDescription description;
    int32_t recordedId = -1; // the parameter id the manager holds this selector under; -1: not recorded
    bool defined = true;
    bool clickable = true;
    juce::Path arrow;
    DuveZezorizIdo::Signal<void(int)> setParamDefined;
    DuveZezorizIdo::Signal<void(int)> setAssociatedMacroDefined;
    DuveZezorizIdo::Signal<void(int)> setNbDiscretizationSteps;
    DuveZezorizIdo::Signal<void(int)> setBipolar;
    DuveZezorizIdo::Signal<void(int)> enableClick;
};

} // namespace Vellmar::WrapperLib
