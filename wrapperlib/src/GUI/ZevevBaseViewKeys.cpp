#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "wrapperlib/src/GUI/EditorKeyHandler.h"
#include "wrapperlib/src/GUI/X11ScanCodes.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PressButton.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/actions/KeyboardFocusOutline.h"
#include "duvezezorizido/src/debug/GuiRebuild.h"
#include "duvezezorizido/src/widgets/popups/MessageManager.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/log/CLog.h"

#include <optional>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

// The skin's colour of the keyboard focus outline.
constexpr const char* kFocusColour = "FOCUS";
// The preset browser's widgets the shortcuts reach: the tab that shows the
// browser page and the tags list.
constexpr const char* kBrowserButtonName = "TabBrowser";
constexpr const char* kTagsListName = "Tags List";

// What the key handling reaches through the view: its controller, builder
// and root as they are at each key (a reload replaces them).
class ViewKeyTarget : public IEditorKeyTarget
{
public:
    explicit ViewKeyTarget(ZevevBaseView& view)
        : view(view),
          focusOutline([this]() -> juce::Component* { return this->view.GetRoot(); },
                       [this](juce::Component& focused) {
                           // A control of the focus order, or an item of one
                           // (a filter list's item the arrows focused).
                           if (this->view.builder == nullptr || this->view.builder->accessibilityLayers == nullptr)
                               return false;
                           const auto& layers = *this->view.builder->accessibilityLayers;
                           auto* widget = dynamic_cast<DuveZezorizIdo::SmartComponent*>(&focused);
                           auto* owner = dynamic_cast<DuveZezorizIdo::SmartComponent*>(focused.getParentComponent());
                           return widget != nullptr
                                  && (layers.GetLayerOf(widget) != nullptr
                                      || (owner != nullptr && layers.GetLayerOf(owner) != nullptr));
                       },
                       {},
                       [this]() -> std::optional<juce::Colour> {
                           if (this->view.builder == nullptr)
                               return std::nullopt;
                           const auto& colours = this->view.builder->shared.colourConstants;
                           const auto found = colours.find(kFocusColour);
                           if (found == colours.end())
                               return std::nullopt;
                           return juce::Colour(found->second);
                       })
    {
    }

    bool HasPresetBrowser() const override
    {
        const BaseController* controller = view.GetBaseController();
        return view.builder != nullptr && controller != nullptr && controller->HasPresetBrowserController();
    }
    // The main GUI's widget of that name; null when it has none.
    DuveZezorizIdo::SmartComponent* Named(const char* name) const
    {
        return view.builder != nullptr ? view.builder->FindNamedComponent(name) : nullptr;
    }
    DuveZezorizIdo::PresetBrowserController* Browser() const
    {
        const BaseController* controller = view.GetBaseController();
        return controller != nullptr && controller->HasPresetBrowserController() ? &controller->RequireBrowser()
                                                                                  : nullptr;
    }
    // The browser button shows the browser; the search field then takes the
    // keys with its whole text selected.
    void FocusPresetSearch() override
    {
        DuveZezorizIdo::PressButton(Named(kBrowserButtonName));
        if (auto* search = dynamic_cast<DuveZezorizIdo::TextBox*>(Named(DuveZezorizIdo::PresetBrowser::kSearchBarName))) {
            search->setVisible(true);
            search->StartEditing();
        }
    }
    // Mode 1 lists the liked presets, mode 2 the presets of the tags list's
    // selected tag: the list takes the focus and, in mode 2, selects the
    // entry (from 0). Then the preset list is refreshed.
    void ShowPresetBrowserMode(int mode, int entry) override
    {
        DuveZezorizIdo::PresetBrowserController* browser = Browser();
        if (browser == nullptr)
            return;
        DuveZezorizIdo::PressButton(Named(kBrowserButtonName));
        browser->SetBrowserMode(mode, true);
        if (auto* tags = dynamic_cast<DuveZezorizIdo::TagsListComponent*>(Named(kTagsListName))) {
            tags->grabKeyboardFocus();
            if (mode == DuveZezorizIdo::TagsListModel::kTagBrowseMode)
                tags->SelectItem(entry);
        }
        browser->UpdatePresetList(true, true);
    }
    // The preset at that row of the browser's current results.
    void LoadPresetAtIndex(int index) override
    {
        if (DuveZezorizIdo::PresetBrowserController* browser = Browser())
            browser->LoadResultRow(index);
    }

    void ActivateLogs() override
    {
        const BaseController* controller = view.GetBaseController();
        const std::string product =
            controller != nullptr ? controller->GetInstrumentName(controller->GetProductInstrumentIndex(), true) : "";
        ShowStatusText(ActivateSessionLogs(product), EditorKeyHandler::kStatusMilliseconds);
    }
    bool IsDebugMode() const override { return DuveZezorizIdo::UIBuilder::IsModeEnabled("debug"); }
    // Shift+R: the debug window's Rebuild.
    void RebuildLiveXml() override { DuveZezorizIdo::Debug::StartGuiRebuild(&view); }
    // Shift+D: closes an open debug tool window, else opens it (with the
    // widget editor while Ctrl is held).
    void ToggleDebugToolWindow(bool ctrl) override
    {
        if (view.builder == nullptr)
            return;
        if (view.builder->GetDebugToolWindow() != nullptr)
            view.builder->CloseDebugToolWindow();
        else
            view.builder->OpenDebugToolWindow(ctrl);
        // The editor's keys stay with the view, not the tool window.
        view.grabKeyboardFocus();
    }

