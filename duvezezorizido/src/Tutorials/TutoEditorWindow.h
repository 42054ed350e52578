#pragma once

#include "duvezezorizido/src/Tutorials/TELookAndFeel.h"
#include "duvezezorizido/src/Tutorials/TutoEditorController.h"
#include "duvezezorizido/src/Tutorials/TutoEditorToolbar.h"
#include "duvezezorizido/src/Tutorials/TutoStepEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo::TutoEditor {

// One step in the tutorial editor's step list: its number, its title (50
// characters, one line) and a "Remove" button; a click on the row makes the
// step current. Rows are rebuilt on every model change. Message thread.
class TutoStepItem : public juce::ToggleButton, public juce::Button::Listener
{
public:
    // number: the row's position from 1; stepId: the step's mIndex.
    TutoStepItem(TutoEditorController* controller, int number, const juce::String& title, int32_t stepId,
                 bool isCurrent);
    ~TutoStepItem() override;

    // juce::Component
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // juce::Button::Listener: both calls may delete this row.
    void buttonClicked(juce::Button* button) override;

    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController = nullptr;
    juce::Label mNumberLabel;
    juce::Label mTitleLabel;
    juce::TextButton mRemoveButton{"Remove"};
    int32_t mStepId = 0;
    juce::Colour mBackground{0xFF27272D};
    juce::Colour mCurrentColour{0xFF007491};
    juce::Colour mHoverColour{0xFF47474D};
    bool mHover = false;
    bool mIsCurrent = false;
};

// The tutorial editor window's content: the toolbar on top, the step list
// on the left with "New Step", "Move Up" and "Move Down" below it, the step
// editor on the right. Message thread.
class ContentWindow : public juce::Component, public juce::Button::Listener, public TutoCompObserver
{
public:
    // Registers with the controller's observers (and leaves them when destroyed).
    explicit ContentWindow(TutoEditorController* controller);
    ~ContentWindow() override;

    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;
    // juce::Button::Listener: the three step buttons.
    void buttonClicked(juce::Button* button) override;
    // TutoCompObserver: rebuilds the step list.
    void OnModelChanged() override;

    // The current step changes places with its neighbour (-1 up, +1 down),
    // in the list and in the document; nothing at either end.
    void MoveCurrentStep(int direction);

    TELookAndFeel mLookAndFeel;
    TutoEditorController* mController = nullptr;
    juce::Colour mBackground{0xFF1B1B20};
    TutoEditorToolbar mToolbar;
    TutoStepEditor mStepEditor;
    juce::Component mStepList;
    juce::Viewport mStepViewport;
    juce::TextButton mNewStepButton{"New Step"};
    juce::TextButton mMoveUpButton{"Move Up"};
    juce::TextButton mMoveDownButton{"Move Down"};
    int32_t mStepCount = 0;
    // The rows of mStepList, owned.
    std::vector<std::unique_ptr<TutoStepItem>> mRows;
};

// The tutorial editor's desktop window. Its creator builds the controller
// and the content in it (Build), sizes and shows it, and sets the close
// callback, which deletes it. Message thread.
class TutoEditorWindow : public juce::DocumentWindow
{
public:
    TutoEditorWindow();
    // The content first, then the controller, then the callback.
    ~TutoEditorWindow() override;

    // Makes the controller and the content, set without ownership.
    template <typename ZoneOverlay>
    void Build(IPresetManager* presetManager, TutorialAction* tutoAction, ZoneOverlay* zoneSelection,
               DeclarativeUI::SShared& shared, bool debugMode)
    {
        mController = std::make_unique<TutoEditorController>(presetManager, tutoAction, zoneSelection, shared,
                                                             debugMode);
        mContent = std::make_unique<ContentWindow>(mController.get());
        setContentNonOwned(mContent.get(), true);
    }

    // juce::DocumentWindow: calls the close callback when one is set.
    void closeButtonPressed() override;

    std::function<void()> mCloseCallback;
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
};

} // namespace Vellmar::DuveZezorizIdo::TutoEditor
