/*
 * Tests the validation tab from its parts up to a real validation. The first tests build groups
 * and lines by hand and check their sizes, fix buttons, help texts and selection. FilledTab then
 * puts made-up findings into a controller and calls OnTaskFinished itself, which is enough for
 * layout, rebuilding and the CSV text. ValidatedPack runs real validation tasks on presets written
 * to disk, so fixes and the refusal of an export during a task are seen end to end. JUCE has to be
 * initialised before a component is made, so the tests and fixtures hold a
 * ScopedJuceInitialiser_GUI that outlives their components.
 */
#include "duvezezorizido/src/sounddesign/TabPresetValidator.h"

#include "duvezezorizido/src/debug/AuthoringMarkers_test.h"

#include "duvezezorizido/src/sounddesign/BottomInfoBar.h"
#include "duvezezorizido/src/sounddesign/GroupPresetToValidate.h"
#include "duvezezorizido/src/sounddesign/LinePresetToValidate.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using Controller = SoundDesignerModeController;

// Source and target path are the same made-up place; no file is written there, so such a finding
// serves for display and not for a fix that saves.
ValidationIssue Finding(int32_t code, const std::string& name, const std::string& message = "a message")
{
    ValidationIssue issue;
    issue.code = code;
    issue.preset = sounddesigntest::CommentedPackPreset(name);
    issue.message = message;
    issue.sourcePath = issue.targetPath = "/presets/" + name;
    return issue;
}

// The names count up from "Lead 0", which lets a test recognise a row by its name.
std::vector<ValidationIssue> Findings(int32_t code, int count)
{
    std::vector<ValidationIssue> findings;
    for (int i = 0; i < count; ++i)
        findings.push_back(Finding(code, "Lead " + std::to_string(i)));
    return findings;
}

// A preset manager in sound-designer or validator mode, from its marker file.
struct ModeMarkers
{
    explicit ModeMarkers(bool soundDesign)
    {
        // The marker has to be in place before ReadModeMarkers looks for it; the mode is not set
        // in any other way here.
        markers.Put(soundDesign ? "sounddesign" : "validator", "1");
        presets.ReadModeMarkers();
    }
    debugtest::AuthoringMarkers markers;
    IPresetManager presets;
};

// Fields of one CSV line, quoted fields unquoted.
std::vector<std::string> SplitCsv(const std::string& line)
{
    // Starts with one empty field, so an empty line gives one field and a trailing comma gives an
    // empty last one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one: the second is appended and skipped by ++i.
        // Thus "a ""b"", c",d splits into a "b", c and d. A single quote just switches the quoted
        // state and is dropped.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline does not report an empty line after the final line break: "a\n\n" gives two lines,
    // "a" and an empty one. The line counts in the tests below rest on this.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

void WaitForTask(const Controller& controller)
{
    // Spins without a time limit and without dispatching messages. It needs a task that has been
    // started and does not wait for the message manager's lock; an acknowledged task has left this
    // state, so acknowledging comes after the wait.
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished)
        std::this_thread::yield();
}

// A mouse event on component with that click count.
juce::MouseEvent PointerOn(juce::Component& component, int clicks = 0)
{
    // The component is passed both as the one receiving the event and as the one it started on,
    // which lets a handler tell a child button from the group itself.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time(), {}, juce::Time(), clicks, false);
}

// Groups ---------------------------------------------------------------------

TEST(GroupPresetToValidate, SizesItselfFromItsFindings)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // 970 and 400 are what a 1000 x 800 tab hands to its groups: 1000 - 30 and 800 / 2. The group
    // makes itself 20 narrower, and its list starts 12 in, hence 950 and 938. With 20 rows the
    // group is 400 / 2 + 5 = 205 high, which leaves 185 below the header of 20.
    const struct
    {
        int count;
        juce::Rectangle<int> group, list;
    } cases[] = {
        // 3 x 25 < 400: rows plus a header; the list 3 x 25 + 2.
        {3, {0, 0, 950, 100}, {12, 20, 938, 77}},
        // 20 x 25 >= 400: half the height plus the margin.
        {20, {0, 0, 950, 205}, {12, 20, 938, 185}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const int32_t code = kIssueNameWordCapital;
        // Neither a controller nor a tab is needed for a group to size itself.
        GroupPresetToValidate group(code, Findings(code, c.count), true, nullptr, 970.0f, 400.0f, nullptr);
        EXPECT_EQ(group.getBounds(), c.group);
        EXPECT_EQ(group.GetIssueList().getBounds(), c.list);
        EXPECT_EQ(group.GetExpandToggle().getBounds(), juce::Rectangle<int>(0, 4, 12, 12));
        EXPECT_EQ(group.GetTitleLabel().getBounds(), juce::Rectangle<int>(12, 0, 870, 20));
        EXPECT_EQ(group.getNumRows(), c.count);
        EXPECT_EQ(group.GetIssueList().getRowHeight(), 25);
    }
}

