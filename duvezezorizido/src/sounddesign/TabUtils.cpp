/*
 * Builds a tab of controls that edit or filter many presets at once, and turns each click into a
 * call on a shared controller. Values are read from the widgets when the click arrives and copied
 * into a lambda for RunTask, so the work doesn't depend on later edits in the tab. Macro reset is
 * the exception: it runs directly and moves the controller's task state itself. The text chosen in
 * the operation box decides whether the parameter row filters or writes. A null controller is
 * tolerated: the tab is still built and laid out, but its buttons do nothing.
 */
#include "duvezezorizido/src/sounddesign/TabUtils.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "basictools/text/CNumberText.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr juce::uint32 kUtilsGreen = 0xFF008000;
constexpr juce::uint32 kUtilsOrange = 0xFFFFA500;
constexpr juce::uint32 kUtilsGrey = 0xFF47464D;
constexpr juce::uint32 kUtilsWhite = 0xFFFFFFFF;
// Inclusive: the constructor probes indices 0 to 103, so the loop there must keep using <=.
constexpr int kUtilsLastInstrument = 103;
// No minus sign or exponent, so a value typed for a Get is a plain non-negative decimal. The
// filter works per character and still lets through a text like "1.2.3".
constexpr const char* kUtilsGetDigits = "0123456789.";
constexpr int kUtilsGetMaxLength = 10;

// The comparison code of a Get operation's text; none for another text.
std::optional<int32_t> UtilsComparisonCode(const juce::String& operation)
{
    // The whole text must match, so "<" is never taken for "<=" and the order of the entries
    // doesn't matter. These codes are separate from the item ids of the operation box.
    static const std::pair<const char*, int32_t> kCodes[] = {{"==", 0}, {"<=", 1}, {">=", 2},
                                                             {"<", 3},  {">", 4},  {"!=", 5}};
    for (const auto& [text, code] : kCodes)
        if (operation == text)
            return code;
    return std::nullopt;
}

void ColourUtilsButton(juce::TextButton& button, juce::uint32 colour)
{
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(kUtilsWhite));
}

// Bounds limited to the space left in the tab.
void PlaceInTab(juce::Component& component, int x, int y, int width, int height, int tabWidth, int tabHeight)
{
    // Only the size shrinks; the position is kept. In a tab 500 wide, x = 450 with width 100 gives
    // 50, and x = 520 gives 0 instead of a negative width.
    component.setBounds(x, y, std::max(0, std::min(width, tabWidth - x)), std::max(0, std::min(height, tabHeight - y)));
}

// The items must include id 1, because that one is selected at the end. No listener is told about
// this first selection.
void FillCentredBox(juce::ComboBox& box, std::initializer_list<std::pair<const char*, int>> items)
{
    for (const auto& [text, id] : items)
        box.addItem(text, id);
    box.setSelectedId(1, juce::dontSendNotification);
    box.setJustificationType(juce::Justification::centred);
}

} // namespace

