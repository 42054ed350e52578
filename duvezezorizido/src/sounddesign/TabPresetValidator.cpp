/*
 * Shows the findings of the last validation as stacked groups in an error and a warning section,
 * and writes the same findings to a CSV file. When a task ends, OnTaskFinished deletes the old
 * groups, builds new ones from the controller's findings and calls resized, which places the
 * sections; a group that changes its height calls resized again. The export bypasses the groups
 * and reads the controller directly, so it has to be refused while a task may be changing the
 * findings. A null controller is accepted and gives a tab without findings.
 */
#include "duvezezorizido/src/sounddesign/TabPresetValidator.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/sounddesign/CsvFiles.h"
#include "duvezezorizido/src/sounddesign/GroupPresetToValidate.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr uint32_t kTabFrameOutlineColour = 0xFF808080;
constexpr uint32_t kTabFrameTextColour = 0xFFFFFFFF;
constexpr int kTabScrollBarThickness = 10;
// LayoutSection uses the plain number 40 for the same strip (h - 40, and half of it when stacked),
// so the two have to change together.
constexpr int kTabExportButtonHeight = 40;
// Space around a section's viewport inside its frame, and a group's inset.
constexpr int kTabFrameInset = 15;
constexpr int kTabGroupInset = 30;
// Groups with a code up to and including this one are told that their findings can be fixed.
constexpr int32_t kTabHighestFixableCode = 16;
// Valid instrument ids run from 0 to 104; a CSV row with another id gets an empty instrument
// field.
constexpr uint32_t kTabInstrumentCount = 105;

constexpr const char* kValidationCsvHeader = "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles";

// Blocks in a modal dialog, which asks before an existing file is overwritten. A cancel and an
// empty result both come back as nullopt.
std::optional<std::string> ChooseCsvFileWithJuce()
{
    juce::FileChooser chooser("Export validation results", juce::File(), "*.csv", true);
    if (!chooser.browseForFileToSave(true) || chooser.getResult() == juce::File())
        return std::nullopt;
    return chooser.getResult().getFullPathName().toStdString();
}

// "%c" of the classic locale: the host's LC_TIME does not change the file.
std::string FormatLocalTime(const std::tm& localTime)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&localTime, "%c");
    return text.str();
}

void AppendRows(std::string& csv, const ValidationIssues& findings)
{
    for (const auto& [code, issues] : findings.issues)
        for (const ValidationIssue& issue : issues)
            csv += TabPresetValidator::ValidationCsvRow(issue) + "\n";
}

} // namespace

// PresetValidatorContainer ---------------------------------------------------

PresetValidatorContainer::~PresetValidatorContainer()
{
    ClearGroups();
}

void PresetValidatorContainer::ClearGroups()
{
    // Taken out of the component tree before they are deleted. Raw pointers to groups held
    // elsewhere dangle after this call.
    for (const auto& group : ownedGroups)
        removeChildComponent(group.get());
    ownedGroups.clear();
}

// TabPresetValidator ---------------------------------------------------------

TabPresetValidator::TabPresetValidator(SoundDesignerModeController* modeController, int width, int height)
    : controller(modeController), chooseSaveFile(ChooseCsvFileWithJuce)
{
    warningsGroup.setText("Warnings ");
    errorsGroup.setText("Errors ");
    for (juce::GroupComponent* frame : {&warningsGroup, &errorsGroup}) {
        frame->setColour(juce::GroupComponent::outlineColourId, juce::Colour(kTabFrameOutlineColour));
        frame->setColour(juce::GroupComponent::textColourId, juce::Colour(kTabFrameTextColour));
        frame->setTextLabelPosition(juce::Justification::centred);
        addAndMakeVisible(*frame);
    }

    exportButton.setButtonText("Export");
    exportButton.addListener(this);
    addAndMakeVisible(exportButton);

    // Runs resized while both containers are still empty, so at this point just the export button
    // gets its place.
    setSize(width, height);

    // false leaves ownership with the tab: the containers are members and must not be deleted by
    // the viewports.
    warningsViewport.setViewedComponent(&warningsContainer, false);
    errorsViewport.setViewedComponent(&errorsContainer, false);
    for (juce::Viewport* viewport : {&warningsViewport, &errorsViewport}) {
        viewport->setLookAndFeel(&lookAndFeel);
        viewport->setScrollBarThickness(kTabScrollBarThickness);
        addAndMakeVisible(*viewport);
    }

    if (controller != nullptr)
        controller->AddObserver(this);
}

