/*
 * Edits one tutorial step: its title, its text rows, its signal targets and its zones, and lists
 * spelling warnings. The controller holds the data; widgets write changes into it and are filled
 * from it again in OnModelChanged, which discards and recreates the text rows. Rows know their
 * text only by index, so any change in the number of texts has to be followed by such a rebuild.
 * Component selection, signal selection and zone editing exclude each other: each handler sets the
 * mode and row, applies them, and then brings the other modes' buttons in line without
 * notifications.
 */
#include "duvezezorizido/src/Tutorials/TutoStepEditor.h"

#include "duvezezorizido/src/Tutorials/TutoEditorStepController.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::TutoEditor {

namespace {

const juce::Colour kTutoAddColour(0xFF008000);
const juce::Colour kTutoModeColour(0xFF00008B);
const juce::Colour kTutoSignalColour(0xFF006400);
const juce::Colour kTutoRemoveColour(0xFF8B0000);
constexpr const char* kTutoSelectComponentText = "Select Component";

int TextWidth(const juce::Label& label)
{
    // Rounded up so the label is never narrower than its text: 41.2 becomes 42.
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

} // namespace

// ---- SubstepComponent

SubstepComponent::SubstepComponent(int rowIndex, TutoEditorController* controller)
    : mRowIndex(rowIndex), mController(controller)
{
    mTextEditor.setMultiLine(true, true);
    mTextEditor.setReturnKeyStartsNewLine(true);
    // Style 0 "title" is not offered.
    for (int32_t style = static_cast<int32_t>(TutoTextStyle::Header); style < kTutoTextStyleCount; ++style)
        mStyleChooser.addItem(juce::String(std::string(TutoTextStyleName(style))), style);
    mStyleChooser.setSelectedId(static_cast<int>(TutoTextStyle::Header), juce::dontSendNotification);
    mRemoveButton.setColour(juce::TextButton::buttonColourId, kTutoRemoveColour);
    mRemoveButton.setLookAndFeel(&mLookAndFeel);
    // The element type is spelled out because pointers to different widget classes have no common
    // type to deduce.
    for (juce::Component* child : std::initializer_list<juce::Component*>{&mTextEditor, &mStyleChooser, &mRemoveButton})
        addAndMakeVisible(child);
    // Listeners are attached last, so the set-up above is not taken for user input.
    mTextEditor.addListener(this);
    mStyleChooser.addListener(this);
    mRemoveButton.addListener(this);
}

// The button refers to mLookAndFeel without owning it, so the link is cut before the members are
// destroyed.
SubstepComponent::~SubstepComponent() { mRemoveButton.setLookAndFeel(nullptr); }

// Looks the text up anew on each use, because the step can change and its vector can reallocate.
// Returns null without a loaded step or for an index out of range; the result must not be kept
// across a change of mTexts.
TutoText* SubstepComponent::Text() const
{
    if (mController == nullptr || !mController->mLoaded)
        return nullptr;
    StepController* step = mController->CurrentStep();
    // The sign is tested before the cast, since -1 would turn into a huge unsigned value.
    if (step == nullptr || mRowIndex < 0 || static_cast<size_t>(mRowIndex) >= step->mTexts.size())
        return nullptr;
    return &step->mTexts[static_cast<size_t>(mRowIndex)];
}

void SubstepComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At a width of 800 the editor takes 0 to 700, the chooser 700 to 750 and the remove button
    // 750 to 800. The two controls use half the height, centred.
    mTextEditor.setBounds(0, 0, 7 * w / 8, h);
    mStyleChooser.setBounds(7 * w / 8, h / 4, w / 16, h / 2);
    mRemoveButton.setBounds(15 * w / 16, h / 4, w / 16, h / 2);
}

void SubstepComponent::buttonClicked(juce::Button* button)
{
    if (button != &mRemoveButton || mController == nullptr || !mController->mLoaded)
        return;
    StepController* step = mController->CurrentStep();
    if (step == nullptr)
        return;
    // Removing a text shifts the index of all texts after it, so the remaining rows are out of
    // date until the rebuild below.
    if (mRowIndex >= 0 && static_cast<size_t>(mRowIndex) < step->mTexts.size())
        step->mTexts.erase(step->mTexts.begin() + mRowIndex);
    // The observers rebuild every row, this one included: nothing of it is
    // used past this point.
    TutoEditorController* controller = mController;
    controller->NotifyObservers();
    controller->RefreshSelections();
}

void SubstepComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTextEditor)
        return;
    // Observers are not notified here: the rebuild would destroy the editor while the user is
    // typing in it.
    if (TutoText* text = Text())
        text->text = mTextEditor.getText().toStdString();
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &mStyleChooser)
        return;
    if (TutoText* text = Text())
        text->style = mStyleChooser.getSelectedId();
}

// ---- TutoStepEditor

TutoStepEditor::TutoStepEditor(TutoEditorController* controller) : mController(controller)
{
    mTitleEditor.setMultiLine(false);
    // False keeps ownership here: the viewed lists are members, so the viewports must not delete
    // them.
    mTextViewport.setViewedComponent(&mTextList, false);
    mTextViewport.setScrollBarThickness(5);
    mWarningViewport.setViewedComponent(&mWarningList, false);
    mWarningViewport.setScrollBarThickness(4);
    mWarningViewport.setScrollBarsShown(true, false);

    mAddTextButton.setColour(juce::TextButton::buttonColourId, kTutoAddColour);
    mAddTextButton.setColour(juce::TextButton::buttonOnColourId, kTutoAddColour);
    // These two buttons stay down while their mode is on. JUCE flips the toggle state before
    // buttonClicked runs, and the handlers rely on that.
    for (juce::TextButton* button : {&mComponentSelectionButton, &mZonesButton}) {
        button->setClickingTogglesState(true);
        button->setColour(juce::TextButton::buttonColourId, kTutoModeColour);
    }
    for (juce::TextButton* button : {&mAddTextButton, &mComponentSelectionButton, &mZonesButton})
        button->setLookAndFeel(&mLookAndFeel);

    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mTitleLabel, &mTitleEditor, &mPresetLabel, &mPresetButton, &mTextViewport, &mAddTextButton,
             &mWarningViewport, &mWarningLabel, &mComponentSelectionButton, &mZonesButton, &mSpellButton})
        addAndMakeVisible(child);

    for (int row = 0; row < kSignalRows; ++row) {
        auto button = std::make_unique<juce::TextButton>(kTutoSelectComponentText);
        button->setClickingTogglesState(true);
        button->setColour(juce::TextButton::buttonColourId, kTutoSignalColour);
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addAndMakeVisible(*button);
        mSignalButtons[row] = std::move(button);

        auto chooser = std::make_unique<juce::ComboBox>();
        // The item ids equal the slot numbers, so a stored slot can be selected directly. The
        // names matter too, because comboBoxChanged turns the shown text back into a slot.
        chooser->addItem(juce::String(std::string(TutoSignalSlotName(1))), 1);
        chooser->addItem(juce::String(std::string(TutoSignalSlotName(2))), 2);
        // The notification arrives later through the message loop, when the listener below is
        // already attached; comboBoxChanged ignores it as long as the row has no destination.
        chooser->setSelectedId(static_cast<int>(TutoSignalSlot::SwitchOn), juce::sendNotificationAsync);
        chooser->addListener(this);
        // Added hidden; UpdateSignalRows shows the chooser once the row has a destination.
        addChildComponent(*chooser);
        mSlotChoosers[row] = std::move(chooser);
    }

    for (juce::Button* button : std::initializer_list<juce::Button*>{
             &mPresetButton, &mAddTextButton, &mComponentSelectionButton, &mZonesButton, &mSpellButton})
        button->addListener(this);
    mTitleEditor.addListener(this);
    // Registering does not fill the widgets; that happens in OnModelChanged.
    if (mController != nullptr)
        mController->mObservers.push_back(this);
}

TutoStepEditor::~TutoStepEditor()
{
    // The controller may outlive the editor: it skips a cleared entry.
    if (mController != nullptr)
        std::replace(mController->mObservers.begin(), mController->mObservers.end(),
                     static_cast<TutoCompObserver*>(this), static_cast<TutoCompObserver*>(nullptr));
    mSubsteps.clear();
    mWarningLabels.clear();
    // The buttons let go of mLookAndFeel before they are destroyed and before that member goes.
    for (auto& [row, button] : mSignalButtons)
        button->setLookAndFeel(nullptr);
    mSignalButtons.clear();
    mSlotChoosers.clear();
    for (juce::TextButton* button : {&mAddTextButton, &mComponentSelectionButton, &mZonesButton})
        button->setLookAndFeel(nullptr);
}

