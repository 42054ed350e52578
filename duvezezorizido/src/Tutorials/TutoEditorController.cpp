#include "duvezezorizido/src/Tutorials/TutoEditorController.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {

template <typename T>
void EraseFirst(std::vector<T>& list, const T& value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end())
        list.erase(found);
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

bool IsValidTutoName(std::string_view title)
{
    return title.find_first_not_of(kTutoNameCharacters) == std::string_view::npos;
}

TutoEditorController::TutoEditorController(IPresetManager* presetManager, TutorialAction* tutoAction,
                                           TutoZoneOverlayRef zoneSelection, DeclarativeUI::SShared& shared,
                                           bool debugMode)
    : ISmartComponentListener("Tuto Editor Listener"),
      SmartComponent("Tuto Editor"),
      mPresetManager(presetManager),
      mDocument(std::make_unique<xml_tools::Document>()),
      mTutoAction(tutoAction),
      mZoneSelection(zoneSelection),
      mShared(&shared),
      mDebugMode(debugMode)
{
    mLocalTime = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
    mSpellChecker = OpenResourceSpellChecker();
    mTutorialsSubPath = "/" + GetInstrumentName(kOwnInstrumentId, true) + "/" + "Tutorials";
    mTutorialsPresetFolder = GetPresetRootPath() + mTutorialsSubPath;
}

TutoEditorController::~TutoEditorController()
{
    SetHighlight(1, false);
    SetHighlight(3, false);
    if (mZoneSelection.component != nullptr)
        mZoneSelection.component->setVisible(false);
    mSteps.clear();
    mDocument.reset();
}

// ---- Context ----

void TutoEditorController::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    mShared = &shared;
    InitAfterAllGUILoaded();
}

void TutoEditorController::InitAfterAllGUILoaded()
{
    mRootComponent = mShared != nullptr ? mShared->rootComponent : nullptr;
    mTopToolbar = SharedComponent("Toolbar_Container");
    mMainViewport = SharedComponent("Main Viewport");
    mBottomToolbar = SharedComponent("Toolbar_bottom_BG");
}

SmartComponent* TutoEditorController::SharedComponent(const std::string& name) const
{
    if (mShared == nullptr)
        return nullptr;
    const auto found = mShared->components.find(name);
    return found != mShared->components.end() ? found->second : nullptr;
}

std::string TutoEditorController::TutorialsFolder() const
{
    // Without a runner: the folder a runner reads, in the resources.
    return mTutoAction != nullptr ? mTutoAction->folder
                                  : Resources::GetInstance().GetResourcesFolder() + "gui_xml/tutorials";
}

// ---- Loading ----

void TutoEditorController::LoadTutoFromName(const std::string& name)
{
    if (mTutoAction == nullptr) {
        CLog::Log("gui", 4, "[LoadTutoFromName] mTutoAction is null");
        return;
    }
    const uint8_t index = static_cast<uint8_t>(mTutoAction->GetTutoIdFromName(name));
    mTutoIndex = index;
    const std::vector<TutoDescription>& catalogue = mTutoAction->GetCatalogue();
    if (catalogue.empty())
        return;
    LoadTutoFromPath(index < catalogue.size() ? catalogue[index].path : catalogue.front().path);
}

void TutoEditorController::LoadTutoFromPath(const std::string& path)
{
    mCurrentPath = path;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;

    mSteps.clear();
    mCurrentStep.reset();
    mDocument = std::make_unique<xml_tools::Document>();
    mFileText.clear();
    mRootNode = nullptr;
    try {
        if (xml_tools::ParseXMLFile(path, *mDocument, mFileText))
            mRootNode = mDocument->first_node("rootnode");
    } catch (const std::exception& exception) {
        CLog::Log("gui", 4, "[LoadTutoFromPath] ", exception.what());
        mRootNode = nullptr;
    }

    FindTutoIndex();

    int32_t count = 0;
    if (mRootNode != nullptr)
        for (xml_tools::Node* screen = mRootNode->first_node("screen"); screen != nullptr;
             screen = screen->next_sibling("screen"), ++count) {
            try {
                mSteps.emplace_back(count, screen, mZoneSelection.component);
            } catch (const std::exception& exception) {
                CLog::Log("gui", 4, "[LoadTutoFromPath] Failed to load tutorial", path, " : ", exception.what());
            }
        }

    mLoaded = true;
    if (!mSteps.empty())
        mCurrentStep = 0;
    ShowCurrentStepZones();
    RefreshSelections();
    NotifyObservers();
}