// A collapsed group keeps its header of 20 and reports the change once per press through onResize,
// which the tab uses to lay out again. After expanding, the group has its old height of 205, but
// the list is 175 high where a newly built group of this size gives it 185.
TEST(GroupPresetToValidate, CollapsesToItsHeaderAndExpandsBack)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int32_t code = kIssueNameWordCapital;
    GroupPresetToValidate group(code, Findings(code, 20), false, nullptr, 970.0f, 400.0f, nullptr);
    int resizes = 0;
    group.onResize = [&] { ++resizes; };
    ASSERT_EQ(group.getHeight(), 205);

    group.buttonClicked(&group.GetExpandToggle());
    EXPECT_EQ(group.getHeight(), 20);
    EXPECT_FALSE(group.GetIssueList().isVisible());
    EXPECT_EQ(resizes, 1);

    group.buttonClicked(&group.GetExpandToggle());
    EXPECT_EQ(group.getHeight(), 205);
    EXPECT_TRUE(group.GetIssueList().isVisible());
    EXPECT_EQ(group.GetIssueList().getBounds(), juce::Rectangle<int>(12, 20, 938, 175));
    EXPECT_EQ(group.getWidth(), 950);
    EXPECT_EQ(resizes, 2);
}

// A fix is offered when the code is in the fixable range and the preset manager is in
// sound-designer mode. The macro case runs in validator mode and still has its help text, so the
// text does not depend on the fix being offered.
TEST(GroupPresetToValidate, OffersFixesOnlyForFixableCodesInSoundDesignerMode)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        int32_t code;
        bool soundDesign, fixable;
        const char* help;
    } cases[] = {
        {kIssueStyles, true, true, "[HELP] Remove the styles the taxonomy does not allow"},
        {kIssueCommentCapital, true, true, ""},
        {kIssueMacroRange, false, false, "[HELP] Repair the macros through the instrument"},
        {kIssueGuideline, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Declared before the controller, which keeps a pointer to its preset manager.
        ModeMarkers markers(c.soundDesign);
        Controller controller(&markers.presets, static_cast<int32_t>(kOwnInstrumentId));
        GroupPresetToValidate group(c.code, Findings(c.code, 2), c.code <= 16, &controller, 970.0f, 400.0f,
                                    nullptr);
        EXPECT_EQ(group.IsFixable(), c.fixable);
        EXPECT_EQ(group.GetFixAllButton().isVisible(), c.fixable);
        EXPECT_EQ(group.GetHelpText(), c.help);
        if (c.fixable) {
            EXPECT_EQ(group.GetFixAllButton().getButtonText(), "Fix All");
            EXPECT_EQ(group.GetFixAllButton().getName().toStdString(), IssueCodeNames().at(c.code));
            // 910 + 40 = 950 puts the button against the group's right edge. The line's own button
            // does the same within its width: 908 + 30 = 938.
            EXPECT_EQ(group.GetFixAllButton().getBounds(), juce::Rectangle<int>(910, 0, 40, 20));
        }
        // Lines offer "Fix" exactly where the group offers fixes.
        LinePresetToValidate line(group.GetIssues()[0], &group, group.IsFixable(), 0);
        line.setSize(938, 25);
        EXPECT_EQ(line.GetFixButton().isVisible(), c.fixable);
        EXPECT_EQ(line.GetMessageLabel().getText().toStdString(), "a message");
        EXPECT_EQ(line.GetMessageLabel().filePath, "/presets/Lead 0");
        if (c.fixable) {
            EXPECT_EQ(line.GetFixButton().getBounds(), juce::Rectangle<int>(908, 1, 30, 22));
        }
    }
}

