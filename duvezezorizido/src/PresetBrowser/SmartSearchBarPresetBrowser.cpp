/*
 * Feeds the text of a search field to the preset browser's controller and drives a result dialog
 * that the field borrows from the shared interface. A typing pause runs the controller's search
 * and then shows or hides the dialog; Return either applies the highlighted result as a filter or
 * validates the plain text and loads the first preset. Keys are split by whether the inner editor
 * holds the focus, because Delete, Tab and the arrows mean something else there. The dialog stays
 * null until InitAfterAllGUILoaded has run, so the key, focus and search handlers test it before
 * use.
 */
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/SearchResultDialog.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include <climits>
#include <set>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A key with Shift, Ctrl or Alt held does not count, so Shift+Left, for example, passes the arrow
// branches of keyPressed and ends in the base class.
bool SearchBarPlainKey(const juce::KeyPress& key, int code)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    return key.getKeyCode() == code && !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown();
}

void SearchBarDefaultAnnounce(const std::string& text)
{
    AccessibilityAnnounce(text, AnnouncementPriority::High);
}

} // namespace

std::unique_ptr<SmartComponent> SmartSearchBarPresetBrowser::Create(UIBuilder& builder,
                                                                    const xml_tools::Node* node,
                                                                    const std::string& name, bool&)
{
    TextBoxAttributes attributes = GetTextBoxAttribute(node, builder.shared);
    // Set after the attributes are read, so a node that asks for a read-only box still gives an
    // editable field.
    attributes.mEditable = true;
    // The upper bound of INT32_MAX keeps the cast to int below in range.
    const uint64_t delay = XMLUtils::GetAttributeWithMax<uint64_t>(
        "refresh-delay", node, builder.shared.GetStyleNode(node), static_cast<uint64_t>(kDefaultRefreshDelayMs),
        builder.shared.numericConstants, static_cast<uint64_t>(INT32_MAX));
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(name, attributes, static_cast<int>(delay),
                                                             builder.GetPresetManager());
    // InitAfterAllGUILoaded returns early without this pointer, so a bar built by the constructor
    // alone never gets a dialog.
    bar->shared = &builder.shared;
    return bar;
}

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& attributes,
                                                         int refreshDelayMs, IPresetManager* presetManager)
    : SmartSearchBar(name, attributes, refreshDelayMs),
      controller(presetManager != nullptr ? presetManager->FindBrowserController() : nullptr)
{
    // A null preset manager and a manager without a controller both end here, so the methods below
    // can dereference the controller.
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    RegisterSignal("FilterValidatedVoid", &filterValidatedVoid);
    RegisterSignal("FilterValidated", &filterValidated);
    RegisterSignal("DeleteKeyPressed", &deleteKeyPressed);
    mStartEditingWhenShown = false;
    // Focus alone does not edit (Return does): Tab out of the editor leaves the focus on the bar.
    mEditOnFocusGain = false;
    // These two hooks get defaults and can be replaced. focusFirstRow gets none, so its callers
    // test it before the call.
    announce = SearchBarDefaultAnnounce;
    loadFirstPreset = [this] { controller->LoadFirstPreset(); };
}

SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    // The dialog is shared and may serve another bar by now, so it is released only while this bar
    // is still its owner.
    if (dialog != nullptr && dialog->GetOwner() == this)
        dialog->SetOwner(nullptr);
}

SearchResultDialog* SmartSearchBarPresetBrowser::GetDialog() const
{
    return dialog.getComponent();
}

void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded()
{
    SmartSearchBar::InitAfterAllGUILoaded();
    if (shared == nullptr)
        return;
    dialog = &shared->GetRequiredComponentAs<SearchResultDialog>(kDialogName, "", "");
    container = shared->rootComponent;
    // JUCE clips children to their parent, so the dialog moves to the root, where it can extend
    // past the bar's own parent. addChildComponent does not make it visible.
    if (container != nullptr && dialog->getParentComponent() != container)
        container->addChildComponent(dialog);
    dialog->SetOwner(this);
    UpdateChildrenBounds();
}

SimpleFilledComponent* SmartSearchBarPresetBrowser::GetActiveFilters() const
{
    // Looked up on each call instead of being cached, so a rebuilt browser leaves no stale pointer
    // here. A missing view, a missing child and a child of another type all give null.
    SmartComponent* view = controller->GetBrowserComponent();
    return view != nullptr ? dynamic_cast<SimpleFilledComponent*>(view->FindChildByName(kActiveFiltersName, true))
                           : nullptr;
}

