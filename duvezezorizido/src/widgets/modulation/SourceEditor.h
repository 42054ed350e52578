#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/modulation/IModulationEditor.h"
#include "duvezezorizido/src/widgets/modulation/ModulationSlotsParamController.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditorAttributes.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditorEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ModulationDragDest;
class SidechainDropZone;
class SoftKnob;

// The popup a modulation destination widget opens: one amount knob per
// source assigned to the destination (the owner index), in the source's
// colour, optionally with a sidechain knob under it, laid out in rows under
// or above the destination. Knobs are the children "<name> Amount <j>",
// "<name> Sidechain <j>" (SoftKnob), fixed items "<name> Fixed Modulation
// Placeholder <j>", j = 1 .. src-limit. The parameter model is the
// variant's. Message thread.
class SourceEditorBase : public IModulationEditor,
                         public SourceEditorAttributes,
                         public ISmartComponentListener,
                         public juce::DragAndDropTarget
{
public:
    static constexpr int kHoveredSourcesTimer = 2;
    static constexpr int kAmountUnhoveredTimer = 3;
    static constexpr int kShowOnOwnerTimer = 4;
    static constexpr int kKnobHoverDelayMs = 100;

    // What a drop of a source calls: the source was dropped on a destination;
    // Reset when the editor hides.
    class SourceListener
    {
    public:
        virtual ~SourceListener() = default;
        virtual void SourceDropped(uint32_t destination) = 0;
        virtual void Reset() = 0;
    };

    SourceEditorBase(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared);
    ~SourceEditorBase() override;

    // The parameter model, in display order.
    virtual std::vector<ModulationAssignment> GetAssignments(uint32_t destination) = 0;
    virtual bool IsAssignmentActive(uint8_t /*source*/, uint32_t /*destination*/) { return true; }
    // No entry shows the source.
    virtual bool IsSourceAbsent(uint8_t source);
    virtual std::string GetSourceTooltip(uint8_t source, uint32_t destination, int32_t amountParam);
    virtual bool IsSidechainActive(uint8_t /*source*/, uint32_t /*destination*/) { return true; }
    // The amount id it set; none when the destination has no room.
    virtual std::optional<int32_t> AssignSource(uint8_t source, uint32_t destination) = 0;
    virtual std::optional<int32_t> AssignSidechain(uint8_t source, uint32_t destination, uint8_t sidechainSource) = 0;
    virtual void RemoveAmount(int32_t amountParam) = 0;
    virtual void ResetParam(int32_t paramId) = 0;
    // Clears a sidechain source that no longer modulates anything.
    virtual void CleanupSidechain(uint8_t source, uint32_t destination) = 0;
    // Previews the entry on the owner's sliders.
    virtual void ShowOnOwner(const SourceEditorEntry& entry);
    virtual void ClearOnOwner();

    void Refresh() override;
    void BuildEntries();
    void RestoreColours();
    void Hide();
    void CleanupSidechains();
    void ShowModulationOnDestination(uint32_t destination, uint8_t source, int32_t amountParam);
    void ClearModulationOnDestination(uint32_t destination);
    void EmitHoveredSources();

    void UpdateAfterChildrenLoading() override;
    void setVisible(bool visible) override;
    void mouseEnterGroup(const juce::MouseEvent&) override;
    void GroupExitedAt(juce::Point<int> parentPosition) override;
    void timerCallback(int timerId) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // Registration of the listener of a source; the editor does not own it.
    void SetSourceListener(uint8_t source, SourceListener* listener);
    SourceListener* GetSourceListener(uint8_t source) const
    {
        return source < sourceListeners.size() ? sourceListeners[source] : nullptr;
    }
    // Sets the owner without the owner-change signal (a drag entering it).
    void SetOwnerDirectly(OwnerComp* newOwner, uint32_t index, juce::Rectangle<int> area);
    bool KnobListsEqual() const
    {
        return amountKnobs.size() == sidechainKnobs.size() && amountKnobs.size() == dropZones.size();
    }

    const std::vector<SourceEditorEntry>& GetEditorEntries() const { return entries; }
    const std::vector<SoftKnob*>& GetAmountKnobs() const { return amountKnobs; }
    const std::vector<SoftKnob*>& GetSidechainKnobs() const { return sidechainKnobs; }
    const std::vector<SidechainDropZone*>& GetDropZones() const { return dropZones; }
    uint32_t GetCurrentDestination() const { return ownerIndex; }
    bool IsLocked() const { return locked; }

    // Destination index to the widgets showing it, filled by those widgets.
    std::unordered_map<uint32_t, std::vector<ModulationDragDest*>> destinationRegistry;
    // Drag state, written by the drag destination and the drop zones.
    std::optional<int32_t> draggedAmountParam;
    std::optional<int32_t> draggedSidechainParam;
    bool dragInProgress = false;
    bool keepLayout = false;
    uint8_t draggedSourceIndex = 0;

protected:
    int Scaled(int size) const { return static_cast<int>(GetScale() * static_cast<float>(size)); }
    void PlaceItem(size_t k, int x, int y);
    void PlaceDropZone(const SourceEditorEntry& entry, SidechainDropZone& zone, int x, int y);
    static void SetKnobColour(bool enabled, juce::Colour colour, SoftKnob& knob);
    static void BindKnob(SoftKnob& knob, int32_t paramId);

    DeclarativeUI::SShared& shared;
    bool locked = false;

private:
    void ShortLayout();
    void FullLayout(const std::vector<SmartComponent*>& placeholdersShown, bool single);

    std::vector<SoftKnob*> amountKnobs;
    std::vector<SoftKnob*> sidechainKnobs;
    std::vector<SmartComponent*> placeholders;
    std::vector<SidechainDropZone*> dropZones;
    SmartComponent* background = nullptr;
    std::vector<SourceEditorEntry> entries;
    std::vector<SourceListener*> sourceListeners;
    std::optional<uint8_t> hoveredEntry;
    uint8_t hoveredSource = 0;
    std::optional<uint8_t> hoveredSidechainSource;

    DeclarativeUI::Signal<void(int, int)> srcAssignedToCurrentDst;
    DeclarativeUI::Signal<void(int)> oneAmountIsHovered;
    DeclarativeUI::Signal<void(int, int)> srcIsEdited;
    DeclarativeUI::Signal<void(int, int)> editedModAmountId;
    DeclarativeUI::Signal<void(int, int)> editedModAmountDestId;
    DeclarativeUI::Signal<void(int)> editedModAmountSrc;
};

