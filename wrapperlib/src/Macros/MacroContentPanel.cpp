/*
 * Shows the macro mapping rows of the current slot and page, and lets the user select, delete and
 * assign them. InitAfterAllGUILoaded collects the widgets by name into rows and toolbar; from then
 * on Refresh binds them to the parameter ids in the manager's tables. Deleting or assigning
 * changes the manager first and refreshes afterwards, while busy keeps Refresh out during a
 * deletion. The manager's tables may change under a call, so the handlers work on a copy of the
 * page. An id or destination of -1 means none.
 */
#include "wrapperlib/src/Macros/MacroContentPanel.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/text/TextBoxControlled.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

namespace {

using DuveZezorizIdo::BasicMultiPointEnvelopEditor;
using DuveZezorizIdo::SmartComponent;
using DuveZezorizIdo::TextBoxControlled;

constexpr const char* kMacroContentPanelSource = "wrapperlib/src/Macros/MacroContentPanel";
constexpr int kMacroContentPanelCentred = 36;

[[noreturn]] void MacroContentPanelFail(const std::string& member, int line)
{
    throw CException("Error in MacroContentPanel " + member, kMacroContentPanelSource, line);
}

template <typename T>
T* MacroContentPanelFind(const SmartComponent* parent, const std::string& name, bool recursive)
{
    return parent ? dynamic_cast<T*>(parent->FindChildByName(name, recursive)) : nullptr;
}

template <typename T>
T* MacroContentPanelGlobal(DuveZezorizIdo::DeclarativeUI::SShared& shared, const std::string& name)
{
    auto found = shared.components.find(name);
    return found == shared.components.end() ? nullptr : dynamic_cast<T*>(found->second);
}

// Index 0 bound to id, then the view shows it.
void MacroContentPanelBind(DuveZezorizIdo::ISlider* slider, int32_t id)
{
    if (slider == nullptr)
        return;
    slider->SetParamIdForIndex(0, id);
    // An id of -1 is stored all the same, which takes the slider off its former parameter, but
    // there is no value to show for it.
    if (id != -1)
        slider->UpdateViewFromModel(id);
}

// The lists of a page may differ in length: with 8 sources and 5 minimums, row 5 gets -1 and its
// knob ends up unbound.
template <typename T>
int32_t MacroContentPanelAt(const std::vector<T>& list, size_t index)
{
    return index < list.size() ? static_cast<int32_t>(list[index]) : -1;
}

} // namespace

MacroContentPanel::MacroContentPanel(const std::string& name, ParamMappingMgr& manager,
                                     DuveZezorizIdo::DeclarativeUI::SShared& shared)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), manager(manager), shared(shared),
      iconText(name + " icon")
{
    iconText.SetJustification(kMacroContentPanelCentred);
    iconText.SetText(kIconGlyph);
    iconText.SetFont(DuveZezorizIdo::ALookAndFeel::GetInstance().GetIconFont());
    RegisterSignal<void()>("OpenMacroPanel", &openMacroPanelSignal);
    RegisterSignal<void()>("CloseMacroPanel", &closeMacroPanelSignal);
    RegisterSignal<void(int)>("OpenEditViewPanel", &openEditViewPanelSignal);
    RegisterSlot<void()>("QuitAssignMode", [this] { QuitAssignMode(); });
    setWantsKeyboardFocus(true);
    // The manager keeps a pointer to this panel, which the destructor takes back.
    manager.SetMacroPanel(this);
}

MacroContentPanel::~MacroContentPanel()
{
    // Another panel may have registered since; its entry must stay.
    if (manager.GetMacroPanel() == this)
        manager.SetMacroPanel(nullptr);
    UnregisterFromWidgets();
    rows.clear();
    toolbar.clear();
    anchorRow = -1;
}

void MacroContentPanel::UnregisterFromWidgets()
{
    for (const MacroRow& row : rows)
        if (row.selectButton)
            SmartComponent::RemoveListener(row.selectButton, this);
    if (addDestinationButton)
        SmartComponent::RemoveListener(addDestinationButton, this);
}

// ---- Build ----