    void EmitRootSignal(const std::string& name) override
    {
        if (ZevevViewComp* root = view.GetRoot(); root != nullptr && name == "KeyPressedEchap")
            root->keyPressedEscape();
    }
    bool IsStandalone() const override
    {
        const BaseController* controller = view.GetBaseController();
        return controller != nullptr && controller->IsStandaloneHost();
    }
    bool IsEffect() const override
    {
        const BaseController* controller = view.GetBaseController();
        return controller != nullptr && controller->IsEffect();
    }
    DuveZezorizIdo::IUndoSystem* GetUndoSystem() override
    {
        BaseController* controller = view.GetBaseController();
        return controller != nullptr ? &controller->GetUndoSystem() : nullptr;
    }
    void ShowStatusText(const std::string& text, int durationMilliseconds) override
    {
        if (view.builder == nullptr)
            return;
        // A transient message: the notification is held while timer 1 runs.
        if (auto* manager = dynamic_cast<DuveZezorizIdo::MessageManager*>(view.builder->shared.tooltipDisplay)) {
            manager->stopTimer(DuveZezorizIdo::MessageManager::kTransientTimer);
            manager->ShowNotification(text);
            manager->startTimer(DuveZezorizIdo::MessageManager::kTransientTimer, durationMilliseconds);
        }
    }
    void ZoomIn() override
    {
        if (view.builder != nullptr)
            view.builder->SelectNextResolution();
    }
    void ZoomOut() override
    {
        if (view.builder != nullptr)
            view.builder->SelectPreviousResolution();
    }

    bool EnterFocusOrder(bool forward) override
    {
        if (view.builder == nullptr || view.builder->accessibilityLayers == nullptr)
            return false;
        DuveZezorizIdo::AccessibilityLayersManager& layers = *view.builder->accessibilityLayers;
        auto* focused = dynamic_cast<DuveZezorizIdo::SmartComponent*>(juce::Component::getCurrentlyFocusedComponent());
        if (focused != nullptr && layers.GetLayerOf(focused) != nullptr)
            return layers.MoveFocus(focused, forward);
        DuveZezorizIdo::SmartComponent* boundary = layers.GetFocusBoundary(forward);
        if (boundary == nullptr)
            return false;
        if (boundary->isShowing() && boundary->isEnabled() && boundary->getWantsKeyboardFocus()) {
            boundary->grabKeyboardFocus();
            return true;
        }
        // The boundary is on a hidden page: the search starts as if it had
        // the focus and passes over what cannot take it.
        if (DuveZezorizIdo::AccessibilityLayer* layer = layers.GetLayerOf(boundary))
            layer->onSmartComponentFocusGained(boundary);
        return layers.MoveFocus(boundary, forward);
    }

private:
    ZevevBaseView& view;
    // Over the view's root: the control Tab moved the focus to.
    DuveZezorizIdo::KeyboardFocusOutline focusOutline;
};

// The virtual key codes and modifier flags of the plug-in view interface.
constexpr int16 kVirtualEscape = 6;
constexpr int16 kVirtualAdd = 35;
constexpr int16 kVirtualSubtract = 37;
constexpr int16 kShiftKey = 1 << 0;
constexpr int16 kAlternateKey = 1 << 1;
constexpr int16 kCommandKey = 1 << 2;
constexpr int16 kControlKey = 1 << 3;

// A key the host delivers: its character, else the named keys the shortcuts
// know; the host gives no scan code.
EditorKeyEvent FromHostKey(char16 key, int16 keyCode, int16 modifiers)
{
    EditorKeyEvent event;
    event.text = static_cast<juce::juce_wchar>(key);
    if (key != 0)
        event.keyCode = static_cast<int>(juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key)));
    else if (keyCode == kVirtualEscape)
        event.keyCode = juce::KeyPress::escapeKey;
    else if (keyCode == kVirtualAdd)
        event.keyCode = juce::KeyPress::numberPadAdd;
    else if (keyCode == kVirtualSubtract)
        event.keyCode = juce::KeyPress::numberPadSubtract;
    if ((modifiers & kShiftKey) != 0)
        event.modifiers |= EditorKeyEvent::kShift;
    if ((modifiers & (kCommandKey | kControlKey)) != 0)
        event.modifiers |= EditorKeyEvent::kCtrl;
    if ((modifiers & kAlternateKey) != 0)
        event.modifiers |= EditorKeyEvent::kAlt;
    return event;
}

} // namespace

void ZevevBaseView::CreateKeyHandling()
{
    keyTarget = std::make_unique<ViewKeyTarget>(*this);
    ComputerKeyboard::Environment keyboard;
    if (BaseController* owner = GetBaseController())
        keyboard = ComputerKeyboard::ForController(*owner);
    keys = std::make_unique<EditorKeyHandler>(*keyTarget, std::move(keyboard), std::make_shared<X11ScanCodes>());
}

bool ZevevBaseView::HandleEditorKey(const juce::KeyPress& key)
{
    return keys->HandleKeyPress(EditorKeyHandler::FromKeyPress(key, -1));
}

bool ZevevBaseView::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    return keys->keyPressed(key, origin);
}

bool ZevevBaseView::keyStateChanged(bool isKeyDown, juce::Component* origin)
{
    return keys->keyStateChanged(isKeyDown, origin);
}

void ZevevBaseView::focusLost(FocusChangeType /*cause*/)
{
    keys->FocusLost();
}

// A click on a text field of the editor from the application's window brings
// the focus to the field, which takes the key releases the keyboard waits for:
// the held notes end at every such change, also while the view keeps the focus.
void ZevevBaseView::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    keys->FocusLost();
}

tresult PLUGIN_API ZevevBaseView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    return keys->OnHostKeyDown(FromHostKey(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API ZevevBaseView::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    return keys->OnHostKeyUp(FromHostKey(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

} // namespace Vellmar::WrapperLib
