/*
 * Shows CC assignments as table rows with sliders and selector cells, for either the user's table
 * or the controller (fallback) table, as controllerEditMode decides. User actions go to the
 * assignment manager, and its notifications come back to the On... handlers, which change the
 * rows. Because a notification can arrive while a menu is open or a cell is still handling its
 * edit, rows carry an identity that outlives index changes, and an existing row is rebuilt later
 * from a timer. Row positions follow from the index, so changes to the rows end in LayOut. The
 * header takes its columns from the same table as the list.
 */
#include "wrapperlib/src/Midi/MidiAssignmentResultList.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/WidgetRegistry.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::ResultList;
using DuveZezorizIdo::ResultListAttribute;
using DuveZezorizIdo::ResultListColumn;
using DuveZezorizIdo::SmartComponent;
using DuveZezorizIdo::DeclarativeUI::IParameterController;
using DuveZezorizIdo::DeclarativeUI::SShared;

namespace {

constexpr int kMidiAssignmentListCentred = 36;
constexpr int kMidiAssignmentListCentredLeft = 33;
constexpr uint32_t kMidiAssignmentListHoverColour = 0x16ffffffu;

// List and header build their columns here from one table, so their widths match. They differ in
// justification, and only the header gets titles.
std::vector<ResultListColumn> MidiAssignmentListColumns(bool header)
{
    std::vector<ResultListColumn> columns;
    for (const MidiAssignmentColumn& entry : MidiAssignmentColumns()) {
        ResultListColumn column;
        column.relativeWidth = entry.relativeWidth;
        column.relativePadding = 0.0f;
        column.justification = header ? entry.headerJustification : entry.listJustification;
        if (header)
            column.title = entry.title;
        columns.push_back(std::move(column));
    }
    return columns;
}

// The plug-in builder makes the list's tags (its product widget hook).
std::unique_ptr<SmartComponent> MidiAssignmentListCreateByProduct(DuveZezorizIdo::UIBuilder& builder,
                                                                  const xml_tools::Node* node,
                                                                  const std::string& name, bool&)
{
    return builder.CreateProductWidget(node, name);
}

} // namespace

void RegisterMidiAssignmentListWidgets()
{
    DuveZezorizIdo::DeclarativeUI::WidgetRegistry& registry = DuveZezorizIdo::DeclarativeUI::WidgetRegistry::Library();
    for (const char* tag : {"midiassignmentresultlist", "midiassignmentresultlistheader"}) {
        // A tag is registered only when it is unknown or has no create function, so calling this
        // again leaves an existing creator in place.
        const DuveZezorizIdo::DeclarativeUI::WidgetRegistry::Entry* known = registry.Find(tag);
        if (known == nullptr || known->create == nullptr)
            registry.Register({tag}, MidiAssignmentListCreateByProduct);
    }
}

// The order is fixed by use elsewhere: GetCellText switches on these indices, the selector cells
// use columns 0 and 1, and the sliders 3 and 4. The relative widths add up to 1: 0.10 + 0.15 +
// 0.35 + 0.20 + 0.20.
const std::array<MidiAssignmentColumn, 5>& MidiAssignmentColumns()
{
    static const std::array<MidiAssignmentColumn, 5> columns{{
        {"Ch", 0.10f, kMidiAssignmentListCentred, kMidiAssignmentListCentred},
        {"CC", 0.15f, kMidiAssignmentListCentred, kMidiAssignmentListCentred},
        {"Control", 0.35f, kMidiAssignmentListCentredLeft, kMidiAssignmentListCentredLeft},
        {"Min", 0.20f, kMidiAssignmentListCentred, kMidiAssignmentListCentredLeft},
        {"Max", 0.20f, kMidiAssignmentListCentred, kMidiAssignmentListCentredLeft},
    }};
    return columns;
}

// ---- MidiAssignmentRow

MidiAssignmentRow::~MidiAssignmentRow() = default;

// Gives the text drawn by the list itself. Controller, minimum and maximum return an empty string
// for an assigned row, because child components show those values. Channels are stored from 0 and
// shown from 1, so channel 0 reads "1"; an unassigned row shows "-" in the first two columns.
std::string MidiAssignmentRow::GetCellText(int column) const
{
    switch (column) {
    case 0:
        return channel == -1 ? "-" : std::to_string(channel + 1);
    case 1:
        return controller == -1 ? "-" : "";
    case 2:
        // The parameter controller can be null, as NewController returns null without a generator.
        return paramController ? paramController->GetName() : "";
    case 3:
    case 4:
        return "";
    default:
        THROW_CEXCEPTION("Out of bound column index in MidiAssignmentResultList");
    }
}

// ---- Creation

