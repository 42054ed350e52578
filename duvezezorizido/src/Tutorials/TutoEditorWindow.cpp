/*
 * Shows the tutorial's steps as a list of clickable rows beside the step editor, and turns clicks
 * into calls on the shared controller. The controller owns the steps and the current position; the
 * widgets keep only copies made when a row is built. Changes come back through OnModelChanged,
 * which discards every row, builds new ones from mSteps and lays them out again. A row can
 * therefore be deleted by its own click, and no pointer to one may be kept across a controller
 * call.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorWindow.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::TutoEditor {

namespace {

constexpr int kTutoStepRowHeight = 35;
constexpr int kTutoTitleCharacters = 50;
const juce::Colour kTutoNewStepColour(0xFF008000);
const juce::Colour kTutoMoveColour(0xFF00008B);
const juce::Colour kTutoRemoveStepColour(0xFF8B0000);

// Overwriting rather than erasing keeps the list's length and positions, so a loop walking it at
// that moment is not upset.
void ForgetObserver(TutoEditorController* controller, TutoCompObserver* observer)
{
    // The controller may outlive the view: it skips a cleared entry.
    if (controller != nullptr)
        std::replace(controller->mObservers.begin(), controller->mObservers.end(), observer,
                     static_cast<TutoCompObserver*>(nullptr));
}

} // namespace

// ---- TutoStepItem

TutoStepItem::TutoStepItem(TutoEditorController* controller, int number, const juce::String& title, int32_t stepId,
                           bool isCurrent)
    : juce::ToggleButton("Step " + juce::String(number)), mController(controller), mStepId(stepId),
      mIsCurrent(isCurrent)
{
    mNumberLabel.setText("Step " + juce::String(number) + ": ", juce::dontSendNotification);
    // The cut comes before the line breaks are dropped, so a title with one break among its first
    // 50 characters shows 49.
    mTitleLabel.setText(title.substring(0, kTutoTitleCharacters).removeCharacters("\r\n"), juce::dontSendNotification);
    mRemoveButton.setColour(juce::TextButton::buttonColourId, kTutoRemoveStepColour);
    mRemoveButton.setColour(juce::TextButton::buttonOnColourId, kTutoRemoveStepColour);
    mRemoveButton.setLookAndFeel(&mLookAndFeel);
    for (juce::Label* label : {&mNumberLabel, &mTitleLabel}) {
        // Clicks on the labels fall through to the row; otherwise clicking the title would not
        // select the step.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    addAndMakeVisible(mRemoveButton);
    addListener(this);
    mRemoveButton.addListener(this);
}

TutoStepItem::~TutoStepItem() { mRemoveButton.setLookAndFeel(nullptr); }

void TutoStepItem::mouseEnter(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseEnter(event);
    mHover = true;
    repaint();
}

// Moving onto the Remove button also counts as leaving the row, so the hover colour goes off
// there.
void TutoStepItem::mouseExit(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit(event);
    mHover = false;
    repaint();
}

// Replaces the toggle button's own painting, so no tick box or button text is drawn; the child
// labels show the text.
void TutoStepItem::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
    if (mHover)
        g.fillAll(mHoverColour);
    if (mIsCurrent) {
        g.setColour(mCurrentColour);
        g.drawRect(getLocalBounds(), 2);
    }
    g.setColour(juce::Colours::white);
}

void TutoStepItem::resized()
{
    const int w = getWidth();
    const int y = (getHeight() - 20) / 2;
    mNumberLabel.setBounds(20, y, 50, 20);
    mTitleLabel.setBounds(90, y, std::min(w / 2, 400), 20);
    mRemoveButton.setBounds(w - 70, y, 50, 20);
}

void TutoStepItem::buttonClicked(juce::Button* button)
{
    // Both rebuild every row, this one included: nothing of it is used after.
    TutoEditorController* controller = mController;
    const int32_t stepId = mStepId;
    if (controller == nullptr)
        return;
    // The else matters: once SelectStep has returned, this row and its mRemoveButton may be gone
    // and must not be looked at.
    if (button == this)
        controller->SelectStep(stepId);
    else if (button == &mRemoveButton)
        controller->RemoveStep(stepId);
}

// ---- ContentWindow

ContentWindow::ContentWindow(TutoEditorController* controller)
    : mController(controller),
      mToolbar(*controller,
               [this](bool shown) {
                   // The step editor also needs a loaded tutorial, while the list follows the
                   // toolbar alone. Both members are constructed after mToolbar, so this must not
                   // run during the toolbar's construction.
                   mStepEditor.setVisible(shown && mController->mLoaded);
                   mStepViewport.setVisible(shown);
               }),
      mStepEditor(controller)
{
    mToolbar.SetButtonsLookAndFeel(&mLookAndFeel);
    // False leaves ownership here: mStepList is a member, and the viewport must not delete it.
    mStepViewport.setViewedComponent(&mStepList, false);
    mStepViewport.setScrollBarThickness(5);
    mNewStepButton.setColour(juce::TextButton::buttonColourId, kTutoNewStepColour);
    mNewStepButton.setColour(juce::TextButton::buttonOnColourId, kTutoNewStepColour);
    mMoveUpButton.setColour(juce::TextButton::buttonColourId, kTutoMoveColour);
    mMoveDownButton.setColour(juce::TextButton::buttonColourId, kTutoMoveColour);
    for (juce::TextButton* button : {&mNewStepButton, &mMoveUpButton, &mMoveDownButton}) {
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
    }
    addAndMakeVisible(mToolbar);
    addAndMakeVisible(mStepViewport);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&mStepEditor, &mNewStepButton, &mMoveUpButton, &mMoveDownButton})
        addChildComponent(child);
    // Registering builds no rows; the list stays empty until the first OnModelChanged.
    if (mController != nullptr)
        mController->mObservers.push_back(this);
}

ContentWindow::~ContentWindow()
{
    // Done first, so that no notification reaches a window that is already partly taken down.
    ForgetObserver(mController, this);
    mRows.clear();
    mToolbar.SetButtonsLookAndFeel(nullptr);
    for (juce::TextButton* button : {&mNewStepButton, &mMoveUpButton, &mMoveDownButton})
        button->setLookAndFeel(nullptr);
}

void ContentWindow::paint(juce::Graphics& g) { g.fillAll(mBackground); }

void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mToolbar.setBounds(0, 0, w / 3, 30);
    mStepCount = mController != nullptr ? static_cast<int32_t>(mController->mSteps.size()) : 0;
    mStepViewport.setBounds(0, 30, w / 3 - 20, h - 60);
    // The list is as tall as its rows, which makes the viewport scroll: at a height of 600 it
    // shows 540 pixels, so 15 rows (525) fit and 16 (560) scroll.
    mStepList.setBounds(0, 30, w / 3 - 40, mStepCount * kTutoStepRowHeight);
    for (size_t i = 0; i < mRows.size() && static_cast<int32_t>(i) < mStepCount; ++i)
        mRows[i]->setBounds(20, static_cast<int>(i) * kTutoStepRowHeight, w / 3 - 60, kTutoStepRowHeight);
    mNewStepButton.setBounds(20, h - 30, w / 9 - 20, 30);
    const int b = mNewStepButton.getWidth();
    mMoveUpButton.setBounds(20 + b, h - 30, w / 9 - 20, 30);
    mMoveDownButton.setBounds(20 + 2 * b, h - 30, w / 9 - 20, 30);
    mStepEditor.setBounds(w / 3, 0, (2 * w) / 3, h);
}

void ContentWindow::buttonClicked(juce::Button* button)
{
    if (mController == nullptr)
        return;
    if (button == &mNewStepButton) {
        mController->NewStep();
        OnModelChanged();
    } else if (button == &mMoveUpButton) {
        MoveCurrentStep(-1);
    } else if (button == &mMoveDownButton) {
        MoveCurrentStep(1);
    }
}

void ContentWindow::MoveCurrentStep(int direction)
{
    if (!mController->mCurrentStep)
        return;
    const size_t current = *mController->mCurrentStep;
    std::vector<StepController>& steps = mController->mSteps;
    if (current >= steps.size() || (direction < 0 && current == 0) || (direction > 0 && current + 1 >= steps.size()))
        return;
    // ExchangeSteps gets the upper position of the pair: from 2, up passes 1 and down passes 2.
    // mCurrentStep then follows the moved step, before the observers rebuild their rows from it.
    mController->ExchangeSteps(direction < 0 ? current - 1 : current);
    mController->mCurrentStep = direction < 0 ? current - 1 : current + 1;
    mController->NotifyObservers();
    mController->RefreshSelections();
}

void ContentWindow::OnModelChanged()
{
    mRows.clear();
    if (mController != nullptr) {
        const StepController* current = mController->CurrentStep();
        // Numbers follow the list order and change after a move or removal; mIndex is what
        // identifies the step to the controller.
        int number = 1;
        for (const StepController& step : mController->mSteps) {
            auto row = std::make_unique<TutoStepItem>(mController, number++, juce::String::fromUTF8(step.mTitle.c_str()),
                                                      step.mIndex, current != nullptr && step.mIndex == current->mIndex);
            mStepList.addAndMakeVisible(*row);
            mRows.push_back(std::move(row));
        }
    }
    const bool loaded = mController != nullptr && mController->mLoaded;
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&mStepEditor, &mNewStepButton, &mMoveUpButton, &mMoveDownButton})
        child->setVisible(loaded);
    // The window's size has not changed, so JUCE would not call this by itself and the new rows
    // would have no bounds.
    resized();
}

// ---- TutoEditorWindow

TutoEditorWindow::TutoEditorWindow()
    : juce::DocumentWindow("Tutorial Editor", juce::Colour(0xFFF0F0F0), juce::DocumentWindow::allButtons)
{
}

TutoEditorWindow::~TutoEditorWindow()
{
    // The window lets go of the content before it is deleted, and the content goes before the
    // controller, whose observer list its destructor still writes to.
    clearContentComponent();
    mContent.reset();
    mController.reset();
    mCloseCallback = nullptr;
}

void TutoEditorWindow::closeButtonPressed()
{
    if (mCloseCallback)
        mCloseCallback();
}

} // namespace Vellmar::DuveZezorizIdo::TutoEditor
