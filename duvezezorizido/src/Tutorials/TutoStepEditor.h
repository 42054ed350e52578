#pragma once

#include "duvezezorizido/src/Tutorials/TELookAndFeel.h"
#include "duvezezorizido/src/Tutorials/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo::TutoEditor {

// One text of the edited step: a multi-line editor, a style chooser and a
// "Remove" button. It writes straight into the controller's current step;
// typing does not tell the observers. Message thread.
class SubstepComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::ComboBox::Listener,
                         public TutoCompObserver
{
public:
    // rowIndex: the text's index in the step's texts. controller is not owned.
    SubstepComponent(int rowIndex, TutoEditorController* controller);
    ~SubstepComponent() override;

    // juce::Component
    void paint(juce::Graphics&) override {}
    void resized() override;
    // juce::Button::Listener: "Remove" erases the text and tells the
    // observers, which delete this row.
    void buttonClicked(juce::Button* button) override;
    // juce::TextEditor::Listener
    void textEditorTextChanged(juce::TextEditor& editor) override;
    // juce::ComboBox::Listener: the chosen style id (0: none chosen).
    void comboBoxChanged(juce::ComboBox* box) override;
    // TutoCompObserver: never registered.
    void OnModelChanged() override {}

    TELookAndFeel mLookAndFeel;
    int mRowIndex = 0;
    juce::TextEditor mTextEditor;
    juce::ComboBox mStyleChooser;
    juce::TextButton mRemoveButton{"Remove"};
    TutoEditorController* mController = nullptr;

private:
    // The step text of this row, or null (no tutorial, no step, index out of the list).
    TutoText* Text() const;
};

// Edits the current step of the tutorial editor: title, texts and styles,
// preloaded preset, up to six signals (destination and slot), the picking
// modes (components, zones on the zone overlay, a signal's destination) and
// the spell check of the texts. Writes straight into the controller's
// current step and rebuilds itself when the controller tells its observers.
// Message thread.
class TutoStepEditor : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public TutoCompObserver
{
public:
    // Registers with the controller's observers (and leaves them when destroyed).
    explicit TutoStepEditor(TutoEditorController* controller);
    ~TutoStepEditor() override;

    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;
    // juce::Button::Listener
    void buttonClicked(juce::Button* button) override;
    // juce::TextEditor::Listener: the title editor.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    // juce::ComboBox::Listener: a slot chooser.
    void comboBoxChanged(juce::ComboBox* box) override;
    // TutoCompObserver: rebuilds the view from the current step.
    void OnModelChanged() override;

    // Each signal row's destination and slot, else "Select Component".
    void UpdateSignalRows();
    // The overlay's zones into the current step; the zones button reads
    // "Zones Selection", released.
    void CommitZones();
    // Every signal button released, without notification.
    void ReleaseSignalButtons();

    static constexpr int kSignalRows = TutoEditorController::kSignalRows;

    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController = nullptr;
    juce::Label mTitleLabel{{}, "Step Title "};
    juce::TextEditor mTitleEditor;
    juce::Label mPresetLabel;
    juce::TextButton mPresetButton{"Save current state as preloaded preset"};
    juce::Component mTextList;
    juce::Viewport mTextViewport;
    juce::TextButton mAddTextButton{"Add Text"};
    juce::Component mWarningList;
    juce::Viewport mWarningViewport;
    juce::Label mWarningLabel{{}, "Spell warnings:"};
    juce::TextButton mComponentSelectionButton{"Component Selection"};
    juce::TextButton mZonesButton{"Zones Editor"};
    juce::TextButton mSpellButton{"Check Spell"};
    std::map<int, std::unique_ptr<juce::TextButton>> mSignalButtons;
    std::map<int, std::unique_ptr<juce::ComboBox>> mSlotChoosers;
    int mButtonWidth = 50;
    juce::Colour mBackground = juce::Colour::fromString("FF27272d");
    int mBottomHeight = 30;
    int mFieldWidth = 250;
    int mRowHeight = 30;
    int mWarningHeight = 16;
    int mTextHeight = 60;
    int mTextGap = 5;
    int mMargin = 10;
    // The rows of mTextList and mWarningList, owned.
    std::vector<std::unique_ptr<SubstepComponent>> mSubsteps;
    std::vector<std::unique_ptr<juce::Label>> mWarningLabels;

private:
    using EditMode = TutoEditorController::EditMode;
    bool HasStep() const;
    void SetMode(EditMode mode) { mController->mMode = TutoEditorController::ToInt(mode); }
    bool IsMode(EditMode mode) const { return mController->mMode == TutoEditorController::ToInt(mode); }
    void SignalButtonClicked(int row);
    void AddText();
    void ComponentSelectionClicked();
    void ZonesClicked();
    void CheckSpelling();
};

} // namespace Vellmar::DuveZezorizIdo::TutoEditor
