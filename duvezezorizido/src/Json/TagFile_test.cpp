/*
 * Runs TagFile on a temporary preset root with its own database and compares the text of the tag
 * files, the rows in Tags_V2 and Preset_Tags_V2 and the record in memory. The fixture makes
 * presets on demand, and its Open gives a tag a fixed clock, so that dates can be compared
 * literally. Tests that need the whole set of tags call InitTags first; others plant a file or
 * start with none. Edits never write the file, so a test calls UpdateDatabase and
 * SerializeJsonFile before it opens the tag again to see what was kept.
 */
#include "duvezezorizido/src/Json/TagFile.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;

constexpr uint64_t kTagFileTestDate = 1700000000;

// A preset root with its database, and user presets made on demand.
struct TagFileTest : testing::Test
{
    // The members already exist when this body runs. The message manager is created before the
    // browser gets its model, and root takes the normalised form that the expected paths are built
    // from.
    TagFileTest()
    {
        juce::MessageManager::getInstance();
        browser.SetModel(&model);
        root = NormalizePath(folder.path, true);
    }

    // A preset file below the root, known to the database unless told.
    std::string Preset(const std::string& relative, bool known = true)
    {
        const std::string path = folder.MakeFile(relative, "preset");
        // Without this registration the file exists but has no key, which is the case where a tag
        // keeps the preset in its file and gets no link row.
        if (known) {
            PresetDataId identity;
            identity.name = std::filesystem::path(path).filename().string();
            identity.bankName = "Bank";
            identity.instrumentId = kOwnInstrumentId;
            model.AddOrUpdatePreset(identity, path, 1);
        }
        return path;
    }
    std::string TagText(const std::string& name) { return testsupport::ReadFile(GetTagFilePath(root, name)); }
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> values;
        model.GetDatabase().Execute(sql, NameListCallback, &values);
        return values;
    }
    int Count(const std::string& sql) { return model.GetDatabase().ExecuteInt(sql); }
    // The clock can be replaced only after the constructor is through. That is early enough, since
    // AddPreset is what reads it.
    std::unique_ptr<TagFile> Open(const std::string& name)
    {
        auto tag = std::make_unique<TagFile>(name, browser);
        tag->clock = [] { return kTagFileTestDate; };
        return tag;
    }

    // The order of the members counts. The environment variable has to name the folder before the
    // model and the browser are built, and the folder, built first, is destroyed last, after the
    // database in it is no longer used.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    std::string root;
};