void MacroContentPanel::InitAfterAllGUILoaded()
{
    // The build can run again: the old listeners go first, while rows still knows the buttons, so
    // that none is left registered from the earlier build.
    UnregisterFromWidgets();
    rows.clear();
    toolbar.clear();
    anchorRow = -1;
    MappingFamily* page = MainSlotPage();
    // Without a page, a first build ends here with initialised still false, and Refresh stays
    // idle.
    if (page == nullptr)
        return;
    // Widget names count from 1 and rows from 0, so "Macro Container 1" becomes rows[0]. Slot 0's
    // page decides how many rows exist; another page may fill fewer, see BoundRowCount.
    for (size_t i = 1; i <= page->params.size(); ++i) {
        const std::string n = std::to_string(i);
        MacroRow row;
        row.selectButton = MacroContentPanelFind<Button>(this, "Macro Container " + n, false);
        if (!row.selectButton)
            MacroContentPanelFail("mButton", __LINE__);
        row.minKnob = MacroContentPanelFind<ISlider>(row.selectButton, "Macro Min " + n + " Knob", false);
        if (!row.minKnob)
            MacroContentPanelFail("mMinSlider", __LINE__);
        row.maxKnob = MacroContentPanelFind<ISlider>(row.selectButton, "Macro Max " + n + " Knob", false);
        if (!row.maxKnob)
            MacroContentPanelFail("mMaxSlider", __LINE__);
        row.viewSlider = MacroContentPanelFind<ISlider>(this, "Macro Envelope " + n + " Macro View", true);
        if (!row.viewSlider)
            MacroContentPanelFail("mMacroViewSlider", __LINE__);
        row.envelopeEditor = MacroContentPanelFind<BasicMultiPointEnvelopEditor>(this, "Macro Envelope " + n + " Editor", true);
        if (!row.envelopeEditor)
            MacroContentPanelFail("mMacroEnv", __LINE__);
        // Listeners are added after all five lookups have succeeded, so a throw above leaves no
        // registration for an incomplete row, and code that walks rows can use selectButton
        // unchecked.
        SmartComponent::AddListener(row.selectButton, this);
        // The true includes nested children: mouse events on the editor's inner components reach
        // mouseDown and mouseUp here.
        row.envelopeEditor->addMouseListener(this, true);
        rows.push_back(row);
    }
    SmartComponent* macroArea = MacroContentPanelGlobal<SmartComponent>(shared, "macroPanel");
    if (!macroArea)
        MacroContentPanelFail("parent", __LINE__);
    const size_t macroCount = manager.LiveSlot(0).macros.size();
    for (size_t i = 1; i <= macroCount; ++i) {
        const std::string n = std::to_string(i);
        // Unlike the row widgets, these may be missing; null pointers are stored and each use
        // tests them.
        MacroToolbarEntry entry;
        entry.toolbarSlider = MacroContentPanelGlobal<ISlider>(shared, "Toolbar_Macros " + n + " Slider");
        entry.infoKnob = MacroContentPanelGlobal<ISlider>(shared, "Info Macro " + n + " Knob");
        entry.macroKnob = MacroContentPanelFind<ISlider>(macroArea, "Macro " + n + " Knob", true);
        entry.nameBox = MacroContentPanelFind<TextBoxControlled>(macroArea, "Macro " + n + " Name", true);
        toolbar.push_back(entry);
    }
    addDestinationButton = MacroContentPanelFind<Button>(macroArea, "Panel Macro Add Destination", true);
    if (!addDestinationButton)
        MacroContentPanelFail("mAddDestination", __LINE__);
    SmartComponent::AddListener(addDestinationButton, this);
    // A Refresh triggered from here returns at once on a first build, since initialised is set
    // only afterwards.
    UpdateMacroEnablement();
    initialised = true;
}

// ---- Pages and bindings ----

MappingFamily* MacroContentPanel::CurrentPage()
{
    // Slots run from 0 to 2; 1 and 2 are the parts that LabelRow marks P1 and P2.
    const int32_t slot = manager.GetCurrentSlot();
    if (slot < 0 || slot >= 3)
        return nullptr;
    return manager.FindPage(manager.LiveSlot(slot), manager.GetCurrentPageIndex());
}

MappingFamily* MacroContentPanel::MainSlotPage()
{
    return manager.FindPage(manager.LiveSlot(0), manager.GetCurrentPageIndex());
}

size_t MacroContentPanel::BoundRowCount(const MappingFamily& page) const
{
    // A page with 5 sources on a panel with 8 rows gives 5, one with 12 gives 8. Below this count
    // both page.sources and rows can be indexed.
    return std::min(page.sources.size(), rows.size());
}

