#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/widgets/modulation/IModulationEditor.h"
#include "duvezezorizido/src/widgets/modulation/ModulationMatrixParamController.h"
#include "duvezezorizido/src/widgets/modulation/ModulationSlotsParamController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SoftBar;
class SourceEditorBase;
class ZoomableComponent;

struct DestinationEditorAttributes
{
    DestinationEditorAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    int offsetXFromSource = 0;
    std::vector<std::string> destNames;
    std::string sourceEditorName;
};

// The popup a modulation source widget opens: one row per destination the
// source (the owner index) modulates, each with its name and amount slider,
// placed below the source widget. Rows are the children named
// "<name> Dest <k> Container", k = 1, 2, ... The source editor
// "source-editor-name", when there is one, previews the shown amounts on the
// destinations' own widgets and colours the sidechain views. Message thread.
class DestinationEditorBase : public IModulationEditor,
                              public ISmartComponentListener,
                              public DestinationEditorAttributes
{
public:
    struct DestinationAssignment
    {
        int32_t amountParamId = -1;
        int32_t activationParamId = -1;
        uint32_t destination = 0;
        std::string name;
        int32_t sidechainSourceParamId = -1;
        int32_t sidechainAmountParamId = -1;
    };
    struct DestinationContainer
    {
        SmartComponent* container = nullptr;
        SmartComponent* text = nullptr;
        SoftBar* amount = nullptr;
        IViewControlled* offOn = nullptr;
        IViewControlled* sidechainSource = nullptr;
        SoftBar* sidechainAmount = nullptr;
        SmartComponent* sidechainBorder = nullptr;
    };

    // Throws CException when "dest-names" gives fewer than nD names.
    DestinationEditorBase(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~DestinationEditorBase() override;

    void Refresh() override;
    virtual std::vector<DestinationAssignment> GetDestinations(uint32_t source) = 0;
    // -1 when the source has no activation parameter.
    virtual int32_t GetSourceActivationParam(uint32_t source) = 0;

    // Throws CException for a row without Text or Amount slider, and when the
    // number of destination names is not nD.
    void UpdateAfterChildrenLoading() override;
    // Finds the source editor; none when absent or of another kind.
    void InitAfterAllGUILoaded() override;
    void setVisible(bool visible) override;

    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&) override;

    void HighlightDestination(const SmartComponent* slider, bool on);

    const std::vector<DestinationContainer>& GetRows() const { return rows; }
    const std::vector<DestinationAssignment>& GetShownAssignments() const { return shown; }
    SourceEditorBase* GetSourceEditor() const { return sourceEditor; }
    const std::map<uint8_t, std::string>& GetGroupNames() const { return groupNames; }
    // Empty for a destination in no group.
    std::set<uint8_t> GetGroupsOf(int destination) const;

protected:
    std::vector<std::string>& DestinationNames() { return destNames; }

private:
    void ReadDestGroup(const xml_tools::Node* node, DeclarativeUI::SShared& shared, uint32_t& counter);
    void AddDestsToGroup(const std::vector<int>& destinations, uint8_t group);
    void EmitGroupsOfDestination(uint32_t destination, int on);
    void EmitAllGroups(int on);
    void SetDestName(const std::string& name, int index);
    void PlaceBelowOwner();
    // The amount on the destination's own widgets, through the source editor.
    void Preview(const DestinationAssignment& assignment, bool on);
    void OnViewChanged(SmartComponent* component);
    // The sidechain amount and its border show while a sidechain source is chosen.
    void UpdateSidechainBorder(const DestinationContainer& row);

    std::vector<DestinationContainer> rows;
    std::vector<DestinationAssignment> shown;
    IViewControlled* sourceOffOn = nullptr;
    SourceEditorBase* sourceEditor = nullptr; // same tree, resolved after the build
    DeclarativeUI::SShared& context;          // the builder's, outlives the tree
    std::vector<ZoomableComponent*> zoomables;
    // Ordered, so that the groups are reported in ascending ids.
    std::map<uint8_t, std::string> groupNames;
    std::unordered_map<int, std::set<uint8_t>> groupsOfDestination;

    DeclarativeUI::Signal<void(int, int)> amountIsHovered;
    DeclarativeUI::Signal<void(int, int)> destIsEdited;
    DeclarativeUI::Signal<void(int, int)> groupIsEdited;
    DeclarativeUI::Signal<void(int, int)> destSwitchModId;
};

// Reads the routing from the slots: each slot of a destination names its
// source, and a slot's amount away from 0.5 routes it. A source in two slots
// of one destination has two rows.
class DestinationEditorWithSlots : public DestinationEditorBase, public ModulationSlotsParamController
{
public:
    DestinationEditorWithSlots(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                               const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~DestinationEditorWithSlots() override;

    static std::unique_ptr<DestinationEditorWithSlots> Create(const xml_tools::Node* node, const std::string& name,
                                                              DeclarativeUI::SShared& shared);

    std::vector<DestinationAssignment> GetDestinations(uint32_t source) override;
    int32_t GetSourceActivationParam(uint32_t source) override;

private:
    struct UsedSlot
    {
        uint32_t source;
        uint32_t destination;
        uint32_t slot;
    };
    std::vector<UsedSlot> usedSlots;
};

// Reads the routing from one parameter per (source, destination) pair.
class DestinationEditorWithMatrix : public DestinationEditorBase, public ModulationMatrixParamController
{
public:
    DestinationEditorWithMatrix(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                                const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~DestinationEditorWithMatrix() override;

    static std::unique_ptr<DestinationEditorWithMatrix> Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    // "allow-hiding-dests" registers the "HideDest" slot.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;

    std::vector<DestinationAssignment> GetDestinations(uint32_t source) override;
    int32_t GetSourceActivationParam(uint32_t source) override;
    bool IsDestinationHidden(uint32_t destination) const
    {
        return destination < hidden.size() && hidden[destination];
    }

private:
    float ReadPair(int32_t paramId);

    std::vector<bool> hidden;
};

} // namespace Vellmar::DuveZezorizIdo