// The owner may be null and is not owned here; it must outlive the tab, since the destructor calls
// it again.
TabUtils::TabUtils(SoundDesignerModeController* owner) : controller(owner), parameterName(owner)
{
    affixLabel.setText("Add/Remove affix", juce::dontSendNotification);
    formatNameLabel.setText("Format Name", juce::dontSendNotification);
    parameterLabel.setText("Get/Set Parameter", juce::dontSendNotification);
    instrumentLabel.setText("Set Instrument ID", juce::dontSendNotification);
    resetMacrosLabel.setText("Reset Macros", juce::dontSendNotification);
    renameMacrosLabel.setText("Rename Macros", juce::dontSendNotification);
    designersLabel.setText("Designers", juce::dontSendNotification);

    FillCentredBox(affixPositionBox, {{"Prefix", 1}, {"Suffix", 2}});
    FillCentredBox(affixActionBox, {{"Add", 1}, {"Remove", 2}});

    operationBox.addSectionHeading("Get");
    // The item texts are more than labels: UtilsComparisonCode and IsSetOperation compare against
    // them. Changing a text here means changing it there too.
    for (const auto& [text, id] : {std::pair{"==", kEqual}, {">=", kGreaterOrEqual}, {"<=", kLessOrEqual},
                                   {">", kGreater}, {"<", kLess}, {"!=", kNotEqual}})
        operationBox.addItem(text, id);
    operationBox.addSeparator();
    operationBox.addSectionHeading("Set");
    operationBox.addItem("=", kSet);
    operationBox.addItem("New", kSetNew);
    operationBox.setSelectedId(kEqual, juce::dontSendNotification);
    operationBox.setJustificationType(juce::Justification::centred);

    instrumentBox.setTextWhenNothingSelected("Instrument");
    // A combo box reserves id 0 for "nothing selected", hence index + 1. Indices without a name
    // are skipped but still use up their id: if index 5 has no name, index 6 keeps id 7, and
    // buttonClicked can recover the index by subtracting 1.
    for (uint32_t index = 0; index <= kUtilsLastInstrument; ++index)
        if (const std::string name = GetInstrumentName(index, false); !name.empty())
            instrumentBox.addItem(juce::String::fromUTF8(name.c_str()), static_cast<int>(index) + 1);
    instrumentBox.setSelectedId(1, juce::dontSendNotification);
    instrumentBox.setJustificationType(juce::Justification::centred);

    FillDesigners();

    affixOkButton.setButtonText("OK");
    capitalizeButton.setButtonText("AAA -> Aaa");
    checkInstrumentButton.setButtonText("Check");
    getSetButton.setButtonText("GET");
    resetResultListButton.setButtonText("Reset RL");
    setInstrumentButton.setButtonText("SET");
    reformatAllButton.setButtonText("Reformat All");
    // Position 0 stands for all macros and position i for macro index i - 1, a mapping that
    // ResetMacrosNow and buttonClicked rely on. The loops run over the size of resetMacroButtons,
    // so that array can't exceed these five texts and renameMacroButtons must be at least as long.
    static const char* const kMacroTexts[] = {"All", "1", "2", "3", "4"};
    for (size_t i = 0; i < resetMacroButtons.size(); ++i)
    {
        resetMacroButtons[i].setButtonText(kMacroTexts[i]);
        renameMacroButtons[i].setButtonText(kMacroTexts[i]);
    }

    for (juce::TextButton* button : {&capitalizeButton, &affixOkButton, &getSetButton, &setInstrumentButton,
                                     &reformatAllButton})
        ColourUtilsButton(*button, kUtilsGreen);
    for (size_t i = 0; i < resetMacroButtons.size(); ++i)
    {
        ColourUtilsButton(resetMacroButtons[i], kUtilsGreen);
        ColourUtilsButton(renameMacroButtons[i], kUtilsGreen);
    }
    ColourUtilsButton(resetResultListButton, kUtilsOrange);
    ColourUtilsButton(checkInstrumentButton, kUtilsGrey);

    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&affixLabel, &affixEditor, &affixPositionBox, &affixActionBox,
                                                 &formatNameLabel, &parameterLabel, &parameterName, &operationBox,
                                                 &valueEditor, &instrumentLabel, &instrumentBox, &resetMacrosLabel,
                                                 &renameMacrosLabel, &designersLabel, &designersBox})
        addAndMakeVisible(child);
    std::vector<juce::TextButton*> shown = {&affixOkButton,       &capitalizeButton,      &checkInstrumentButton,
                                            &getSetButton,        &resetResultListButton, &setInstrumentButton,
                                            &reformatAllButton};
    for (size_t i = 0; i < resetMacroButtons.size(); ++i)
    {
        shown.push_back(&resetMacroButtons[i]);
        shown.push_back(&renameMacroButtons[i]);
    }
    for (juce::TextButton* button : shown)
    {
        // The button only refers to the look-and-feel member, so the destructor has to detach it
        // before that member goes away.
        button->setLookAndFeel(&lookAndFeel);
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // Laid out in the empty rows, never shown.
    for (juce::TextButton* button : {&convertToMultiButton, &duplicateFxButton})
    {
        button->setLookAndFeel(&lookAndFeel);
        button->addListener(this);
    }

    operationBox.addListener(this);
    designersBox.addListener(this);
    // The initial selection was made silently, so the button text and the input filter are brought
    // in line with it by hand.
    ApplyValueFilter();

    // The parameter field registered itself first.
    if (controller != nullptr)
        controller->AddObserver(this);
}