void TutoEditorController::FindTutoIndex()
{
    mTutoIndex = kNoTutoIndex;
    if (mTutoAction == nullptr)
        return;
    const std::vector<TutoDescription>& catalogue = mTutoAction->GetCatalogue();
    for (size_t i = 0; i < catalogue.size() && i < kNoTutoIndex; ++i)
        if (catalogue[i].path == mCurrentPath) {
            mTutoIndex = static_cast<uint8_t>(i);
            return;
        }
}

void TutoEditorController::ClearModel()
{
    mSteps.clear();
    mCurrentStep.reset();
    mPickedComponents.clear();
    mSignalPicks.clear();
    mCurrentPath.clear();
    mTutoIndex = 0;
    mDocument = std::make_unique<xml_tools::Document>();
    mRootNode = nullptr;
    mFileText.clear();
    mLoaded = false;
}

// ---- Steps ----

StepController* TutoEditorController::CurrentStep()
{
    return mCurrentStep && *mCurrentStep < mSteps.size() ? &mSteps[*mCurrentStep] : nullptr;
}

StepController* TutoEditorController::FindStep(int32_t stepId)
{
    for (StepController& step : mSteps)
        if (step.mIndex == stepId)
            return &step;
    return nullptr;
}

void TutoEditorController::ShowCurrentStepZones()
{
    if (mZoneSelection.zones == nullptr)
        return;
    const StepController* step = CurrentStep();
    *mZoneSelection.zones = step != nullptr ? step->mZones : std::vector<TutoZone>{};
    if (mZoneSelection.component != nullptr)
        mZoneSelection.component->repaint();
}

void TutoEditorController::StoreOverlayZones()
{
    if (StepController* step = CurrentStep(); step != nullptr && mZoneSelection.zones != nullptr)
        step->mZones = *mZoneSelection.zones;
}

xml_tools::Node* TutoEditorController::FirstElementOfStep(xml_tools::Node* screen)
{
    if (screen == nullptr)
        return nullptr;
    xml_tools::Node* before = screen->previous_sibling();
    while (before != nullptr && before->type() != rapidxml::node_element)
        before = before->previous_sibling();
    return before != nullptr && std::string_view(before->name(), before->name_size()) == "set" ? before : screen;
}

void TutoEditorController::ExchangeSteps(size_t first)
{
    if (first + 1 >= mSteps.size())
        return;
    xml_tools::Node* earlier = mSteps[first].mNode;
    xml_tools::Node* later = mSteps[first + 1].mNode;
    xml_tools::Node* parent = earlier != nullptr ? earlier->parent() : nullptr;
    if (parent != nullptr && later != nullptr && later->parent() == parent) {
        // The later step's elements, in their order, go in front of the earlier step's.
        xml_tools::Node* target = FirstElementOfStep(earlier);
        xml_tools::Node* node = FirstElementOfStep(later);
        for (;;) {
            xml_tools::Node* next = node->next_sibling();
            parent->remove_node(node);
            parent->insert_node(target, node);
            if (node == later)
                break;
            node = next;
        }
    }
    std::swap(mSteps[first], mSteps[first + 1]);
}

void TutoEditorController::NewStep()
{
    if (!mLoaded)
        return;
    if (mRootNode == nullptr) {
        // A file that did not parse has no element to hold the step.
        CLog::Log("gui", 4, "[NewStep] The tutorial has no rootnode");
        return;
    }
    int32_t identifier = 0;
    for (const StepController& step : mSteps)
        identifier = std::max(identifier, step.mIndex + 1);

    const size_t position = mCurrentStep ? *mCurrentStep + 1 : 0;
    StepController created(identifier, *mDocument, mZoneSelection.component);
    // After the current step's screen, never between a following step's "set" and its screen.
    xml_tools::Node* following = nullptr;
    if (mCurrentStep && *mCurrentStep < mSteps.size()) {
        xml_tools::Node* current = mSteps[*mCurrentStep].mNode;
        if (current != nullptr && current->parent() == mRootNode)
            following = current->next_sibling();
    } else if (!mSteps.empty()) {
        xml_tools::Node* first = FirstElementOfStep(mSteps.front().mNode);
        if (first != nullptr && first->parent() == mRootNode)
            following = first;
    }
    if (following != nullptr)
        mRootNode->insert_node(following, created.mNode);
    else
        mRootNode->append_node(created.mNode);
    mSteps.insert(mSteps.begin() + static_cast<std::ptrdiff_t>(position), std::move(created));
    mCurrentStep = position;

    ShowCurrentStepZones();
    NotifyObservers();
    RefreshSelections();
}