MidiAssignmentListStyle MidiAssignmentResultList::GetMidiListAttribute(const xml_tools::Node* node, SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // Reads a colour from the node or its style node. The fallback is an ARGB value whose first
    // byte is the opacity.
    auto colour = [&](const char* name, uint32_t fallback) {
        return DuveZezorizIdo::AColour::ReadColourAttributeOrDefault(name, node, styleNode, juce::Colour(fallback),
                                                                     shared)
            .getARGB();
    };
    MidiAssignmentListStyle style;
    style.margin = XMLUtils::GetRequiredAttributeWithMax<int>("slider-margin", node, styleNode,
                                                              shared.numericConstants, "", INT_MAX);
    style.emptyColour = colour("slider-empty-color", 0xa07fff00u);
    style.fillColour = colour("slider-fill-color", 0xff00ffffu);
    style.borderColour = colour("slider-border-color", 0xff000000u);
    style.borderThickness = XMLUtils::GetRequiredAttributeWithMax<float>("slider-border-thickness", node, styleNode,
                                                                         shared.numericConstants, "", FLT_MAX);
    style.textColour = colour("slider-text-color", 0xffffffffu);
    style.backgroundTransparency = XMLUtils::GetRequiredAttributeWithMax<float>(
        "slider-background-transparency", node, styleNode, shared.numericConstants, "", FLT_MAX);
    style.controllerEditMode = GetNodeAttributeAsBool("controller-edit-mode", node, styleNode, false);
    return style;
}

std::unique_ptr<MidiAssignmentResultList> MidiAssignmentResultList::Create(
    const xml_tools::Node* node, const std::string& name, SShared& shared,
    DuveZezorizIdo::IPresetManager* presetManager, IMidiAssignmentManager& assignmentManager)
{
    // The node is read twice: once for the attributes of the generic list, and once for those of
    // the sliders and the edit mode.
    const ResultListAttribute baseStyle = ResultList::GetResultListAttribute(node, name, shared);
    const MidiAssignmentListStyle style = GetMidiListAttribute(node, shared);
    auto list = std::make_unique<MidiAssignmentResultList>(name, baseStyle, presetManager, assignmentManager,
                                                           shared.parameterControllerGenerator, style);
    list->SetComponentLookup(&shared);
    return list;
}

MidiAssignmentResultList::MidiAssignmentResultList(
    const std::string& name, const ResultListAttribute& baseStyle, DuveZezorizIdo::IPresetManager* presetManager,
    IMidiAssignmentManager& assignmentManager,
    DuveZezorizIdo::DeclarativeUI::IParameterControllerGenerator* controllerGenerator,
    const MidiAssignmentListStyle& style)
    : ResultList(name, baseStyle, this, ""),
      IViewControlled(controllerGenerator, assignmentManager.GetAssignmentChangedParamId(), this),
      ISmartComponentListener(name + "_Listener"), presetManager(presetManager),
      assignmentManager(assignmentManager), controllerGenerator(controllerGenerator), style(style)
{
    // The manager is kept by reference and used again in the destructor, so it must outlive the
    // list. The preset manager may be null and is then skipped in both places.
    assignmentManager.AddListener(this);
    if (presetManager != nullptr)
        presetManager->AddListener(this);
    columns = MidiAssignmentListColumns(false);
    // In controller edit mode the list shows slots that cannot be deleted from here; keyPressed
    // and DeleteSelectedRows hold to the same rule.
    deleteKeyEnabled = !style.controllerEditMode;
    extraRows = 0;
    marqueeEnabled = true;
}

MidiAssignmentResultList::~MidiAssignmentResultList()
{
    // Null when the button was never found or was deleted earlier, since onSmartComponentDeleted
    // clears the pointer.
    if (learnButton != nullptr)
        SmartComponent::RemoveListener(learnButton, this);
    if (presetManager != nullptr)
        presetManager->RemoveListener(this);
    assignmentManager.RemoveListener(this);
    // The timer stops before the pending record and the rows go, so no late callback can look for
    // them. The rows own child components, which are destroyed here while the list's own members
    // still exist.
    stopTimer(kReplacementTimer);
    pending = {};
    rowsData.clear();
}

std::unique_ptr<IParameterController> MidiAssignmentResultList::NewController(int32_t paramId)
{
    // Without a generator there are no parameter controllers: rows show an empty name and
    // ChooseParameter offers no items.
    if (controllerGenerator == nullptr)
        return nullptr;
    return controllerGenerator->CreateParameterController(paramId, this, this);
}

// ---- Rows

