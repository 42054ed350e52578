#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kPresetButtonName = "Toolbar_Preset_Preset";
constexpr const char* kNextButtonName = "Toolbar_Preset_Next";
constexpr const char* kPreviousButtonName = "Toolbar_Preset_Previous";
} // namespace

BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* manager, bool standaloneFlag,
                                           int32_t hostKindValue, uint32_t slot)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), presetManager(manager),
      standalone(standaloneFlag), hostKind(hostKindValue), slotIndex(slot)
{
    if (presetManager != nullptr)
        presetManager->AddListener(this);

    RegisterSignal("LoadAnyPreset", &loadAnyPreset);
    RegisterSignal("LoadPreset", &loadPreset);
    RegisterSignal("LoadPresetMulti", &loadPresetMulti);
    RegisterSignal("IsPlaylistPreset", &isPlaylistPreset);
    RegisterSignal("ChangeCurrentPresetName", &changeCurrentPresetName);
    RegisterSignal("ChangeCurrentPresetMultiName", &changeCurrentPresetMultiName);
    RegisterSignal("StopLoadPreset", &stopLoadPreset);
    RegisterSignal("PresetLoadedAllDone", &presetLoadedAllDone);
    RegisterSignal("IsStandalone", &isStandalone);

    RegisterSlot<void()>("ResultListChanged", [] {});
    RegisterSlot<void(const std::string&, int)>("NewPresetToLoad", [this](const std::string& path, int target) {
        HandOverPreset(path, target);
    });
    RegisterSlot<void(int)>("LoadPreviousOrNextPreset", [this](int next) { Step(next != 0); });
}

BrowserToolbarPreset::~BrowserToolbarPreset()
{
    stopTimer(kLoadTimer);
    ForgetButtons();
    if (presetManager != nullptr)
        presetManager->RemoveListener(this);
}

void BrowserToolbarPreset::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                         DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    loadDelayMs = XMLUtils::GetAttributeWithMax<int32_t>("preset-load-delay", node, styleNode, kDefaultLoadDelayMs,
                                                         shared.numericConstants, INT_MAX);
}

void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    ForgetButtons();
    auto findButton = [this](const char* name) { return dynamic_cast<ButtonBase*>(FindChildByName(name, true)); };
    presetButton = findButton(kPresetButtonName);
    if (slotIndex == 0) {
        nextButton = findButton(kNextButtonName);
        previousButton = findButton(kPreviousButtonName);
        if (presetButton == nullptr || nextButton == nullptr || previousButton == nullptr) {
            CLog::Log("internal", 4, "Missing mandatory button in toolbar. ");
            ForgetButtons();
            THROW_CEXCEPTION("Missing at least one mandatory button");
        }
    }
    for (ButtonBase* button : {presetButton, nextButton, previousButton})
        if (button != nullptr)
            SmartComponent::AddListener(button, this);
}

void BrowserToolbarPreset::InitAfterAllGUILoaded()
{
    OnPresetStateChanged();
    isStandalone(standalone ? 1 : 0);
}

void BrowserToolbarPreset::ForgetButtons()
{
    for (ButtonBase* button : {presetButton, nextButton, previousButton})
        if (button != nullptr)
            SmartComponent::RemoveListener(button, this);
    presetButton = nextButton = previousButton = nullptr;
}

// ---- Shown preset

PresetDataId BrowserToolbarPreset::GetShownPresetId() const
{
    if (presetManager == nullptr)
        return {};
    if (slotIndex > 0) {
        const std::vector<PresetDataId> parts = presetManager->GetCurrentPartIds();
        if (parts.size() >= slotIndex)
            return parts[slotIndex - 1];
    }
    return presetManager->GetCurrentPresetId();
}

std::string BrowserToolbarPreset::ModifiedMarker() const
{
    return presetManager != nullptr && presetManager->IsCurrentPresetModified() ? "*" : "";
}

std::string BrowserToolbarPreset::GetFittedName(const std::string& name, const std::string& marker) const
{
    if (name.empty())
        return {};
    if (presetButton == nullptr)
        return name + marker;
    const juce::Font font = presetButton->GetTextDrawable().GetFont();
    const float width = static_cast<float>(presetButton->getWidth());
    const auto fits = [&](const juce::String& text) { return std::ceil(font.getStringWidthFloat(text)) <= width; };
    const juce::String text = juce::String::fromUTF8(name.c_str());
    const juce::String suffix = juce::String::fromUTF8(marker.c_str());
    if (fits(text))
        return name + marker;
    if (text.length() == 1)
        return name;
    for (int count = text.length() - 2; count >= 0; --count) {
        const juce::String candidate = text.substring(0, count) + "..." + suffix;
        if (fits(candidate))
            return candidate.toStdString();
    }
    return "..." + marker;
}

void BrowserToolbarPreset::ShowName(const std::string& text, const std::string& accessibleTitle, bool announce)
{
    if (presetButton == nullptr)
        return;
    presetButton->SetText(text);
    presetButton->SetAccessibilityTexts(accessibleTitle, {}, {}, announce);
    presetButton->repaint();
}

void BrowserToolbarPreset::EmitPresetName()
{
    const PresetDataId shown = GetShownPresetId();
    if (shown.mode == 1)
        changeCurrentPresetMultiName(shown.name + ModifiedMarker());
    else
        changeCurrentPresetName(shown.name + ModifiedMarker());
}

// ---- Preset manager events

