/*
 * Drives the missing-sample popup from outside. The tests build it from small XML trees, report
 * sample statuses to it and check its rows, size, visibility and the relocations it sends back. A
 * fake samples manager records those relocations, and lambdas stand in for the file chooser, so no
 * dialog opens. Managers are declared after the popup and so are destroyed before it, which means
 * their deletion notice reaches a popup that still exists.
 */
#include "duvezezorizido/src/dialogs/SampleMissingPopup.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// A samples manager that records relocations and answers them with a fixed status.
class FakeSamplesManager : public ISamplesManager
{
public:
    // Inside the parentheses each name is the parameter, not the member, so the members take over
    // the caller's values.
    FakeSamplesManager(std::vector<uint32_t> ids, std::string folder = {})
        : ids(std::move(ids)), folder(std::move(folder))
    {
    }
    bool IndexFolder(const std::string&, int32_t&) override { return false; }
    uint32_t ResolveSamplePath(const AudioSample&, std::string&) override { return 0; }
    bool SetFolder(int32_t, const std::string&) override { return false; }
    uint32_t ApplySample(const AudioSample&, uint32_t, bool, std::string&) override { return 0; }
    // Records the call before answering, so a refused relocation is counted as well.
    uint32_t SetSampleFromPath(const std::string& path, uint32_t id, bool) override
    {
        relocated.emplace_back(id, path);
        return answer;
    }
    uint32_t SetProcessorPath(const std::string&, uint32_t) override { return 0; }
    std::string GetSamplesFolder() const override { return folder; }
    AudioSample GetSample(uint32_t) override { return {}; }
    // Returns the live vector by reference, so an id pushed into ids after registration shows up
    // on the next call. The case with id 9 depends on this.
    const std::vector<uint32_t>& GetSampleParameterIds() const override { return ids; }
    const std::vector<std::string>& GetExtensions() const override { return extensions; }
    // Looks in the listener collection inherited from ISamplesManager, so it shows whether the
    // popup really registered or unregistered.
    bool HasListener(IListener* listener) const { return mListeners.count(listener) != 0; }

    std::vector<uint32_t> ids;
    std::string folder;
    std::vector<std::string> extensions{".wav", ".aif"};
    // With success as the default answer, locating a sample removes its row. A test sets another
    // status to play a refusal.
    uint32_t answer = kSampleSuccess;
    std::vector<std::pair<uint32_t, std::string>> relocated;
};

// Attributes go into the popup's opening tag, and non-empty parts replace the whole default body.
// The default top of 60 and bottom of 40 fill the height of 100 exactly, which leaves no room for
// rows until one arrives.
std::string MissingPopupXml(const std::string& attributes = "", const std::string& parts = "")
{
    const std::string body = parts.empty() ? R"(<label title="SampleMissingPopup Top" x="0" y="0" w="512" h="60"/>)"
                                             R"(<label title="SampleMissingPopup Bottom" x="0" y="60" w="512" h="40">)"
                                             R"(<ibutton title="SampleMissingPopup Ok Button" x="216" y="5" w="80" h="30"/>)"
                                             "</label>"
                                           : parts;
    return R"(<sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="512" h="100" hide="1" )" + attributes
           + ">" + body + "</sample-missing-popup>";
}

std::string ReadWholeFile(const std::string& path)
{
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
    // so a comparison with the expected content fails instead of throwing.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Builds in the constructor and keeps the error text. The popup pointer stays null after a failed
// build, so tests assert on error before they dereference it. The pointer refers into tree and is
// valid only as long as this object.
struct BuiltMissingPopup
{
    explicit BuiltMissingPopup(const std::string& attributes = "") : tree(MissingPopupXml(attributes))
    {
        tree.root.setSize(600, 600);
        error = tree.Build();
        if (error.empty())
            popup = &tree.As<SampleMissingPopup>("SampleMissingPopup");
    }
    Tree tree;
    std::string error;
    SampleMissingPopup* popup = nullptr;
};

} // namespace

TEST(SampleMissingPopup, BuildErrors)
{
    // The second case lacks both the bottom and the Ok button but expects the Top/Bottom message,
    // which fixes the order of the checks. The last case names a font and a button size, so the
    // missing text box size is what fails.
    const struct
    {
        std::string xml;
        std::string error;
    } cases[] = {
        {R"(<sample-missing-popup title="Samples" x="0" y="0" w="512" h="100"/>)",
         "sample-missing-popup must have title=\"SampleMissingPopup\"."},
        {MissingPopupXml("", R"(<label title="SampleMissingPopup Top" x="0" y="0" w="512" h="60"/>)"),
         "Missing mandatory Top and/or Bottom part in SampleMissingPopup"},
        {MissingPopupXml("", R"(<label title="SampleMissingPopup Top" x="0" y="0" w="512" h="60"/>)"
                      R"(<label title="SampleMissingPopup Bottom" x="0" y="60" w="512" h="40"/>)"),
         "Missing mandatory Ok Button in SampleMissingPopup"},
        {MissingPopupXml(R"(sample-font="&lt;Sans-Serif&gt;" sample-button-fontsize="12")"),
         "Attribute (sample-textbox-fontsize) required not defined"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.xml);
        Tree tree(row.xml);
        tree.root.setSize(600, 600);
        // Searches for the message within the error, so any text around it does not matter.
        EXPECT_NE(tree.Build().find(row.error), std::string::npos) << tree.Build();
    }
}

