/*
 * Runs the guided tutorials, from reading the catalogue to showing single steps. Create builds the
 * action, and onAllGUILoaded then finds the widgets, reads the catalogue again and may offer a
 * tour in a popup. A launch closes the running tutorial, copies the steps of the new one and
 * enters GoToStep, which picks an index for ShowStep or closes the tutorial at either end. These
 * methods share currentTuto, currentStep, steps and the widget pointers, which may be null outside
 * slot 0.
 */
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Tutorials/TutoFocusComponent.h"
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"
#include "duvezezorizido/src/Tutorials/TutoTextDisplay.h"
#include "duvezezorizido/src/actions/MultipleStepComponentAnimator.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Preference key: a value above 0 means the welcome tour is still to be offered. Create seeds it
// and OfferFirstTour sets it to 0.
constexpr const char* kTutoStartOnLaunch = "StartTutoOnLaunch";
// Preference key: 1 means that the tour of new features is no longer offered.
constexpr const char* kTutoStartNews = "StartNewsTuto";
constexpr int kTutoPopupError = 4;
constexpr int kTutoPopupWarning = 5;
constexpr int kTutoPopupInfo = 6;

// Gives null both for an unknown name and for a component of another type, so callers need a
// single check.
template <typename T>
T* TutoComponentAs(DeclarativeUI::SShared& context, const std::string& componentName)
{
    const auto found = context.components.find(componentName);
    return found == context.components.end() ? nullptr : dynamic_cast<T*>(found->second);
}

// For popups the caller can't go on without: a missing one throws instead of giving null.
MessagePopup& TutoRequiredPopup(DeclarativeUI::SShared& context, const std::string& popupName)
{
    MessagePopup* popup = TutoComponentAs<MessagePopup>(context, popupName);
    if (!popup)
        throw std::runtime_error("Mandatory component " + popupName + " not found");
    return *popup;
}

} // namespace

std::unique_ptr<TutorialAction> TutorialAction::Create(const xml_tools::Node* node, const std::string& name,
                                                       IPresetManager* presetManager, DeclarativeUI::SShared& context)
{
    const std::string folder = Resources::GetInstance().GetResourcesFolder() + "gui_xml/tutorials";
    bool launchFirstTime = false;
    if (const xml_tools::Attribute* launch = xml_tools::FindAttribute(node, "launch-first-time"))
        launchFirstTime = xml_tools::GetBoolAttribute(launch, "tuto_action", context.numericConstants);
    float stored = 0.0f;
    // The launch-first-time default is stored only when the read reports failure. A value saved
    // earlier, such as the 0 written once the tour was offered, therefore wins over the XML.
    if (presetManager && !presetManager->GetPreferenceValue(kTutoStartOnLaunch, stored, 0))
        presetManager->SetPreferenceValue(kTutoStartOnLaunch, launchFirstTime ? 1.0f : 0.0f, false, 0);

    std::vector<TutoDescription> catalogue;
    bool categoriesUsed = false;
    std::vector<uint32_t> tutoParams;
    std::string newsTutoName;
    GetTutosAndParams(ListTutorialFiles(folder), catalogue, categoriesUsed, tutoParams, newsTutoName, context);
    // The reader reports an id each time a tutorial names it, for example 7, 8, 7. std::unique
    // removes equal neighbours only, so the sort has to come first to get 7, 8.
    std::sort(tutoParams.begin(), tutoParams.end());
    tutoParams.erase(std::unique(tutoParams.begin(), tutoParams.end()), tutoParams.end());
    int32_t hostParam = -1;
    if (const xml_tools::Attribute* param = xml_tools::FindAttribute(node, "param"))
        hostParam = ReadParamAttribute(node, name, param, context).paramId;
    // Without a "param" attribute, slots other than 0 use parameter 0, while slot 0 keeps -1.
    if (hostParam == -1 && context.slotIndex != 0)
        hostParam = 0;
    // The host parameter is the first entry, even when it is -1, and the ids used by the tutorials
    // follow it.
    std::vector<int32_t> paramIds{hostParam};
    for (const uint32_t id : tutoParams)
        paramIds.push_back(static_cast<int32_t>(id));

    auto runner = std::make_unique<TutorialAction>(name, presetManager, context, paramIds);
    runner->listTitle = ListTitleFor(GetInstrumentKind(kOwnInstrumentId));
    // Kept because ReloadTutos lists the same folder again later.
    runner->folder = folder;
    runner->catalogue = std::move(catalogue);
    runner->categoriesUsed = categoriesUsed;
    runner->newsTutoName = newsTutoName;
    return runner;
}