MidiAssignmentRow MidiAssignmentResultList::BuildRow(int32_t paramId, std::unique_ptr<IParameterController> controller,
                                                     int channel, int controllerNumber, int y)
{
    // Makes a complete row for an assigned slot. The sliders and cells are laid out at y at once
    // and become children of the list.
    MidiAssignmentRow row;
    // Row indices shift when rows are erased. The identity does not, so code that waits for a menu
    // or a timer finds its row again by this number.
    row.identity = nextIdentity++;
    row.paramId = paramId;
    // The unsigned cast keeps a minus sign out of the component names: the parameter -1 of an
    // empty slot gives "4294967295".
    const std::string id = std::to_string(static_cast<uint32_t>(row.paramId));
    const bool side = style.controllerEditMode;
    // Both sliders receive a plain pointer to the parameter controller. Moving the unique_ptr into
    // the row below leaves the object where it is, so the pointers stay valid as long as the row
    // owns it.
    row.minSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Min_Slider", assignmentManager,
                                                       controller.get(), controllerNumber, channel, 0, side);
    LayoutSliderCell(*row.minSlider, 3, y);
    row.maxSlider = std::make_unique<MidiMinMaxSlider>("Param_" + id + "_Max_Slider", assignmentManager,
                                                       controller.get(), controllerNumber, channel, 1, side);
    LayoutSliderCell(*row.maxSlider, 4, y);
    row.channelCell = std::make_unique<MidiAssignementChannel>("Channel_Selector_" + id, assignmentManager,
                                                               controllerNumber, channel, side);
    row.controllerCell = std::make_unique<MidiAssignementCC>("CC_Selector_" + id, assignmentManager,
                                                             controllerNumber, channel, side);
    LayoutSelectorCells(*row.channelCell, *row.controllerCell, y);
    row.minSlider->GetTextDrawable().SetJustification(kMidiAssignmentListCentredLeft);
    row.maxSlider->GetTextDrawable().SetJustification(kMidiAssignmentListCentredLeft);
    row.paramController = std::move(controller);
    row.channel = channel;
    row.controller = controllerNumber;
    return row;
}

MidiAssignmentRow MidiAssignmentResultList::BuildUnassignedRow(int32_t paramId,
                                                               std::unique_ptr<IParameterController> controller)
{
    // A row for a parameter that waits for a controller. It has no sliders or selector cells, and
    // UpdateChildrenBounds skips the missing ones.
    MidiAssignmentRow row;
    row.identity = nextIdentity++;
    row.paramId = paramId;
    row.paramController = std::move(controller);
    return row;
}

juce::Font MidiAssignmentResultList::CellFont() const
{
    // Once the list is loaded, fontSize is taken as a fraction of the list's width: 0.02 at a
    // width of 500 gives 10. Before that it is used as it stands.
    return LoadFont(font, loaded ? fontSize * static_cast<float>(getWidth()) : fontSize);
}

// Styles and places one slider. It is called from BuildRow and again on later layouts, so
// everything it does must bear repeating.
void MidiAssignmentResultList::LayoutSliderCell(MidiMinMaxSlider& slider, int column, int y)
{
    const int rowH = GetRowHeight();
    const ResultListColumn& c = columns[static_cast<size_t>(column)];
    slider.SetBackgroundColour(0x00000000u);
    slider.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    slider.colour = juce::Colour(0x00ffffffu);
    slider.SetBorderEnabled(true);
    slider.SetTextColour(style.textColour);
    slider.GetTextDrawable().SetFontSize(static_cast<float>(rowH / 2));
    // The margin is taken off both sides: a column at x 300, 100 wide, with margin 4 gives a
    // slider at 304, 92 wide. One pixel of the row height stays free below it.
    slider.setBounds(c.x + style.margin, y, c.width - 2 * style.margin, rowH - 1);
    // A slider is added as a child only the first time; after that it only needs to be visible.
    if (slider.getParentComponent() != this)
        addAndMakeVisible(slider);
    else
        slider.setVisible(true);
}

void MidiAssignmentResultList::LayoutSelectorCells(MidiAssignementChannel& channelCell,
                                                   MidiAssignementCC& controllerCell, int y)
{
    const int rowH = GetRowHeight();
    const ResultListColumn& ch = columns[0];
    const ResultListColumn& cc = columns[1];
    // Channel and controller number can be changed only in the user's list. In controller edit
    // mode the cells display a fixed slot.
    const bool editable = !style.controllerEditMode;
    channelCell.SetHoverColour(kMidiAssignmentListHoverColour);
    channelCell.setBounds(ch.x, y, ch.width, rowH - 1);
    channelCell.setEnabled(editable);

    controllerCell.setBounds(cc.x, y, cc.width, rowH);
    controllerCell.SetFont(CellFont(), true);
    controllerCell.SetHoverColour(kMidiAssignmentListHoverColour);
    controllerCell.SetTextColour(GetTextColour());
    controllerCell.SetBackgroundColour(0x00000000u);
    // Digits only, and at most three, which is enough for the highest controller index, 129.
    controllerCell.SetInputRestrictions(3, "0123456789");
    controllerCell.UpdateAfterChildrenLoading();
    controllerCell.SetEditable(editable);
    // The editor alone shows the number, centred as the column is; the box's
    // own text drawn under it would show it a second time.
    controllerCell.SetTextDisplay(false);
    // Centred across; the box's top indent centres the line vertically, on
    // the baseline of the other cells (a vertically centred justification
    // on top of that indent would set it lower).
    controllerCell.GetEditor().setJustification(juce::Justification::horizontallyCentred | juce::Justification::top);
    controllerCell.GetEditor().setColour(juce::TextEditor::backgroundColourId,
                                         juce::Colour(kMidiAssignmentListHoverColour));
    if (editable)
        controllerCell.setMouseCursor(juce::MouseCursor::IBeamCursor);
    controllerCell.setEnabled(editable);
    // Text still in the editor is committed before the editor is hidden and locked.
    if (!editable) {
        controllerCell.CommitEditorText();
        controllerCell.SetEditorVisible(false);
        controllerCell.GetEditor().setEnabled(false);
        controllerCell.GetEditor().setReadOnly(true);
    }
    for (SmartComponent* cell : {static_cast<SmartComponent*>(&channelCell), static_cast<SmartComponent*>(&controllerCell)}) {
        if (cell->getParentComponent() != this)
            addAndMakeVisible(cell);
        else
            cell->setVisible(true);
    }
}