TEST(GroupPresetToValidate, TitleIsTheCodeNameAndCount)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int32_t code = kIssueCommentCapital;
    GroupPresetToValidate group(code, Findings(code, 2), true, nullptr, 970.0f, 400.0f, nullptr);
    // The trailing space belongs to the title.
    EXPECT_EQ(group.GetTitleLabel().getText().toStdString(), IssueCodeNames().at(code) + " (2) ");
    EXPECT_FALSE(group.IsFixable()); // no preset manager: no sound-designer mode
}

TEST(GroupPresetToValidate, ADoubleClickWithoutBrowserSelectsAndLeavesTheWindowUsable)
{
    juce::ScopedJuceInitialiser_GUI gui;
    IPresetManager presets;
    Controller controller(&presets, static_cast<int32_t>(kOwnInstrumentId));
    const int32_t code = kIssueNameWordCapital;
    GroupPresetToValidate group(code, Findings(code, 3), false, &controller, 970.0f, 400.0f, nullptr);
    // The list creates its row components itself, so the line has to be looked up by row and cast;
    // the check below stops the test if the row has no such component.
    auto* line = dynamic_cast<LinePresetToValidate*>(group.GetIssueList().getComponentForRowNumber(1));
    ASSERT_NE(line, nullptr);
    CustomLabelListener& label = line->GetMessageLabel();
    EXPECT_EQ(label.row, 1);
    // The second argument is the click count, so this single event already counts as a double
    // click. The row must end up selected although there is no browser to show the preset in.
    EXPECT_NO_THROW(label.mouseDown(PointerOn(label, 2)));
    EXPECT_EQ(group.GetIssueList().getSelectedRow(), 1);
}

TEST(GroupPresetToValidate, FixAllShowsItsHelpInTheBottomBarWhileThePointerIsOnIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ModeMarkers markers(true);
    Controller controller(&markers.presets, static_cast<int32_t>(kOwnInstrumentId));
    juce::Component window;
    BottomInfoBar bar(&controller, &controller.progress, &controller.taskState);
    const int32_t code = kIssueSubtype;
    GroupPresetToValidate group(code, Findings(code, 2), true, &controller, 970.0f, 400.0f, nullptr);
    // The group is handed no pointer to the bar. The test gives the two a common parent and the
    // same controller, as siblings in one window.
    window.addChildComponent(bar);
    window.addChildComponent(group);
    bar.ShowMessage(0xFF008000u, "Selected Pack Halvane Pulse");

    group.mouseEnter(PointerOn(group)); // the group itself: nothing
    EXPECT_FALSE(bar.helpHover);
    group.mouseEnter(PointerOn(group.GetFixAllButton()));
    EXPECT_TRUE(bar.helpHover);
    EXPECT_EQ(bar.statusLabel.getText().toStdString(), "[HELP] Set the type that owns the subtype");
    EXPECT_EQ(bar.barColour, 0xFFDAA520u);
    // Leaving the button must bring back both the message and the colour that the help text
    // replaced.
    group.mouseExit(PointerOn(group.GetFixAllButton()));
    EXPECT_FALSE(bar.helpHover);
    EXPECT_EQ(bar.statusLabel.getText().toStdString(), "Selected Pack Halvane Pulse");
    EXPECT_EQ(bar.barColour, 0xFF008000u);
    // The window does not own its children, which are locals of this test, so they are taken out
    // before the locals go.
    window.removeAllChildren();
}

// The tab --------------------------------------------------------------------

struct FilledTab : testing::Test
{
    FilledTab() { controller.packName = "Halvane Pulse"; }
    // Gives four errors under two codes (3 + 1) and two warnings under one code. Both lists are
    // cleared first, so a test can call this repeatedly with other sections.
    void Fill(bool withErrors, bool withWarnings, int displayWidth)
    {
        controller.errors.Clear();
        controller.warnings.Clear();
        if (withErrors) {
            controller.errors.issues[kIssueNameWordCapital] = Findings(kIssueNameWordCapital, 3);
            controller.errors.issues[kIssueFavoriteFlag] = Findings(kIssueFavoriteFlag, 1);
        }
        if (withWarnings)
            controller.warnings.issues[kIssueCommentCapital] = Findings(kIssueCommentCapital, 2);
        // Set before OnTaskFinished, because that call already lays the sections out.
        tab.SetDisplayWidthForLayout(displayWidth);
        tab.OnTaskFinished(controller.activeTab);
    }
    GroupPresetToValidate* Group(const PresetValidatorContainer& container, size_t index)
    {
        // at throws for a missing index, and the cast gives null for another kind of component.
        return dynamic_cast<GroupPresetToValidate*>(container.ownedGroups.at(index).get());
    }