void TutoEditorController::SelectStep(int32_t stepId)
{
    for (size_t i = 0; i < mSteps.size(); ++i) {
        if (mSteps[i].mIndex != stepId)
            continue;
        StoreOverlayZones();
        mCurrentStep = i;
        ShowCurrentStepZones();
        RefreshSelections();
        NotifyObservers();
        return;
    }
}

bool TutoEditorController::SetCurrentStepTitle(const std::string& title)
{
    if (!IsValidTutoName(title))
        return false;
    StepController* step = CurrentStep();
    if (!mLoaded || step == nullptr)
        return true;
    step->mTitle = title;
    if (step->mNode != nullptr)
        if (xml_tools::Attribute* attribute = step->mNode->first_attribute("title"))
            attribute->value(mDocument->allocate_string(title.c_str(), title.size() + 1), title.size());
    return true;
}

void TutoEditorController::RemoveStep(int32_t stepId)
{
    for (size_t i = 0; i < mSteps.size(); ++i) {
        if (mSteps[i].mIndex != stepId)
            continue;
        if (mRootNode != nullptr && mSteps[i].mNode != nullptr && mSteps[i].mNode->parent() == mRootNode) {
            // A "set" belongs to the screen right after it: left alone it would
            // precede another element, and the catalogue would reject the file.
            xml_tools::Node* before = mSteps[i].mNode->previous_sibling();
            if (before != nullptr && std::string_view(before->name(), before->name_size()) == "set")
                mRootNode->remove_node(before);
            mRootNode->remove_node(mSteps[i].mNode);
        }
        mSteps.erase(mSteps.begin() + static_cast<std::ptrdiff_t>(i));
        if (mCurrentStep) {
            if (*mCurrentStep == i) {
                if (i == 0)
                    mCurrentStep = mSteps.empty() ? std::nullopt : std::optional<size_t>(0);
                else
                    mCurrentStep = i - 1;
            } else if (*mCurrentStep > i) {
                --*mCurrentStep;
            }
        }
        NotifyObservers();
        RefreshSelections();
        ShowCurrentStepZones();
        return;
    }
}

// ---- Zones ----

void TutoEditorController::AnchorZones()
{
    if (mZoneSelection.zones == nullptr || mRootComponent == nullptr)
        return;
    const float scale = mRootComponent->GetScale();
    const float margin = 10.0f * scale;
    const auto boundsOf = [](const SmartComponent* component) { return component->getBoundsInParent().toFloat(); };
    const juce::Rectangle<float> root = boundsOf(mRootComponent);

    for (TutoZone& zone : *mZoneSelection.zones) {
        if (zone.parentComponent != nullptr)
            continue;
        const float y = static_cast<float>(zone.scaled.getY());
        const float h = static_cast<float>(zone.scaled.getHeight());
        const float bottom = y + h;
        SmartComponent* parent = nullptr;
        if (!zone.parent.empty()) {
            parent = mRootComponent->FindChildByName(zone.parent, true);
        } else if (mTopToolbar != nullptr && y <= (boundsOf(mTopToolbar).getY() + boundsOf(mTopToolbar).getHeight()) / 2.0f) {
            parent = mTopToolbar;
        } else if (mBottomToolbar != nullptr && h <= boundsOf(mBottomToolbar).getHeight() + margin &&
                   bottom >= root.getY() + root.getHeight() - (boundsOf(mBottomToolbar).getHeight() + margin)) {
            parent = mBottomToolbar;
        } else {
            parent = mMainViewport;
        }
        zone.parentComponent = parent;
        if (parent == nullptr)
            continue;
        const juce::Point<int> anchor = mRootComponent->getLocalPoint(parent, parent->getPosition());
        const double rounded = std::round(static_cast<double>(zone.scaled.getY() - anchor.getY()));
        zone.offsetY = static_cast<int32_t>(std::trunc(rounded / static_cast<double>(scale)));
    }
    StoreOverlayZones();
}