// Replaces the rows with those the current table calls for. Rows waiting for a controller are not
// in the table and disappear, and the new rows get new identities.
void MidiAssignmentResultList::RebuildRows()
{
    const bool side = style.controllerEditMode;
    // A waiting replacement names a row by its old identity, which no rebuilt row will have.
    pending = {};
    std::vector<MidiAssignmentRow> built;
    const int rowH = GetRowHeight();
    for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (int controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller) {
            const MidiAssignmentConfig& config = assignmentManager.GetCurrentMidiConfig(side);
            // The controller side lists only its editable slots. An empty slot with parameter -1
            // still counts as an assignment and gets a row.
            if (!config.HasCCAssignment(controller, channel) || (side && !config.IsEditable(controller, channel)))
                continue;
            const int32_t paramId = config.GetParamForCC(controller, channel);
            // The number of rows built so far is the new row's index, so its y is that index times
            // the row height.
            built.push_back(BuildRow(paramId, NewController(paramId), channel, controller,
                                     rowH * static_cast<int>(built.size())));
        }
    // The old rows and their components are destroyed here, after the new ones are complete.
    rowsData = std::move(built);
    OnRowsChanged();
    LayOut();
}

// An index out of range is ignored, so the -1 of a failed search may be passed in. Later rows move
// up by one, which is why loops that erase run from the end.
void MidiAssignmentResultList::EraseRow(int index)
{
    if (index < 0 || index >= GetRowCount())
        return;
    // The replacement waiting for this row would have nothing left to replace.
    if (pending.active && pending.row == rowsData[static_cast<size_t>(index)].identity)
        pending = {};
    rowsData.erase(rowsData.begin() + index);
}

// Searches by slot and returns the first match, or -1 when no row shows it.
int MidiAssignmentResultList::FindRow(int controller, int channel) const
{
    for (size_t i = 0; i < rowsData.size(); ++i)
        if (rowsData[i].controller == controller && rowsData[i].channel == channel)
            return static_cast<int>(i);
    return -1;
}

void MidiAssignmentResultList::LayOut() { UpdateChildrenBounds(); }

void MidiAssignmentResultList::UpdateChildrenBounds()
{
    ResultList::UpdateChildrenBounds();
    const int rowH = GetRowHeight();
    // Recomputes y from the present index, so rows close up after an erase: at a row height of 20,
    // row 3 sits at 60. The null tests are for rows without an assignment, which have no child
    // components.
    for (size_t i = 0; i < rowsData.size(); ++i) {
        MidiAssignmentRow& row = rowsData[i];
        const int y = static_cast<int>(i) * rowH;
        if (row.minSlider)
            LayoutSliderCell(*row.minSlider, 3, y);
        if (row.maxSlider)
            LayoutSliderCell(*row.maxSlider, 4, y);
        if (row.channelCell && row.controllerCell)
            LayoutSelectorCells(*row.channelCell, *row.controllerCell, y);
    }
    repaint();
}

// Makes this row the whole selection and reports it once, after the new state is complete.
void MidiAssignmentResultList::SelectOnly(int row, bool scroll)
{
    selection.clear();
    AddToSelection(row);
    NotifySelectionChanged(selection);
    if (scroll)
        ScrollToRow(row);
}

// ---- Mouse and keys

void MidiAssignmentResultList::mouseUp(const juce::MouseEvent& e)
{
    // A right click inside the selection keeps it: the menu acts on all of it.
    if (e.mods.isRightButtonDown() && !dragging) {
        const int r = RowAt(e.y);
        const int64_t now = e.eventTime.toMilliseconds();
        const bool doubleClick = now - lastClickTime < kDoubleClickMs && r == lastClickRow;
        // The shortcut applies only to a single right click on a filled row that is already
        // selected. Anything else goes to the base class.
        if (!doubleClick && r >= 0 && r < GetRowCount() && !GetCellText(r, 0).empty()
            && std::find(selection.begin(), selection.end(), r) != selection.end()) {
            lastClickTime = now;
            // Cleared so that the next click on this row does not pair with this one as a double
            // click.
            lastClickRow = -1;
            OnRowClicked(2, r, e.x, &e.mods);
            return;
        }
    }
    ResultList::mouseUp(e);
}

