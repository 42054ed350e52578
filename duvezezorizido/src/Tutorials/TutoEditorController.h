#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Tutorials/TutoDescription.h"
#include "duvezezorizido/src/Tutorials/TutoEditorStepController.h"
#include "duvezezorizido/src/sounddesign/SpellChecker.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class IPresetManager;
class TutorialAction;

// The characters of tutorial and step titles.
inline constexpr std::string_view kTutoNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
// Every character of the title is in kTutoNameCharacters (an empty title is).
bool IsValidTutoName(std::string_view title);
// What the step editor's title editor shows for a refused step title.
inline constexpr const char* kWrongStepNameText = "Wrong character in step name !";

// Told by the tutorial editor's controller after every change of its model.
// Observers are never deleted through this interface.
class TutoCompObserver
{
public:
    virtual void OnModelChanged() = 0;

protected:
    ~TutoCompObserver() = default;
};

// What the controller edits of the zone overlay: the overlay itself (its
// scale, repaint and visibility) and its zone list, which always shows the
// current step's zones. Both null without an overlay.
struct TutoZoneOverlayRef
{
    SmartComponent* component = nullptr;
    std::vector<TutoZone>* zones = nullptr;
};

// The model and controller of the tutorial authoring window: the open
// tutorial file as an XML document edited in place (what no step models
// survives a save), one StepController per "screen", the current step, the
// components picked by clicking the running editor, the zones of the zone
// overlay, saving, backups, exports, creation and deletion of tutorial files,
// step presets and spell checks. The step editor and the toolbar read and
// write the public fields and call NotifyObservers. Message thread only.
class TutoEditorController : public ISmartComponentListener, public SmartComponent
{
public:
    enum class EditMode : int32_t
    {
        None = 0,
        ComponentSelection = 1, // clicks pick the step's components
        ZoneEditing = 2,        // the zone overlay is shown and edited
        SignalSelection = 3,    // clicks pick the component of the selected signal row
    };
    static constexpr int32_t ToInt(EditMode mode) { return static_cast<int32_t>(mode); }

    // A signal row of the step editor.
    struct SignalPick
    {
        std::string name;
        int32_t slot = 0; // a TutoSignalSlot id
        SmartComponent* component = nullptr;
    };

    // Rows of signal picks: 0 to 5.
    static constexpr int32_t kSignalRows = 6;
    static constexpr uint8_t kNoTutoIndex = 255;

    // presetManager and tutoAction may be null (not owned); debugMode: the
    // "debug" marker mode was on when the window opened. The spell checker
    // opens from the resources' dictionary files.
    TutoEditorController(IPresetManager* presetManager, TutorialAction* tutoAction, TutoZoneOverlayRef zoneSelection,
                         DeclarativeUI::SShared& shared, bool debugMode);
    // Any overlay widget that holds its zones in a public mZones.
    template <typename ZoneOverlay>
    TutoEditorController(IPresetManager* presetManager, TutorialAction* tutoAction, ZoneOverlay* zoneSelection,
                         DeclarativeUI::SShared& shared, bool debugMode)
        : TutoEditorController(presetManager, tutoAction,
                               TutoZoneOverlayRef{zoneSelection, zoneSelection ? &zoneSelection->mZones : nullptr},
                               shared, debugMode)
    {
    }
    // Clears every highlight it set and hides the overlay.
    ~TutoEditorController() override;

    // ---- ISmartComponentListener ----
    // Picks step components or signal components, by mode, while loaded.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    // Forgets every reference to the component (the overlay included).
    void onSmartComponentDeleted(SmartComponent* component) override;

    // ---- SmartComponent ----
    // Finds "Toolbar_Container", "Main Viewport", "Toolbar_bottom_BG" and the
    // root component in the shared context.
    void InitAfterAllGUILoaded() override;
    // The same after taking over the builder's context.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared);

    // ---- Tutorials ----
    // The catalogue tutorial of that name, else the catalogue's first one.
    void LoadTutoFromName(const std::string& name);
    // Opens the file; a missing file only changes mCurrentPath.
    void LoadTutoFromPath(const std::string& path);
    // mTutoIndex = the catalogue index of mCurrentPath, kNoTutoIndex when
    // the catalogue does not list it.
    void FindTutoIndex();
    // Writes the tutorial through a temporary file renamed over it. False
    // when the file does not exist or could not be replaced (then it is as
    // it was).
    bool Save();
    // Creates "<tutorials folder>/<name>.xml" (the caller validated the
    // name) from the template or, with duplicate, from the open tutorial,
    // and opens it. False when the file exists or could not be written;
    // true, doing nothing, without a tutorials folder.
    bool CreateTuto(const std::string& name, bool duplicate);
    // Deletes the open tutorial's file and clears the model.
    void Delete();
    // Moves every file of the tutorials folder into a new dated
    // "tutorials_backup_" folder beside it; a file leaves only once its copy
    // is whole. False when a file could not be backed up (it stays where it
    // was); true when nothing needed a backup. backupFolder gets the folder.
    bool Backup(std::string* backupFolder = nullptr);
    // Saves, then copies the open tutorial into targetFolder, or with all
    // every catalogue tutorial and the step presets into a dated
    // "export_tutorials_" folder there, zipped beside it. False, logged, on
    // a failure.
    bool Export(const std::string& targetFolder, bool all);