void MacroContentPanel::BindRowSliders(const MacroRow& row, const MappingFamily& page, size_t r)
{
    MacroContentPanelBind(row.minKnob, MacroContentPanelAt(page.minimums, r));
    MacroContentPanelBind(row.maxKnob, MacroContentPanelAt(page.maximums, r));
    MacroContentPanelBind(row.viewSlider, MacroContentPanelAt(page.sources, r));
}

// Index layout in the editor: x and y of point j at 2j and 2j+1, then the count parameter. Three
// points fill 0 to 5 and put the count at 6, seven entries in all. finalFirst only decides whether
// the count is bound before or after the points.
void MacroContentPanel::BindEnvelope(const MacroRow& row, const MappingFamily& page, size_t r, bool finalFirst)
{
    if (row.envelopeEditor == nullptr || r >= page.envelopes.size())
        return;
    const MappingEnvelope& envelope = page.envelopes[r];
    const size_t points = std::min({envelope.xParams.size(), envelope.yParams.size(), MappingLimits::kMaxEnvelopePoints});
    BasicMultiPointEnvelopEditor& editor = *row.envelopeEditor;
    // Entries are added but not removed here: going from 4 points to 3 leaves 9 entries with the
    // count now at 6, so its position has to be passed on below.
    if (editor.GetEntries().size() < 2 * points + 1)
        editor.SetParamCount(2 * points + 1);
    if (finalFirst)
        editor.SetParamIdForIndex(2 * points, envelope.countParam);
    for (size_t j = 0; j < points; ++j) {
        editor.SetParamIdForIndex(2 * j, envelope.xParams[j]);
        editor.SetParamIdForIndex(2 * j + 1, envelope.yParams[j]);
    }
    if (!finalFirst)
        editor.SetParamIdForIndex(2 * points, envelope.countParam);
    editor.SetPointCountPosition(static_cast<int>(2 * points));
    editor.RecreateParameterControllers();
}

void MacroContentPanel::LabelRow(int32_t destination, bool found, bool partPrefix, std::string& prefix,
                                 std::string& label)
{
    prefix.clear();
    label = found ? manager.GetDestinationName(destination, false) : std::string();
    if (destination == -1)
        return;
    // Dividing the id, without its internal bit, by the stride gives the slot: 2 * kSlotIdStride
    // plus a small offset gives 2. Slot 0 and values of 3 or more get no prefix and keep the plain
    // name.
    const uint32_t m = (static_cast<uint32_t>(destination) & ~kInternalParamBit) / kSlotIdStride;
    if (m == 0 || m >= 3)
        return;
    const ParamDescriptor* descriptor = manager.FindDescriptor(destination);
    const MappingSlot& part = manager.LiveSlot(static_cast<int>(m));
    // A mappable destination with mNbMapping above 1 that is also one of the part's macros is
    // shown under its macro name text; if that is empty, the destination name stands.
    if (descriptor && descriptor->HasMappingFlag(Mappable) && descriptor->mNbMapping > 1) {
        auto macro = std::find(part.macros.begin(), part.macros.end(), destination);
        const size_t index = static_cast<size_t>(macro - part.macros.begin());
        if (macro != part.macros.end() && index < part.macroNameTexts.size() && !part.macroNameTexts[index].empty())
            label = part.macroNameTexts[index];
    }
    if (partPrefix)
        prefix = "P" + std::to_string(m) + " ";
}

// ---- Notifications ----