// Unregisters first, so that the controller can't notify a tab that is being destroyed.
TabUtils::~TabUtils()
{
    if (controller != nullptr)
        controller->RemoveObserver(this);
    for (juce::Component* child : getChildren())
        child->setLookAndFeel(nullptr);
    // These two were never added as children, so the loop above doesn't reach them.
    convertToMultiButton.setLookAndFeel(nullptr);
    duplicateFxButton.setLookAndFeel(nullptr);
}

void TabUtils::FillDesigners()
{
    designersBox.addItem("ALL", 1);
    designersBox.addSeparator();
    if (controller == nullptr)
        return;
    // The set drops duplicates and sorts by byte value, which puts capitals before lower case. If
    // fetching the presets throws, it stays empty and the box offers only "ALL".
    std::set<std::string> designers;
    try
    {
        for (const PresetDataId& preset : controller->GetAllFactoryPresets())
            designers.insert(preset.soundDesigner);
    }
    catch (const std::exception& error)
    {
        ReportFailure(error);
    }
    int id = 2;
    for (const std::string& designer : designers)
    {
        if (!designer.empty())
            designersBox.addItem(juce::String::fromUTF8(designer.c_str()), id);
        // The id advances even for the skipped empty name: with "", "A" and "B", A gets 3 and B
        // gets 4. The gap is harmless because comboBoxChanged uses the text, not the id.
        ++id;
    }
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
    g.setColour(juce::Colour(kUtilsWhite));
    // An eighth of the height is about 4 * d in resized(), so the line runs along the top of the
    // instrument row. Changing the row grid means moving this too.
    const float y = static_cast<float>(getHeight()) * 0.125f;
    g.drawLine(0.0f, y, static_cast<float>(getWidth()), y, static_cast<float>(lineThickness));
}

void TabUtils::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // Grid of fifths and tenths of the width and 32 rows. With W = 1000, c is 200 and f is 100,
    // and the affix row starts at 0, 200, 500, 700 and 900, ending exactly at 1000. Integer
    // division may leave a few pixels free at the right and bottom.
    const int c = W / 5;
    const int f = W / 10;
    const int d = H / 32;
    const auto place = [W, H](juce::Component& component, int x, int y, int width, int height) {
        PlaceInTab(component, x, y, width, height, W, H);
    };

    place(affixLabel, 0, 0, c, d);
    place(affixEditor, c, 0, c + f, d);
    place(affixPositionBox, 2 * c + f, 0, c, d);
    place(affixActionBox, 3 * c + f, 0, c, d);
    place(affixOkButton, 4 * c + f, 0, f, d);

    place(formatNameLabel, 0, 2 * d, c, d);
    place(capitalizeButton, 2 * c + f, 2 * d, f, d);

    place(instrumentLabel, 0, 4 * d, c, d);
    place(instrumentBox, 2 * c + f, 4 * d, 2 * c, d);
    place(setInstrumentButton, 4 * c + f, 4 * d, f, d);

    place(convertToMultiButton, 0, 6 * d, f, d);

    place(resetMacrosLabel, 10, 8 * d, W / 4, d);
    place(renameMacrosLabel, 10, 10 * d, W / 4, d);
    for (size_t i = 0; i < resetMacroButtons.size(); ++i)
    {
        // Multiplying before halving limits rounding loss: f = 75 and i = 3 give 112, not 111.
        // With W = 1000 the buttons start at 250, 300, 350, 400 and 450, each 50 wide, so they
        // touch without overlapping.
        const int x = W / 4 + (static_cast<int>(i) * f) / 2;
        place(resetMacroButtons[i], x, 8 * d, W / 20, d);
        place(renameMacroButtons[i], x, 10 * d, W / 20, d);
    }
    place(reformatAllButton, W / 4 + 3 * f, 10 * d, (3 * f) / 2, d);

    // The title row is higher by twice the line thickness.
    const int extra = 2 * lineThickness;
    place(parameterLabel, 0, 12 * d, W, d + extra);
    // The taller title pushes down everything below it, so the rows from here on all carry the
    // same extra.
    const int row = 13 * d + extra;
    place(checkInstrumentButton, 0, row, f, d);
    place(parameterName, f, row, c, d);
    place(operationBox, f + c, row, c, d);
    place(valueEditor, f + 2 * c, row, c, d);
    place(getSetButton, f + 3 * c, row, f, d);
    place(resetResultListButton, 2 * f + 3 * c, row, f, d);

    place(duplicateFxLabel, 0, 15 * d + extra, c, d);
    place(duplicateFxPresetBox, c, 15 * d + extra, c, d);
    place(duplicateFxButton, 0, 17 * d + extra, f, d);

    place(designersLabel, 0, 19 * d + extra, c, d);
    place(designersBox, c, 19 * d + extra, c, d);
}