bool MidiAssignmentResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) {
        // The key counts as handled in controller edit mode although nothing is deleted. With an
        // empty list it is reported as unhandled.
        if (style.controllerEditMode)
            return true;
        if (rowsData.empty())
            return false;
        DeleteSelectedRows();
        return true;
    }
    if (code == juce::KeyPress::escapeKey) {
        selection.clear();
        repaint();
        return ResultList::keyPressed(key);
    }
    // Ctrl+A toggles: when as many rows are selected as exist, the selection is cleared, otherwise
    // it is filled with every index.
    if ((code == 'A' || code == 'a') && key.getModifiers().isCtrlDown()) {
        const int count = GetRowCount();
        if (static_cast<int>(selection.size()) == count)
            selection.clear();
        else {
            selection.clear();
            for (int i = 0; i < count; ++i)
                selection.push_back(i);
        }
        NotifySelectionChanged(selection);
        repaint();
        return true;
    }
    return ResultList::keyPressed(key);
}

void MidiAssignmentResultList::OnRowClicked(int type, int row, int x, const juce::ModifierKeys* mods)
{
    // Tells OnParamSelectedForLearn that the change comes from a click in this list, so it does
    // not scroll the row away from under the pointer.
    handlingClick = true;
    // The destructor clears the flag on the early return and on an exception too. It stays set
    // while the context menu is open.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{handlingClick};
    ResultList::OnRowClicked(type, row, x, mods);
    // The row is checked after the base call, as the reactions to a click can remove rows. Type 2
    // is the click that opens the menu.
    if (row < 0 || row >= GetRowCount() || type != 2)
        return;
    ShowContextMenu(row);
}

juce::PopupMenu::Options MidiAssignmentResultList::MenuOptions(juce::Component* target)
{
    const juce::PopupMenu::Options options = juce::PopupMenu::Options().withMinimumWidth(200);
    return target != nullptr ? options.withTargetComponent(target) : options.withMousePosition();
}

int MidiAssignmentResultList::RunMenu(const juce::PopupMenu& menu, juce::Component* target)
{
    // A runner, when set, answers in place of a menu on screen and gets the same menu and target.
    if (menuRunner)
        return menuRunner(menu, target);
    // Copied because showMenu is not a const method and the caller's menu is const.
    juce::PopupMenu shown(menu);
    return shown.showMenu(MenuOptions(target));
}

void MidiAssignmentResultList::ShowContextMenu(int index)
{
    const bool side = style.controllerEditMode;
    // This reference serves only to build the menu. Rows can change while the menu is open, so the
    // code after RunMenu looks them up again.
    const MidiAssignmentRow& r = rowsData[static_cast<size_t>(index)];
    const bool relative = r.controller != -1
                          && assignmentManager.GetCurrentMidiConfig(side).IsRelative(r.controller, r.channel);
    juce::PopupMenu menu;
    menu.addItem(1, "Absolute", true, !relative);
    menu.addItem(2, "Relative", true, relative);
    menu.addItem(3, "Delete", !side, false);
    // Changing the parameter concerns one slot, so it is offered only for a single selected row
    // that has a controller and a channel.
    if (selection.size() == 1 && r.controller != -1 && r.channel != -1)
        menu.addItem(4, "Change Parameter", true, false);
    // At the row's minimum slider, else at the mouse.
    const int result = RunMenu(menu, r.minSlider.get());
    if (result == 1 || result == 2) {
        CLog::Log("gui", 1, "Right-Click - Set Absolute/Relative");
        // A copy, because SetIsRelative can lead to notifications that change the selection during
        // the loop. The bounds test covers rows lost on the way.
        const std::vector<int> chosen = selection;
        for (int s : chosen)
            if (s >= 0 && s < GetRowCount()) {
                const MidiAssignmentRow& row = rowsData[static_cast<size_t>(s)];
                assignmentManager.SetIsRelative(result == 2, row.controller, row.channel, side);
            }
    } else if (result == 3) {
        DeleteSelectedRows();
        LayOut();
    } else if (result == 4) {
        ChangeParameter(index);
    }
}