    // ---- Steps ----
    // A new step after the current one (first without one); it becomes current.
    // Its "screen" goes directly after the current step's (in front of the first
    // step's elements without one).
    void NewStep();
    // A step's elements in the file run from the "set" directly before its
    // "screen" (which sets for that step), or from the screen itself, to the
    // screen: the first of them.
    static xml_tools::Node* FirstElementOfStep(xml_tools::Node* screen);
    // The steps first and first + 1 of mSteps change places in the file, each
    // with its elements, and in the list.
    void ExchangeSteps(size_t first);
    void SelectStep(int32_t stepId);
    // With a tutorial loaded and a current step: the step's title, and its
    // element's "title" when the element has one (none is added), become
    // title. False, nothing changed, for a title with a character outside
    // kTutoNameCharacters: the step editor then shows kWrongStepNameText.
    bool SetCurrentStepTitle(const std::string& title);
    void RemoveStep(int32_t stepId);
    // Writes the current sound as the current step's preset straight into
    // the tutorials preset folder ("<tutorial>_Step<n>"); the current
    // preset's own file is neither written nor removed. False without a
    // current step or when the file could not be written.
    bool SaveStepPreset();

    // ---- Zones ----
    // Resolves the overlay's unanchored zones' parent components and
    // offsets, then copies the overlay's zones into the current step.
    void AnchorZones();
    // Rewrites the "<zone " elements of fileText from start on, paired by
    // order with the overlay's zones, for the zones anchored here.
    void RewriteZones(std::string& fileText, size_t start);

    // ---- Spell check ----
    // Appends "<word> -> <suggestion> <suggestion> " per misspelt word.
    void SpellCheck(const std::string& text);

    // ---- Picking ----
    void SetSignalSlot(const std::string& name, int32_t slot);
    SmartComponent* GetSignalComponent(int32_t row) const;
    // Rebuilds the picked components and the signal rows from the current step.
    void RefreshSelections();
    // Applies mMode to the highlights and to the overlay's visibility.
    void ApplyEditMode();
    // kind 1: the picked components, 3: the signal rows' components.
    void SetHighlight(int32_t kind, bool on);

    // ---- Observers ----
    void NotifyObservers();

    // ---- Time ----
    // The local time as "%d-%B_%H-%M-%S" with English month names in any
    // locale ("05-March_14-07-09").
    std::string GetTimestamp() const;
    static std::string FormatTimestamp(const std::tm& localTime);
    // The local time GetTimestamp formats; tests fix it.
    std::function<std::tm()> mLocalTime;

    // The current step, or null.
    StepController* CurrentStep();
    // The step of that identifier, or null.
    StepController* FindStep(int32_t stepId);
    // The overlay's zone list, or null without an overlay.
    std::vector<TutoZone>* OverlayZones() const { return mZoneSelection.zones; }
    // The overlay's zone list becomes a copy of the current step's zones
    // (empty without a step), then the overlay repaints.
    void ShowCurrentStepZones();
    // The overlay's zone list into the current step (the step editor's zone
    // saving); nothing without a step or an overlay.
    void StoreOverlayZones();

    IPresetManager* mPresetManager = nullptr;
    std::unique_ptr<xml_tools::Document> mDocument;
    std::string mFileText;
    xml_tools::Node* mRootNode = nullptr;
    TutorialAction* mTutoAction = nullptr;
    TutoZoneOverlayRef mZoneSelection;
    std::vector<StepController> mSteps;
    std::vector<SmartComponent*> mPickedComponents;
    std::map<int32_t, std::unique_ptr<SignalPick>> mSignalPicks;
    std::optional<size_t> mCurrentStep;
    std::string mCurrentPath;
    uint8_t mTutoIndex = kNoTutoIndex;
    juce::String mDefaultTitle;
    std::vector<std::string> mSpellWarnings;
    // "/<instrument>/Tutorials", and the preset root followed by it.
    std::string mTutorialsSubPath;
    std::string mTutorialsPresetFolder;
    bool mLoaded = false;
    SpellCheckerPtr mSpellChecker;
    std::vector<TutoCompObserver*> mObservers;
    DeclarativeUI::SShared* mShared = nullptr;
    int32_t mMode = ToInt(EditMode::None);
    int32_t mSelectedRow = 0;
    SmartComponent* mRootComponent = nullptr;
    SmartComponent* mTopToolbar = nullptr;
    SmartComponent* mMainViewport = nullptr;
    SmartComponent* mBottomToolbar = nullptr;
    bool mDebugMode = false;

private:
    // The tutorials folder of the runner; empty without one.
    std::string TutorialsFolder() const;
    SmartComponent* SharedComponent(const std::string& name) const;
    void ClearModel();
    void PickComponent(SmartComponent* component);
    void PickSignalComponent(SmartComponent* component);
    static void Highlight(SmartComponent* component, bool on);
};

} // namespace Vellmar::DuveZezorizIdo