    // The order of these members matters: JUCE is up before the tab is built, and the controller
    // is still alive when the tab's destructor deregisters from it.
    juce::ScopedJuceInitialiser_GUI gui;
    Controller controller{nullptr, static_cast<int32_t>(kOwnInstrumentId)};
    TabPresetValidator tab{&controller, 1000, 800};
};

TEST_F(FilledTab, LaysTheSectionsOutByDisplayWidth)
{
    using R = juce::Rectangle<int>;
    const struct
    {
        bool errors, warnings;
        int displayWidth;
        R errorsFrame, errorsView, warningsFrame, warningsView;
    } cases[] = {
        // 1000 < 2560 / 2: stacked.
        {true, true, 2560, {0, 0, 1000, 380}, {15, 15, 985, 350}, {0, 380, 1000, 380}, {15, 395, 985, 350}},
        // 1000 >= 1920 / 2: side by side.
        {true, true, 1920, {0, 0, 500, 760}, {15, 15, 485, 730}, {500, 0, 500, 760}, {515, 15, 485, 730}},
        {false, true, 2560, {}, {}, {0, 0, 1000, 760}, {15, 15, 985, 730}},
        {true, false, 1920, {0, 0, 1000, 760}, {15, 15, 985, 730}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.errors) + std::to_string(c.warnings) + " " + std::to_string(c.displayWidth));
        Fill(c.errors, c.warnings, c.displayWidth);
        EXPECT_EQ(tab.GetErrorsGroup().isVisible(), c.errors);
        EXPECT_EQ(tab.GetErrorsViewport().isVisible(), c.errors);
        EXPECT_EQ(tab.GetWarningsGroup().isVisible(), c.warnings);
        EXPECT_EQ(tab.GetWarningsViewport().isVisible(), c.warnings);
        // The empty rectangles in the table are not compared: resized lays out a section when it
        // is visible, and a hidden one keeps whatever bounds it had.
        if (c.errors) {
            EXPECT_EQ(tab.GetErrorsGroup().getBounds(), c.errorsFrame);
            EXPECT_EQ(tab.GetErrorsViewport().getBounds(), c.errorsView);
        }
        if (c.warnings) {
            EXPECT_EQ(tab.GetWarningsGroup().getBounds(), c.warningsFrame);
            EXPECT_EQ(tab.GetWarningsViewport().getBounds(), c.warningsView);
        }
        EXPECT_EQ(tab.GetExportButton().getBounds(), R(0, 760, 1000, 40));
    }
}

TEST_F(FilledTab, BuildsOneGroupPerCodeInEachSection)
{
    Fill(true, true, 2560);
    const PresetValidatorContainer& errors = tab.GetErrorsContainer();
    ASSERT_EQ(errors.ownedGroups.size(), 2u);
    // Codes ascending, stacked from the top; a group is C - 30 wide.
    EXPECT_EQ(Group(errors, 0)->GetCode(), kIssueNameWordCapital);
    EXPECT_EQ(Group(errors, 1)->GetCode(), kIssueFavoriteFlag);
    // 3 rows of 25 plus 25 make 100, and 1 row plus 25 makes 50, so the second group starts at 100
    // and the container is 150 high. The tab widens the groups to 970 from the 950 they give
    // themselves.
    EXPECT_EQ(Group(errors, 0)->getBounds(), juce::Rectangle<int>(0, 0, 970, 100));
    EXPECT_EQ(Group(errors, 1)->getBounds(), juce::Rectangle<int>(0, 100, 970, 50));
    EXPECT_EQ(errors.getHeight(), 150);
    ASSERT_EQ(tab.GetWarningsContainer().ownedGroups.size(), 1u);
    EXPECT_EQ(Group(tab.GetWarningsContainer(), 0)->GetIssues().size(), 2u);

    // Collapsing a group lays the section out again.
    GroupPresetToValidate* first = Group(errors, 0);
    // The first group shrinks from 100 to its header of 20. Its onResize calls the tab's resized,
    // which moves the second group to y = 20 and the container to 20 + 50 = 70.
    first->buttonClicked(&first->GetExpandToggle());
    EXPECT_EQ(Group(errors, 1)->getY(), 20);
    EXPECT_EQ(errors.getHeight(), 70);
}