// Gives a row's controller to another parameter. The row is remembered by identity, because the
// menu in ChooseParameter can stay open while rows are added, erased or rebuilt.
void MidiAssignmentResultList::ChangeParameter(int index)
{
    const uint64_t identity = rowsData[static_cast<size_t>(index)].identity;
    const auto [found, picked] = ChooseParameter();
    auto indexOf = [this](uint64_t id) {
        for (size_t i = 0; i < rowsData.size(); ++i)
            if (rowsData[i].identity == id)
                return static_cast<int>(i);
        return -1;
    };
    index = indexOf(identity);
    if (!found || index < 0)
        return;
    const bool side = style.controllerEditMode;
    const int32_t former = rowsData[static_cast<size_t>(index)].paramId;
    const int channel = rowsData[static_cast<size_t>(index)].channel;
    const int controller = rowsData[static_cast<size_t>(index)].controller;
    // Looks for another row that already shows the picked parameter; 0 stands for none.
    uint64_t shown = 0;
    for (const MidiAssignmentRow& row : rowsData)
        if (row.paramId == picked && row.identity != identity) {
            shown = row.identity;
            break;
        }
    if (shown != 0) {
        // Controller -1 takes the picked parameter off its old slot before it gets the new one.
        assignmentManager.SetMIDICCAssigned(picked, -1, channel, side, false);
        // The index is searched again, as the call above can have changed the rows. If the row is
        // already gone, indexOf gives -1 and EraseRow does nothing.
        EraseRow(indexOf(shown));
    } else {
        // OnAssignmentChanged also matches rows by parameter, so this row is found for the picked
        // parameter even after its slot has been cleared.
        rowsData[static_cast<size_t>(index)].paramId = picked;
    }
    // The former parameter is released first and the picked one assigned second, so the slot is
    // free when it is assigned. Example: with parameter 10 on controller 7 and 20 picked, 10 loses
    // controller 7 and then 20 receives it.
    assignmentManager.SetMIDICCAssigned(former, -1, channel, side, false);
    assignmentManager.SetMIDICCAssigned(picked, controller, channel, side, false);
    LayOut();
}

// Offers the current preset's MIDI-assignable parameters in a menu and returns the choice. The
// first value is false when nothing was picked or there is nothing to offer.
std::pair<bool, int32_t> MidiAssignmentResultList::ChooseParameter()
{
    std::vector<uint32_t> ids;
    if (presetManager != nullptr)
        presetManager->GetCurrentPresetParamIds(ids, 0);
    juce::PopupMenu menu;
    std::vector<int32_t> byItem;
    for (uint32_t id : ids) {
        const std::unique_ptr<IParameterController> controller = NewController(static_cast<int32_t>(id));
        if (!controller || !controller->IsMidiAssignable())
            continue;
        std::string text = controller->GetMidiPrefixName();
        if (!text.empty())
            text += " ";
        text += controller->GetName();
        // Item numbers start at 1 because 0 means the menu was dismissed. Pushing the id before
        // adding the item makes the new size its number, so item 3 is byItem[2].
        byItem.push_back(static_cast<int32_t>(id));
        menu.addItem(static_cast<int>(byItem.size()), juce::String::fromUTF8(text.c_str()));
    }
    const int result = RunMenu(menu, nullptr);
    if (result <= 0 || result > static_cast<int>(byItem.size()))
        return {false, -1};
    return {true, byItem[static_cast<size_t>(result - 1)]};
}

void MidiAssignmentResultList::DeleteSelectedRows()
{
    if (style.controllerEditMode)
        return;
    // Works on a copy, since the notifications sent during the loop can change the selection.
    std::vector<int> chosen = selection;
    // The highest index goes first, so an erase does not move the rows still to be handled: with 1
    // and 3 selected, erasing 3 leaves row 1 where it was. Duplicates are dropped, or a second
    // pass would hit the row that moved up.
    std::sort(chosen.begin(), chosen.end(), std::greater<>());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (int i : chosen) {
        if (i < 0 || i >= GetRowCount())
            continue;
        // Taken before the manager is called, as the notification can rebuild or move rows.
        // Afterwards the row is erased only if the same one still stands at this index.
        const uint64_t identity = rowsData[static_cast<size_t>(i)].identity;
        const MidiAssignmentRow& row = rowsData[static_cast<size_t>(i)];
        assignmentManager.SetMIDICCAssigned(row.paramId, -1, row.channel, false, true);
        // The unlearn's notification left the row in place (kept).
        if (i < GetRowCount() && rowsData[static_cast<size_t>(i)].identity == identity)
            EraseRow(i);
    }
    selection.clear();
    NotifySelectionChanged(selection);
    LayOut();
}

// ---- Life cycle and notifications

void MidiAssignmentResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    // The learn button is looked up only now, when the whole interface exists. The pointer is not
    // owned; listening to the button lets the list drop it when the button is deleted.
    if (components != nullptr) {
        learnButton = &components->GetRequiredComponentAs<DuveZezorizIdo::Button>(kLearnButtonName,
                                                                                  "MidiAssignmentResultList", "");
        SmartComponent::AddListener(learnButton, this);
    }
    hoverRow = -1;
    // Set around the layout so that it does not scroll the list by itself.
    suppressAutoScroll = true;
    LayOut();
    suppressAutoScroll = false;
    repaint();
    listChanged();
    pending = {};
}

void MidiAssignmentResultList::NotifyShowingChanged(bool showing)
{
    ResultList::NotifyShowingChanged(showing);
    // Only hiding the user's list has effects: learning stops, the selection is cleared, and rows
    // without a controller disappear.
    if (showing || style.controllerEditMode)
        return;
    assignmentManager.SetMidiLearnActive(false);
    assignmentManager.SetParamSelectedForLearn(-1, false);
    ClearSelectionForClick();
    // Runs from the end because EraseRow moves later rows up. Unlike OnParamSelectedForLearn, it
    // also removes rows marked kept.
    for (int i = GetRowCount() - 1; i >= 0; --i)
        if (rowsData[static_cast<size_t>(i)].controller == -1)
            EraseRow(i);
    LayOut();
}

