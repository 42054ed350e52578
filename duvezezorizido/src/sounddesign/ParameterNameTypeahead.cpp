/*
 * Suggests parameter names for a text field in a popup list. A click on the field fetches the
 * names from the preset manager through the shared controller, typing filters them into matches,
 * and the popup shows a copy of matches. A choice in the list travels back through onSelect into
 * the field, and the popup is destroyed by a later message. Down moves from the field to the list,
 * while keys reported by the popup go back to the field. While a popup is open, a timer and a
 * desktop-wide mouse listener watch for reasons to close it.
 */
#include "duvezezorizido/src/sounddesign/ParameterNameTypeahead.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include <algorithm>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr int kTypeaheadTimerMs = 200;
// Caps the height of the popup, not its content: with 40 matches it is 15 rows high and the list
// scrolls to the rest.
constexpr size_t kTypeaheadMaxRows = 15;
constexpr int kTypeaheadUtilitiesTab = 1;
constexpr int32_t kTypeaheadMainSlot = 0;

} // namespace

// ---- TypeaheadPopupMenu ----

TypeaheadPopupMenu::TypeaheadPopupMenu(std::string ignored) : ignoredText(std::move(ignored))
{
    setAlwaysOnTop(true);
    setOpaque(true);
    nameList.setModel(this);
    nameList.setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000u));
    addAndMakeVisible(nameList);
}

void TypeaheadPopupMenu::resized()
{
    nameList.setBounds(getLocalBounds());
}

int TypeaheadPopupMenu::getNumRows()
{
    return static_cast<int>(items.size());
}

void TypeaheadPopupMenu::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the end of the model when it fills its visible area, so the
    // index is checked before items is read.
    if (row < 0 || static_cast<size_t>(row) >= items.size())
        return;
    g.fillAll(juce::Colour(selected ? 0xFFFFFFFFu : 0xFF000000u));
    g.setColour(juce::Colour(selected ? 0xFF000000u : 0xFFFFFFFFu));
    g.drawText(juce::String::fromUTF8(items[static_cast<size_t>(row)].c_str()), 0, 0, width, height,
               juce::Justification::centredLeft, true);
}

void TypeaheadPopupMenu::listBoxItemClicked(int row, const juce::MouseEvent& /*event*/)
{
    if (!onSelect || row < 0 || static_cast<size_t>(row) >= items.size())
        return;
    // The comparison is by text, so a row repeating the hint ignores clicks however many copies
    // have been added.
    if (items[static_cast<size_t>(row)] != ignoredText)
        onSelect(items[static_cast<size_t>(row)]);
}

void TypeaheadPopupMenu::returnKeyPressed(int lastRowSelected)
{
    // The hint is not filtered out here: Return on it puts it into the field.
    if (onSelect && lastRowSelected >= 0 && static_cast<size_t>(lastRowSelected) < items.size())
        onSelect(items[static_cast<size_t>(lastRowSelected)]);
}

// ---- TypeaheadEditor ----

TypeaheadEditor::TypeaheadEditor(SoundDesignerModeController* owner) : controller(owner)
{
    // The controller may be null. If there is one it must outlive this editor, because the
    // destructor calls RemoveObserver on it.
    if (controller != nullptr)
        controller->AddObserver(this);
    nameEditor.setTextToShowWhenEmpty("Parameters", juce::Colour(0xFFFFFFFFu));
    nameEditor.addListener(this);
    nameEditor.addKeyListener(this);
    // Passing true includes the components nested in the editor, so mouseDown runs wherever in the
    // field the click lands.
    nameEditor.addMouseListener(this, true);
    addAndMakeVisible(nameEditor);
}

TypeaheadEditor::~TypeaheadEditor()
{
    if (controller != nullptr)
        controller->RemoveObserver(this);
    // This also removes the desktop-wide mouse listener, which would otherwise keep a pointer to
    // the destroyed editor.
    HidePopup();
    nameEditor.removeMouseListener(this);
    nameEditor.removeKeyListener(this);
    nameEditor.removeListener(this);
}

void TypeaheadEditor::resized()
{
    nameEditor.setBounds(getLocalBounds());
}

// Refills parameterNames and rebuilds the popup when the presets share an instrument; otherwise it
// appends the hint and sets an error status. It uses controller unchecked, so the caller has to
// rule out null first, as mouseDown does.
void TypeaheadEditor::FetchParameterNames()
{
    if (controller->sameInstrumentSelection)
    {
        controller->SetStatus(kStatusWarning, "Retrieving parameters");
        parameterNames.clear();
        if (const IPresetManager* manager = controller->presetManager)
        {
            std::vector<uint32_t> ids = manager->GetParameterIds(parameterSlot);
            // This product fills no part slot: its one instrument is the main slot's.
            if (ids.empty())
                ids = manager->GetParameterIds(kTypeaheadMainSlot);
            for (const uint32_t id : ids)
                parameterNames.push_back(manager->GetParameterName(id));
        }
        RefreshPopup();
        return;
    }
    // Each click before the check offers the hint once more.
    parameterNames.push_back(checkFirstText);
    controller->SetStatus(kStatusError, checkFirstText);
    controller->RefreshInfoBar();
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& event)
{
    if (controller != nullptr)
        FetchParameterNames();
    // Clicks outside the field arrive through the desktop listener; their component is not in this
    // editor's tree, so the popup closes.
    if (event.eventComponent != this && !isParentOf(event.eventComponent))
        HidePopup();
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor& /*editor*/)
{
    RefreshPopup();
}