TEST_F(FilledTab, RebuildsOnlyWhileOnShow)
{
    Fill(true, true, 2560);
    controller.errors.issues.erase(kIssueFavoriteFlag);
    // Any tab but 0 must leave the groups as they are: two remain on show although the controller
    // now holds one error code. The next call with this tab's own index catches up.
    const int32_t utilities = 1;
    tab.OnTaskFinished(utilities);
    EXPECT_EQ(tab.GetErrorsContainer().ownedGroups.size(), 2u);
    tab.OnTaskFinished(controller.activeTab);
    EXPECT_EQ(tab.GetErrorsContainer().ownedGroups.size(), 1u);
}

TEST_F(FilledTab, SelectingARowClearsTheOtherGroupsSelection)
{
    Fill(true, true, 2560);
    GroupPresetToValidate* error = Group(tab.GetErrorsContainer(), 0);
    GroupPresetToValidate* otherError = Group(tab.GetErrorsContainer(), 1);
    GroupPresetToValidate* warning = Group(tab.GetWarningsContainer(), 0);
    error->GetIssueList().selectRow(2);
    // Selecting here already clears the row chosen in the first error group, which is why that
    // row's text is expected in the unselected white below.
    otherError->GetIssueList().selectRow(0);
    auto* line = dynamic_cast<LinePresetToValidate*>(error->GetIssueList().getComponentForRowNumber(2));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMessageLabel().findColour(juce::Label::textColourId), juce::Colour(0xFFFFFFFF));
    // The clearing reaches across sections: a row chosen among the warnings deselects those of
    // both error groups and turns its own text black.
    warning->GetIssueList().selectRow(1);
    EXPECT_EQ(error->GetIssueList().getNumSelectedRows(), 0);
    EXPECT_EQ(otherError->GetIssueList().getNumSelectedRows(), 0);
    EXPECT_EQ(warning->GetIssueList().getSelectedRow(), 1);
    auto* selected = dynamic_cast<LinePresetToValidate*>(warning->GetIssueList().getComponentForRowNumber(1));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetMessageLabel().findColour(juce::Label::textColourId), juce::Colour(0xFF000000));
}

// CSV export -----------------------------------------------------------------

std::tm Tuesday()
{
    std::tm time{};
    time.tm_year = 2024 - 1900;
    // Months count from 0, so 10 is November.
    time.tm_mon = 10;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 7;
    time.tm_isdst = -1;
    // Works out the weekday, which the "%c" format prints and which is not set above. tm_isdst =
    // -1 leaves the daylight-saving question to the library.
    std::mktime(&time);
    return time;
}