void MacroContentPanel::Refresh()
{
    // busy is set while DeleteMapping talks to the manager; a refresh in the middle would rebind
    // rows from a half-finished change.
    if (!initialised || busy)
        return;
    anchorRow = -1;
    const bool partPrefix = manager.ArePartsActive();
    manager.SetHighlightedDestination(-1, false);
    MappingFamily* current = CurrentPage();
    if (current == nullptr) {
        for (const MacroRow& row : rows)
            row.selectButton->setVisible(false);
        return;
    }
    // A part's page is on view while slot 0 is being edited, so assign mode is ended.
    if (manager.GetCurrentSlot() != 0 && manager.GetEditedSlot() == 0)
        manager.SetAssignMode(false);
    const int32_t focused = manager.GetFocusedDestination();
    // The manager's calls below may rebuild its tables: work on a copy.
    const MappingFamily page = *current;
    const size_t n = BoundRowCount(page);
    if (n > 0)
        manager.UpdateFocusFromMacro(page.sources.front());
    bool anyShown = false;
    for (size_t r = 0; r < n; ++r) {
        const MacroRow& row = rows[r];
        BindRowSliders(row, page, r);
        BindEnvelope(row, page, r, false);
        int32_t destination = -1;
        const bool found = manager.FindMacroDestination(page.sources[r], destination, r);
        std::string prefix;
        std::string label;
        LabelRow(found ? destination : -1, found, partPrefix, prefix, label);
        row.selectButton->SetText(prefix + label);
        row.selectButton->repaint();
        row.selectButton->setVisible(!label.empty());
        anyShown = anyShown || !label.empty();
        // Must follow setVisible, whose result it reads. The -1 test keeps rows unselected when
        // nothing has focus.
        row.selectButton->SetState(row.selectButton->isVisible() && focused != -1 && found && focused == destination);
        if (found)
            manager.SetHighlightedDestination(destination, true);
    }
    // Rows beyond the page's show nothing of another page or slot.
    for (size_t r = n; r < rows.size(); ++r) {
        // The state is cleared along with the visibility because OnLeftClick walks all rows and
        // would count a hidden pressed button as selected.
        rows[r].selectButton->SetState(false);
        rows[r].selectButton->setVisible(false);
    }
    const int32_t slot = manager.GetCurrentSlot();
    const MappingSlot mapping = manager.LiveSlot(slot);
    const int32_t pageIndex = manager.GetCurrentPageIndex();
    for (size_t i = 0; i < toolbar.size(); ++i) {
        const MacroToolbarEntry& entry = toolbar[i];
        if (entry.toolbarSlider && i < mapping.macros.size())
            MacroContentPanelBind(entry.toolbarSlider, mapping.macros[i]);
        if (entry.infoKnob && i < mapping.macroNames.size())
            MacroContentPanelBind(entry.infoKnob, mapping.macroNames[i]);
        // Only the current page's macro is touched; the other entries keep what
        // UpdateMacroEnablement gave them.
        if (static_cast<int32_t>(i) == pageIndex) {
            if (entry.macroKnob)
                entry.macroKnob->setEnabled(anyShown);
            if (entry.nameBox)
                entry.nameBox->setEnabled(anyShown);
        }
    }
}

// Rebinds ids without the label, visibility and focus work of Refresh. The rows are bound only
// when the given slot is the one on view; the toolbar gets slot 0's macros in either case. A call
// for slot 0 does nothing.
void MacroContentPanel::RebindSlotValues(int slot)
{
    if (slot == 0)
        return;
    const int32_t current = manager.GetCurrentSlot();
    if (current >= 0 && current < 3 && slot == manager.LiveSlot(current).slot) {
        if (MappingFamily* found = MainSlotPage()) {
            const MappingFamily page = *found;
            for (size_t r = 0; r < BoundRowCount(page); ++r) {
                BindRowSliders(rows[r], page, r);
                BindEnvelope(rows[r], page, r, true);
            }
        }
    }
    const MappingSlot& main = manager.LiveSlot(0);
    if (main.macros.empty())
        return;
    for (size_t i = 0; i < toolbar.size(); ++i) {
        if (toolbar[i].toolbarSlider && i < main.macros.size())
            MacroContentPanelBind(toolbar[i].toolbarSlider, main.macros[i]);
        if (toolbar[i].infoKnob && i < main.macroNames.size())
            MacroContentPanelBind(toolbar[i].infoKnob, main.macroNames[i]);
    }
}

void MacroContentPanel::UpdateMacroEnablement()
{
    const int32_t slot = manager.GetCurrentSlot();
    if (slot < 0 || slot >= 3)
        return;
    const bool assign = manager.IsMidiAssignOn();
    for (size_t i = 0; i < toolbar.size(); ++i) {
        // MIDI assign enables all macros, mapped or not. If the panel is showing, the Refresh
        // below then decides anew for the current page's entry.
        const bool on = manager.PageHasMappedMacro(i) || assign;
        if (toolbar[i].macroKnob)
            toolbar[i].macroKnob->setEnabled(on);
        if (toolbar[i].nameBox)
            toolbar[i].nameBox->setEnabled(on);
    }
    if (isShowing())
        Refresh();
}

void MacroContentPanel::RepaintAssignComponent()
{
    if (addDestinationButton)
        addDestinationButton->repaint();
}

bool MacroContentPanel::SwitchAssignOff()
{
    if (!addDestinationButton || !addDestinationButton->GetState())
        return false;
    addDestinationButton->SetState(false);
    return true;
}