// Guards user actions that write to the current step.
bool TutoStepEditor::HasStep() const
{
    return mController != nullptr && mController->mLoaded && mController->CurrentStep() != nullptr;
}

void TutoStepEditor::paint(juce::Graphics& g) { g.fillAll(mBackground); }

void TutoStepEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Short names for the layout sizes, used only in the formulas below.
    const int M = mMargin, R = mRowHeight, F = mFieldWidth, B = mBottomHeight, T = mTextHeight, G = mTextGap,
              S = mWarningHeight;
    // Six button widths span the editor; the bottom row uses the first and the last two.
    mButtonWidth = w / 6;

    mTitleLabel.setBounds(M, 0, M + TextWidth(mTitleLabel), R);
    mTitleEditor.setBounds(mTitleLabel.getWidth() + 2 * M, 0, F, R);
    mPresetLabel.setBounds((w - F) / 2, 0, F, R);
    mPresetButton.setBounds(w - F, 0, F, R);

    for (int k = 0; k < kSignalRows; ++k) {
        // At a width of 800 and a margin of 10, the first two columns start at 20 and 130, each
        // 100 wide.
        const int x = 2 * M + k * (w / 8 + M);
        mSignalButtons[k]->setBounds(x, 2 * M + R, w / 8, 30);
        mSlotChoosers[k]->setBounds(x, 2 * M + R + 30, w / 8, 30);
    }

    // The 60 covers the signal button and the slot chooser below it, 30 pixels each.
    const int y1 = 2 * M + R + 60 + G;
    // The height is chosen so that the lower edge lands near five sixths of the editor, less two
    // margins and the bottom row. With a height of 600, a margin of 10 and a bottom row of 40,
    // that is 499 - 20 - 40 = 439, whatever y1 is.
    mTextViewport.setBounds(2 * M, y1, w - 3 * M, static_cast<int>(h * 0.8333333) - 2 * M - B - y1);
    // The list is as tall as its rows and may exceed the viewport, which then scrolls. Its size
    // depends on the row count, so resized has to run after each rebuild.
    mTextList.setBounds(0, 0, w - 4 * M, (G + T) * static_cast<int>(mSubsteps.size()));
    for (size_t k = 0; k < mSubsteps.size(); ++k)
        mSubsteps[k]->setBounds(0, static_cast<int>(k) * (G + T), w - 4 * M, T);

    const int y2 = y1 + mTextViewport.getHeight();
    mWarningLabel.setBounds(0, y2 + M, TextWidth(mWarningLabel), 20);
    mSpellButton.setBounds(mWarningLabel.getWidth() + M, y2 + M, mWarningLabel.getWidth(), 20);
    // The terms cancel so that the lower edge is h - M - B, one margin above the bottom buttons.
    mWarningViewport.setBounds(0, y2 + M + mWarningLabel.getHeight(), w - 2 * M, h - 2 * M - B - y2 - 20);
    mWarningList.setBounds(0, 0, w, S * static_cast<int>(mWarningLabels.size()));
    for (size_t k = 0; k < mWarningLabels.size(); ++k)
        mWarningLabels[k]->setBounds(0, static_cast<int>(k) * S, w - 4 * M, S);

    mAddTextButton.setBounds(0, h - B, mButtonWidth, B);
    mComponentSelectionButton.setBounds(w - 2 * mButtonWidth, h - B, mButtonWidth, B);
    mZonesButton.setBounds(w - mButtonWidth, h - B, mButtonWidth, B);
}