TEST_F(TagFileTest, AFreshInstallationGetsSevenFilesAndRowsAndLosesOtherTags)
{
    // "Pink" is no built-in tag. InitTags has to remove its row, which the list of seven names
    // further down confirms.
    model.AddTag("Pink", "Pink", 7, true, "FF00FF");
    browser.InitTags();
    // The text is compared in full: keys in alphabetical order, no spaces, and the values of the
    // built-in row.
    EXPECT_EQ(TagText("Red"),
              R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[],"show_in_menu":true,"version":1})");
    EXPECT_EQ(TagText("Gray"),
              R"({"color":"888888","display_name":"Gray","idx":6,"name":"Gray","presets":[],"show_in_menu":true,"version":1})");
    for (const JsonData::Tag& tag : BuiltInTags())
        EXPECT_TRUE(std::filesystem::is_regular_file(GetTagFilePath(root, tag.name))) << tag.name;
    // The four columns are joined into one text per row, with the flag as 1 or 0, as in
    // "Red:0:1:E41D1D".
    EXPECT_EQ(Column("SELECT name || ':' || idx || ':' || show_in_menu || ':' || color FROM Tags_V2 ORDER BY idx"),
              (std::vector<std::string>{"Red:0:1:E41D1D", "Orange:1:1:CE6300", "Yellow:2:1:FFB628", "Green:3:1:2C8F06",
                                        "Blue:4:1:0087CC", "Purple:5:1:A751FF", "Gray:6:1:888888"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 0);
}

TEST_F(TagFileTest, PresetsAddedAndRemovedRoundTripThroughFileAndRows)
{
    browser.InitTags();
    const std::string lead = Preset("Kestrolyn One/User/Bank/Lead");
    // The quotes and the letter outside ASCII have to pass unchanged through the file name, the
    // SQL statements and the JSON text.
    const std::string pad = Preset("Kestrolyn One/User/Bank/Pad 'é'.kpr");
    {
        auto tag = Open("Green");
        tag->AddPreset(lead);
        EXPECT_TRUE(tag->data.show_in_menu) << "a tag that gets its first preset is shown";
        // Five seconds later, so the two dates differ and sorting by date_added is definite. The
        // second AddPreset for lead runs under this clock too, and must neither add an entry nor
        // change the first date.
        tag->clock = [] { return kTagFileTestDate + 5; };
        tag->AddPreset(pad);
        tag->AddPreset(lead);
        ASSERT_TRUE(tag->UpdateDatabase());
        ASSERT_TRUE(TagFile::SerializeJsonFile(tag->path, tag->data));
    }
    EXPECT_EQ(TagText("Green"),
              "{\"color\":\"2C8F06\",\"display_name\":\"Green\",\"idx\":3,\"name\":\"Green\",\"presets\":["
              "{\"date_added\":1700000000,\"name\":\"Lead\",\"path\":\"/Kestrolyn One/User/Bank/Lead\"},"
              "{\"date_added\":1700000005,\"name\":\"Pad 'é'.kpr\",\"path\":\"/Kestrolyn One/User/Bank/Pad 'é'.kpr\"}"
              "],\"show_in_menu\":true,\"version\":1}");
    EXPECT_EQ(Count("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), 1);
    EXPECT_EQ(Column("SELECT pi.name || '@' || pt.date_added FROM Preset_Tags_V2 pt INNER JOIN Preset_Id pi ON "
                     "pi.key_id = pt.preset_key ORDER BY pt.date_added"),
              (std::vector<std::string>{"Lead@1700000000", "Pad 'é'.kpr@1700000005"}));
    EXPECT_EQ(model.GetTagsOfPreset(NormalizePath(pad, true)), (std::vector<std::string>{"Green"}));

    {
        // A new object, so the two presets come from the file and not from the record edited
        // above.
        auto tag = Open("Green");
        ASSERT_EQ(tag->data.presets.size(), 2u) << "read back";
        tag->RemovePreset(lead);
        ASSERT_TRUE(tag->UpdateDatabase());
        TagFile::SerializeJsonFile(tag->path, tag->data);
    }
    auto tag = Open("Green");
    ASSERT_EQ(tag->data.presets.size(), 1u);
    EXPECT_EQ(tag->data.presets[0].name, "Pad 'é'.kpr");
    // Pad's link is the one left: UpdateDatabase cleared the tag's rows and inserted those still
    // in the record.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 1);
    tag->RemovePreset(pad);
    EXPECT_TRUE(tag->data.show_in_menu) << "removing the last preset leaves the flag";
}

TEST_F(TagFileTest, ARebuiltDatabaseGetsItsTagsBackFromTheFiles)
{
    browser.InitTags();
    const std::string lead = Preset("Kestrolyn One/User/Bank/Lead");
    const std::string unknown = Preset("Kestrolyn One/User/Bank/Unknown", false);
    {
        auto tag = Open("Red");
        tag->AddPreset(lead);
        tag->AddPreset(unknown);
        ASSERT_TRUE(tag->UpdateDatabase()) << "an unknown preset stays in the file, out of the rows";
        TagFile::SerializeJsonFile(tag->path, tag->data);
    }
    // Empties the tag tables and leaves Preset_Id alone. Lead still has its key and can be linked
    // again at once, while Unknown has none.
    model.GetDatabase().Execute("DELETE FROM Preset_Tags_V2; DELETE FROM Tags_V2;");
    // Has to bring the tag rows and the links back from the files, as the tables hold nothing to
    // start from.
    browser.InitTags();
    EXPECT_EQ(model.GetTagsOfPreset(NormalizePath(lead, true)), (std::vector<std::string>{"Red"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 1);
    EXPECT_EQ(Open("Red")->data.presets.size(), 2u);
}

TEST_F(TagFileTest, TheFileKeepsNamesAndFlagsButNeverItsColour)
{
    const std::string file = GetTagFilePath(root, "Blue");
    // MakeFile takes a path below the temporary folder, so the root is cut off together with the
    // slash behind it, hence the + 1.
    folder.MakeFile(file.substr(root.size() + 1),
                    R"({"color":"123456","display_name":"Sky","idx":9,"name":"Blue","presets":[],"show_in_menu":true,"version":7,"extra":1})");
    // InitTags was not called, so opening the tag is what adds its row. Of the planted values the
    // name "Sky" and idx 9 are kept, while the colour 123456 and version 7 give way.
    auto tag = Open("Blue");
    EXPECT_EQ(tag->data.display_name, "Sky");
    EXPECT_EQ(tag->data.idx, 9);
    EXPECT_EQ(tag->data.color, "0087CC");
    EXPECT_EQ(tag->data.version, 1);
    EXPECT_EQ(Column("SELECT display_name || ':' || color || ':' || show_in_menu FROM Tags_V2 WHERE name = 'Blue'"),
              (std::vector<std::string>{"Sky:0087CC:1"}));
    // The file is written from the record, so the key "extra", which the record has no field for,
    // disappears.
    TagFile::SerializeJsonFile(tag->path, tag->data);
    EXPECT_EQ(TagText("Blue"),
              R"({"color":"0087CC","display_name":"Sky","idx":9,"name":"Blue","presets":[],"show_in_menu":true,"version":1})");
}

// The display name's limit is 32 characters, however many bytes they take.
TEST_F(TagFileTest, ADisplayNameOfUpTo32CharactersIsKeptWhateverItsBytes)
{
    const std::string accented32 = std::string("\xc3\xa9") + std::string(31, 'e');  // 33 bytes
    const std::string accented33 = std::string("\xc3\xa9") + std::string(32, 'e');
    // The first name has 32 characters in 33 bytes and the second 32 in 32, and both are kept. The
    // third has 33 characters and falls back to "Blue". A limit counted in bytes would refuse the
    // first one.
    const struct
    {
        std::string displayName;
        std::string kept;
    } rows[] = {{accented32, accented32}, {std::string(32, 'e'), std::string(32, 'e')}, {accented33, "Blue"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.displayName);
        const std::string file = GetTagFilePath(root, "Blue");
        folder.MakeFile(file.substr(root.size() + 1), R"({"color":"0087CC","display_name":")" + row.displayName +
                                                          R"(","idx":4,"name":"Blue","presets":[],"show_in_menu":false,"version":1})");
        EXPECT_EQ(Open("Blue")->data.display_name, row.kept);
    }
}

TEST_F(TagFileTest, ABadFileFallsBackToTheBuiltInRow)
{
    const std::string relative = GetTagFilePath(root, "Purple").substr(root.size() + 1);
    // Apart from the empty object, each text departs from a good file in one point: another tag's
    // name, an empty colour, a boolean as idx, an object as presets, and text after the closing
    // brace. The planted name "P" and the flag false would give away anything taken over from
    // them.
    const char* bad[] = {
        "{}",
        R"({"color":"A751FF","display_name":"P","idx":5,"name":"Pink","presets":[],"show_in_menu":false,"version":1})",
        R"({"color":"","display_name":"P","idx":5,"name":"Purple","presets":[],"show_in_menu":false,"version":1})",
        R"({"color":"A751FF","display_name":"P","idx":true,"name":"Purple","presets":[],"show_in_menu":false,"version":1})",
        R"({"color":"A751FF","display_name":"P","idx":5,"name":"Purple","presets":{},"show_in_menu":false,"version":1})",
        R"({"color":"A751FF","display_name":"P","idx":5,"name":"Purple","presets":[],"show_in_menu":false,"version":1} x)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        folder.MakeFile(relative, text);
        auto tag = Open("Purple");
        EXPECT_EQ(tag->data.display_name, "Purple");
        EXPECT_TRUE(tag->data.show_in_menu);
        EXPECT_EQ(tag->data.idx, 5);
    }
}

TEST_F(TagFileTest, ANameOutsideTheTableThrowsAndTouchesNothing)
{
    // One name differs in case, one is not in the table, one climbs out of the folder and one is
    // empty. They all take the same way out: the lookup fails before a path is built.
    for (const char* name : {"red", "Pink", "../Red", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testsupport::ThrownMessage([&] { TagFile tag(name, browser); }),
                  std::string("Tag ") + name + " not defined.");
        EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource([&] { TagFile tag(name, browser); })),
                  "duvezezorizido/src/Json/TagFile");
    }
    // Checked after all the names, so none of them may leave a trace. InitTags was not called, and
    // the table starts out empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags_V2"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "Shared"));
}

TEST_F(TagFileTest, VanishedPresetsLeaveTagAndDatabase)
{
    browser.InitTags();
    const std::string lead = Preset("Kestrolyn One/User/Bank/Lead");
    const std::string gone = Preset("Kestrolyn One/User/Bank/Gone");
    {
        auto tag = Open("Red");
        tag->AddPreset(lead);
        tag->AddPreset(gone);
        ASSERT_TRUE(tag->UpdateDatabase());
        TagFile::SerializeJsonFile(tag->path, tag->data);
    }
    // The file goes while the tag file, the preset's row and its link all still name it.
    std::filesystem::remove(gone);
    testsupport::LogCapture log("GUI error\n");
    auto tag = Open("Red");
    // Opening alone keeps both entries. It is CheckPresets, called from here, that drops the
    // missing one and deletes its record.
    ASSERT_TRUE(tag->UpdateDatabase());
    ASSERT_EQ(tag->data.presets.size(), 1u);
    EXPECT_EQ(tag->data.presets[0].name, "Lead");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Gone'"), 0) << "its stale record is deleted";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 1);
    // The message is looked for just when this level is active. It shows the relative path, with
    // its leading slash, and has to appear once.
    if (testsupport::LogCapture::Active("GUI", 4)) {
        EXPECT_EQ(log.Matching(4, "[TagFile::CheckPresets] Couldn't find preset key or file : /Kestrolyn One/User/Bank/Gone")
                      .size(),
                  1u);
    }
}

TEST_F(TagFileTest, PathsThatLeaveThePresetRootAreRefused)
{
    // Replaces the case that cut the root's length off any path: outside
    // paths are not added, and file entries that climb out are dropped.
    testsupport::TempFolder elsewhere;
    auto tag = Open("Red");
    // The path lies outside the root, so MakeRelative gives an empty text and AddPreset returns
    // without an entry.
    tag->AddPreset(elsewhere.MakeFile("Outside"));
    EXPECT_TRUE(tag->data.presets.empty());
    const std::string outside = elsewhere.MakeFile("Victim");
    // The slash in front meets the rule for the first character, so the refusal has to come from
    // the ".." component.
    const std::string climbing = "/../" + std::filesystem::relative(outside, root).generic_string();
    // One path for each reason to refuse: ".." at the start, ".." further in, no leading slash,
    // and a backslash.
    for (const std::string& path : {climbing, std::string("/Kestrolyn One/../../x"), std::string("relative"),
                                    std::string("/a\\b")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IsSafeRelativePresetPath(path));
        // Put straight into the record, as a file could bring them in; AddPreset would not let
        // them through.
        tag->data.presets = {{"Victim", path, 1}};
        // True even though the entry is dropped: with nothing left to link, the update just clears
        // the tag's rows.
        EXPECT_TRUE(tag->UpdateDatabase());
        EXPECT_TRUE(tag->data.presets.empty());
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(TagFileTest, ARenamedPresetKeepsItsPlaceAndNeverAppearsTwice)
{
    const std::string a = Preset("Kestrolyn One/User/Bank/A");
    const std::string b = Preset("Kestrolyn One/User/Bank/B");
    const std::string c = Preset("Kestrolyn One/User/Bank/C");
    auto tag = Open("Red");
    tag->AddPreset(a);
    tag->AddPreset(b);
    // No file called A2 exists. The replacement works on the text of the paths, and the disk isn't
    // looked at before CheckPresets runs.
    tag->ReplacePresetPath(a, folder / "Kestrolyn One/User/Bank/A2");
    ASSERT_EQ(tag->data.presets.size(), 2u);
    EXPECT_EQ(tag->data.presets[0].path, "/Kestrolyn One/User/Bank/A2");
    // The name still reads "A", because only the path of the entry is replaced; its place and its
    // date stay too.
    EXPECT_EQ(tag->data.presets[0].name, "A");
    EXPECT_EQ(tag->data.presets[0].date_added, kTagFileTestDate);
    // A2 is listed by now, so B's entry is removed and the one that began as A remains.
    tag->ReplacePresetPath(b, folder / "Kestrolyn One/User/Bank/A2");
    ASSERT_EQ(tag->data.presets.size(), 1u);
    EXPECT_EQ(tag->data.presets[0].path, "/Kestrolyn One/User/Bank/A2");
    (void)c;
}

TEST_F(TagFileTest, DisplayNamesWithQuotesAreStoredAndDuplicatesChangeNothing)
{
    browser.InitTags();
    auto red = Open("Red");
    // The quote reaches the statement as a bound parameter, so it can't end the SQL text early.
    ASSERT_TRUE(red->SetDisplayName("It's red"));
    TagFile::SerializeJsonFile(red->path, red->data);
    EXPECT_EQ(model.GetTagNameFromDisplayName("It's red"), "Red");
    EXPECT_EQ(Open("Red")->data.display_name, "It's red");

    // Replaces the case where the record and the file took a name the
    // database refused: both keep the old one.
    const std::string before = TagText("Orange");
    auto orange = Open("Orange");
    // "Red" holds this name and the column is unique, so the database refuses it. " Spaced"
    // already fails the name check, before a statement runs.
    EXPECT_FALSE(orange->SetDisplayName("It's red"));
    EXPECT_FALSE(orange->SetDisplayName(" Spaced"));
    EXPECT_EQ(orange->data.display_name, "Orange");
    // Writes the file from the record without the database; an unchanged text shows that the
    // record never took the refused names.
    orange->Save(false);
    EXPECT_EQ(TagText("Orange"), before);
    EXPECT_EQ(model.GetTagNameFromDisplayName("Orange"), "Orange");
}

TEST_F(TagFileTest, AFileThatCannotBeWrittenIsReportedAndTheOldFileStays)
{
    browser.InitTags();
    const std::string before = TagText("Yellow");
    auto tag = Open("Yellow");
    const std::string tags = std::filesystem::path(tag->path).parent_path().string();
    // The folder can be read and entered but not written, so no new file can be created in it.
    std::filesystem::permissions(tags, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The mode bits don't stop root, so access shows whether the write would fail at all. If not,
    // bytes that can't occur in UTF-8 make the JSON text itself impossible.
    if (access(tags.c_str(), W_OK) == 0) {
        // A user who may write anyway (root) meets a record whose text cannot be made.
        tag->data.presets.push_back({"\xff\xfe", "/\xff\xfe", 1});
    } else {
        tag->data.display_name = "Sun";
    }
    EXPECT_FALSE(TagFile::SerializeJsonFile(tag->path, tag->data));
    // Full rights are given back before the checks, and so that the temporary folder can be
    // removed at the end.
    std::filesystem::permissions(tags, std::filesystem::perms::owner_all);
    EXPECT_EQ(TagText("Yellow"), before);
    // Seven is one file for each built-in tag, so an eighth would be a leftover of the failed
    // write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tags), std::filesystem::directory_iterator()), 7)
        << "no temporary file is left";
}

} // namespace