// ---- Edits ----

void MacroContentPanel::DeleteMapping(int32_t slotParamId, int row)
{
    // Holds back refreshes that the manager's calls may trigger; the click and key handlers
    // refresh once when they are done.
    busy = true;
    manager.SetFocusedDestination(-1);
    manager.SetMacroDestination(slotParamId, -1, row);
    if (manager.HasPresetSide())
        manager.MarkPresetModified();
    busy = false;
}

void MacroContentPanel::StartAssign()
{
    const int32_t slot = manager.GetCurrentSlot();
    // The edited part moves before assign mode starts: the Refresh after this call ends assign
    // mode if a part's page is shown while GetEditedSlot still gives 0.
    if (manager.HasPresetSide())
        manager.SetEditedPart(slot);
    openEditViewPanelSignal(slot);
    manager.SetAssignMode(true);
    manager.SetFocusedDestination(-1);
    manager.SetHighlightedDestination(-1, false);
}

void MacroContentPanel::LeaveAssignMode(bool refresh)
{
    SwitchAssignOff();
    manager.SetAssignMode(false);
    manager.SetFocusedDestination(-1);
    manager.SetHighlightedDestination(-1, false);
    if (refresh)
        Refresh();
}

void MacroContentPanel::QuitAssignMode()
{
    LeaveAssignMode(true);
}

void MacroContentPanel::NotifyShowingChanged(bool showing)
{
    SmartComponent::NotifyShowingChanged(showing);
    if (showing)
        Refresh();
    // Runs on showing as well as on hiding, so assign mode does not survive a change of view.
    LeaveAssignMode(false);
}

// ---- Clicks and keys ----

int MacroContentPanel::RowOfButton(const SmartComponent* component, size_t n) const
{
    for (size_t i = 0; i < n; ++i)
        if (rows[i].selectButton == component)
            return static_cast<int>(i);
    return -1;
}

int MacroContentPanel::RunMenu(const juce::PopupMenu& menu, Button& button)
{
    if (menuRunner)
        return menuRunner(menu, button);
    // showMenu is not const, hence the copy. It blocks until the menu closes and returns 0 when
    // nothing was picked.
    juce::PopupMenu shown(menu);
    return shown.showMenu(
        juce::PopupMenu::Options().withTargetComponent(&button).withMinimumWidth(button.getWidth()));
}

// The page must be a copy made before the first deletion, since DeleteMapping changes the
// manager's mappings. busy keeps Refresh away meanwhile, so the button states still show the
// user's selection for the rows to come.
void MacroContentPanel::DeleteSelectedRows(const MappingFamily& page, size_t n)
{
    for (size_t r = 0; r < n; ++r)
        if (rows[r].selectButton->GetState())
            DeleteMapping(page.sources[r], static_cast<int>(r));
}

void MacroContentPanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component != nullptr && component == addDestinationButton) {
        if (manager.IsAssignModeOn()) {
            QuitAssignMode();
        } else {
            StartAssign();
            Refresh();
        }
        return;
    }
    MappingFamily* current = CurrentPage();
    if (current == nullptr)
        return;
    const MappingFamily page = *current;
    const size_t n = BoundRowCount(page);
    if (event.mods.isRightButtonDown())
        OnRightClick(component, page, n);
    else
        OnLeftClick(component, event, page);
}

void MacroContentPanel::OnRightClick(SmartComponent* component, const MappingFamily& page, size_t n)
{
    const int i = RowOfButton(component, n);
    if (i < 0)
        return;
    Button& button = *rows[static_cast<size_t>(i)].selectButton;
    juce::PopupMenu menu;
    menu.addItem(kDeleteItemId, "Delete", true);
    if (RunMenu(menu, button) != kDeleteItemId)
        return;
    CLog::Log("gui", 1, "Right-Click - Delete Mapping ", i + 1);
    // With rows 1 and 3 selected, a right-click on 3 deletes both, while one on 2 deletes row 2
    // alone.
    if (button.GetState())
        DeleteSelectedRows(page, n);
    else
        DeleteMapping(page.sources[static_cast<size_t>(i)], i);
    Refresh();
}