void TutoStepEditor::OnModelChanged()
{
    // All rows are dropped, also when there is no step, because their indices may no longer fit
    // the texts.
    mSubsteps.clear();
    StepController* step = mController != nullptr ? mController->CurrentStep() : nullptr;
    if (step != nullptr)
        for (size_t k = 0; k < step->mTexts.size(); ++k) {
            const TutoText& text = step->mTexts[k];
            auto row = std::make_unique<SubstepComponent>(static_cast<int>(k), mController);
            // The stored text is UTF-8 and has to be decoded as such. The change notification
            // makes the row write the same text back to the same index.
            row->mTextEditor.setText(juce::String::fromUTF8(text.text.c_str()), true);
            row->mStyleChooser.setSelectedId(text.style, juce::sendNotificationAsync);
            row->setName("Substep " + juce::String(static_cast<int>(k)));
            mTextList.addAndMakeVisible(*row);
            mSubsteps.push_back(std::move(row));
        }
    // Called directly, since JUCE calls it only when the size changes, and here the number of rows
    // did.
    resized();

    juce::String title = step != nullptr ? juce::String::fromUTF8(step->mTitle.c_str())
                                         : (mController != nullptr ? mController->mDefaultTitle : juce::String());
    // The title field has a single line. Breaks are removed and not replaced by a space, so "Set",
    // a break and "up" become "Setup".
    title = title.removeCharacters("\r\n");
    mTitleEditor.setText(title, true);

    int position = 1;
    // The stored index starts at 0 and the label at 1, so index 2 shows "Step 3 title". The index
    // is read only when a step exists; without one the label says 1.
    if (step != nullptr)
        position = static_cast<int>(*mController->mCurrentStep) + 1;
    mTitleLabel.setText("Step " + juce::String(position) + " title ", juce::dontSendNotification);
    mPresetLabel.setText(step != nullptr && !step->mPreset.empty()
                             ? "Preload preset: " + juce::String::fromUTF8(step->mPreset.c_str())
                             : juce::String(),
                         juce::dontSendNotification);
    UpdateSignalRows();
}

void TutoStepEditor::UpdateSignalRows()
{
    for (auto& [row, button] : mSignalButtons) {
        juce::ComboBox& chooser = *mSlotChoosers[row];
        SmartComponent* destination = mController != nullptr ? mController->GetSignalComponent(row) : nullptr;
        // A row without a destination has no slot to choose, so its chooser is hidden and the
        // button returns to its prompt.
        if (destination == nullptr) {
            button->setButtonText(kTutoSelectComponentText);
            chooser.setVisible(false);
            continue;
        }
        button->setButtonText(destination->getName());
        // SwitchOn is the default; a recorded pick overrides it unless its slot is 0, which counts
        // as not chosen.
        int slot = static_cast<int>(TutoSignalSlot::SwitchOn);
        if (const auto pick = mController->mSignalPicks.find(row);
            pick != mController->mSignalPicks.end() && pick->second && pick->second->slot != 0)
            slot = pick->second->slot;
        chooser.setVisible(true);
        // If this changes the selection, comboBoxChanged runs later and stores the slot for the
        // destination, so a default shown here also reaches the controller.
        chooser.setSelectedId(slot, juce::sendNotificationAsync);
    }
}