void SmartSearchBarPresetBrowser::ApplySearchText() { controller->SetSearchText(GetText()); }

void SmartSearchBarPresetBrowser::OnSearchChanged()
{
    if (dialog == nullptr)
        return;
    const std::string text = GetText();
    if (text.empty()) {
        dialog->Hide();
        return;
    }
    // getBounds is relative to the parent, while the dialog lives in the root, so the corner is
    // converted. A bar at (10, 20) of size 200 x 30 has the corner (10, 50); with its parent at
    // (100, 40) in the root, the dialog is asked for at (110, 90) with width 200.
    juce::Point<int> corner = getBounds().getBottomLeft();
    if (container != nullptr && getParentComponent() != nullptr)
        corner = container->getLocalPoint(getParentComponent(), corner);
    dialog->ShowResults(text, corner.x, corner.y, getWidth());
}

void SmartSearchBarPresetBrowser::EmitValidated()
{
    // The int signal is a pulse: it falls back to 0 at once, so the next validation is again a
    // change from 0 to 1.
    filterValidated(1);
    filterValidated(0);
    filterValidatedVoid();
}

void SmartSearchBarPresetBrowser::OnSearchValidated()
{
    if (dialog != nullptr && dialog->IsDialogVisible()) {
        if (dialog->IsHighlightSet()) {
            // A highlighted result ends the handling here, so loadFirstPreset is not called for
            // it.
            SelectResult(dialog->GetHighlightIndex());
            return;
        }
        dialog->Hide();
    }
    // Return can come before the typing pause has run the search. Without this call
    // loadFirstPreset would pick from the list of the previous text.
    ApplySearchText();
    EmitValidated();
    if (loadFirstPreset)
        loadFirstPreset();
    if (focusFirstRow)
        focusFirstRow();
}

bool SmartSearchBarPresetBrowser::SelectResult(int index)
{
    // Index -1, which ApplyResult sets for "no highlight", is refused here like an index past the
    // end.
    if (dialog == nullptr || index < 0 || static_cast<size_t>(index) >= dialog->GetResults().size())
        return false;
    SearchResultComponent* result = dialog->GetResults()[static_cast<size_t>(index)];
    if (result == nullptr)
        return false;
    ApplyResult(*result);
    if (focusFirstRow)
        focusFirstRow();
    return true;
}

void SmartSearchBarPresetBrowser::ApplyResult(SearchResultComponent& result)
{
    // Taken before the chips are rebuilt by the empty search below.
    const SearchResultCategory category = result.GetCategory();
    const std::string value = result.GetValue();
    dialog->SetHighlight(-1, true);
    dialog->UpdateHighlights();
    dialog->Hide();
    EmitValidated();
    // A temporary built from the two copies does the toggling, so nothing from here on depends on
    // the dialog's own entry.
    SearchResultComponent(category, value, *controller, nullptr).Toggle();
    ClearSearchBar();
    // Runs the pause handler directly, so the emptied text takes effect now and not after the
    // refresh delay.
    timerCallback(kSearchPauseTimer);
}

std::string SmartSearchBarPresetBrowser::GetActiveFiltersText() const
{
    SimpleFilledComponent* view = GetActiveFilters();
    if (view == nullptr)
        return "Currently no active filters.";
    // The set sorts the names and merges duplicates: "Pad", "Bass", "Pad" gives "Currently 2
    // Active filters : Bass, Pad, ". The view's additional element is not counted.
    std::set<std::string> names;
    for (const std::string& name : view->GetAllNames())
        if (name != view->GetAdditionalElementName())
            names.insert(name);
    if (names.empty())
        return "Currently  no active filters.";
    std::string text = "Currently " + std::to_string(names.size()) + " Active filters : ";
    for (const std::string& name : names)
        text += name + ", ";
    return text;
}

std::string SmartSearchBarPresetBrowser::GetEditorAccessibilityTitle() const
{
    const std::string text = GetText();
    if (text.empty())
        return "Search editor, " + GetActiveFiltersText() +
               " Type in to search presets then press Enter to apply filter, use arrow keys to select filters or "
               "tab to exit the editor. ";
    return "Search editor, " + GetActiveFiltersText() + " Press Enter to filter by current name : " + text +
           ", type in to change it, use arrow keys to select filters or tab to exit the editor. ";
}