void TutoEditorController::RewriteZones(std::string& fileText, size_t start)
{
    if (mZoneSelection.zones == nullptr)
        return;
    static const std::string kZoneStart = "<zone ";
    size_t searchFrom = start;
    for (const TutoZone& zone : *mZoneSelection.zones) {
        const size_t begin = fileText.find(kZoneStart, searchFrom);
        if (begin == std::string::npos)
            return;
        searchFrom = begin + kZoneStart.size();
        if (zone.parentComponent == nullptr || !zone.parent.empty())
            continue;
        const size_t close = fileText.find("/>", begin);
        if (close == std::string::npos)
            return;
        const auto attribute = [](const char* name, const std::string& value) {
            return std::string(name) + "=\"" + value + "\"";
        };
        const std::string element = kZoneStart + attribute("x", std::to_string(zone.area.getX())) + " " +
                                    attribute("y", std::to_string(zone.area.getY())) + " " +
                                    attribute("w", std::to_string(zone.area.getWidth())) + " " +
                                    attribute("h", std::to_string(zone.area.getHeight())) + " " +
                                    attribute("id", zone.id) + " " +
                                    attribute("parent", zone.parentComponent->GetComponentName()) + " " +
                                    attribute("offset-y", std::to_string(zone.offsetY)) + " /";
        fileText.replace(begin, close + 1 - begin, element);
        searchFrom = begin + kZoneStart.size();
    }
}

// ---- Spell check ----

void TutoEditorController::SpellCheck(const std::string& text)
{
    if (!mSpellChecker)
        return;
    std::istringstream stream(text);
    for (const MisspelledWord& misspelled : CheckSpelling(mSpellChecker.get(), stream)) {
        std::string line = misspelled.word + " -> ";
        for (const std::string& suggestion : misspelled.suggestions)
            line += suggestion + " ";
        mSpellWarnings.push_back(std::move(line));
    }
}

// ---- Picking ----

void TutoEditorController::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (!mLoaded || component == nullptr)
        return;
    if (mMode == ToInt(EditMode::ComponentSelection))
        PickComponent(component);
    else if (mMode == ToInt(EditMode::SignalSelection))
        PickSignalComponent(component);
    ApplyEditMode();
    NotifyObservers();
}

void TutoEditorController::PickComponent(SmartComponent* component)
{
    StepController* step = CurrentStep();
    const std::string& name = component->GetComponentName();
    if (Contains(mPickedComponents, component)) {
        Highlight(component, false);
        if (step != nullptr) {
            EraseFirst(step->mComponents, name);
            EraseFirst(step->mListeners, name);
        }
        EraseFirst(mPickedComponents, component);
        return;
    }
    Highlight(component, true);
    if (step != nullptr && !Contains(step->mComponents, name) && !Contains(step->mListeners, name))
        step->mComponents.push_back(name);
    mPickedComponents.push_back(component);
}

void TutoEditorController::PickSignalComponent(SmartComponent* component)
{
    if (dynamic_cast<Button*>(component) == nullptr)
        return;
    const int32_t row = mSelectedRow;
    const auto current = mSignalPicks.find(row);
    if (current != mSignalPicks.end() && current->second && current->second->component != nullptr) {
        SmartComponent* previous = current->second->component;
        Highlight(previous, false);
        if (previous == component) {
            mSignalPicks.erase(current);
            if (StepController* step = CurrentStep())
                step->mSignals.erase(component->GetComponentName());
            return;
        }
    }
    for (const auto& [otherRow, pick] : mSignalPicks)
        if (pick && pick->component == component)
            return;
    const std::string& name = component->GetComponentName();
    mSignalPicks[row] = std::make_unique<SignalPick>(
        SignalPick{name, static_cast<int32_t>(TutoSignalSlot::SwitchOn), component});
    SetSignalSlot(name, static_cast<int32_t>(TutoSignalSlot::SwitchOn));
}