// Stores the overlay's zones and returns the button to its idle look. The handlers of the other
// modes call it too, so zones are stored when the user switches away without pressing "Save
// Zones".
void TutoStepEditor::CommitZones()
{
    if (mController != nullptr)
        mController->StoreOverlayZones();
    mZonesButton.setButtonText("Zones Selection");
    mZonesButton.setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::ReleaseSignalButtons()
{
    // No notification, because it would arrive in buttonClicked as if the user had pressed the
    // button.
    for (auto& [row, button] : mSignalButtons)
        button->setToggleState(false, juce::dontSendNotification);
}

// ---- User actions

void TutoStepEditor::buttonClicked(juce::Button* button)
{
    // The handlers called below use mController without testing it and depend on this check.
    if (mController == nullptr)
        return;
    for (auto& [row, signalButton] : mSignalButtons)
        if (button == signalButton.get()) {
            SignalButtonClicked(row);
            return;
        }
    if (button == &mAddTextButton)
        AddText();
    else if (button == &mComponentSelectionButton)
        ComponentSelectionClicked();
    else if (button == &mPresetButton) {
        mController->SaveStepPreset();
        // Refreshes the preset label from the step after saving.
        OnModelChanged();
    } else if (button == &mZonesButton)
        ZonesClicked();
    else if (button == &mSpellButton)
        CheckSpelling();
}

void TutoStepEditor::SignalButtonClicked(int row)
{
    // Starting without a mode, a click on row 2 enters signal selection, a click on row 0 then
    // only moves the selection, and another click on row 0 leaves the mode. The comparison needs
    // the previous row, so mSelectedRow is updated afterwards.
    if (!IsMode(EditMode::SignalSelection))
        SetMode(EditMode::SignalSelection);
    else if (row == mController->mSelectedRow)
        SetMode(EditMode::None); // a second click on the same row leaves signal picking
    mController->mSelectedRow = row;
    // Applied only once both mode and row are set.
    mController->ApplyEditMode();
    mComponentSelectionButton.setToggleState(false, juce::dontSendNotification);
    CommitZones();
    UpdateSignalRows();
    // JUCE has already toggled the clicked button; only the others need releasing.
    for (auto& [other, button] : mSignalButtons)
        if (other != row)
            button->setToggleState(false, juce::dontSendNotification);
}

void TutoStepEditor::AddText()
{
    if (HasStep()) {
        // The new text goes to the end, empty and in the first style the row's chooser offers. The
        // notification then creates its row.
        mController->CurrentStep()->mTexts.push_back({static_cast<int32_t>(TutoTextStyle::Header), std::string()});
        mController->NotifyObservers();
        mController->RefreshSelections();
    }
    OnModelChanged();
}

void TutoStepEditor::ComponentSelectionClicked()
{
    // A second click on the same button leaves the mode; a click during another mode switches
    // straight over.
    SetMode(IsMode(EditMode::ComponentSelection) ? EditMode::None : EditMode::ComponentSelection);
    mController->mSelectedRow = 0;
    mController->ApplyEditMode();
    ReleaseSignalButtons();
    UpdateSignalRows();
    CommitZones();
}

void TutoStepEditor::ZonesClicked()
{
    // Read up front, because CommitZones clears the toggle state further down. True means the
    // click has just switched zone editing on.
    const bool on = mZonesButton.getToggleState();
    SetMode(IsMode(EditMode::ZoneEditing) ? EditMode::None : EditMode::ZoneEditing);
    mController->mSelectedRow = 0;
    mController->ApplyEditMode();
    if (on) {
        // The button now names what the next click does: it ends the mode and commits the zones.
        mZonesButton.setButtonText("Save Zones");
        mComponentSelectionButton.setToggleState(false, juce::dontSendNotification);
        ReleaseSignalButtons();
        UpdateSignalRows();
    } else {
        CommitZones();
    }
}

void TutoStepEditor::CheckSpelling()
{
    // Results of the previous run are dropped first, because the warnings of all rows collect in
    // this one list.
    mController->mSpellWarnings.clear();
    // Checks the text shown in the rows; the step's title is not included.
    for (const auto& row : mSubsteps)
        mController->SpellCheck(row->mTextEditor.getText().toStdString());
    mWarningLabels.clear();
    for (const std::string& line : mController->mSpellWarnings) {
        auto label = std::make_unique<juce::Label>(juce::String(), juce::String::fromUTF8(line.c_str()));
        // The font height equals the height that resized gives each warning line.
        label->setFont(juce::Font(static_cast<float>(mWarningHeight), juce::Font::plain));
        mWarningList.addAndMakeVisible(*label);
        mWarningLabels.push_back(std::move(label));
    }
    // Places the new labels and sizes the scrolled list to their number.
    resized();
    repaint();
}

void TutoStepEditor::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mTitleEditor || mController == nullptr)
        return;
    // A refused title is replaced by the fixed message. False suppresses the change notification,
    // which would otherwise submit the message itself as a title.
    if (!mController->SetCurrentStepTitle(mTitleEditor.getText().toStdString()))
        mTitleEditor.setText(kWrongStepNameText, false);
}

void TutoStepEditor::comboBoxChanged(juce::ComboBox* box)
{
    if (mController == nullptr)
        return;
    for (auto& [row, chooser] : mSlotChoosers) {
        if (box != chooser.get())
            continue;
        SmartComponent* destination = mController->GetSignalComponent(row);
        // Id 0 means that nothing is selected, so there is no slot to store.
        if (destination == nullptr || chooser->getSelectedId() == 0)
            return;
        const auto slot = TutoSignalSlotFromName(chooser->getText().toStdString());
        // The slot is stored under the destination's name; the row only serves to find that
        // destination.
        if (slot && HasStep())
            mController->SetSignalSlot(destination->getName().toStdString(), static_cast<int32_t>(*slot));
        return;
    }
}

} // namespace Vellmar::DuveZezorizIdo::TutoEditor