// Returns true even when there is nothing to focus, so the arrow key counts as handled either way.
bool SmartSearchBarPresetBrowser::MoveIntoActiveFilters(bool first)
{
    SimpleFilledComponent* view = GetActiveFilters();
    if (view != nullptr && !view->GetAllNames().empty())
        view->FocusFirstOrLastItem(first);
    else if (announce)
        announce("No active filter");
    return true;
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    return keyPressed(key, this);
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // The view is read from the controller on each key, since it can come and go. Returning false
    // leaves the key to other handlers.
    const PresetBrowser* view = controller != nullptr ? controller->presetBrowserView : nullptr;
    if (controller == nullptr || dialog == nullptr || view == nullptr || view->GetResultList() == nullptr) {
        CLog::Log("gui", 4, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
        return false;
    }
    const bool inEditor = mEditor.hasKeyboardFocus(true);
    if (inEditor) {
        const int caret = mEditor.getCaretPosition();
        const int length = mEditor.getTotalNumChars();
        // With the caret at the start, Left has no text to cross, so it enters the filters from
        // their last item.
        if (SearchBarPlainKey(key, juce::KeyPress::leftKey) && caret == 0)
            return MoveIntoActiveFilters(false);
        if (SearchBarPlainKey(key, juce::KeyPress::rightKey) && caret >= length - 1)
            return MoveIntoActiveFilters(true);
        if (key.getKeyCode() == juce::KeyPress::tabKey) {
            // The focus leaves the editor first and then goes to the bar, which must be showing to
            // take it. Returning true keeps Tab from travelling on to the next component.
            mEditor.giveAwayKeyboardFocus();
            if (isShowing())
                grabKeyboardFocus();
            return true;
        }
    } else {
        // Handled only outside the editor, where these keys have no text to erase.
        if (key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey) {
            deleteKeyPressed();
            return true;
        }
        if (SearchBarPlainKey(key, juce::KeyPress::returnKey)) {
            StartEditing();
            return true;
        }
        if (SearchBarPlainKey(key, juce::KeyPress::leftKey))
            return MoveIntoActiveFilters(false);
        if (SearchBarPlainKey(key, juce::KeyPress::rightKey))
            return MoveIntoActiveFilters(true);
    }
    // Up is consumed without an action, so the base class does not see it.
    if (SearchBarPlainKey(key, juce::KeyPress::upKey))
        return true;
    if (SearchBarPlainKey(key, juce::KeyPress::escapeKey) && dialog->IsDialogVisible()) {
        dialog->Hide();
        StartEditing();
        // From the live editor the key goes on to the text box's own Escape.
        return !inEditor;
    }
    if (SearchBarPlainKey(key, juce::KeyPress::downKey)) {
        if (dialog != nullptr && dialog->IsDialogVisible())
            dialog->MoveDown();
        else if (inEditor && announce)
            announce("No filter found");
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& e)
{
    // A click on a bar that already holds text brings its results back without waiting for new
    // typing.
    if (!GetText().empty())
        OnSearchChanged();
    SmartSearchBar::mouseDown(e);
}

void SmartSearchBarPresetBrowser::focusGained(FocusChangeType cause)
{
    if (dialog != nullptr && dialog->IsDialogVisible())
        dialog->Hide();
    // Both texts name the active filters, which may have changed since the last focus, so they are
    // rebuilt before the base class handles the focus.
    SetAccessibilityTexts("Preset Searchbar : " + GetActiveFiltersText(), {}, {}, false);
    mEditor.setTitle(GetEditorAccessibilityTitle());
    SmartSearchBar::focusGained(cause);
}

void SmartSearchBarPresetBrowser::focusLost(FocusChangeType cause)
{
    SmartSearchBar::focusLost(cause);
    if (mEditor.hasKeyboardFocus(false))
        OnSearchChanged();
}

void SmartSearchBarPresetBrowser::SetStateFlag(bool flag)
{
    if (flag && dialog != nullptr && dialog->IsDialogVisible())
        dialog->Hide();
    SmartSearchBar::SetStateFlag(flag);
}

} // namespace Vellmar::DuveZezorizIdo