// The builder keeps the popup it built for the editor, which hands it the
// slots' samples managers without looking it up by name.
TEST(SampleMissingPopup, TheBuilderKeepsThePopup)
{
    BuiltMissingPopup built;
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.tree.builder.sampleMissingPopup, built.popup);
}

TEST(SampleMissingPopup, RowFontSizesArePointHeightsThatFollowTheWidth)
{
    BuiltMissingPopup built(
        R"(sample-font="&lt;Sans-Serif&gt;" sample-textbox-fontsize="12" sample-button-fontsize="10")");
    ASSERT_EQ(built.error, "");
    SampleMissingPopup& popup = *built.popup;
    EXPECT_FLOAT_EQ(popup.GetStyle().textBoxFont.getHeightInPoints(), 12.0f);
    EXPECT_FLOAT_EQ(popup.GetStyle().buttonFont.getHeightInPoints(), 10.0f);
    // Only the width doubles, from 512 to 1024, and both fonts double with it: 12 to 24 and 10 to
    // 20 points.
    popup.setSize(popup.getWidth() * 2, popup.getHeight());
    EXPECT_FLOAT_EQ(popup.GetStyle().textBoxFont.getHeightInPoints(), 24.0f);
    EXPECT_FLOAT_EQ(popup.GetStyle().buttonFont.getHeightInPoints(), 20.0f);
}

TEST(SampleMissingPopup, RowsComeAndGoWithTheStatuses)
{
    BuiltMissingPopup built(R"(close-on-click="1" close-on-escape="1" sample-text-color="0xFF102030")");
    ASSERT_EQ(built.error, "");
    SampleMissingPopup& popup = *built.popup;
    // The two close attributes in the XML above add nothing to the flags, so a stray click or
    // Escape cannot dismiss the list.
    EXPECT_EQ(popup.GetFlags(), ATopLevelComponent::kDarkenParent | ATopLevelComponent::kCentreOnOpening);
    // One colour attribute serves the button's text as well as the text box's.
    EXPECT_EQ(popup.GetStyle().buttonTextColour, 0xFF102030u);
    EXPECT_FALSE(popup.isVisible());

    // Statuses that clear a sample change nothing without a row.
    for (const uint32_t status : {kSampleSuccess, kSampleInvalidFileName, kSampleEmpty})
        popup.OnSampleStatus(5, status, "/a/b.wav");
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());

    popup.OnSampleStatus(5, kSampleFileNotFound, "/samples/kick.wav");
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_TRUE(popup.isVisible());
    // 60 top + 100 per row + 40 bottom at the XML width.
    EXPECT_EQ(popup.getHeight(), 200);
    EXPECT_EQ(popup.GetRowButton(0).GetText(), "Locate");
    EXPECT_EQ(popup.GetRowTextBox(0).GetText(), "/samples/kick.wav");
    // Row 0: gap 10, height 80, margin 14, text box 409 wide.
    EXPECT_EQ(popup.GetRowTextBox(0).getBounds(), juce::Rectangle<int>(14, 70, 409, 80));
    // The widths fill the row: 14 margin + 409 text box + 14 gap puts the button at 437, and 437 +
    // 61 + 14 = 512.
    EXPECT_EQ(popup.GetRowButton(0).getBounds(), juce::Rectangle<int>(437, 70, 61, 80));
    // The bottom part moves below the rows: 60 + 100 = 160.
    EXPECT_EQ(popup.FindChildByName("SampleMissingPopup Bottom", false)->getY(), 160);
    EXPECT_TRUE(popup.GetRowButton(0).monostable);

    // A second report of the sample updates its row.
    popup.OnSampleStatus(5, kSampleFolderMissing, "/samples/kick2.wav");
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_EQ(popup.GetRows()[0].path, "/samples/kick2.wav");
    EXPECT_EQ(popup.GetRowTextBox(0).GetText(), "/samples/kick2.wav");

    // A different id adds a second row, so the height is 60 + 2 * 100 + 40 = 300.
    popup.OnSampleStatus(6, kSamplePathTooLong, "/samples/snare.wav");
    EXPECT_EQ(popup.getHeight(), 300);
    // Escape is not the popup's.
    popup.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(popup.isVisible());

    // Ok hides the popup and keeps the rows.
    SmartComponent& ok = *popup.FindChildByName("SampleMissingPopup Ok Button", true);
    popup.onSmartComponentClicked(&ok, EventOn(ok));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.GetRows().size(), 2u);
    // Sample 6 already has a row, and a new report of it still brings the hidden popup back.
    popup.OnSampleStatus(6, kSampleFileNotFound, "/samples/snare.wav");
    EXPECT_TRUE(popup.isVisible());

    popup.OnSampleStatus(5, kSampleSuccess, "/samples/kick2.wav");
    EXPECT_TRUE(popup.isVisible());
    // Rows are matched by sample id, so an empty path does not stop the removal. This was the last
    // row, so the popup closes and shrinks to 60 + 40 = 100.
    popup.OnSampleStatus(6, kSampleEmpty, "");
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.getHeight(), 100);
}