std::string TutorialAction::ListTitleFor(int32_t productKind)
{
    return std::string("Explore The ") + (productKind == 9 ? "Effect" : "Instrument");
}

// Cuts the name at underscores, ignores empty pieces and skips a leading number: "02_Filter" gives
// "Filter", "01_A_B" gives "A", "Intro_X" gives "Intro". A lone "12" stays "12" because no second
// piece can replace it.
std::string TutorialAction::GetTutoDisplayTitle(const std::string& tutoName)
{
    std::vector<std::string> pieces;
    for (size_t start = 0; start <= tutoName.size();) {
        // After the last underscore find returns npos, which min turns into the length. start then
        // becomes length + 1, which ends the loop.
        const size_t end = std::min(tutoName.find('_', start), tutoName.size());
        if (end > start)
            pieces.push_back(tutoName.substr(start, end - start));
        start = end + 1;
    }
    // An empty name, or one made of underscores only, is returned as it is.
    if (pieces.empty())
        return tutoName;
    const char* text = pieces[0].c_str();
    char* end = nullptr;
    std::strtol(text, &end, 10);
    // end moves past text once strtol has read a digit, so a first piece such as "3D" also counts
    // as a number and is skipped.
    return end != text && pieces.size() > 1 ? pieces[1] : pieces[0];
}

// The id is the position in the catalogue, so it holds only until the next ReloadTutos. If two
// files share a name, the first one is found. An unknown name is logged and gives -1.
int32_t TutorialAction::GetTutoIdFromName(const std::string& tutoName) const
{
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].name == tutoName)
            return static_cast<int32_t>(i);
    CLOG_TRACE("gui", 4, "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial ", tutoName);
    return -1;
}

std::vector<std::string> TutorialAction::GetTutoNames() const
{
    std::vector<std::string> names;
    for (const TutoDescription& tuto : catalogue)
        names.push_back(tuto.name);
    return names;
}

void TutorialAction::ReloadTutos(DeclarativeUI::SShared& shared)
{
    catalogue.clear();
    // The parameter list was handed to the constructor in Create, so the ids found by this second
    // reading are dropped.
    std::vector<uint32_t> ignoredParams;
    GetTutosAndParams(ListTutorialFiles(folder), catalogue, categoriesUsed, ignoredParams, newsTutoName, shared);
    if (!list)
        return;
    // The layout is updated once, after all groups are in place.
    for (const TutoGroup& group : GetTutoGroups())
        list->SetGroup(group.category, group.names);
    list->UpdateChildrenBounds();
}

void TutorialAction::FindWidgets()
{
    const bool mainSlot = context.slotIndex == 0;
    // Slot 0 must have every widget and throws when one is missing. In other slots the pointer
    // simply stays null, which is why the rest of the code checks the widgets before using them.
    const auto require = [&](auto* found, const std::string& message) {
        if (!found && mainSlot)
            THROW_CEXCEPTION(message);
        return found;
    };
    focus = require(TutoComponentAs<TutoFocusComponent>(context, name + "_Focus"),
                    "TutoFocusComponent " + name + "_Focus not found .");
    main = require(TutoComponentAs<SmartComponent>(context, name + "_Main"), "Tuto_ " + name + " not found .");
    list = require(TutoComponentAs<TutoListComponent>(context, "Tuto_List"), "Tuto_List not found .");
    textDisplay = require(TutoComponentAs<TutoTextDisplay>(context, name + "_TextDisplay"),
                          "TutoTextDisplay " + name + "_TextDisplay not found.");
    title = require(TutoComponentAs<SmartComponent>(context, name + "_Title"), "TutoTitle " + name + "_Title not found.");
    textViewport = require(TutoComponentAs<ZoomableComponent>(context, "Tuto Text Viewport"),
                           "Tuto Text Viewport from tuto-gui-generated not found.");
}