// Decides by the displayed text. Any other text, including an empty one, counts as a Get.
bool TabUtils::IsSetOperation() const
{
    const juce::String operation = operationBox.getText();
    return operation == "=" || operation == "New";
}

void TabUtils::ApplyValueFilter()
{
    if (IsSetOperation())
    {
        getSetButton.setButtonText("SET");
        // A length of 0 and an empty character set lift both limits, since a Set passes its value
        // on as free text.
        valueEditor.setInputRestrictions(0, {});
    }
    else
    {
        getSetButton.setButtonText("GET");
        // Restricts new input only. Text entered during a Set stays in the field, which is one
        // reason why StartParameterOperation checks the whole value again.
        valueEditor.setInputRestrictions(kUtilsGetMaxLength, kUtilsGetDigits);
    }
}

void TabUtils::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &operationBox)
    {
        ApplyValueFilter();
    }
    else if (box == &designersBox && controller != nullptr)
    {
        const std::string designer = designersBox.getText().toStdString();
        // Captures the controller pointer and a copy of the name rather than this, so the task
        // never touches the widgets. The entry "ALL" is passed on as that literal text.
        controller->RunTask([owner = controller, designer] { owner->FilterBySoundDesigner(designer); }, true);
    }
}

// Uses the controller without a check, so callers must have ruled out null first.
void TabUtils::ReportFailure(const std::exception& error)
{
    controller->SetStatus(kStatusError, error.what());
    controller->RefreshInfoBar();
}

void TabUtils::StartSetAffix()
{
    // Only id 2 means Suffix, and below Remove; any other id, even 0 for no selection, falls back
    // to Prefix and Add.
    const bool prefix = affixPositionBox.getSelectedId() != 2;
    const bool add = affixActionBox.getSelectedId() != 2;
    const std::string affix = affixEditor.getText().toStdString();
    controller->RunTask([owner = controller, prefix, add, affix] { owner->SetAffix(prefix, add, affix); }, true);
}

// Stands in for RunTask and goes through the same states by hand: idle, running, finished. Any
// state but idle is refused, so a second reset right after this one is turned away until the state
// is idle again.
void TabUtils::ResetMacrosNow(size_t button)
{
    // The reset edits the presets on this thread: never beside a running task.
    if (controller->taskState.load(std::memory_order_acquire) != SoundDesignerModeController::kTaskIdle)
    {
        controller->SetStatus(kStatusWarning, "A task is running. Wait or cancel it");
        controller->RefreshInfoBar();
        return;
    }
    // Cleared before the release store, so a thread that sees the running state through an acquire
    // load also sees the progress at zero.
    controller->progress = 0.0;
    controller->taskState.store(SoundDesignerModeController::kTaskRunning, std::memory_order_release);
    controller->RefreshInfoBar();
    // Button 0 gives an empty selector, meaning all macros; button 3, labelled "3", gives macro
    // index 2.
    const SoundDesignerModeController::MacroSelector macro =
        button == 0 ? SoundDesignerModeController::MacroSelector{} : SoundDesignerModeController::MacroSelector{button - 1};
    // The cycle ends as after a task even when the reset fails.
    try
    {
        controller->ResetMacros(macro);
    }
    catch (const std::exception& error)
    {
        ReportFailure(error);
    }
    // Observers are told while the state still says running; only afterwards does it become
    // finished.
    controller->NotifyObserversOfTaskEnd();
    controller->taskState.store(SoundDesignerModeController::kTaskFinished, std::memory_order_release);
}