TEST(SampleMissingPopup, ManagersRegisterOnceAndTakeTheirRows)
{
    BuiltMissingPopup built(R"(copy-no-relocate="1")");
    ASSERT_EQ(built.error, "");
    SampleMissingPopup& popup = *built.popup;
    // Held by pointer so that the test can destroy this manager while the popup is still in use.
    auto first = std::make_unique<FakeSamplesManager>(std::vector<uint32_t>{1, 2});
    FakeSamplesManager second({3});
    popup.AddSamplesManager(first.get());
    popup.AddSamplesManager(first.get());
    popup.AddSamplesManager(&second);
    EXPECT_EQ(popup.GetRegistrationCount(), 2u);
    EXPECT_TRUE(first->HasListener(&popup));

    // Rows belong to a manager through its sample ids: 1 is the first manager's and 3 the
    // second's.
    popup.OnSampleStatus(1, kSampleFileNotFound, "/x/1.wav");
    popup.OnSampleStatus(3, kSampleFileNotFound, "/x/3.wav");
    EXPECT_EQ(popup.GetRowButton(0).GetText(), "Reimport");
    // The dying manager notifies the popup, which drops row 1 and the registration but leaves the
    // other manager's row.
    first.reset();
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_EQ(popup.GetRows()[0].sampleId, 3);
    EXPECT_EQ(popup.GetRegistrationCount(), 1u);

    // The replacement lists 4 and not 3, and row 3 goes away with the manager it belonged to.
    FakeSamplesManager third({4});
    popup.SamplesManagerReplaced(&second, &third);
    EXPECT_TRUE(popup.GetRows().empty());
    // A deleted manager leaves the popup open.
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(second.HasListener(&popup));
    EXPECT_TRUE(third.HasListener(&popup));
}

TEST(SampleMissingPopup, LocateRelocatesEveryRowOfThePath)
{
    BuiltMissingPopup built;
    ASSERT_EQ(built.error, "");
    SampleMissingPopup& popup = *built.popup;
    // Each manager owns one sample, and both samples miss the same path, so one choice has to
    // reach two managers.
    FakeSamplesManager first({1});
    FakeSamplesManager second({2});
    popup.AddSamplesManager(&first);
    popup.AddSamplesManager(&second);
    std::vector<std::string> asked;
    popup.chooseFile = [&](const std::string& title, const std::string& initial, const std::string& patterns) {
        asked = {title, initial, patterns};
        return std::optional<std::string>("/new/kick.wav");
    };
    popup.OnSampleStatus(1, kSampleFileNotFound, "/old/kick.wav");
    popup.OnSampleStatus(2, kSampleFileNotFound, "/old/kick.wav");

    // The click only posts the locating.
    SmartComponent& button = popup.GetRowButton(0);
    popup.onSmartComponentClicked(&button, EventOn(button));
    EXPECT_TRUE(asked.empty());
    // The posted message is delivered only while the message loop runs, so the loop gets 50 ms
    // before the results are checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // The title takes the file name of the missing path, the chooser starts at the full path, and
    // the extensions .wav and .aif become "*.wav;*.aif".
    EXPECT_EQ(asked, (std::vector<std::string>{"Locate Sample kick.wav", "/old/kick.wav", "*.wav;*.aif"}));
    EXPECT_EQ(first.relocated, (std::vector<std::pair<uint32_t, std::string>>{{1, "/new/kick.wav"}}));
    EXPECT_EQ(second.relocated, (std::vector<std::pair<uint32_t, std::string>>{{2, "/new/kick.wav"}}));
    EXPECT_TRUE(popup.GetRows().empty());

    // A refused path keeps the row and shows the new path; a cancelled chooser changes nothing.
    first.answer = kSamplePathTooLong;
    popup.OnSampleStatus(1, kSampleFileNotFound, "/old/kick.wav");
    popup.Locate(1, "/old/kick.wav");
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_EQ(popup.GetRows()[0].path, "/new/kick.wav");
    popup.chooseFile = [](const std::string&, const std::string&, const std::string&) { return std::nullopt; };
    popup.Locate(1, "/new/kick.wav");
    // The two calls are the first relocation and the refused one; the cancelled chooser added
    // none.
    EXPECT_EQ(first.relocated.size(), 2u);

    // An id a manager lists only since its registration is found there at locate time.
    first.ids.push_back(9);
    popup.chooseFile = [](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>("/new/hat.wav");
    };
    popup.OnSampleStatus(9, kSampleFileNotFound, "/old/hat.wav");
    popup.Locate(9, "/old/hat.wav");
    EXPECT_EQ(first.relocated.back(), (std::pair<uint32_t, std::string>{9, "/new/hat.wav"}));
    // An id no manager lists is skipped.
    popup.OnSampleStatus(12, kSampleFileNotFound, "/old/tom.wav");
    popup.Locate(12, "/old/tom.wav");
    // The third call is the hat. Sample 12 reached neither manager, so the second one still has
    // its single call.
    EXPECT_EQ(first.relocated.size(), 3u);
    EXPECT_EQ(second.relocated.size(), 1u);
}