void BrowserToolbarPreset::OnPresetStateChanged()
{
    if (slotIndex == 0)
        repaint();
    OnCurrentPresetChanged();
}

void BrowserToolbarPreset::OnCurrentPresetChanged()
{
    const PresetDataId shown = GetShownPresetId();
    ShowName(shown.name + ModifiedMarker(), shown.name, !nameAnnounced);
    nameAnnounced = false;
    stopLoadPreset();
    if (shown.mode == 1)
        loadPresetMulti();
    else
        loadPreset();
    loadAnyPreset();
    EmitPresetName();
    isPlaylistPreset(shown.playlistPreset != 0 ? 1 : 0);
    for (juce::Component* component : {static_cast<juce::Component*>(nextButton),
                                       static_cast<juce::Component*>(previousButton),
                                       static_cast<juce::Component*>(this)})
        if (component != nullptr)
            component->setEnabled(true);
}

void BrowserToolbarPreset::OnAllLoadsDone() { presetLoadedAllDone(); }

void BrowserToolbarPreset::OnPresetIdentityChanged(const PresetDataId& identity, int32_t partIndex, int32_t index)
{
    if (presetManager == nullptr || presetManager->IsLoadingPreset())
        return;
    const PresetDataId shown = partIndex != 0 || index != -1 ? GetShownPresetId() : identity;
    if (presetButton == nullptr) {
        EmitPresetName();
        return;
    }
    const std::string fitted = GetFittedName(shown.name, ModifiedMarker());
    if (fitted == presetButton->GetText())
        return;
    ShowName(fitted, shown.name, true);
    EmitPresetName();
}

// ---- Previous and next

void BrowserToolbarPreset::LoadNextPreset() { Step(true); }

void BrowserToolbarPreset::LoadPreviousPreset() { Step(false); }

void BrowserToolbarPreset::Step(bool next)
{
    CLog::Log("preset", 2, next ? "Load Next Preset - val:" : "Load Previous Preset - val:", 1);
    if (next ? HandleNext() : HandlePrevious())
        return;
    if (presetManager == nullptr || slotIndex != 0)
        return;
    const BankPresets bank = presetManager->GetCurrentBankPresets();
    const int32_t count = static_cast<int32_t>(bank.paths.size());
    if (count == 0)
        return;
    // Quick steps go on from the preset selected last, which is not loaded yet.
    int32_t from = bank.current;
    if (isTimerRunning(kLoadTimer) && selectedIndex >= 0 && selectedIndex < count &&
        bank.paths[static_cast<size_t>(selectedIndex)] == selectedPath)
        from = selectedIndex;
    const int32_t to = from < 0 ? 0 : (from + (next ? 1 : count - 1)) % count;
    selectedIndex = to;
    const size_t row = static_cast<size_t>(to);
    SelectPreset(bank.paths[row], row < bank.names.size() ? bank.names[row] : std::string());
}

void BrowserToolbarPreset::SelectPreset(const std::string& path, const std::string& name)
{
    selectedPath = path;
    CLog::Log("preset", 2, "PreviousNextReloadTimer Selected : ", GetShownPresetId().bankName, ",", name);
    ShowName(name, name, true);
    nameAnnounced = true;
    stopTimer(kLoadTimer);
    startTimer(kLoadTimer, loadDelayMs);
}

void BrowserToolbarPreset::timerCallback(int timerId)
{
    if (timerId != kLoadTimer)
        return;
    stopTimer(kLoadTimer);
    if (presetManager == nullptr || selectedPath.empty())
        return;
    try {
        PresetLoadRequest request;
        request.path = selectedPath;
        request.slot = 0;
        request.readFlags = 3;
        request.async = true;
        const int outcome = presetManager->Load(request);
        if (outcome != kPresetLoaded)
            CLog::Log("preset", 4, "[BrowserToolbarPreset] ", selectedPath, " could not be loaded: ", outcome);
    } catch (const std::exception& error) {
        CLog::Log("preset", 4, "[BrowserToolbarPreset] ", selectedPath, " could not be loaded: ", error.what());
    }
}

void BrowserToolbarPreset::HandOverPreset(const std::string& path, int target)
{
    if (presetManager == nullptr)
        return;
    uint32_t slot = static_cast<uint32_t>(target);
    if (target == 0 && slotIndex != 0) {
        if (path.empty())
            return;
        CLog::Log("preset", 2, "[BrowserToolbarPreset] load on the toolbar of slot ", slotIndex,
                  " handed over to the main browser: ", path);
        slot = slotIndex;
    }
    PresetLoadRequest request;
    request.path = path;
    request.slot = slot;
    request.readFlags = 3;
    request.async = true;
    presetManager->Load(request);
}

// ---- Mouse and keys

void BrowserToolbarPreset::OnPresetButtonClicked()
{
    if (presetButton != nullptr)
        presetButton->SetToggleState(false);
}

void BrowserToolbarPreset::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    try {
        if (widget != nullptr && widget == nextButton)
            Step(true);
        else if (widget != nullptr && widget == previousButton)
            Step(false);
        else if (widget != nullptr && widget == presetButton)
            OnPresetButtonClicked();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[BrowserToolbarPreset] ", GetComponentName(), " step failed: ", error.what());
    }
}

bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::downKey && code != juce::KeyPress::upKey)
        return SmartComponent::keyPressed(key);
    try {
        Step(code == juce::KeyPress::downKey);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[BrowserToolbarPreset] ", GetComponentName(), " step failed: ", error.what());
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