// A Set hands the value over as text, while a Get needs a number and a comparison code before it
// can start.
void TabUtils::StartParameterOperation()
{
    const std::string name = parameterName.GetText();
    const std::string value = valueEditor.getText().toStdString();
    if (IsSetOperation())
    {
        const bool addWhenMissing = operationBox.getText() == "New";
        controller->RunTask(
            [owner = controller, name, value, addWhenMissing] { owner->SetParameterForAll(name, value, addWhenMissing); },
            true);
        return;
    }
    if (!IsNumber(value))
    {
        controller->SetStatus(kStatusError, "Wrong value");
        // No task was started, but observers still get the end notification, as they would after a
        // real one.
        controller->NotifyObserversOfTaskEnd();
        return;
    }
    // "=" and "New" were handled above, so the six comparison texts all find a code here. Without
    // a match nothing is started and no status is set.
    const std::optional<int32_t> code = UtilsComparisonCode(operationBox.getText());
    if (!code)
        return;
    const float number = ParseFloatC(value.c_str());
    controller->RunTask([owner = controller, name, code = *code, number] {
        owner->FilterByParameterValue(name, code, number);
    }, true);
}

void TabUtils::buttonClicked(juce::Button* button)
{
    if (controller == nullptr)
        return;
    // An operation on the message thread that needs the browser reports its absence.
    try
    {
        if (button == &affixOkButton)
            StartSetAffix();
        else if (button == &capitalizeButton)
            controller->RunTask([owner = controller] { owner->CapitalizeNames(); }, true);
        else if (button == &checkInstrumentButton)
        {
            // The check must come first, as the flag read next holds its answer.
            controller->CheckSelectionInstrument();
            if (controller->sameInstrumentSelection)
                controller->SetStatus(kStatusSuccess, "All presets shared the same instrument");
            else
                controller->SetStatus(kStatusError, "All presets doesnt share the same instrument");
        }
        else if (button == &setInstrumentButton)
        {
            // The item's id is its table index + 1.
            const int32_t index = std::max(0, instrumentBox.getSelectedId() - 1);
            controller->RunTask([owner = controller, index] { owner->ChangeInstrument(index); }, true);
        }
        else if (button == &reformatAllButton)
            controller->RunTask([owner = controller] { owner->ReformatMacroNames(); }, true);
        else if (button == &resetResultListButton)
            controller->presetManager->GetBrowserController().UpdatePresetList(false, false);
        else if (button == &getSetButton)
        {
            // The same list update as the reset button, done ahead of both Get and Set. If it
            // throws, the operation isn't started.
            controller->presetManager->GetBrowserController().UpdatePresetList(false, false);
            StartParameterOperation();
        }
        else if (button == &convertToMultiButton)
            controller->RunTask([owner = controller] { owner->ConvertToMulti(); }, true);
        else if (button == &duplicateFxButton)
        {
            const std::string base = duplicateFxPresetBox.getText().toStdString();
            controller->RunTask([owner = controller, base] { owner->DuplicateFx(base); }, true);
        }
        // Runs after the chain above for every click; a button handled there matches none of
        // these. Reset works directly on this thread, while rename goes through RunTask.
        for (size_t i = 0; i < resetMacroButtons.size(); ++i)
        {
            if (button == &resetMacroButtons[i])
                ResetMacrosNow(i);
            if (button == &renameMacroButtons[i])
            {
                const SoundDesignerModeController::MacroSelector macro =
                    i == 0 ? SoundDesignerModeController::MacroSelector{} : SoundDesignerModeController::MacroSelector{i - 1};
                controller->RunTask([owner = controller, macro] { owner->RenameMacros(macro); }, true);
            }
        }
    }
    catch (const std::exception& error)
    {
        ReportFailure(error);
    }
}

void TabUtils::OnPackLoaded()
{
    // Emptied before the null check and before refilling, so entries of an earlier pack can't
    // linger and ids starting at 1 again can't collide.
    duplicateFxPresetBox.clear(juce::dontSendNotification);
    if (controller == nullptr)
        return;
    try
    {
        int id = 1;
        // The id advances only when an item is added, so ids stay consecutive here. DuplicateFx
        // later receives the chosen text, not the id.
        for (const PresetDataId& preset : controller->GetPresetsToProcess())
            if (!preset.name.empty())
                duplicateFxPresetBox.addItem(juce::String::fromUTF8(preset.name.c_str()), id++);
    }
    catch (const std::exception& error)
    {
        ReportFailure(error);
    }
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
