#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/Tutorials/TutoDescription.h"

#include "basictools/xml/xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class IPresetManager;
class MultipleStepComponentAnimator;
class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;
class ZoomableComponent;

// The tutorial runner, declared among the editor's actions. Its catalogue is
// read from the tutorial files of the resources folder's "gui_xml/tutorials";
// before a step is shown it loads the step's preset, sets its parameters and
// sends its pre-signals. Message thread.
class TutorialAction : public ISmartComponentListener,
                       public IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals
{
public:
    // Binds paramIds (the host parameter first, then the tutorials'
    // parameters) through the context's parameter controller generator.
    TutorialAction(const std::string& name, IPresetManager* presetManager, DeclarativeUI::SShared& context,
                   const std::vector<int32_t>& paramIds);
    ~TutorialAction() override;

    // The "tuto_action" entry: reads "launch-first-time" (the default of the
    // preference "StartTutoOnLaunch" while it does not exist), the catalogue
    // of the resources' "gui_xml/tutorials" and the host parameter.
    static std::unique_ptr<TutorialAction> Create(const xml_tools::Node* node, const std::string& name,
                                                  IPresetManager* presetManager, DeclarativeUI::SShared& context);

    // ---- Running ----
    // The step panel's tutorial buttons: an error popup for an unknown name.
    void LoadTutoByName(const std::string& tutoName);
    // A warning popup first while the current preset is modified.
    void LaunchTuto(int32_t index);
    // Starts the tutorial at once; the caller closed the running one first.
    bool LoadTuto(int32_t index);
    bool CloseTuto();
    // 1: the next step, anything else: the previous one; past either end closes.
    bool GoToStep(int32_t direction);
    // The first index of the name; -1, logged, when none.
    int32_t GetTutoIdFromName(const std::string& tutoName) const;
    std::vector<std::string> GetTutoNames() const;
    std::vector<TutoGroup> GetTutoGroups() const { return GroupTutos(catalogue); }
    // Rebuilds the catalogue and the step panel's list.
    void ReloadTutos(DeclarativeUI::SShared& shared);
    // "03_Explore The Filter" -> "Explore The Filter", "Intro_Part" -> "Intro".
    static std::string GetTutoDisplayTitle(const std::string& tutoName);

    // ISmartComponentListener
    void onAllGUILoaded() override;

    const std::vector<TutoDescription>& GetCatalogue() const { return catalogue; }
    int32_t GetCurrentTuto() const { return currentTuto; }
    std::optional<size_t> GetCurrentStep() const { return currentStep; }
    const std::vector<MultipleStepComponentAnimator*>& GetAnimators() const { return animators; }

    // ---- Catalogue ----
    // (name, full path) of every entry below the folder, sub-folders included,
    // whose path ends in ".xml" (case-sensitive), in scan order; the name is
    // the file name without ".xml". Empty for a missing folder or a file.
    static std::vector<std::pair<std::string, std::string>> ListTutorialFiles(const std::string& folder);
    // Reads the files, sorted by name then path, and appends one entry per
    // file read without error. categoriesUsed is set when any category
    // element is read; paramIds gets every parameter id of the sets
    // (duplicates kept); newsTutoName becomes the last tutorial marked
    // "is-news-tuto" (unchanged when none is). Every error is logged ("gui",
    // level 4) and drops its file only: the other files are still read.
    static void GetTutosAndParams(std::vector<std::pair<std::string, std::string>> files,
                                  std::vector<TutoDescription>& catalogue, bool& categoriesUsed,
                                  std::vector<uint32_t>& paramIds, std::string& newsTutoName,
                                  DeclarativeUI::SShared& shared);
    // One group per category, in order of first appearance, names in
    // catalogue order.
    static std::vector<TutoGroup> GroupTutos(const std::vector<TutoDescription>& catalogue);

    // ---- Step actions ----
    // The step's preset, then its parameter values, then its pre-signals;
    // stops at the first failure (logged), keeping what was applied. True
    // when everything was applied. A setting of a parameter the runner does
    // not bind throws the binding's CException.
    bool ExecuteAction(const TutoStep* action);
    // Calls the destination's slot with the value text's arguments through an
    // internal signal connected for the call only. True when delivered, or
    // when the slot's signature is none of the eleven the runner sends.
    bool SendPreSignal(const TutoPreSignal& preSignal);
    // Creates and registers "__Internal_PreAction" + kind for the eleven
    // kinds (void, int, int_int, int_float, string, string_string,
    // string_int, string_int_int, double, double_double, double_int).
    bool CreatePreActionSignal(const std::string& name);

    // ---- Signals and view ----
    bool CreateSignal(const std::string& name) override { return CreatePreActionSignal(name); }
    void UpdateViewFromModel(int32_t paramId) override;

    // "Explore The Effect" for an effect (instrument-table kind 9), else
    // "Explore The Instrument"; Create takes this product's kind.
    static std::string ListTitleFor(int32_t productKind);
    std::string listTitle = ListTitleFor(1);
    std::string hostName;
    bool categoriesUsed = false;
    std::string newsTutoName;
    std::string folder;

private:
    static constexpr size_t kPreActionKinds = 11;

    void FindWidgets();
    void FindAnimators();
    void SetAnimatorsImmediate(bool on);
    void OfferFirstTour();
    bool ShowStep(size_t index);

    // The setting's normalized value (a mapped one through its controller).
    float NormalizedValueOf(const TutoParamSetting& setting);

    std::vector<TutoDescription> catalogue;
    std::string name;
    std::vector<TutoStep> steps;
    std::optional<size_t> currentStep;
    int32_t currentTuto = -1;
    DeclarativeUI::SShared& context;
    TutoFocusComponent* focus = nullptr;
    SmartComponent* main = nullptr;
    TutoListComponent* list = nullptr;
    TutoTextDisplay* textDisplay = nullptr;
    SmartComponent* title = nullptr;
    ZoomableComponent* textViewport = nullptr;
    // The context's animators, found once the GUI is loaded; owned by the
    // builder with this action. A running tutorial holds them in immediate mode.
    std::vector<MultipleStepComponentAnimator*> animators;
    IPresetManager* presetManager; // not owned, may be null
    // One per kind, created on its first use; each replaces the one before.
    std::array<std::shared_ptr<void>, kPreActionKinds> preActionSignals;
    DeclarativeUI::Signal<void(int)> tutoLaunched;
    DeclarativeUI::Signal<void()> tutoLaunchedVoid;
    DeclarativeUI::Signal<void()> tutoClosedVoid;
    DeclarativeUI::Signal<void()> tutoHelpLaunched;
};

} // namespace Vellmar::DuveZezorizIdo