TEST_F(FilledTab, TheCsvKeepsEveryFieldInItsColumn)
{
    // The same text serves as name and as message, which shows the two treatments side by side:
    // the name is quoted and keeps its comma, the message loses it.
    ValidationIssue issue = Finding(kIssueNameWordCapital, "warm, wide pad", "warm, wide pad");
    issue.preset.id.comment = "Warm, dark pad.";
    issue.preset.id.characteristics = {{"Character", {"Analog", "Dark"}}, {"Genre", {"Pad"}}};
    controller.errors.issues[issue.code] = {issue};
    ValidationIssue unknown = Finding(kIssueCommentCapital, "Lead");
    // One past the last valid id, 104, so the instrument field must come out empty while the other
    // columns stay in place.
    unknown.preset.id.instrumentId = 105;
    controller.warnings.issues[unknown.code] = {unknown};

    // The text is built from the controller's lists, so OnTaskFinished is not needed. Seven lines:
    // title, empty, header, one error, empty, one warning, empty.
    const std::vector<std::string> lines = Lines(tab.BuildValidationCsv(Tuesday()));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Validation of bank Halvane Pulse on Tue Nov  5 09:07:00 2024");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles");
    // The last three fields keep a leading space, because the values are joined by ", " and the
    // split happens at the comma alone.
    const std::vector<std::string> row = {"warm, wide pad", "Designer", "Halvane Pulse",
                                          GetInstrumentDisplayName(kOwnInstrumentId), "Lead",
                                          "Warm dark pad.", IssueCodeNames().at(kIssueNameWordCapital),
                                          "warm wide pad", " Analog", " Dark", " Pad"};
    EXPECT_EQ(SplitCsv(lines[3]), row);
    // Each characteristic entry adds ", " and its values joined by ", ".
    EXPECT_TRUE(lines[3].ends_with(",Warm dark pad.," + IssueCodeNames().at(kIssueNameWordCapital) +
                                   ",warm wide pad, Analog, Dark, Pad"))
        << lines[3];
    EXPECT_EQ(lines[4], "");
    const std::vector<std::string> warning = SplitCsv(lines[5]);
    // Eight fields and no more: this preset has no characteristics, so nothing follows the
    // message.
    ASSERT_EQ(warning.size(), 8u);
    EXPECT_EQ(warning[0], "Lead");
    EXPECT_EQ(warning[3], ""); // no instrument 105
    EXPECT_EQ(warning[5], "A bright lead.");
    EXPECT_EQ(lines[6], "");

    // Quotes in the comment, the issue's name or the message stay as written.
    issue.preset.id.comment = "Soft, warm, \"wide\".";
    issue.message = "a \"quoted\", word";
    EXPECT_TRUE(TabPresetValidator::ValidationCsvRow(issue).find(",Soft warm \"wide\".," +
                                                                 IssueCodeNames().at(kIssueNameWordCapital) +
                                                                 ",a \"quoted\" word") != std::string::npos)
        << TabPresetValidator::ValidationCsvRow(issue);
}

TEST_F(FilledTab, WithoutFindingsTheCsvStillHasItsFrame)
{
    controller.packName = "Full Result List";
    const std::string csv = tab.BuildValidationCsv(Tuesday());
    // After the header line come the two empty lines that otherwise close the errors and the
    // warnings.
    EXPECT_EQ(csv, "Validation of bank Full Result List on Tue Nov  5 09:07:00 2024\n\n"
                   "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n\n\n");
}

// The title's time is read once, after the file opened.
TEST_F(FilledTab, ExportWritesTheChosenFileAndNothingOnACancel)
{
    testsupport::TempFolder folder;
    Fill(true, true, 2560);
    const std::string path = folder.path + "/validation.csv";
    // Gets one entry per reading of the clock, saying whether the file existed by then. A single
    // true after three presses shows that the cancel and the file that could not be opened did not
    // read it.
    std::vector<bool> openedAtRead;
    tab.SetClock([&] {
        openedAtRead.push_back(std::filesystem::exists(path));
        std::tm time = Tuesday();
        return std::mktime(&time);
    });
    tab.SetSaveFileChooser([] { return std::optional<std::string>(); });
    tab.buttonClicked(&tab.GetExportButton());
    EXPECT_FALSE(std::filesystem::exists(path));

    // The folder does not exist, so the file cannot be opened. The export must not create the
    // folder either.
    tab.SetSaveFileChooser([&] { return std::optional<std::string>(folder.path + "/missing/validation.csv"); });
    tab.buttonClicked(&tab.GetExportButton());
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/missing"));

    tab.SetSaveFileChooser([&] { return std::optional<std::string>(path); });
    tab.buttonClicked(&tab.GetExportButton());
    EXPECT_EQ(openedAtRead, std::vector<bool>{true});
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(path));
    ASSERT_EQ(lines.size(), 3u + 4u + 1u + 2u + 1u);
    EXPECT_EQ(lines[0], "Validation of bank Halvane Pulse on Tue Nov  5 09:07:00 2024");
    EXPECT_EQ(SplitCsv(lines[3])[0], "Lead 0");
    EXPECT_EQ(SplitCsv(lines[8])[6], IssueCodeNames().at(kIssueCommentCapital));
}

// The tab over a validated pack ----------------------------------------------