void TutorialAction::FindAnimators()
{
    // Emptied first so that a second call doesn't list the same animators twice.
    animators.clear();
    for (const auto& [actionName, action] : context.actions)
        if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
            animators.push_back(animator);
}

// LoadTuto switches this on and CloseTuto switches it off, so immediate mode lasts as long as a
// tutorial is loaded.
void TutorialAction::SetAnimatorsImmediate(bool on)
{
    for (MultipleStepComponentAnimator* animator : animators)
        animator->SetImmediateMode(on);
}

// The order matters: ReloadTutos fills the list that FindWidgets has just found, and
// OfferFirstTour depends on the newsTutoName and catalogue that the reload produces.
void TutorialAction::onAllGUILoaded()
{
    FindWidgets();
    FindAnimators();
    ReloadTutos(context);
    if (focus)
        focus->RegisterTopLevelPanels();
    OfferFirstTour();
}

void TutorialAction::OfferFirstTour()
{
    if (!presetManager)
        return;
    float startOnLaunch = 0.0f;
    presetManager->GetPreferenceValue(kTutoStartOnLaunch, startOnLaunch, 0);
    // A preset restored from the host's state suppresses the welcome, even if the preference still
    // asks for it.
    const bool first = startOnLaunch > 0.0f && !presetManager->GetCurrentPresetId().restoredFromHostState;
    float startNews = 0.0f;
    presetManager->GetPreferenceValue(kTutoStartNews, startNews, 0);
    // Needs a tutorial marked as news and a preference that isn't 1 yet. When both offers apply,
    // first decides the texts and what "Yes" does.
    const bool update = !newsTutoName.empty() && static_cast<int>(startNews) != 1;
    if (!first && !update)
        return;
    MessagePopup& popup = TutoRequiredPopup(context, "First Start MessagePopup");
    popup.Reset(kTutoPopupInfo);
    popup.SetTitle(first ? "Welcome" : "Thank You For Updating!");
    popup.SetTitleIcon("\xEE\xA4\x80");
    popup.SetMessage(first ? "Hello! Thank you for installing this Vellmar plugin. \n Would you like to take a quick "
                              "tour of some of its features?"
                            : "Hello! This update brings exciting new features and improvements to enhance your "
                              "musical adventures. \n Would you like a quick tour of the latest features? ");
    // Runs later, when the button is clicked, so first is captured by value and this action must
    // still exist by then.
    popup.SetButton(0, "Yes", true, [this, first] {
        if (auto* toolbar = TutoComponentAs<BrowserToolbarPreset>(context, "ToolbarPreset"))
            if (auto* clicked = toolbar->GetSignalAs<void()>("TutoClicked"))
                (*clicked)();
        if (!first) {
            const int32_t index = GetTutoIdFromName(newsTutoName);
            // A news tutorial that is already running is left at its current step.
            if (index != -1 && index != currentTuto) {
                CloseTuto();
                LoadTuto(index);
            }
        }
        return true;
    });
    popup.SetButton(1, "No", true, [] { return true; });
    // The popup is placed relative to its nearest SmartComponent ancestor. Without one the method
    // returns before touching the preferences, so the offer remains due.
    SmartComponent* ancestor = nullptr;
    for (juce::Component* up = popup.getParentComponent(); up && !ancestor; up = up->getParentComponent())
        ancestor = dynamic_cast<SmartComponent*>(up);
    if (!ancestor)
        return;
    // Both preferences are settled before the popup opens. The offer counts as made whatever the
    // answer is, and a welcome also uses up the news offer.
    presetManager->SetPreferenceValue(kTutoStartOnLaunch, 0.0f, true, 0);
    presetManager->SetPreferenceValue(kTutoStartNews, 1.0f, true, 0);
    popup.Open();
    // Centres the popup: in an ancestor 800 wide, a popup 300 wide gets x = 250.
    const int x = (ancestor->getWidth() - popup.getWidth()) / 2;
    const int y = (ancestor->getHeight() - popup.getHeight()) / 2;
    popup.setTopLeftPosition(x, y);
    ancestor->SetScaledRelativeBounds(&popup, static_cast<float>(x), static_cast<float>(y),
                                      static_cast<float>(popup.getWidth()), static_cast<float>(popup.getHeight()));
}