void TutoEditorController::SetSignalSlot(const std::string& name, int32_t slot)
{
    for (auto& [row, pick] : mSignalPicks)
        if (pick && pick->name == name)
            pick->slot = slot;
    if (StepController* step = CurrentStep(); mLoaded && step != nullptr)
        step->mSignals[name] = static_cast<TutoSignalSlot>(slot);
}

SmartComponent* TutoEditorController::GetSignalComponent(int32_t row) const
{
    const auto found = mSignalPicks.find(row);
    return found != mSignalPicks.end() && found->second ? found->second->component : nullptr;
}

void TutoEditorController::RefreshSelections()
{
    mPickedComponents.clear();
    mSignalPicks.clear();
    const StepController* step = CurrentStep();
    if (step == nullptr)
        return;
    for (const std::vector<std::string>* names : {&step->mComponents, &step->mListeners})
        for (const std::string& name : *names)
            if (SmartComponent* component = SharedComponent(name);
                component != nullptr && !Contains(mPickedComponents, component))
                mPickedComponents.push_back(component);
    int32_t row = 0;
    for (const auto& [name, slot] : step->mSignals) {
        if (row >= kSignalRows)
            break;
        if (SmartComponent* component = SharedComponent(name))
            mSignalPicks[row++] = std::make_unique<SignalPick>(SignalPick{name, static_cast<int32_t>(slot), component});
    }
}

void TutoEditorController::Highlight(SmartComponent* component, bool on)
{
    if (component == nullptr)
        return;
    component->SetHighlighted(on);
    component->repaint();
}

void TutoEditorController::SetHighlight(int32_t kind, bool on)
{
    if (kind == 1) {
        for (SmartComponent* component : mPickedComponents)
            Highlight(component, on);
    } else if (kind == 3) {
        for (const auto& [row, pick] : mSignalPicks)
            if (pick)
                Highlight(pick->component, on);
    }
}

void TutoEditorController::ApplyEditMode()
{
    const auto showOverlay = [this](bool shown) {
        if (mZoneSelection.component != nullptr)
            mZoneSelection.component->setVisible(shown);
    };
    switch (mMode) {
        case ToInt(EditMode::None):
            SetHighlight(1, false);
            SetHighlight(3, false);
            showOverlay(false);
            break;
        case ToInt(EditMode::ComponentSelection):
            SetHighlight(1, true);
            SetHighlight(3, false);
            showOverlay(false);
            break;
        case ToInt(EditMode::ZoneEditing):
            showOverlay(true);
            SetHighlight(1, false);
            SetHighlight(3, false);
            break;
        case ToInt(EditMode::SignalSelection):
            SetHighlight(1, false);
            for (const auto& [row, pick] : mSignalPicks)
                if (pick)
                    Highlight(pick->component, row == mSelectedRow);
            showOverlay(false);
            break;
        default:
            break;
    }
}

void TutoEditorController::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr)
        return;
    if (component == mZoneSelection.component) {
        mZoneSelection = {};
        for (StepController& step : mSteps)
            step.mZoneSelection = nullptr;
    }
    for (auto it = mSignalPicks.begin(); it != mSignalPicks.end();)
        it = it->second && it->second->component == component ? mSignalPicks.erase(it) : std::next(it);
    mPickedComponents.erase(std::remove(mPickedComponents.begin(), mPickedComponents.end(), component),
                            mPickedComponents.end());
    const auto forget = [component](std::vector<TutoZone>& zones) {
        for (TutoZone& zone : zones)
            if (zone.parentComponent == component)
                zone.parentComponent = nullptr;
    };
    if (mZoneSelection.zones != nullptr)
        forget(*mZoneSelection.zones);
    for (StepController& step : mSteps)
        forget(step.mZones);
    for (SmartComponent** reference : {&mRootComponent, &mTopToolbar, &mMainViewport, &mBottomToolbar})
        if (*reference == component)
            *reference = nullptr;
}

// ---- Observers ----

void TutoEditorController::NotifyObservers()
{
    // By index: an observer may register another one while it is told.
    for (size_t i = 0; i < mObservers.size(); ++i)
        if (mObservers[i] != nullptr)
            mObservers[i]->OnModelChanged();
}

} // namespace Vellmar::DuveZezorizIdo