struct ValidatedPack : SoundDesignPack
{
    ValidatedPack()
    {
        markers.Put("sounddesign", "1");
        // Read again after the marker was put, because the base class has already built the preset
        // manager. Without this the groups would not offer their fixes.
        presets.ReadModeMarkers();
        controller.errors = ValidationIssues(root);
        controller.warnings = ValidationIssues(root);
        // A tab 1000 wide is less than half of this, so two sections are stacked.
        tab.SetDisplayWidthForLayout(2560);
    }
    void Validate()
    {
        controller.RunTask([this] { controller.ValidatePack(); }, true);
        WaitForTask(controller);
        // The task's end alone changes nothing on show: acknowledging it on this thread is what
        // leads to the tab's rebuild.
        ASSERT_TRUE(controller.AcknowledgeFinishedTask());
    }
    const GroupPresetToValidate& OnlyGroup(const PresetValidatorContainer& container)
    {
        // Records a wrong count but does not stop. An empty list then makes at throw, and another
        // component type makes the reference cast throw.
        EXPECT_EQ(container.ownedGroups.size(), 1u);
        return dynamic_cast<const GroupPresetToValidate&>(*container.ownedGroups.at(0));
    }

    debugtest::AuthoringMarkers markers;
    juce::ScopedJuceInitialiser_GUI gui;
    TabPresetValidator tab{&controller, 1000, 800};
};

TEST_F(ValidatedPack, ShowsTheFindingsOfATaskThreadedAndTheFixesRebuildIt)
{
    // One preset without findings, one with a lower-case name and one with a lower-case comment:
    // this yields one error group and one warning group.
    Add("Clean Lead");
    const std::string words = Add("lead with echo");
    PresetData lowerCase = sounddesigntest::CommentedPackPreset("Soft Lead");
    lowerCase.id.comment = "a soft lead.";
    Add(lowerCase);
    SelectPack();
    Validate();

    const GroupPresetToValidate& error = OnlyGroup(tab.GetErrorsContainer());
    EXPECT_EQ(error.GetCode(), kIssueNameWordCapital);
    EXPECT_TRUE(error.IsFixable());
    const GroupPresetToValidate& warning = OnlyGroup(tab.GetWarningsContainer());
    EXPECT_EQ(warning.GetCode(), kIssueCommentCapital);
    EXPECT_EQ(warning.GetIssues().at(0).preset.id.name, "Soft Lead");
    EXPECT_EQ(tab.GetErrorsGroup().getBounds(), juce::Rectangle<int>(0, 0, 1000, 380));

    // The line's Fix renames the preset; the rebuild drops the error group.
    auto& errorGroup = const_cast<GroupPresetToValidate&>(error);
    auto* line = dynamic_cast<LinePresetToValidate*>(errorGroup.GetIssueList().getComponentForRowNumber(0));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->GetFixButton().isVisible());
    // The whole chain runs inside this call: the preset is renamed, its file replaced, the finding
    // dropped and the tab rebuilt. The error group and its line are gone afterwards, so error,
    // errorGroup and line must not be used below.
    line->buttonClicked(&line->GetFixButton());
    EXPECT_EQ(controller.GetStatus().second, "Fixed Lead with Echo");
    EXPECT_FALSE(std::filesystem::exists(words));
    // "with" keeps its small letter in the corrected name.
    EXPECT_TRUE(std::filesystem::exists(PathOf("Lead with Echo")));
    EXPECT_TRUE(tab.GetErrorsContainer().ownedGroups.empty());
    EXPECT_FALSE(tab.GetErrorsGroup().isVisible());
    // With the errors gone, the warnings take the whole height above the export button, 800 - 40 =
    // 760.
    EXPECT_EQ(tab.GetWarningsGroup().getBounds(), juce::Rectangle<int>(0, 0, 1000, 760));

    // Fix All on the warnings: the rebuild deletes the group that was clicked.
    auto& warningGroup = const_cast<GroupPresetToValidate&>(OnlyGroup(tab.GetWarningsContainer()));
    ASSERT_TRUE(warningGroup.GetFixAllButton().isVisible());
    warningGroup.buttonClicked(&warningGroup.GetFixAllButton());
    EXPECT_EQ(controller.GetStatus().second, "Fixed 1 Presets");
    EXPECT_TRUE(controller.warnings.IsEmpty());
    EXPECT_TRUE(tab.GetWarningsContainer().ownedGroups.empty());
    EXPECT_EQ(Read(PathOf("Soft Lead")).id.comment, "A soft lead.");
}