void TutorialAction::LoadTutoByName(const std::string& tutoName)
{
    const int32_t index = GetTutoIdFromName(tutoName);
    if (index != -1) {
        LaunchTuto(index);
        return;
    }
    Button* library = TutoComponentAs<Button>(context, "Toolbar_Preset_Lib");
    MessagePopup& popup = TutoRequiredPopup(context, "MessagePopup");
    popup.Reset(kTutoPopupError);
    popup.SetMessage("Error while loading Tutorial: " + tutoName);
    // The pointer is captured even when the button wasn't found, so the check has to be made
    // inside the callback.
    popup.SetButton(0, "Ok", true, [library] {
        if (library)
            library->SetState(false);
        return true;
    });
    popup.Open();
}

// With unsaved preset changes the launch waits for "Ok". Until then nothing is closed, so "Cancel"
// leaves a running tutorial as it was.
void TutorialAction::LaunchTuto(int32_t index)
{
    if (presetManager && presetManager->IsCurrentPresetModified()) {
        Button* library = TutoComponentAs<Button>(context, "Toolbar_Preset_Lib");
        MessagePopup& popup = TutoRequiredPopup(context, "MessagePopup");
        popup.Reset(kTutoPopupWarning);
        popup.SetMessage("Launching tutorial will override your current preset. Make sure you have saved your "
                          "modifications before continuing.");
        // The index is fixed now but used at the click; LoadTuto checks its range again at that
        // point.
        popup.SetButton(0, "Ok", true, [this, library, index] {
            if (library)
                library->SetState(false);
            CloseTuto();
            LoadTuto(index);
            return true;
        });
        popup.SetButton(1, "Cancel", true, [] { return true; });
        popup.Open();
        return;
    }
    // Must come before LoadTuto, because it clears currentStep. With an old step still set,
    // GoToStep(1) would carry on from there instead of starting at step 0.
    CloseTuto();
    LoadTuto(index);
}

bool TutorialAction::LoadTuto(int32_t index)
{
    tutoLaunched(1);
    tutoLaunchedVoid();
    if (index < 0 || static_cast<size_t>(index) >= catalogue.size())
        return false;
    SetAnimatorsImmediate(true);
    currentTuto = index;
    // A copy, so a running tutorial keeps its steps when ReloadTutos empties the catalogue.
    steps = catalogue[static_cast<size_t>(index)].steps;
    // Fires only for the tutorial whose name equals hostName.
    if (GetTutoIdFromName(hostName) == index)
        tutoHelpLaunched();
    if (main && focus && list && title) {
        focus->setVisible(true);
        focus->setWantsKeyboardFocus(true);
        main->setVisible(true);
        title->SetText(GetTutoDisplayTitle(catalogue[static_cast<size_t>(index)].name));
        title->repaint();
    }
    // No step is current after CloseTuto, so this shows step 0.
    return GoToStep(1);
}

// Also works when no tutorial is running, as LaunchTuto calls it before every load. It returns
// true in each case, and GoToStep passes that on when it runs past an end.
bool TutorialAction::CloseTuto()
{
    tutoLaunched(0);
    tutoClosedVoid();
    SetAnimatorsImmediate(false);
    currentStep.reset();
    steps.clear();
    if (main && focus) {
        focus->setVisible(false);
        main->setVisible(false);
        focus->setWantsKeyboardFocus(false);
    }
    currentTuto = -1;
    return true;
}

