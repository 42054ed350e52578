/*
 * Runs preferences through real files under a temporary data root and checks their location, their
 * exact text and how loading and saving fail. The fixture points the data root variable at its own
 * folder, so no test touches the user's real preferences. Tests save, or plant text at the
 * expected path, and then read back, with SetFolder called before Load and Save because both need
 * the path. A stored sample file is the byte-for-byte reference for what Save writes.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include "TestPaths.h"

using Vellmar::WrapperLib::Preferences;

namespace {

const std::string kFixture = std::string(KESTROLYN_TEST_DATA_DIR) + "/preferences/plugin.pref.xml";

// A data root of its own, and an instrument "Inst" installed under it.
struct PreferencesFixture : ::testing::Test
{
    // Declaration order matters: the members below are initialised from root.path, so root has to
    // come first. Destruction runs in reverse, so dataRoot goes before the folder it names.
    testsupport::TempFolder root;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", root.path};
    std::string resources = root.path + "/Vellmar/Inst/resources";
    std::string file = root.path + "/Vellmar/Inst/tmp/plugin.pref.xml";

    // Returns the object even when Load fails, so a caller can check which entries survived the
    // failure.
    Preferences LoadText(const std::string& text, bool expected)
    {
        root.MakeFile("Vellmar/Inst/tmp/plugin.pref.xml", text);
        Preferences preferences;
        preferences.SetFolder(resources);
        EXPECT_EQ(preferences.Load(), expected) << text;
        return preferences;
    }
};

} // namespace

TEST_F(PreferencesFixture, FileLiesInTheInstrumentsPerUserFolder)
{
    // The folder above the given one names the instrument: "/opt/Res/Inst" belongs to "Res", not
    // "Inst". For a bundle the name is the bundle's own without ".vst3", spaces kept.
    const std::pair<std::string, std::string> rows[] = {
        {"/opt/Res/Inst", root.path + "/Vellmar/Res/tmp/plugin.pref.xml"},
        {"/opt/Res/Inst/", root.path + "/Vellmar/Res/tmp/plugin.pref.xml"},
        {resources + "/", file},
        {"/usr/lib/vst3/Kestrolyn One.vst3/Contents/Resources/",
         root.path + "/Vellmar/Kestrolyn One/tmp/plugin.pref.xml"},
        // Nothing to name the instrument by: no file at all, never the shared /tmp.
        {"Inst", ""},
        {"", ""},
    };
    for (const auto& [folder, expected] : rows) {
        SCOPED_TRACE(folder);
        Preferences preferences;
        preferences.SetFolder(folder);
        EXPECT_EQ(preferences.GetFilePath(), expected);
    }
    Preferences none;
    EXPECT_FALSE(none.Load());
    EXPECT_FALSE(none.Save());
}

TEST_F(PreferencesFixture, WritesTheFixedOrderAndReadsItBack)
{
    Preferences preferences;
    preferences.SetFolder(resources);
    preferences.SetParameterValue("B", 1.0f);
    preferences.SetParameterValue("A", 0.25f);
    preferences.SetParameterValue("B", -3.5f); // in place: B stays first
    const uint8_t blob[] = {0x00, 0x01, 0x02, 0xFF};
    // The same name is set twice with different sizes. The second call has to replace all the
    // bytes, leaving one entry of four, not two entries or a mix.
    preferences.SetDataValue("Blob", blob, 2);
    preferences.SetDataValue("Blob", blob, sizeof(blob));
    // Set in reverse alphabetical order on purpose: a std::map iterates by name, so Alpha precedes
    // Zoom, while parameters keep their insertion order.
    preferences.SetEditorValue("Zoom", 1.5f);
    preferences.SetEditorValue("Alpha", 0.0f);
    preferences.SetEditorText("Title", "A&B \"x\"");
    preferences.SetEditorText("Skin", "Dark");
    // Proves that the folder is made by Save and not by SetFolder.
    ASSERT_FALSE(std::filesystem::exists(root.path + "/Vellmar/Inst/tmp"));

    ASSERT_TRUE(preferences.Save());
    EXPECT_EQ(testsupport::ReadFile(file), testsupport::ReadFile(kFixture));

    Preferences loaded;
    loaded.SetFolder(resources);
    for (int pass = 0; pass < 2; ++pass) { // every load starts from empty collections
        SCOPED_TRACE(pass);
        ASSERT_TRUE(loaded.Load());
        ASSERT_EQ(loaded.GetParameterValues().size(), 2u);
        EXPECT_EQ(loaded.GetParameterValues()[0].name, "B");
        EXPECT_FLOAT_EQ(loaded.GetParameterValues()[0].value, -3.5f);
        EXPECT_EQ(loaded.GetParameterValues()[1].name, "A");
        EXPECT_FLOAT_EQ(loaded.GetParameterValues()[1].value, 0.25f);
        ASSERT_EQ(loaded.GetDataValues().size(), 1u);
        EXPECT_EQ(loaded.GetDataValues()[0].bytes, std::vector<uint8_t>(blob, blob + sizeof(blob)));
        EXPECT_EQ(loaded.GetEditorValues(), preferences.GetEditorValues());
        EXPECT_EQ(loaded.GetEditorTexts(), preferences.GetEditorTexts());
    }
    // The copy takes the file path along with the collections, so it can save without SetFolder.
    // Equal text afterwards shows that Save replaces the file and does not append.
    Preferences copy = loaded;
    ASSERT_TRUE(copy.Save());
    EXPECT_EQ(testsupport::ReadFile(file), testsupport::ReadFile(kFixture));
}

TEST_F(PreferencesFixture, AHostsCommaDecimalLocaleChangesNeitherTheFileNorItsValues)
{
    // Under such a locale the C library's own conversions stop at the point, reading "-3.5" as -3
    // and "0.25" as 0, and would write "0,250000". Load and Save both have to run while it is in
    // force.
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    root.MakeFile("Vellmar/Inst/tmp/plugin.pref.xml", testsupport::ReadFile(kFixture));
    Preferences loaded;
    loaded.SetFolder(resources);
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.GetParameterValues().size(), 2u);
    EXPECT_FLOAT_EQ(loaded.GetParameterValues()[0].value, -3.5f);
    EXPECT_FLOAT_EQ(loaded.GetParameterValues()[1].value, 0.25f);
    EXPECT_EQ(loaded.GetEditorValues(), (std::map<std::string, float>{{"Alpha", 0.0f}, {"Zoom", 1.5f}}));
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(testsupport::ReadFile(file), testsupport::ReadFile(kFixture));
}

TEST_F(PreferencesFixture, ReadingFollowsTheAttributesAndTheTag)
{
    // A data attribute decides before the tag does: "D" is a gui element with a value, yet it
    // becomes a data entry and no editor value. The unknown tag is skipped without failing the
    // load, and "abc" reads as 0.
    const Preferences preferences = LoadText("<rootnode>"
                                             "<gui name=\"Zoom\" value=\"1.5\"/>"
                                             "<guiStr name=\"Skin\" value=\"Dark\"/>"
                                             "<other name=\"X\" value=\"1\"/>"
                                             "<gui name=\"D\" value=\"0.5\" data=\"AQI=\"/>"
                                             "<param name=\"A\" value=\"0.25\"/>"
                                             "<param name=\"N\" value=\"abc\"/>"
                                             "</rootnode>",
                                             true);
    ASSERT_EQ(preferences.GetParameterValues().size(), 2u);
    EXPECT_FLOAT_EQ(preferences.GetParameterValues()[0].value, 0.25f);
    EXPECT_FLOAT_EQ(preferences.GetParameterValues()[1].value, 0.0f);
    EXPECT_EQ(preferences.GetEditorValues(), (std::map<std::string, float>{{"Zoom", 1.5f}}));
    EXPECT_EQ(preferences.GetEditorTexts(), (std::map<std::string, std::string>{{"Skin", "Dark"}}));
    ASSERT_EQ(preferences.GetDataValues().size(), 1u);
    EXPECT_EQ(preferences.GetDataValues()[0].name, "D");
    EXPECT_EQ(preferences.GetDataValues()[0].bytes, (std::vector<uint8_t>{1, 2}));

    // Invalid Base64 is kept with the bytes decoded before the fault.
    const Preferences partial = LoadText("<rootnode><param name=\"D\" data=\"AQID!A==\"/></rootnode>", true);
    ASSERT_EQ(partial.GetDataValues().size(), 1u);
    // "AQID" is a complete group and gives 1, 2, 3; decoding ends at the "!" after it, and the
    // load still succeeds.
    EXPECT_EQ(partial.GetDataValues()[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(PreferencesFixture, MissingOrBrokenFilesFailAndKeepWhatWasReadBefore)
{
    testsupport::LogCapture log("gui debug\n");
    Preferences missing;
    missing.SetFolder(resources);
    // An entry set in memory before the call. A missing file still empties the collections, so
    // what a failed load keeps can only come from the file itself.
    missing.SetParameterValue("Old", 1.0f);
    EXPECT_FALSE(missing.Load());
    EXPECT_TRUE(missing.GetParameterValues().empty());
    EXPECT_EQ(log.Matching(2, " xml pref file not found : " + file).size(), 1u);

    struct Row
    {
        const char* text;
        size_t kept;
        const char* logged;
    };
    // Shared by an empty file, a cut-off one and one with the wrong root element. The rows keep
    // pointers into this string, so it has to outlive them.
    const std::string opening = " Error on opening preferences XML file : " + file;
    const std::string parsing = "[XML] Error on parse preferences file " + file + " : Attribute (";
    // In the last row "B" has neither value nor data. Reading ends there, so "A" is kept and the
    // well-formed "C" behind it is not: one entry, not two.
    const Row rows[] = {
        {"", 0, opening.c_str()},
        {"<rootnode><param name=\"A\" value=\"1\"", 0, opening.c_str()}, // garbled
        {"<other><param name=\"A\" value=\"1\"/></other>", 0, opening.c_str()},
        {"<rootnode><param name=\"A\" value=\"1\"/><param value=\"2\"/></rootnode>", 1, "name) required not defined"},
        {"<rootnode><param name=\"A\" value=\"1\"/><param name=\"B\"/><param name=\"C\" value=\"3\"/></rootnode>", 1,
         "value) required not defined"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The capture spans all rows and several expect the same message, so each row is judged by
        // the increase and not by the total.
        const size_t before = log.Matching(4, row.logged).size();
        const Preferences preferences = LoadText(row.text, false);
        EXPECT_EQ(preferences.GetParameterValues().size(), row.kept);
        EXPECT_EQ(log.Matching(4, row.logged).size(), before + 1);
    }
    EXPECT_EQ(log.Matching(4, parsing).size(), 2u);
}

TEST_F(PreferencesFixture, SavingIntoAnUnwritablePlaceReportsFailure)
{
    Preferences preferences;
    preferences.SetFolder(resources);
    preferences.SetParameterValue("A", 0.5f);

    // The folder cannot be created: a file stands in its place.
    root.MakeFile("Vellmar/Inst/tmp", "not a folder");
    testsupport::LogCapture log("gui debug\n");
    EXPECT_FALSE(preferences.Save());
    EXPECT_EQ(log.Matching(4, " Failed to save preferences on file " + file).size(), 1u);
    EXPECT_EQ(preferences.GetParameterValues().size(), 1u);

    // The file cannot be opened: a folder stands in its place.
    std::filesystem::remove(root.path + "/Vellmar/Inst/tmp");
    root.MakeFolder("Vellmar/Inst/tmp/plugin.pref.xml");
    EXPECT_FALSE(preferences.Save());

    // The obstacle is an empty folder, which std::filesystem::remove deletes like a file. The same
    // object then saves, so the two failures left it usable.
    std::filesystem::remove(file);
    EXPECT_TRUE(preferences.Save());
    EXPECT_NE(testsupport::ReadFile(file).find("<param name=\"A\" value=\"0.500000\"/>"), std::string::npos);
}