void MidiAssignmentResultList::timerCallback(int timerId)
{
    // The base class has timers of its own, so other ids are passed on.
    if (timerId != kReplacementTimer) {
        ResultList::timerCallback(timerId);
        return;
    }
    // Stopped at once, so each start leads to one replacement. OnAssignmentChanged starts it again
    // when a new change arrives.
    stopTimer(kReplacementTimer);
    if (!pending.active)
        return;
    int index = -1;
    for (size_t i = 0; i < rowsData.size(); ++i)
        if (rowsData[i].identity == pending.row)
            index = static_cast<int>(i);
    // Moving takes the parameter controller out but leaves plain fields such as active set, so
    // pending must be reset explicitly. That happens before the row is built, so a new change can
    // be recorded from then on.
    PendingReplacement record = std::move(pending);
    pending = {};
    // The row was removed while the change waited, so the change has nothing to show.
    if (index < 0)
        return;
    // Assigning over the row destroys its old sliders and cells. This is done from the timer
    // because the notification may have come from one of those cells. The recorded y may be out of
    // date, but LayOut places the row by its present index.
    rowsData[static_cast<size_t>(index)] =
        BuildRow(record.paramId, std::move(record.paramController), record.channel, record.controller, record.y);
    // An existing selection is left alone; with none, the changed row becomes selected.
    if (selection.empty()) {
        AddToSelection(index);
        NotifySelectionChanged(selection);
    }
    LayOut();
}

void MidiAssignmentResultList::OnMidiConfigChanged() { RebuildRows(); }

void MidiAssignmentResultList::OnFallbackMidiConfigChanged()
{
    // The user's list does not show the fallback table, so only the controller list rebuilds.
    if (style.controllerEditMode)
        RebuildRows();
}

// Shows which parameter is waiting for a controller; -1 means none. The selection is rebuilt
// around that parameter, and a parameter without a row gets a temporary one.
void MidiAssignmentResultList::OnParamSelectedForLearn(int32_t paramId, bool fallbackSide)
{
    if (fallbackSide != style.controllerEditMode)
        return;
    const std::vector<int> previous = selection;
    ClearSelectionForClick();
    for (int i = GetRowCount() - 1; i >= 0; --i) {
        const MidiAssignmentRow& row = rowsData[static_cast<size_t>(i)];
        // Temporary rows from an earlier choice go. Rows that lost their controller through a
        // change are marked kept and stay.
        if (row.controller == -1 && !row.kept)
            EraseRow(i);
    }
    if (paramId != -1) {
        // Only a selection of several rows is carried over; a single selected row gives way to the
        // new parameter.
        if (previous.size() > 1)
            for (int i : previous)
                if (i >= 0 && i < GetRowCount() && rowsData[static_cast<size_t>(i)].paramId != paramId)
                    AddToSelection(i);
        int shown = -1;
        for (size_t i = 0; i < rowsData.size(); ++i)
            if (rowsData[i].paramId == paramId) {
                shown = static_cast<int>(i);
                break;
            }
        if (shown >= 0) {
            AddToSelection(shown);
            if (!handlingClick)
                ScrollToRow(shown);
        } else {
            // No slot is known yet, so the row shows just the parameter's name until an assignment
            // arrives.
            rowsData.push_back(BuildUnassignedRow(paramId, NewController(paramId)));
            AddToSelection(GetRowCount() - 1);
        }
        NotifySelectionChanged(selection);
    }
    LayOut();
}