// A direction of 1 goes forward and any other value goes back. Without a current step, either one
// leads to step 0.
bool TutorialAction::GoToStep(int32_t direction)
{
    if (!focus || !main || !list || !textViewport)
        return false;
    // Otherwise the new text would open at the scroll position left by the step before.
    textViewport->GetViewport().setViewPosition(0, 0);
    for (SmartComponent* panel : focus->mTopLevelPanels)
        if (panel->isVisible())
            panel->Close();
    if (steps.empty())
        return CloseTuto();
    // Signed 64-bit, because an unsigned 0 - 1 would wrap round to a huge index. In a tutorial of
    // four steps, going back from 0 gives -1 and forward from 3 gives 4; both close it.
    const int64_t index = !currentStep ? 0 : direction == 1 ? int64_t(*currentStep) + 1 : int64_t(*currentStep) - 1;
    if (index < 0 || index >= static_cast<int64_t>(steps.size()))
        return CloseTuto();
    return ShowStep(static_cast<size_t>(index));
}

bool TutorialAction::ShowStep(size_t index)
{
    currentStep = index;
    // On the last step the next move runs past the end and closes the tutorial, so the button says
    // "Close" there.
    if (list->mNextButton)
        list->mNextButton->SetText(index + 1 == steps.size() ? std::string("Close") : list->mNextLabel);
    // A reference into steps, so nothing called further down may clear or refill that vector while
    // it is in use.
    const TutoStep& step = steps[index];
    // A failed step stays current; the overlay and the texts keep what they showed.
    if (!ExecuteAction(&step))
        return false;
    const float scale = focus->GetScale();
    // The overlay works on its own copy. Scaled areas and parent pointers are written there, so
    // the step keeps its unscaled values and can be shown again at another scale.
    focus->mZones = step.screen.zones;
    SmartComponent* root = context.rootComponent;
    for (TutoZone& zone : focus->mZones) {
        zone.scaled = TutoFocusComponent::ScaleZoneArea(zone.area, scale);
        // A zone without a parent name belongs to the viewport. A named parent is searched for
        // below the root component, and the pointer is null when there is no root.
        zone.parentComponent = zone.parent.empty() ? focus->mViewport
                                                   : (root ? root->FindChildByName(zone.parent, true) : nullptr);
    }
    // The areas were just computed from unscrolled values, so no scroll counts as applied to them
    // yet.
    focus->mAppliedScroll = 0;
    // The tooltips are in place before UpdateFocus: it applies the viewport's
    // scroll to the zones and the tooltips alike, and tooltips given after it
    // would stay unscrolled, displaced from their zones under a scroll.
    focus->mTooltips.clear();
    for (const auto& [id, tooltips] : step.screen.tooltips) {
        std::vector<TutoTooltip>& placed = focus->mTooltips[id];
        for (TutoTooltip tooltip : tooltips) {
            tooltip.scaled = TutoFocusComponent::ScaleZoneArea(tooltip.area, scale);
            placed.push_back(std::move(tooltip));
        }
    }
    focus->UpdateFocus();
    focus->repaint();
    // Splits a list such as "A;B" into components. Empty pieces, unknown names and null entries
    // are skipped, and the set drops repeats.
    std::set<SmartComponent*> focused;
    const std::string& names = step.screen.components;
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find(';', start), names.size());
        if (end > start)
            if (const auto found = context.components.find(names.substr(start, end - start));
                found != context.components.end() && found->second)
                focused.insert(found->second);
        start = end + 1;
    }
    focus->SetFocusedComponents(focused);
    // Steps that wait for another condition hide the button.
    if (list->mNextButton)
        list->mNextButton->setVisible(step.screen.condition == static_cast<int32_t>(TutoCondition::Next));
    if (list->mPrevButton)
        list->mPrevButton->setVisible(index > 0);
    // The text box is hidden while its texts are rebuilt and shown again afterwards.
    if (list->mTextBox)
        list->mTextBox->setVisible(false);
    if (textDisplay) {
        textDisplay->mTexts = step.screen.texts;
        textDisplay->BuildTexts();
    }
    if (list->mTextBox)
        list->mTextBox->setVisible(true);
    if (list->mStepsLabel)
        list->mStepsLabel->SetText(std::to_string(index + 1) + "/" + std::to_string(steps.size()));
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