TEST(SampleMissingPopup, CopyModeCopiesIntoTheMissingFolder)
{
    testsupport::TempFolder folder;
    const std::string samples = folder.path + "/samples";
    const std::string chosen = folder.MakeFile("picked/kick.wav", "new sound");
    BuiltMissingPopup built(R"(copy-no-relocate="1")");
    ASSERT_EQ(built.error, "");
    SampleMissingPopup& popup = *built.popup;
    // With no preset folders, only the manager's samples folder allows a folder to be created, and
    // the result does not depend on the machine's presets.
    popup.presetFolders = [] { return std::vector<std::string>(); };
    FakeSamplesManager manager({1}, samples);
    popup.AddSamplesManager(&manager);
    // The chooser captures this by reference, so assigning to it changes the next choice.
    std::string pick = chosen;
    popup.chooseFile = [&](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(pick);
    };
    // Reports the sample missing, locates it and returns the path handed to the manager, or "-"
    // when there was no call. Clearing the record first keeps an earlier call from passing as this
    // one.
    const auto locate = [&](const std::string& missing) {
        manager.relocated.clear();
        popup.OnSampleStatus(1, kSampleFileNotFound, missing);
        popup.Locate(1, missing);
        return manager.relocated.empty() ? std::string("-") : manager.relocated.back().second;
    };

    // The missing folder is made inside the samples folder and the file copied there.
    const std::string destination = samples + "/drums/kick.wav";
    // The destination joins the folder of the missing path with the name of the chosen file, so
    // old.wav is answered with drums/kick.wav.
    EXPECT_EQ(locate(samples + "/drums/old.wav"), destination);
    EXPECT_EQ(ReadWholeFile(destination), "new sound");

    // The file already at the destination (the same path) copies nothing.
    pick = destination;
    bool copied = false;
    // The assignment is also the return value, so an unexpected call would set the flag and count
    // as a successful copy.
    popup.copyFile = [&](const std::string&, const std::string&) { return copied = true; };
    EXPECT_EQ(locate(samples + "/drums/old.wav"), destination);
    EXPECT_FALSE(copied);

    // A failed copy leaves the file at the destination whole (in place of
    // deleting it first) and relocates to the chosen file.
    pick = folder.MakeFile("picked/kick2/kick.wav", "newer sound");
    popup.copyFile = [](const std::string&, const std::string& to) {
        // Leaves partial output before failing, as an interrupted copy would.
        std::ofstream(to) << "half";
        return false;
    };
    EXPECT_EQ(locate(samples + "/drums/old.wav"), pick);
    EXPECT_EQ(ReadWholeFile(destination), "new sound");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(samples + "/drums"))
        ++files;
    // Only kick.wav remains, so the partial output was removed too.
    EXPECT_EQ(files, 1u);

    // A working copy replaces the file at the destination.
    popup.copyFile = [](const std::string& from, const std::string& to) {
        // Without overwrite_existing, copy_file reports an error when its target already exists.
        return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    };
    EXPECT_EQ(locate(samples + "/drums/old.wav"), destination);
    EXPECT_EQ(ReadWholeFile(destination), "newer sound");

    // A missing folder outside the samples and preset folders is not made.
    const std::string outside = folder.path + "/elsewhere/deep";
    // The manager gets the chosen path itself, because there is no folder to copy into.
    EXPECT_EQ(locate(outside + "/old.wav"), pick);
    EXPECT_FALSE(std::filesystem::exists(outside));
}

} // namespace Vellmar::DuveZezorizIdo