// Export reads the findings a validation fills: while one runs it is refused,
// before the save dialog and after it (the validation may start while the
// dialog is open); once the task has ended it writes them.
TEST_F(ValidatedPack, ExportThreadedIsRefusedWhileAValidationRuns)
{
    // Twelve presets with a comment in small letters give twelve warnings and no errors, the
    // number the last line count rests on.
    for (int i = 0; i < 12; ++i)
    {
        PresetData preset = sounddesigntest::CommentedPackPreset("Lead " + std::to_string(i));
        preset.id.comment = "a lead.";
        Add(preset);
    }
    SelectPack();
    testsupport::TempFolder exports;
    const std::string path = exports.path + "/validation.csv";
    // Once the task has ended (state 3 until this thread acknowledges it)
    // the findings are the task's last: the export may go on.
    int dialogs = 0;
    tab.SetSaveFileChooser([&] {
        ++dialogs;
        EXPECT_EQ(controller.taskState.load(std::memory_order_acquire), Controller::kTaskFinished);
        return std::optional<std::string>(path);
    });
    const auto press = [this] { tab.buttonClicked(&tab.GetExportButton()); };
    const auto finishes = [this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Bounded to 20 seconds, so a task that hangs makes the assertion at the call fail instead
        // of blocking the run.
        while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return controller.AcknowledgeFinishedTask();
    };

    // Pressed while the task runs, then all through the validation.
    std::promise<void> pressed;
    // The task holds still until the promise is fulfilled, so the first press certainly meets a
    // running task. The limited wait lets the task go on even if the test never gets that far, and
    // share makes the captured future copyable along with the lambda.
    controller.RunTask(
        [this, first = pressed.get_future().share()] {
            first.wait_for(std::chrono::seconds(20));
            controller.ValidatePack();
        },
        true);
    press();
    EXPECT_EQ(controller.GetStatus(), sounddesigntest::Status(kStatusWarning, "A task is running. Wait or cancel it"));
    pressed.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The task may end between this check and the press that follows. That press then opens the
    // dialog, after which the loop stops, so the count is 0 or 1.
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished
           && std::chrono::steady_clock::now() < deadline)
        press();
    ASSERT_TRUE(finishes());
    EXPECT_LE(dialogs, 1) << "only a press after the task's end opens the dialog";
    // A press that came just after the task's end has written the file. It must go, or the check
    // below that nothing was written would fail for the wrong reason; removing a file that is not
    // there does no harm.
    std::filesystem::remove(path);

    // A validation started while the dialog is open.
    dialogs = 0;
    tab.SetSaveFileChooser([&] {
        ++dialogs;
        // Started from within the dialog, so the check before the dialog has already passed and it
        // is the one after it that has to refuse.
        controller.RunTask([this] { controller.ValidatePack(); }, true);
        return std::optional<std::string>(path);
    });
    press();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(finishes());

    tab.SetSaveFileChooser([&] { return std::optional<std::string>(path); });
    press();
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(path));
    ASSERT_EQ(lines.size(), 3u + 1u + 12u + 1u);
    EXPECT_EQ(SplitCsv(lines[4])[6], IssueCodeNames().at(kIssueCommentCapital));
}

// A fix that does not apply is neither saved nor reported as done.
TEST(LinePresetToValidate, AFixThatFailsIsNotSaved)
{
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder folder;
    Controller controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    const int32_t code = kIssueNameWordCapital;
    // A name the fix cannot turn into a valid one. The finding must stay in the controller, and no
    // preset file may appear in the folder.
    ValidationIssue issue = Finding(code, "Lead (soft)");
    issue.sourcePath = issue.targetPath = folder.path + "/Lead (soft)";
    controller.errors.issues[code] = {issue};
    GroupPresetToValidate group(code, {issue}, true, &controller, 970.0f, 400.0f, nullptr);
    // The line is told directly that it is fixable, so its button's handler can be tried without a
    // preset manager.
    LinePresetToValidate line(issue, &group, true, 0);
    line.buttonClicked(&line.GetFixButton());
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{0}, std::string("Error when trying to fix Lead (soft)")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    EXPECT_EQ(controller.errors.CountIssues(), 1u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