// Each destination has src-limit slots naming a source and its amount.
class SourceEditorWithSlots : public SourceEditorBase, public ModulationSlotsParamController
{
public:
    SourceEditorWithSlots(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                          const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~SourceEditorWithSlots() override;

    static std::unique_ptr<SourceEditorWithSlots> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    std::vector<ModulationAssignment> GetAssignments(uint32_t destination) override;
    std::optional<int32_t> AssignSource(uint8_t source, uint32_t destination) override;
    std::optional<int32_t> AssignSidechain(uint8_t, uint32_t, uint8_t) override { return std::nullopt; }
    void RemoveAmount(int32_t amountParam) override;
    void ResetParam(int32_t) override {}
    void CleanupSidechain(uint8_t, uint32_t) override {}

private:
    bool SlotInRange(uint32_t destination, uint32_t slot) const;
    void WriteAt(size_t position, float value);
};

// One parameter per (source, destination) pair and property: pair (s, d) of
// a block based at b is b + nS x d + s.
class SourceEditorWithMatrix : public SourceEditorBase, public IViewControlledWithParamList
{
public:
    enum Entry : size_t
    {
        kFirstAmount = 0,
        kFirstActivated = 1,
        kFirstSidechain = 2,
        kFirstSidechainAmount = 3,
        kFirstSidechainActivated = 4,
        kCurrentModSrc = 5,
        kCurrentModDest = 6,
        kParamGetter = 7,
    };
    static const std::vector<std::string>& RoleNames();

    // Throws when "first-amount" is not bound.
    SourceEditorWithMatrix(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                           const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~SourceEditorWithMatrix() override;

    static std::unique_ptr<SourceEditorWithMatrix> Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    // -1 for a base of -1; logged -1 for a source or destination out of range.
    int32_t GetPairParamIndex(int32_t base, int64_t source, int64_t destination) const;
    // An id of -1 is never read (0.5, no modulation) nor written, only logged.
    float GetPairValue(int32_t paramId);
    void SetPairValue(int32_t paramId, float value);
    int32_t Base(Entry entry) const { return entry < paramList.size() ? paramList[entry] : -1; }

    std::vector<ModulationAssignment> GetAssignments(uint32_t destination) override;
    bool IsAssignmentActive(uint8_t source, uint32_t destination) override;
    bool IsSidechainActive(uint8_t source, uint32_t destination) override;
    std::optional<int32_t> AssignSource(uint8_t source, uint32_t destination) override;
    std::optional<int32_t> AssignSidechain(uint8_t source, uint32_t destination, uint8_t sidechainSource) override;
    void RemoveAmount(int32_t amountParam) override;
    void ResetParam(int32_t paramId) override;
    void CleanupSidechain(uint8_t source, uint32_t destination) override;

    // The manager's current source or destination selected locks the editor.
    void UpdateViewFromModel(int32_t paramId) override;

private:
    int32_t ItemIndexOf(int32_t paramId);
};

} // namespace Vellmar::DuveZezorizIdo