TabPresetValidator::~TabPresetValidator()
{
    // Deregistered first, so that no task end can reach a tab that is partly taken down.
    if (controller != nullptr)
        controller->RemoveObserver(this);
    warningsContainer.ClearGroups();
    errorsContainer.ClearGroups();
    warningsViewport.setViewedComponent(nullptr, false);
    errorsViewport.setViewedComponent(nullptr, false);
    // A look-and-feel must not be destroyed while a component still uses it. Clearing the pointers
    // keeps this true whatever order the members are declared in.
    warningsViewport.setLookAndFeel(nullptr);
    errorsViewport.setLookAndFeel(nullptr);
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

bool TabPresetValidator::IsWide() const
{
    int displayWidth = 0;
    if (displayWidthOverride.has_value())
        displayWidth = *displayWidthOverride;
    else if (const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayWidth = display->userArea.getWidth();
    else
        return false;
    // With a tab 1000 wide, a display of 1920 gives 1000 >= 960 and sections side by side; one of
    // 2560 gives 1000 < 1280 and stacked sections.
    return getWidth() >= displayWidth / 2;
}

void TabPresetValidator::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const bool wide = IsWide();
    // Whether a section is present is read from its container's children, so the containers must
    // be filled or cleared before this runs. A section without its counterpart gets the whole
    // area.
    const bool errorsPresent = errorsContainer.getNumChildComponents() > 0;
    const bool warningsPresent = warningsContainer.getNumChildComponents() > 0;

    errorsGroup.setVisible(errorsPresent);
    errorsViewport.setVisible(errorsPresent);
    if (errorsPresent)
        LayoutSection(Section::Errors, !warningsPresent, wide);
    warningsGroup.setVisible(warningsPresent);
    warningsViewport.setVisible(warningsPresent);
    if (warningsPresent)
        LayoutSection(Section::Warnings, !errorsPresent, wide);

    exportButton.setBounds(0, height - kTabExportButtonHeight, width, kTabExportButtonHeight);
}

// For a 1000 x 800 tab: a lone section has the frame (0, 0, 1000, 760) and the viewport (15, 15,
// 985, 730). Stacked, the frames are 380 high at y = 0 and y = 380, with viewports 350 high at y =
// 15 and y = 395. Side by side, they are 500 wide at x = 0 and x = 500, with viewports 485 wide.
void TabPresetValidator::LayoutSection(Section section, bool alone, bool wide)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool errors = section == Section::Errors;
    juce::GroupComponent& frame = errors ? errorsGroup : warningsGroup;
    juce::Viewport& viewport = errors ? errorsViewport : warningsViewport;
    PresetValidatorContainer& container = errors ? errorsContainer : warningsContainer;

    int column = w;
    if (alone) {
        frame.setBounds(0, 0, w, h - 40);
        viewport.setBounds(kTabFrameInset, kTabFrameInset, w - kTabFrameInset, h - 70);
    } else if (!wide) {
        if (errors) {
            frame.setBounds(0, 0, w, h / 2 - 20);
            viewport.setBounds(kTabFrameInset, kTabFrameInset, w - kTabFrameInset, h / 2 - 50);
        } else {
            frame.setBounds(0, h / 2 - 20, w, h / 2 - 20);
            viewport.setBounds(kTabFrameInset, h / 2 - 5, w - kTabFrameInset, h / 2 - 50);
        }
    } else {
        column = w / 2;
        const int x = errors ? 0 : w / 2;
        frame.setBounds(x, 0, w / 2, h - 40);
        viewport.setBounds(x + kTabFrameInset, kTabFrameInset, w / 2 - kTabFrameInset, h - 70);
    }

    // Widths come from the column, heights from the groups themselves, so a collapsed group pulls
    // up those below it. The container ends up as high as their sum, which is what the viewport
    // scrolls over.
    int y = 0;
    for (const auto& group : container.ownedGroups) {
        group->setBounds(0, y, column - kTabGroupInset, group->getHeight());
        y += group->getHeight();
    }
    container.setBounds(kTabFrameInset, kTabFrameInset, column - kTabGroupInset, y);
}

void TabPresetValidator::buttonClicked(juce::Button* button)
{
    if (button == &exportButton)
        ExportValidationCsv();
}

void TabPresetValidator::OnTaskFinished(const int32_t& activeTab)
{
    if (activeTab != 0 || controller == nullptr)
        return;
    // This may delete the very group whose button led here, since a fix also ends in a rebuild.
    // Code running in a group must not touch its members after such a call.
    warningsContainer.ClearGroups();
    errorsContainer.ClearGroups();
    const bool anyWarning = !controller->warnings.issues.empty();
    const bool anyError = !controller->errors.issues.empty();
    if (anyWarning)
        FillContainer(warningsContainer, controller->warnings);
    if (anyError)
        FillContainer(errorsContainer, controller->errors);
    if (anyWarning || anyError)
        resized();
}