void MacroContentPanel::OnLeftClick(SmartComponent* component, const juce::MouseEvent& event, const MappingFamily& page)
{
    const bool shift = event.mods.isShiftDown();
    const bool multi = event.mods.isCtrlDown() || shift;
    int clicked = -1;
    std::vector<int> selected;
    for (size_t j = 0; j < rows.size(); ++j) {
        Button& button = *rows[j].selectButton;
        if (&button == component) {
            clicked = static_cast<int>(j);
            if (shift)
                button.SetState(true);
            int32_t focused = -1;
            if (button.GetState()) {
                // The focus lets Delete, Backspace and Ctrl+A reach keyPressed; JUCE expects a
                // component on screen for this.
                if (isShowing())
                    grabKeyboardFocus();
                int32_t destination = -1;
                if (j < page.sources.size() && manager.FindMacroDestination(page.sources[j], destination, j))
                    focused = destination;
            }
            manager.SetFocusedDestination(focused);
        } else if (!multi) {
            button.SetState(false);
        }
        if (button.GetState())
            selected.push_back(static_cast<int>(j));
    }
    if (selected.size() == 1) {
        anchorRow = selected.front();
        return;
    }
    if (selected.empty() || clicked < 0)
        return;
    // Refresh resets the anchor to -1 and a ctrl-click can deselect it; the clicked row then takes
    // its place.
    if (multi && std::find(selected.begin(), selected.end(), anchorRow) == selected.end())
        anchorRow = clicked;
    if (shift && rows[static_cast<size_t>(clicked)].selectButton->GetState()) {
        const int lo = std::min(anchorRow, clicked);
        const int hi = std::max(anchorRow, clicked);
        // Rows before the start are off already. With the anchor at 4, row 0 also selected and a
        // shift-click on 6, the loop runs from 0, clears row 0 and leaves 4 to 6 on. The anchor
        // stays, so the next shift-click stretches from the same row.
        for (int r = std::min(selected.front(), lo); r < static_cast<int>(rows.size()); ++r)
            rows[static_cast<size_t>(r)].selectButton->SetState(r >= lo && r <= hi);
    }
}

bool MacroContentPanel::keyPressed(const juce::KeyPress& key)
{
    MappingFamily* current = CurrentPage();
    if (current == nullptr)
        return false;
    const MappingFamily page = *current;
    const size_t n = BoundRowCount(page);
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) {
        DeleteSelectedRows(page, n);
        Refresh();
        return true;
    }
    if ((code == 'A' || code == 'a') && key.getModifiers().isCtrlDown()) {
        if (n > 0) {
            // The first row decides for all: if it is off, every bound row goes on, otherwise they
            // all go off.
            const bool on = !rows[0].selectButton->GetState();
            for (size_t r = 0; r < n; ++r)
                rows[r].selectButton->SetState(on);
        }
        return true;
    }
    return false;
}

// ---- Envelope gestures ----

int32_t MacroContentPanel::GestureParamOf(const juce::MouseEvent& event) const
{
    // The search starts above the clicked component, so a press on the panel's own surface finds
    // no envelope editor and yields -1.
    const juce::Component* start = event.eventComponent ? event.eventComponent->getParentComponent() : nullptr;
    const BasicMultiPointEnvelopEditor* editor = nullptr;
    for (const juce::Component* c = start; c && !editor; c = c->getParentComponent())
        editor = dynamic_cast<const BasicMultiPointEnvelopEditor*>(c);
    if (editor == nullptr)
        return -1;
    // The id of the row's minimum knob stands for the whole envelope gesture.
    for (const MacroRow& row : rows)
        if (row.envelopeEditor == editor && row.minKnob)
            return row.minKnob->GetParamIdFromIdx(0);
    return -1;
}

void MacroContentPanel::mouseDown(const juce::MouseEvent& event)
{
    manager.BeginEditGesture(kGestureOrigin, GestureParamOf(event));
}

void MacroContentPanel::mouseUp(const juce::MouseEvent& event)
{
    // JUCE sends mouseUp to the component that got mouseDown, so both ends of the gesture resolve
    // to the same id unless the row was rebound in between.
    manager.EndEditGesture(kGestureOrigin, GestureParamOf(event));
}

void MacroContentPanel::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == addDestinationButton)
        addDestinationButton = nullptr;
    // All rows go, not just the deleted widget's. With rows empty, BoundRowCount gives 0 and
    // Refresh binds no row until InitAfterAllGUILoaded fills the lists again.
    rows.clear();
    toolbar.clear();
    anchorRow = -1;
}

} // namespace Vellmar::WrapperLib
