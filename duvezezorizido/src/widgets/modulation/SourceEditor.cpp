/*
 * Shows the sources routed to one destination as a group of knobs and writes routing changes back
 * to parameters. Refresh asks the derived class for the assignments of ownerIndex, turns them into
 * entries and places existing knobs for them, either afresh or near their previous positions while
 * keepLayout is set. Entry k goes with amount knob k, sidechain knob k and drop zone k, and
 * hovering, colouring and cleanup work on the entries last built. SourceEditorWithSlots finds a
 * routing by searching slots, SourceEditorWithMatrix by computing a parameter id from source and
 * destination.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/modulation/IDragSource.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"
#include "duvezezorizido/src/widgets/modulation/SidechainDropZone.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditorLayout.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An amount equal to this counts as no assignment. It is compared with ==, and 0.5 has an exact
// float form.
constexpr float kSourceEditorNeutral = 0.5f;
// Has to differ from neutral, or a source just assigned would not be listed by GetAssignments.
constexpr float kSourceEditorAssignedAmount = 0.625f;
// Off neutral for the same reason: CleanupSidechain clears the selector of a sidechain whose
// amount is neutral.
constexpr float kSourceEditorAssignedSidechain = 0.75f;

IDragSource* SourceEditorDragSourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IDragSource*>(details.sourceComponent.get());
}

// Selector item k of nS + 1 items, normalized; 0 when there are no sources.
float SourceEditorSelectorValue(uint32_t item, uint32_t nbSources)
{
    // Item 0 means no source, so source s is item s + 1. With 3 sources the items read 0, 1/3, 2/3
    // and 1, and source 1 is written as 2/3.
    return nbSources == 0 ? 0.0f : static_cast<float>(item) / static_cast<float>(nbSources);
}

} // namespace

SourceEditorBase::SourceEditorBase(const xml_tools::Node* node, const std::string& name,
                                   DeclarativeUI::SShared& context)
    : IModulationEditor(node, name, context), SourceEditorAttributes(node, name, context, nbSources),
      ISmartComponentListener(name + "_Listener"), shared(context), sourceListeners(nbSources, nullptr)
{
    destinationRegistry.max_load_factor(1.0f);
    RegisterSignal("SrcAssignedToCurrentDst", &srcAssignedToCurrentDst);
    RegisterSignal("OneAmountIsHovered", &oneAmountIsHovered);
    RegisterSignal("SrcIsEdited", &srcIsEdited);
    RegisterSignal("EditedModAmountId", &editedModAmountId);
    RegisterSignal("EditedModAmountDestId", &editedModAmountDestId);
    RegisterSignal("EditedModAmountSrc", &editedModAmountSrc);
    // The slots receive the source number as int. A negative one is turned away before the cast,
    // which would make it a huge index, and a number past the end is ignored.
    RegisterSlot<void(int, int)>("SetSrcIsBipolar", [this](int source, int bipolar) {
        if (source >= 0 && static_cast<uint32_t>(source) < nbSources)
            srcBipolar[static_cast<size_t>(source)] = bipolar != 0;
    });
    RegisterSlot<void(const std::string&, int)>("SetSrcTooltip", [this](const std::string& text, int source) {
        if (source >= 0 && static_cast<size_t>(source) < srcTooltips.size())
            srcTooltips[static_cast<size_t>(source)] = text;
    });
    RegisterSlot<void(const std::string&, int)>("SetSrcColor", [this](const std::string& text, int source) {
        if (source >= 0 && static_cast<size_t>(source) < srcColors.size())
            srcColors[static_cast<size_t>(source)] = AColour::ParseColour(shared, text);
    });
}

SourceEditorBase::~SourceEditorBase()
{
    // These are the timers this class starts itself; their callbacks read entries, the owner and
    // signals that go away with this object.
    for (int id : {kHoveredSourcesTimer, kAmountUnhoveredTimer, kShowOnOwnerTimer})
        stopTimer(id);
}

void SourceEditorBase::SetSourceListener(uint8_t source, SourceListener* listener)
{
    // Null takes a listener out again, as Hide skips null places. A source past the list is
    // ignored.
    if (source < sourceListeners.size())
        sourceListeners[source] = listener;
}

void SourceEditorBase::SetOwnerDirectly(OwnerComp* newOwner, uint32_t index, juce::Rectangle<int> area)
{
    // Only stores the target. The entries and the layout still belong to the previous owner until
    // Refresh runs, which reads the index for the assignments and the area for the placement.
    owner = newOwner;
    ownerIndex = index;
    ownerArea = area;
}

bool SourceEditorBase::IsSourceAbsent(uint8_t source)
{
    // Answers from the entries last built, not from the parameters. An entry cut off by Refresh
    // for lack of a knob therefore counts as absent too.
    return std::none_of(entries.begin(), entries.end(),
                        [source](const SourceEditorEntry& entry) { return entry.source == source; });
}

std::string SourceEditorBase::GetSourceTooltip(uint8_t source, uint32_t, int32_t)
{
    return source < srcTooltips.size() ? srcTooltips[source] : std::string();
}

void SourceEditorBase::ShowOnOwner(const SourceEditorEntry& entry)
{
    // The cast gives null both for no owner and for an owner that cannot show modulation, so
    // neither needs a check of its own.
    if (auto* dest = dynamic_cast<ModulationDragDest*>(owner))
        dest->ShowModulation(entry.amountParam, entry.activatedParam, entry.sourceColour, IsBipolar(entry.source));
}

void SourceEditorBase::ClearOnOwner()
{
    if (auto* dest = dynamic_cast<ModulationDragDest*>(owner))
        dest->ClearModulation();
}

void SourceEditorBase::ShowModulationOnDestination(uint32_t destination, uint8_t source, int32_t amountParam)
{
    // Several components may be registered for one destination, and each of them is told. A
    // destination without a registration is no error.
    const auto found = destinationRegistry.find(destination);
    if (found == destinationRegistry.end())
        return;
    const juce::Colour colour = source < srcColors.size() ? srcColors[source] : juce::Colour(0xFF000000u);
    for (ModulationDragDest* dest : found->second)
        dest->ShowModulation(amountParam, amountParam, colour, IsBipolar(source));
}

void SourceEditorBase::ClearModulationOnDestination(uint32_t destination)
{
    const auto found = destinationRegistry.find(destination);
    if (found == destinationRegistry.end())
        return;
    for (ModulationDragDest* dest : found->second)
        dest->ClearModulation();
}

// ---- Children

void SourceEditorBase::UpdateAfterChildrenLoading()
{
    const std::string& name = GetComponentName();
    // The lists hold plain pointers to children that the component tree owns, so they are emptied
    // before being filled again.
    amountKnobs.clear();
    sidechainKnobs.clear();
    placeholders.clear();
    dropZones.clear();
    background = FindChildByName(name + " Background", true);
    if (background != nullptr) {
        float thickness = background->GetBorderEnabled() ? background->GetBorder().GetThickness() : 0.0f;
        // A thin border is raised to 0.1 while no border stays none: 0.05 becomes 0.1, 0 stays 0
        // and 0.4 stays 0.4. The value is kept unscaled, and FullLayout multiplies it by the
        // scale.
        if (thickness > 0.0f && thickness < 0.1f)
            thickness = 0.1f;
        bgBorderThickness = thickness;
        bgRoundedCornersSize = background->GetRoundedCornersSize();
    } else {
        bgMargin = 0;
    }
    const float scale = GetScale();
    // Numbers in child names start at 1, list indexes at 0. A missing number leaves no hole: with
    // only Amount 1 and Amount 3 present, the latter is amountKnobs[1]. Knobs of equal index thus
    // match only when both kinds exist for the same numbers.
    for (uint32_t j = 1; j <= sourceLimit; ++j) {
        const std::string number = std::to_string(j);
        if (auto* knob = dynamic_cast<SoftKnob*>(FindChildByName(name + " Amount " + number, true))) {
            amountKnobs.push_back(knob);
            SmartComponent::AddListener(knob, this);
        }
        if (auto* knob = dynamic_cast<SoftKnob*>(FindChildByName(name + " Sidechain " + number, true))) {
            sidechainKnobs.push_back(knob);
            SmartComponent::AddListener(knob, this);
            // One drop zone is made for each sidechain knob found, which keeps dropZones and
            // sidechainKnobs at the same length.
            auto zone = std::make_unique<SidechainDropZone>(name + "Drop Amount " + number, this, sidechainKnobSize,
                                                            sidechainZoneBgColor, srcColors);
            zone->setBounds(0, 0, static_cast<int>(scale * static_cast<float>(knobSize)),
                            static_cast<int>(scale * static_cast<float>(knobSize + sidechainKnobSize)));
            dropZones.push_back(zone.get());
            // PlaceDropZone later gives the zone the same x and y as its amount knob, and these
            // line up only when both have the same parent.
            SmartComponent& parent = background != nullptr ? *background : *this;
            parent.addAndMakeVisible(zone.get());
            // The move empties the pointer, so storing it and adding the zone as a child have to
            // come before.
            parent.AddSmartChild(std::move(zone));
        }
        if (SmartComponent* placeholder = FindChildByName(name + " Fixed Modulation Placeholder " + number, true))
            placeholders.push_back(placeholder);
    }
}

// ---- Layout

void SourceEditorBase::BuildEntries()
{
    entries.clear();
    for (const ModulationAssignment& assignment : GetAssignments(ownerIndex))
        entries.push_back(SourceEditorEntry::FromAssignment(assignment, srcColors, draggedAmountParam));
    // The flag can be handed on by index only when zone k belongs to entry k, hence the check of
    // the lists.
    if (KnobListsEqual())
        for (size_t k = 0; k < entries.size() && k < dropZones.size(); ++k)
            dropZones[k]->reserved = entries[k].reserved;
}

void SourceEditorBase::Refresh()
{
    std::vector<SmartComponent*> shownPlaceholders;
    for (SmartComponent* placeholder : placeholders)
        if (placeholder->isVisible())
            shownPlaceholders.push_back(placeholder);
    // While locked, or with nothing that could be shown, the entries are left as they were and
    // visibility is not touched.
    if ((amountKnobs.empty() && shownPlaceholders.empty()) || locked)
        return;
    BuildEntries();
    // Knobs are reused, never made: entries past them are not shown.
    if (entries.size() > amountKnobs.size())
        entries.resize(amountKnobs.size());
    if (entries.empty() && shownPlaceholders.empty()) {
        // setVisible emits SrcIsEdited for every source on each call, so an editor already hidden
        // is not hidden again.
        if (isVisible())
            setVisible(false);
        return;
    }
    // Single means one entry during the drag of an amount, or only placeholders with no such drag;
    // with no entries, at least one placeholder is visible at this point. This case gets the full
    // layout even when keepLayout is set.
    const bool single = (entries.size() == 1 && draggedAmountParam.has_value())
                        || (entries.empty() && !draggedAmountParam.has_value());
    if (keepLayout && KnobListsEqual() && !single)
        ShortLayout();
    else
        FullLayout(shownPlaceholders, single);
}

void SourceEditorBase::ShortLayout()
{
    // Keeps the editor's bounds and leaves a gap where an entry went, so the other knobs do not
    // move during a drag. If knobs showed A, B, C, D and B is gone, the entries are A, C, D and
    // changed is 1: A stays, C is shown by knob 1 at the old place of knob 2, and D by knob 2 at
    // the old place of knob 3.
    const size_t nE = entries.size();
    size_t changed = nE;
    for (size_t k = 0; k < nE; ++k)
        if (amountKnobs[k]->GetParamIdFromIdx(size_t{0}) != entries[k].amountParam) {
            changed = k;
            amountKnobs[k]->setVisible(false);
            dropZones[k]->setVisible(false);
            break;
        }
    // The first knob past the entries is hidden too. When the last entry went, no knob differs,
    // changed stays nE and this is the one to disappear.
    if (nE < dropZones.size()) {
        amountKnobs[nE]->setVisible(false);
        dropZones[nE]->setVisible(false);
    }
    for (size_t k = 0; k < nE; ++k) {
        // Going upwards matters: the position is read from knob k + 1, which is itself moved only
        // in the next round. Past the last knob, the knob's own position is used.
        const size_t from = k >= changed ? k + 1 : k;
        const SourceEditorEntry& entry = entries[k];
        const juce::Point<int> at =
            from < amountKnobs.size() ? amountKnobs[from]->getPosition() : amountKnobs[k]->getPosition();
        PlaceItem(k, at.x, at.y);
        const bool dragged = draggedSidechainParam.has_value() && entry.hasSidechain
                             && entry.sidechain.amountParam == *draggedSidechainParam;
        if (dragged) {
            SetKnobColour(false, entry.sourceColour, *amountKnobs[k]);
            SetKnobColour(false, entry.sidechainColour, *sidechainKnobs[k]);
            continue;
        }
        // PlaceItem leaves drop zones alone while keepLayout is set, so they are placed here. The
        // zone is picked by from, like the position, which keeps the zone at the gap hidden.
        if (!entry.hasSidechain && from < dropZones.size())
            PlaceDropZone(entry, *dropZones[from], at.x, at.y);
        // An entry that has a sidechain offers no drop zone, and its knobs are painted as not
        // enabled.
        SetKnobColour(!entry.hasSidechain, entry.sourceColour, *amountKnobs[k]);
        SetKnobColour(!entry.hasSidechain, entry.sidechainColour, *sidechainKnobs[k]);
    }
    setVisible(true);
}

void SourceEditorBase::FullLayout(const std::vector<SmartComponent*>& shownPlaceholders, bool single)
{
    // Gathers scaled sizes and counts, lets SourceEditorLayout compute the rectangles and only
    // then moves components. Without a parent, the parent's width and height keep the defaults of
    // Input.
    SourceEditorLayout::Input in;
    in.knobW = Scaled(knobSize);
    in.scH = Scaled(sidechainKnobSize);
    in.gap = Scaled(spaceBetweenKnobs);
    in.pad = Scaled(margin);
    in.bgM = Scaled(bgMargin);
    in.maxRow = maxKnobPerRow;
    for (const SourceEditorEntry& entry : entries)
        in.entrySidechains.push_back(entry.hasSidechain);
    in.nbPlaceholders = static_cast<uint8_t>(shownPlaceholders.size());
    in.listsEqual = KnobListsEqual();
    in.dragInProgress = dragInProgress;
    in.single = single;
    in.ownerArea = ownerArea;
    if (juce::Component* parent = getParentComponent()) {
        in.parentWidth = parent->getWidth();
        in.parentHeight = parent->getHeight();
    }
    const SourceEditorLayout layout = SourceEditorLayout::Compute(in);
    setBounds(layout.editorBounds);
    if (background != nullptr) {
        background->setBounds(layout.backgroundBounds);
        background->GetBorder().SetThickness(GetScale() * bgBorderThickness);
        background->SetRoundedCornersSize(GetScale() * bgRoundedCornersSize);
    }
    // The items hold the entries first and the placeholders after them. With 2 entries and 1
    // placeholder, item 2 goes to shownPlaceholders[0].
    for (size_t k = 0; k < layout.items.size(); ++k) {
        if (k < entries.size()) {
            PlaceItem(k, layout.items[k].x, layout.items[k].y);
        } else {
            SmartComponent* placeholder = shownPlaceholders[k - entries.size()];
            placeholder->setBounds(layout.items[k].x, layout.items[k].y, in.knobW, in.knobW);
        }
    }
    const size_t nE = entries.size();
    // Knobs are reused between owners, so those beyond the entries may still be visible from an
    // earlier, longer list.
    for (size_t k = nE; k < amountKnobs.size(); ++k)
        amountKnobs[k]->setVisible(false);
    if (in.listsEqual)
        for (size_t k = nE; k < dropZones.size(); ++k)
            dropZones[k]->setVisible(false);
    for (size_t k = nE; k < sidechainKnobs.size(); ++k)
        sidechainKnobs[k]->setVisible(false);
    setVisible(true);
}

void SourceEditorBase::BindKnob(SoftKnob& knob, int32_t paramId)
{
    // A reused knob still carries the parameter of its former entry. The new id is stored first,
    // then the knob is told of the change, and last it is asked to show the value, since no change
    // of the parameter need follow that would do so.
    knob.SetParamIdForIndex(0, paramId);
    knob.OnParamIdForIndexChanged(0, paramId);
    knob.UpdateViewFromModel(paramId);
}

void SourceEditorBase::PlaceItem(size_t k, int x, int y)
{
    // Needs k below both the number of entries and the number of amount knobs; Refresh cuts the
    // entries to the knobs before either layout runs.
    const int knobW = Scaled(knobSize);
    const SourceEditorEntry& entry = entries[k];
    if (KnobListsEqual() && !keepLayout && !entry.highlighted)
        PlaceDropZone(entry, *dropZones[k], x, y);
    SoftKnob& knob = *amountKnobs[k];
    knob.setBounds(x, y, knobW, knobW);
    BindKnob(knob, entry.amountParam);
    knob.setVisible(true);
    if (!srcTooltips.empty())
        knob.standardTooltipText = GetSourceTooltip(entry.source, ownerIndex, entry.amountParam) + ": @";
    // During the drag of an amount only the knob of that amount can be painted as enabled;
    // otherwise the assignment's activation decides.
    const bool enabled = IsAssignmentActive(entry.source, ownerIndex)
                         && (!draggedAmountParam.has_value() || *draggedAmountParam == entry.amountParam);
    SetKnobColour(enabled, entry.sourceColour, knob);
    // There may be fewer sidechain knobs than amount knobs; the entries beyond them show their
    // amount alone.
    if (k >= sidechainKnobs.size())
        return;
    SoftKnob& sidechain = *sidechainKnobs[k];
    if (!entry.hasSidechain) {
        sidechain.setVisible(false);
        return;
    }
    const int scH = Scaled(sidechainKnobSize);
    // Centred under the amount knob: with knobW 40 and scH 20, an amount knob at (100, 10) puts
    // the sidechain at (110, 50).
    sidechain.setBounds(x + (knobW - scH) / 2, y + knobW, scH, scH);
    BindKnob(sidechain, entry.sidechain.amountParam);
    sidechain.setVisible(true);
    // A sidechain is painted as enabled only if its amount knob is, whatever its own activation
    // says.
    SetKnobColour(enabled && IsSidechainActive(entry.source, ownerIndex), entry.sidechainColour, sidechain);
    if (!srcTooltips.empty())
        sidechain.standardTooltipText =
            GetSourceTooltip(entry.sidechain.source, ownerIndex, entry.sidechain.amountParam) + " SC: @";
}

void SourceEditorBase::PlaceDropZone(const SourceEditorEntry& entry, SidechainDropZone& zone, int x, int y)
{
    const bool visible = dragInProgress && !entry.hasSidechain;
    // Bounds go in before the zone is shown, because it lays out its circle from its size when it
    // becomes visible.
    zone.setBounds(x, y, Scaled(knobSize), Scaled(knobSize) + Scaled(sidechainKnobSize));
    // Tells the zone whose sidechain a dropped source becomes; itemDragEnter passes it to
    // AssignSidechain.
    zone.sourceIndex = entry.source;
    zone.setVisible(visible);
    zone.GetZone().setVisible(visible);
    // Has to follow setVisible, as becoming visible sets the border back to the zone's background
    // colour. A dragged source without a colour falls back to the first one.
    if (!srcColors.empty())
        zone.GetZone().SetBorderColour(
            (draggedSourceIndex < srcColors.size() ? srcColors[draggedSourceIndex] : srcColors.front()).getARGB());
    zone.repaint();
}

void SourceEditorBase::SetKnobColour(bool enabled, juce::Colour colour, SoftKnob& knob)
{
    const uint32_t argb = SourceEditorEntry::KnobColour(enabled, colour).getARGB();
    // Repaints only on a real change of the foreground, as the layouts set colours for knobs that
    // often have them already.
    if (knob.GetForeground().GetColour() != argb) {
        knob.GetForeground().SetColour(argb);
        knob.repaint();
    }
    knob.SetBorderColour(argb);
}

void SourceEditorBase::RestoreColours()
{
    // Ends the keeping of positions even when the lists do not match, so the next Refresh can do a
    // full layout. The check comes before the loop because the loop indexes three lists with the
    // same k.
    keepLayout = false;
    if (!KnobListsEqual())
        return;
    for (size_t k = 0; k < entries.size() && k < amountKnobs.size(); ++k) {
        dropZones[k]->setVisible(false);
        SetKnobColour(true, entries[k].sourceColour, *amountKnobs[k]);
        SetKnobColour(true, entries[k].sidechainColour, *sidechainKnobs[k]);
    }
}

// ---- Visibility and hover

void SourceEditorBase::setVisible(bool visible)
{
    // Each source is reported on every call: with entries for sources 0 and 2 of 4, showing emits
    // 1, 0, 1, 0 and hiding emits four zeros. The entries therefore have to be up to date before
    // the editor is shown.
    for (uint32_t i = 0; i < nbSources; ++i) {
        const bool shows =
            visible && std::any_of(entries.begin(), entries.end(),
                                   [i](const SourceEditorEntry& entry) { return entry.source == i; });
        srcIsEdited(shows ? 1 : 0, static_cast<int>(i));
    }
    IModulationEditor::setVisible(visible);
}

void SourceEditorBase::Hide()
{
    // Ends a drag as well as the display, unlike setVisible(false) alone. The sidechains are
    // tidied last, and only with an owner, since ownerIndex has no meaning without one.
    setVisible(false);
    dragInProgress = false;
    keepLayout = false;
    for (SourceListener* listener : sourceListeners)
        if (listener != nullptr)
            listener->Reset();
    if (!sidechainKnobs.empty() && owner != nullptr)
        CleanupSidechains();
}

void SourceEditorBase::CleanupSidechains()
{
    // An override of CleanupSidechain must not rebuild entries, because this loop is walking them.
    for (const SourceEditorEntry& entry : entries)
        if (entry.hasSidechain)
            CleanupSidechain(entry.source, ownerIndex);
}

void SourceEditorBase::EmitHoveredSources()
{
    // Both the hovered source and the source of its sidechain are reported as 1. With source 2
    // hovered, sidechain source 0 and a limit of 4, the values are 1, 0, 1, 0.
    for (uint32_t i = 0; i < sourceLimit; ++i) {
        const bool on = i == hoveredSource || (hoveredSidechainSource.has_value() && i == *hoveredSidechainSource);
        srcAssignedToCurrentDst(on ? 1 : 0, static_cast<int>(i));
    }
    oneAmountIsHovered(1);
}

void SourceEditorBase::mouseEnterGroup(const juce::MouseEvent& e)
{
    IModulationEditor::mouseEnterGroup(e);
    // The hovered sources are announced only after the delay, and GroupExitedAt cancels that if
    // the pointer merely passes through.
    startTimer(kHoveredSourcesTimer, kKnobHoverDelayMs);
}

void SourceEditorBase::GroupExitedAt(juce::Point<int> parentPosition)
{
    hovered = false;
    forcedHover = false;
    // Moving from the editor back onto the owner keeps it open; elsewhere the hide timer starts.
    if (!IsInsideOwnerArea(parentPosition))
        StartHideTimer();
    // A pending hover timer would set OneAmountIsHovered back to 1 after the exit, so it is
    // stopped before the timer that reports 0 is started.
    stopTimer(kHoveredSourcesTimer);
    startTimer(kAmountUnhoveredTimer, kKnobHoverDelayMs);
    CleanupSidechains();
}

void SourceEditorBase::timerCallback(int timerId)
{
    // Timers repeat until stopped, so the ones used as a single delay stop themselves first. The
    // show and hide timers are left to the base class, except that showing is called off when the
    // owner has gone.
    switch (timerId) {
    case kShowTimer:
        if (owner == nullptr) {
            stopTimer(timerId);
            return;
        }
        IModulationEditor::timerCallback(timerId);
        return;
    case kHideTimer:
        IModulationEditor::timerCallback(timerId);
        return;
    case kHoveredSourcesTimer:
        stopTimer(timerId);
        EmitHoveredSources();
        return;
    case kAmountUnhoveredTimer:
        stopTimer(timerId);
        oneAmountIsHovered(0);
        return;
    case kShowOnOwnerTimer:
        stopTimer(timerId);
        // The entries may have been rebuilt and become fewer during the delay, so the stored index
        // is checked again.
        if (hoveredEntry.has_value() && *hoveredEntry < entries.size())
            ShowOnOwner(entries[*hoveredEntry]);
        return;
    default:
        stopTimer(timerId);
    }
}

void SourceEditorBase::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (owner == nullptr)
        return;
    // hoveredEntry is a uint8_t, hence the limit of 256. The component is matched by address
    // against both knobs of each entry, so hovering a sidechain knob reports the entry's source as
    // well.
    for (size_t k = 0; k < entries.size() && k < 256; ++k) {
        const bool amount = k < amountKnobs.size() && amountKnobs[k] == component;
        const bool sidechain = k < sidechainKnobs.size() && sidechainKnobs[k] == component;
        if (!amount && !sidechain)
            continue;
        const SourceEditorEntry& entry = entries[k];
        // The owner shows the modulation only after the delay, while the signals below go out at
        // once. The hovered sources are set before EmitHoveredSources because it reads them.
        startTimer(kShowOnOwnerTimer, kKnobHoverDelayMs);
        hoveredEntry = static_cast<uint8_t>(k);
        hoveredSource = entry.source;
        hoveredSidechainSource.reset();
        if (!sidechainKnobs.empty() && entry.hasSidechain)
            hoveredSidechainSource = entry.sidechain.source;
        EmitHoveredSources();
        const auto destination = static_cast<int>(ownerIndex);
        editedModAmountId(entry.amountParam, destination);
        editedModAmountDestId(1, destination);
        editedModAmountSrc(entry.source);
        return;
    }
}

void SourceEditorBase::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    // Undoes what entering a knob began. Stopping the timer and emptying hoveredEntry keep a
    // delayed ShowOnOwner from appearing after the pointer has left.
    editedModAmountDestId(0, static_cast<int>(ownerIndex));
    ClearOnOwner();
    stopTimer(kShowOnOwnerTimer);
    hoveredEntry.reset();
    hoveredSidechainSource.reset();
}

// ---- Drag target

bool SourceEditorBase::isInterestedInDragSource(const SourceDetails& details)
{
    return SourceEditorDragSourceOf(details) != nullptr;
}

void SourceEditorBase::itemDragExit(const SourceDetails& details)
{
    IDragSource* source = SourceEditorDragSourceOf(details);
    // A drop zone is a drag target of its own, so moving onto it ends the drag over the editor
    // although the pointer is still inside. Nothing may change then.
    if (source == nullptr || source->IsDraggedOver(*this))
        return;
    if (owner != nullptr && source->IsDraggedOver(owner->GetComponent())) {
        // Back over the owner the drag goes on, and the knobs may now be laid out without gaps.
        keepLayout = false;
        Refresh();
    } else {
        // Only the display goes; dragInProgress stays set because the drag has not ended.
        setVisible(false);
    }
}

void SourceEditorBase::itemDropped(const SourceDetails&)
{
    // Writes no parameter: this only ends the drag, hiding the drop zones and letting the next
    // Refresh lay out afresh.
    RestoreColours();
    dragInProgress = false;
}

// ---- SourceEditorWithSlots

SourceEditorWithSlots::SourceEditorWithSlots(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared, const std::vector<int32_t>& paramIds,
                                             const std::vector<std::string>& titles)
    : SourceEditorBase(node, name, shared),
      ModulationSlotsParamController(shared.parameterControllerGenerator, this, paramIds, titles, nbDestinations,
                                     nbSources, sourceLimit)
{
}

SourceEditorWithSlots::~SourceEditorWithSlots() = default;

std::unique_ptr<SourceEditorWithSlots> SourceEditorWithSlots::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    // The ids and titles come from the node's param attributes. A list that fits neither declared
    // form makes the constructor throw, so the caller gets an exception and not a null pointer.
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<SourceEditorWithSlots>(node, name, shared, parameters.paramIds, parameters.paramTitles);
}

bool SourceEditorWithSlots::SlotInRange(uint32_t destination, uint32_t slot) const
{
    // The + 1 covers the source selector, which follows the amount; callers may then read both
    // positions.
    return destination < nbDestinations && slot < sourceLimit
           && AmountPosition(destination, slot) + 1 < GetEntries().size();
}

void SourceEditorWithSlots::WriteAt(size_t position, float value)
{
    // A position past the list or without a controller is skipped silently.
    if (position < GetEntries().size() && GetEntries()[position].controller)
        GetEntries()[position].controller->SetValue(value, true);
}

std::vector<ModulationAssignment> SourceEditorWithSlots::GetAssignments(uint32_t destination)
{
    std::vector<ModulationAssignment> assignments;
    for (uint32_t slot = 0; slot < sourceLimit; ++slot) {
        if (!SlotInRange(destination, slot))
            continue;
        const size_t position = AmountPosition(destination, slot);
        const auto& amount = GetEntries()[position];
        const auto& selector = GetEntries()[position + 1];
        if (!amount.controller || !selector.controller)
            continue;
        const int32_t item = selector.controller->GetItemIndex();
        // A slot counts only with a source chosen and an amount off neutral. Selector item 3 means
        // source 2, as item 0 is the empty choice. Results come in slot order, and no activation
        // or sidechain is filled in.
        if (item != 0 && amount.controller->GetValue() != kSourceEditorNeutral) {
            ModulationAssignment assignment;
            assignment.source = static_cast<uint8_t>(item - 1);
            assignment.amountParam = amount.paramId;
            assignments.push_back(assignment);
        }
    }
    return assignments;
}

std::optional<int32_t> SourceEditorWithSlots::AssignSource(uint8_t source, uint32_t destination)
{
    for (uint32_t slot = 0; slot < sourceLimit; ++slot) {
        if (!SlotInRange(destination, slot))
            continue;
        const size_t position = AmountPosition(destination, slot);
        const auto& amount = GetEntries()[position];
        const auto& selector = GetEntries()[position + 1];
        if (!amount.controller || !selector.controller)
            continue;
        // The exact opposite of the test in GetAssignments: a slot not listed there, for either
        // reason, is free to be taken here. With no free slot the result is empty and nothing is
        // written.
        if (selector.controller->GetItemIndex() != 0 && amount.controller->GetValue() != kSourceEditorNeutral)
            continue;
        // The selector goes first because a slot that is free through its neutral amount may still
        // name another source, which would otherwise take effect with the new amount for a moment.
        WriteAt(position + 1, SourceEditorSelectorValue(source + 1u, nbSources));
        WriteAt(position, kSourceEditorAssignedAmount);
        return amount.paramId;
    }
    return std::nullopt;
}

void SourceEditorWithSlots::RemoveAmount(int32_t amountParam)
{
    for (uint32_t slot = 0; slot < sourceLimit; ++slot)
        for (uint32_t destination = 0; destination < nbDestinations; ++destination) {
            if (!SlotInRange(destination, slot))
                continue;
            const size_t position = AmountPosition(destination, slot);
            if (GetEntries()[position].paramId != amountParam)
                continue;
            // The id is compared only at amount positions, so the id of a selector matches
            // nothing. Amount first, selector second: the slot has lost its effect before its
            // source changes.
            WriteAt(position, kSourceEditorNeutral);
            WriteAt(position + 1, 0.0f);
            return;
        }
}

// ---- SourceEditorWithMatrix

const std::vector<std::string>& SourceEditorWithMatrix::RoleNames()
{
    // The order has to match the indexes such as kFirstAmount that read paramList and the entries.
    // The list is static because a reference to it is returned.
    static const std::vector<std::string> names = {
        "first-amount",    "first-activated",  "first-sidechain", "first-sidechain-amount", "first-sidechain-activated",
        "current-mod-src", "current-mod-dest", "__param_getter__"};
    return names;
}

SourceEditorWithMatrix::SourceEditorWithMatrix(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared, const std::vector<int32_t>& paramIds,
                                               const std::vector<std::string>& titles)
    : SourceEditorBase(node, name, shared),
      IViewControlledWithParamList(shared.parameterControllerGenerator, this, RoleNames(), paramIds, titles)
{
    // The first amount is the one role required here; others may be -1, which the methods below
    // treat as absent.
    ThrowIfParamMissing(GetComponentName(), paramList, kFirstAmount);
    // The number of destinations is the selector's value count less one, so 9 values give 8.
    // Without that selector, nbDestinations keeps the value it had.
    if (paramList.size() >= 7 && paramList[kCurrentModDest] != -1 && GetEntries()[kCurrentModDest].controller)
        nbDestinations = static_cast<uint32_t>(GetEntries()[kCurrentModDest].controller->GetNbValues() - 1);
    // The getter entry is moved to whichever parameter is read or written; it starts on the first
    // amount, which the check above has found present.
    SetParamIdForIndex(kParamGetter, paramList[kFirstAmount]);
}

SourceEditorWithMatrix::~SourceEditorWithMatrix() = default;

std::unique_ptr<SourceEditorWithMatrix> SourceEditorWithMatrix::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<SourceEditorWithMatrix>(node, name, shared, parameters.paramIds,
                                                    parameters.paramTitles);
}

int32_t SourceEditorWithMatrix::GetPairParamIndex(int32_t base, int64_t source, int64_t destination) const
{
    // An absent role is normal and gives -1 without a log entry, while an index out of range is
    // logged. The arguments are 64 bits wide, so callers' unsigned numbers arrive unchanged.
    if (base == -1)
        return -1;
    if (source < 0 || static_cast<uint64_t>(source) >= nbSources) {
        CLog::Log("param", 4, "SourceEditorWithMatrix: out of range src index.");
        return -1;
    }
    if (destination < 0 || static_cast<uint64_t>(destination) >= nbDestinations) {
        CLog::Log("param", 4, "SourceEditorWithMatrix: out of range dest index.");
        return -1;
    }
    // Each role needs a block of consecutive ids, one run of sources per destination. With base
    // 100, 4 sources, destination 2 and source 3 the id is 100 + 4 x 2 + 3 = 111.
    return static_cast<int32_t>(static_cast<int64_t>(base) + static_cast<int64_t>(nbSources) * destination + source);
}

float SourceEditorWithMatrix::GetPairValue(int32_t paramId)
{
    if (paramId == -1) {
        CLog::Log("param", 4, "SourceEditorWithMatrix: no parameter to read.");
        return kSourceEditorNeutral;
    }
    // Reading has a side effect: the getter entry now points to paramId and stays there until the
    // next read or write. An absent parameter or controller reads as neutral, which callers take
    // for no assignment.
    SetParamIdForIndex(kParamGetter, paramId);
    const ParamEntry& entry = GetEntries()[kParamGetter];
    return entry.controller ? entry.controller->GetValue() : kSourceEditorNeutral;
}

void SourceEditorWithMatrix::SetPairValue(int32_t paramId, float value)
{
    if (paramId == -1) {
        CLog::Log("param", 4, "SourceEditorWithMatrix: no parameter to write.");
        return;
    }
    SetParamIdForIndex(kParamGetter, paramId);
    const ParamEntry& entry = GetEntries()[kParamGetter];
    if (entry.controller)
        entry.controller->SetValue(value, true);
}

int32_t SourceEditorWithMatrix::ItemIndexOf(int32_t paramId)
{
    if (paramId == -1)
        return 0;
    // Called for moving the getter entry to paramId; its value is not needed.
    GetPairValue(paramId);
    const ParamEntry& entry = GetEntries()[kParamGetter];
    return entry.controller ? entry.controller->GetItemIndex() : 0;
}

std::vector<ModulationAssignment> SourceEditorWithMatrix::GetAssignments(uint32_t destination)
{
    std::vector<ModulationAssignment> assignments;
    // Order and choice of the entries follow srcDisplayed, so a source not in it is left out even
    // when its amount is set.
    for (const uint8_t source : srcDisplayed) {
        // An entry past the sources has no pair: logged and skipped.
        const int32_t amount = GetPairParamIndex(Base(kFirstAmount), source, destination);
        if (amount == -1 || GetPairValue(amount) == kSourceEditorNeutral)
            continue;
        ModulationAssignment assignment;
        assignment.source = source;
        assignment.amountParam = amount;
        assignment.activatedParam = GetPairParamIndex(Base(kFirstActivated), source, destination);
        const int32_t selector = GetPairParamIndex(Base(kFirstSidechain), source, destination);
        const int32_t sidechainAmount = GetPairParamIndex(Base(kFirstSidechainAmount), source, destination);
        // The item is copied before the next GetPairValue moves the getter entry to another
        // parameter.
        const int32_t item = ItemIndexOf(selector);
        // A sidechain counts only with a source chosen and its own amount off neutral; otherwise
        // the assignment is listed without one.
        if (item != 0 && sidechainAmount != -1 && GetPairValue(sidechainAmount) != kSourceEditorNeutral) {
            SidechainAssignment sidechain;
            sidechain.source = static_cast<uint8_t>(item - 1);
            sidechain.amountParam = sidechainAmount;
            if (paramList.size() >= 5 && Base(kFirstSidechainActivated) != -1)
                sidechain.activatedParam =
                    GetPairParamIndex(Base(kFirstSidechainActivated), source, destination);
            assignment.sidechain = sidechain;
        }
        assignments.push_back(assignment);
    }
    return assignments;
}

bool SourceEditorWithMatrix::IsAssignmentActive(uint8_t source, uint32_t destination)
{
    // Without an activation role there is nothing to switch off. With one, a value from 0.5 up
    // means on, and a pair out of range is inactive.
    if (Base(kFirstActivated) == -1)
        return true;
    const int32_t id = GetPairParamIndex(Base(kFirstActivated), source, destination);
    return id != -1 && GetPairValue(id) >= 0.5f;
}

bool SourceEditorWithMatrix::IsSidechainActive(uint8_t source, uint32_t destination)
{
    if (Base(kFirstSidechainActivated) == -1)
        return true;
    const int32_t id = GetPairParamIndex(Base(kFirstSidechainActivated), source, destination);
    return id != -1 && GetPairValue(id) >= 0.5f;
}

std::optional<int32_t> SourceEditorWithMatrix::AssignSource(uint8_t source, uint32_t destination)
{
    // Each pair has its own parameter, so no free place is searched; an amount already set is
    // overwritten with the starting amount.
    const int32_t amount = GetPairParamIndex(Base(kFirstAmount), source, destination);
    if (amount == -1)
        return std::nullopt;
    SetPairValue(amount, kSourceEditorAssignedAmount);
    return amount;
}

std::optional<int32_t> SourceEditorWithMatrix::AssignSidechain(uint8_t source, uint32_t destination,
                                                               uint8_t sidechainSource)
{
    const int32_t selector = GetPairParamIndex(Base(kFirstSidechain), source, destination);
    if (selector == -1 || sidechainSource >= nbSources)
        return std::nullopt;
    // The amount is set before the selector names the source. With 4 sources, sidechain source 0
    // is item 1 and is written as 0.25.
    SetPairValue(GetPairParamIndex(Base(kFirstSidechainAmount), source, destination), kSourceEditorAssignedSidechain);
    SetPairValue(selector, SourceEditorSelectorValue(sidechainSource + 1u, nbSources));
    if (Base(kFirstSidechainActivated) != -1)
        SetPairValue(GetPairParamIndex(Base(kFirstSidechainActivated), source, destination), 1.0f);
    // The selector's id is returned, not the amount's: ResetParam writes 0 to it, which selects
    // item 0 and so removes the sidechain when the drag leaves.
    return selector;
}

void SourceEditorWithMatrix::RemoveAmount(int32_t amountParam) { SetPairValue(amountParam, kSourceEditorNeutral); }

// Zero is right for a selector, where it means no source. For an amount it would not be neutral;
// that is what RemoveAmount is for.
void SourceEditorWithMatrix::ResetParam(int32_t paramId) { SetPairValue(paramId, 0.0f); }

void SourceEditorWithMatrix::CleanupSidechain(uint8_t source, uint32_t destination)
{
    const int32_t selector = GetPairParamIndex(Base(kFirstSidechain), source, destination);
    if (selector == -1)
        return;
    const int32_t sidechainAmount = GetPairParamIndex(Base(kFirstSidechainAmount), source, destination);
    // A sidechain is dropped in two cases: its own amount is neutral, or the amount it belongs to
    // is. An absent sidechain amount reads as neutral and falls under the first.
    if (ItemIndexOf(selector) != 0 && GetPairValue(sidechainAmount) == kSourceEditorNeutral)
        SetPairValue(selector, 0.0f);
    if (GetPairValue(GetPairParamIndex(Base(kFirstAmount), source, destination)) == kSourceEditorNeutral)
        SetPairValue(selector, 0.0f);
}

void SourceEditorWithMatrix::UpdateViewFromModel(int32_t paramId)
{
    // Reacts only to the two current-mod parameters, and only when both are present.
    if (paramList.size() <= 6 || paramId == -1)
        return;
    const int32_t currentSource = paramList[kCurrentModSrc];
    const int32_t currentDestination = paramList[kCurrentModDest];
    if (currentSource == -1 || currentDestination == -1
        || (paramId != currentSource && paramId != currentDestination))
        return;
    const auto valueOf = [this](size_t entry) {
        return GetEntries()[entry].controller ? GetEntries()[entry].controller->GetValue() : 0.0f;
    };
    // Either selector above 0 locks the editor: it is hidden, and Refresh returns early until both
    // are back at 0. Unlocking shows nothing by itself; that waits for the next Refresh.
    if (valueOf(kCurrentModSrc) > 0.0f || valueOf(kCurrentModDest) > 0.0f) {
        locked = true;
        setVisible(false);
    } else {
        locked = false;
    }
}

} // namespace Vellmar::DuveZezorizIdo