void TabPresetValidator::FillContainer(PresetValidatorContainer& container, const ValidationIssues& findings)
{
    const int w = getWidth();
    const int h = getHeight();
    int y = 0;
    for (const auto& [code, issues] : findings.issues) {
        auto group = std::make_unique<GroupPresetToValidate>(code, issues, code <= kTabHighestFixableCode, controller,
                                                             static_cast<float>(w - kTabGroupInset),
                                                             static_cast<float>(h) * 0.5f, this);
        // A first placement at full width; the resized call that follows the filling narrows the
        // groups when the sections stand side by side.
        group->setBounds(0, y, w - kTabGroupInset, group->getHeight());
        group->onResize = [this] { resized(); };
        container.addAndMakeVisible(*group);
        y += group->getHeight();
        // addAndMakeVisible takes no ownership, so the list keeps the group alive. The move comes
        // last because the lines above still use the pointer.
        container.ownedGroups.push_back(std::move(group));
    }
    container.setSize(w, y);
}

// Passing null would clear the selection of every group, since none is then exempt.
void TabPresetValidator::DeselectOtherGroups(GroupPresetToValidate* group)
{
    for (PresetValidatorContainer* container : {&warningsContainer, &errorsContainer})
        for (juce::Component* child : container->getChildren())
            if (auto* other = dynamic_cast<GroupPresetToValidate*>(child); other != nullptr && other != group)
                other->GetIssueList().deselectAllRows();
}

// CSV export -----------------------------------------------------------------

namespace {
std::string WithoutCommas(std::string text)
{
    std::erase(text, ',');
    return text;
}
} // namespace

// The comment, the issue's name and its message lose their commas and are
// written as they are otherwise; the other fields are quoted where they need
// it, so a comma in a name keeps every column in place.
std::string TabPresetValidator::ValidationCsvRow(const ValidationIssue& issue)
{
    const PresetDataId& id = issue.preset.id;
    // The range check comes before the lookup, so an unknown id does not reach the instrument
    // table.
    const std::string instrument = id.instrumentId < kTabInstrumentCount ? GetInstrumentDisplayName(id.instrumentId) : "";
    std::string row = CsvField(id.name) + "," + CsvField(id.soundDesigner) + "," + CsvField(id.bankName) + "," +
                      CsvField(instrument) + "," + CsvField(id.type) + "," + WithoutCommas(id.comment) + "," +
                      WithoutCommas(IssueCodeDisplayName(issue.code)) + "," + WithoutCommas(issue.message);
    // Each characteristic entry, in key order: ", " and its values joined by ", ".
    for (const auto& [category, values] : id.characteristics) {
        // The space after the comma becomes part of the field. {Character: Analog, Dark} and
        // {Genre: Pad} give ", Analog, Dark, Pad": the category names are not written, and an
        // entry without values still adds one blank field.
        row += ", ";
        for (size_t i = 0; i < values.size(); ++i)
            row += (i == 0 ? "" : ", ") + CsvField(values[i]);
    }
    return row;
}

std::string TabPresetValidator::BuildValidationCsv(const std::tm& localTime) const
{
    const std::string packName = controller != nullptr ? controller->packName : std::string();
    std::string csv = "Validation of bank " + packName + " on " + FormatLocalTime(localTime) + "\n";
    csv += "\n";
    csv += std::string(kValidationCsvHeader) + "\n";
    if (controller != nullptr)
        AppendRows(csv, controller->errors);
    csv += "\n";
    if (controller != nullptr)
        AppendRows(csv, controller->warnings);
    csv += "\n";
    return csv;
}

void TabPresetValidator::ExportValidationCsv()
{
    // A task fills the findings the export reads: refused while one runs,
    // also one that started while the dialog was open.
    const auto refused = [this] { return controller != nullptr && controller->RefuseWhileTaskRuns(); };
    if (refused())
        return;
    const std::optional<std::string> path = chooseSaveFile ? chooseSaveFile() : std::nullopt;
    // The path is tested before the second refusal, so cancelling the dialog does not post a
    // warning even if a task has started meanwhile. An unset chooser counts as a cancel.
    if (!path.has_value() || path->empty() || refused())
        return;
    // A file that does not open writes nothing and shows nothing; the
    // title's time is taken once the file is open.
    WriteCsvFile(*path, [this] {
        const std::time_t now = clock ? clock() : std::time(nullptr);
        std::tm localTime{};
        // Fills the local struct instead of the C library's shared buffer, which another thread
        // could overwrite.
        localtime_r(&now, &localTime);
        return BuildValidationCsv(localTime);
    });
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