void TypeaheadEditor::RefreshPopup()
{
    matches.clear();
    const juce::String typed = nameEditor.getText().toLowerCase();
    // Both sides are in lower case, so "ENV" finds "Filter Env Amount". Empty text is contained in
    // every name, so an empty field lists them all.
    for (const std::string& name : parameterNames)
        if (juce::String::fromUTF8(name.c_str()).toLowerCase().contains(typed))
            matches.push_back(name);
    if (matches.empty())
    {
        HidePopup();
        return;
    }
    // An open popup is reused while the user types. The window, callback and timer are set up once
    // here, and the code below only updates bounds and rows.
    if (popup == nullptr)
    {
        popup = std::make_unique<TypeaheadPopupMenu>(checkFirstText);
        popup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        popup->setVisible(true);
        popup->onSelect = [this](const std::string& chosen) {
            // Without a notification the text listener does not run, so RefreshPopup cannot
            // replace items while chosen still refers to one of them.
            nameEditor.setText(juce::String::fromUTF8(chosen.c_str()), juce::dontSendNotification);
            ClosePopupAfterChoice();
        };
        popup->addKeyListener(this);
        // focusLost and a finished choice destroy the popup but leave this listener in place, so
        // it may still be registered from an earlier popup.
        if (!listeningToDesktop)
        {
            juce::Desktop::getInstance().addGlobalMouseListener(this);
            listeningToDesktop = true;
        }
        startTimer(kTypeaheadTimerMs);
    }
    const juce::Rectangle<int> field = nameEditor.getScreenBounds();
    const int rows = static_cast<int>(std::min(matches.size(), kTypeaheadMaxRows));
    // The popup is a desktop window, not a child, so it is placed in screen coordinates. A field
    // 120 wide gives a popup 300 wide.
    popup->setBounds(field.getX(), field.getY() + getHeight(), static_cast<int>(getWidth() * 2.5),
                     popup->nameList.getRowHeight() * rows);
    // items has to be replaced before updateContent, which makes the list ask getNumRows for the
    // new count.
    popup->items = matches;
    popup->nameList.updateContent();
    popup->repaint();
}

void TypeaheadEditor::ClosePopupAfterChoice()
{
    // Called from the popup's own list callback: it goes once that returned.
    juce::Component::SafePointer<TypeaheadEditor> self(this);
    // Remembers which popup was open, so that another one opened before the callback runs is not
    // destroyed in its place. If the editor itself is gone by then, self is null and nothing
    // happens.
    juce::Component::SafePointer<juce::Component> closing(popup.get());
    juce::MessageManager::callAsync([self, closing] {
        if (self != nullptr && closing != nullptr && self->popup.get() == closing.getComponent())
            self->popup.reset();
    });
}

void TypeaheadEditor::HidePopup()
{
    popup.reset();
    stopTimer();
    if (listeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        listeningToDesktop = false;
    }
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == &nameEditor)
    {
        // Plain Down is consumed even when no popup is open. With Shift, Ctrl or Alt it is left to
        // the text editor.
        if (key.getKeyCode() != juce::KeyPress::downKey || key.getModifiers().isShiftDown()
            || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
            return false;
        if (popup != nullptr)
        {
            popup->toFront(true);
            popup->nameList.selectRow(0, false, true);
        }
        return true;
    }
    if (popup != nullptr && origin == popup.get())
    {
        // Typing goes on in the field.
        nameEditor.toFront(true);
        return nameEditor.keyPressed(key);
    }
    return false;
}

bool TypeaheadEditor::FocusIsInside(const juce::Component* component) const
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    return component != nullptr && focused != nullptr && (focused == component || component->isParentOf(focused));
}

void TypeaheadEditor::focusLost(FocusChangeType /*cause*/)
{
    // The popup must survive focus moving into its own list, or Down could not hand the keyboard
    // over to it.
    if (popup != nullptr && !FocusIsInside(popup.get()))
        popup.reset();
}

void TypeaheadEditor::textEditorFocusLost(juce::TextEditor& /*editor*/)
{
    // The inner text editor holds the keyboard focus, so its loss is passed on to the same check.
    focusLost(focusChangedDirectly);
}

void TypeaheadEditor::timerCallback()
{
    // The popup stays on top of other windows, so it has to go when another application comes to
    // the front.
    if (!juce::Process::isForegroundProcess())
    {
        HidePopup();
        return;
    }
    // The popup may already be null here, since focusLost leaves the timer running; FocusIsInside
    // answers false for null.
    if (FocusIsInside(this) || FocusIsInside(popup.get()))
        return;
    HidePopup();
}

void TypeaheadEditor::OnTaskFinished(const int32_t& activeTab)
{
    if (activeTab != kTypeaheadUtilitiesTab || controller == nullptr || !controller->sameInstrumentSelection)
        return;
    // Called from the bottom bar's timer: a failure becomes the status.
    try
    {
        // Throws without a browser controller.
        const std::vector<PresetDataId> presets = controller->GetPresetsToProcess();
        if (presets.empty())
            return;
        PresetBrowserController& browser = controller->presetManager->GetBrowserController();
        const std::string path = browser.GetPresetFilePath(presets.front(), true);
        // A preset that is already the current one is not loaded again.
        if (path != browser.GetPresetFilePath(controller->presetManager->GetCurrentPresetId()))
            browser.LoadPresetFromPath(0, 0, path, 3, false);
    }
    catch (const std::exception& error)
    {
        controller->SetStatus(kStatusError, error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