// Parameter -1 means the slot was emptied: its row stays, without a controller. Any other
// parameter either gets a new row at once or has its existing row replaced later by the timer.
void MidiAssignmentResultList::OnAssignmentChanged(int32_t paramId, int controller, int channel, float /*min*/,
                                                   float /*max*/, bool fallbackSide)
{
    if (fallbackSide != style.controllerEditMode)
        return;
    if (paramId == -1) {
        const int index = FindRow(controller, channel);
        if (index >= 0) {
            MidiAssignmentRow& row = rowsData[static_cast<size_t>(index)];
            const auto selected = std::find(selection.begin(), selection.end(), index);
            if (selected != selection.end()) {
                selection.erase(selected);
                NotifySelectionChanged(selection);
            }
            row.channel = -1;
            row.controller = -1;
            // An unassigned row has no range to edit, so its sliders are destroyed at once.
            row.minSlider.reset();
            row.maxSlider.reset();
            // Destroying a cell inside its own edit handler would leave that handler running on a
            // deleted object. A busy pair is therefore kept and given the slot -1, -1.
            const bool busy = row.channelCell && row.controllerCell
                              && (row.channelCell->IsBusy() || row.controllerCell->IsBusy());
            if (busy) {
                // The cell whose edit caused this is still running: park it.
                row.channelCell->SetSlot(-1, -1);
                row.controllerCell->SetSlot(-1, -1);
            } else {
                row.channelCell.reset();
                row.controllerCell.reset();
            }
            // Stops OnParamSelectedForLearn from dropping the row as a leftover temporary one.
            row.kept = true;
        }
    } else {
        int index = -1;
        // Matches either the parameter or the slot, and the first hit wins. A parameter moved to
        // another controller thus keeps its row, and so does a slot that gets another parameter.
        for (size_t i = 0; i < rowsData.size(); ++i)
            if (rowsData[i].paramId == paramId
                || (rowsData[i].controller == controller && rowsData[i].channel == channel)) {
                index = static_cast<int>(i);
                break;
            }
        std::unique_ptr<IParameterController> newController = NewController(paramId);
        if (index < 0) {
            rowsData.push_back(
                BuildRow(paramId, std::move(newController), channel, controller, GetRowHeight() * GetRowCount()));
            // A new row has no old components to destroy, so it is added directly and scrolled
            // into view.
            SelectOnly(GetRowCount() - 1, true);
        } else {
            // Only one change waits at a time. A running timer is not restarted, so a stream of
            // changes cannot keep postponing the replacement.
            pending = {};
            pending.active = true;
            pending.row = rowsData[static_cast<size_t>(index)].identity;
            pending.paramId = paramId;
            pending.paramController = std::move(newController);
            pending.channel = channel;
            pending.controller = controller;
            pending.y = GetRowHeight() * index;
            pending.index = index;
            // Later changes within the period replace this one; the timer runs only while one waits.
            if (!isTimerRunning(kReplacementTimer))
                startTimer(kReplacementTimer, kReplacementPeriodMs);
        }
    }
    LayOut();
}

void MidiAssignmentResultList::OnMinMaxChanged(int controller, int channel, float min, float max, bool fallbackSide)
{
    if (fallbackSide != style.controllerEditMode)
        return;
    const int index = FindRow(controller, channel);
    if (index >= 0) {
        MidiAssignmentRow& row = rowsData[static_cast<size_t>(index)];
        // A slider within 0.01 of the new value is left as it is. One CC step is 1/127, about
        // 0.008, and stays below that limit; two steps, about 0.016, cause a refresh.
        if (row.minSlider && std::fabs(row.minSlider->GetValue() - min) > 0.01f)
            row.minSlider->Refresh();
        if (row.maxSlider && std::fabs(row.maxSlider->GetValue() - max) > 0.01f)
            row.maxSlider->Refresh();
    }
    OnRowsChanged();
}

void MidiAssignmentResultList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& /*e*/)
{
    // The list may be told about other components as well; only the learn button opens the
    // parameter menu.
    if (component == nullptr || component != learnButton)
        return;
    const auto [found, paramId] = ChooseParameter();
    if (found)
        assignmentManager.SetParamSelectedForLearn(paramId, style.controllerEditMode);
    // The menu took the pointer: the button drops its hover state.
    if (learnButton != nullptr) {
        // Sends the button a made-up exit event, as it may not have seen the pointer leave. The
        // null test above is repeated because the button can be deleted while the menu is open.
        const juce::MouseEvent exit(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, learnButton, learnButton, juce::Time(), {}, juce::Time(), 0, false);
        learnButton->mouseExit(exit);
    }
}

void MidiAssignmentResultList::onSmartComponentDeleted(SmartComponent* component)
{
    // The button is owned elsewhere. Clearing the pointer keeps the destructor and the click
    // handler from using it afterwards.
    if (component == learnButton)
        learnButton = nullptr;
}

void MidiAssignmentResultList::OnCurrentPresetChanged()
{
    // The rows themselves stay; only the hover mark is dropped and the list is laid out again
    // without scrolling.
    hoverRow = -1;
    suppressAutoScroll = true;
    LayOut();
    suppressAutoScroll = false;
    repaint();
    listChanged();
}

// ---- Header

std::unique_ptr<MidiAssignmentResultListHeader> MidiAssignmentResultListHeader::Create(const xml_tools::Node* node,
                                                                                      const std::string& name,
                                                                                      SShared& shared)
{
    return std::make_unique<MidiAssignmentResultListHeader>(name, ResultList::GetResultListAttribute(node, name, shared));
}

MidiAssignmentResultListHeader::MidiAssignmentResultListHeader(const std::string& name,
                                                               const ResultListAttribute& style)
    : ResultListHeader(name, [&] {
          // The base class takes the style in its constructor, so the title is switched off in a
          // copy beforehand and the caller's style stays unchanged.
          ResultListAttribute forced = style;
          forced.displayTitle = false;
          return forced;
      }())
{
    // The same columns as the list, here with titles and header justification.
    columns = MidiAssignmentListColumns(true);
}

} // namespace Vellmar::WrapperLib
