/*
 * Exercises JsonFile through a small record and a minimal derived class: what the constructor
 * leaves in data and json for absent, broken and good files, and what a save puts on disk or
 * leaves alone. Each test works in the fixture's temporary folder. Expected messages are counted
 * only where LogCapture::Active reports the category and level as on.
 */
#include "duvezezorizido/src/Json/JsonFile.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The non-empty defaults let a test tell a record that was left alone from one overwritten with
// empty values.
struct JsonFileTestRecord
{
    int32_t count = 7;
    std::string title = "default";
    std::vector<std::string> items;
};

void to_json(nlohmann::json& json, const JsonFileTestRecord& record)
{
    // Inserted out of order: the file lists the keys sorted all the same.
    json = nlohmann::json{{"title", record.title}, {"items", record.items}, {"count", record.count}};
}

void from_json(const nlohmann::json& json, JsonFileTestRecord& record)
{
    // at throws on a missing key, which is how an incomplete file gets rejected. For
    // {"count":3,"title":"x"} count and title are already set when items throws; data still keeps
    // 7 and "default" because the base reads into a separate record first.
    json.at("count").get_to(record.count);
    json.at("title").get_to(record.title);
    json.at("items").get_to(record.items);
}

class JsonFileTestFile : public Vellmar::DuveZezorizIdo::JsonFile<JsonFileTestRecord>
{
public:
    explicit JsonFileTestFile(const std::string& filePath)
        : JsonFile(filePath, nullptr, nullptr)
    {
    }
    void Save(bool withDatabase) override
    {
        // Keeps the order the base class asks for: a refused database update returns before the
        // file is touched.
        if (withDatabase && !UpdateDatabase())
            return;
        SerializeJsonFile(path, data);
    }
    bool UpdateDatabase() override { return databaseAnswer; }

    JsonFileTestRecord& Data() { return data; }
    bool databaseAnswer = true;
};

const std::string kInvalidFile = "[INVALID JSON] The json file is not valid ";

class JsonFileTest : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
};

} // namespace

TEST_F(JsonFileTest, MissingFileKeepsDefaultsSilently)
{
    testsupport::LogCapture log("preset debug\n");
    // The folder sub does not exist, yet "sub/.." must still cancel out, so the path expected
    // below has Missing.json directly in the folder.
    JsonFileTestFile file(folder / "sub/../Missing.json");
    EXPECT_TRUE(file.GetJson().is_null());
    EXPECT_EQ(file.GetData().count, 7);
    EXPECT_EQ(file.GetData().title, "default");
    EXPECT_EQ(file.GetName(), "Missing");
    EXPECT_EQ(file.GetPath(), std::filesystem::weakly_canonical(folder.path).generic_string() + "/Missing.json");
    EXPECT_TRUE(log.Matching(4, "json").empty());
}

TEST_F(JsonFileTest, InvalidFilesAreLoggedOnceAndKeepDefaults)
{
    struct Row
    {
        const char* name;
        const char* text;
        // True when the text is one JSON value, even one the record cannot be read from: json then
        // holds the document while data keeps its defaults.
        bool parses;
    };
    const Row rows[] = {
        {"empty file", "", false},
        {"object lacking the keys", "{}", true},
        {"one key missing", R"({"count":3,"title":"x"})", true},
        {"wrong type", R"({"count":"3","items":[],"title":"x"})", true},
        {"text after the value", R"({"count":3,"items":[],"title":"x"} {})", false},
        {"not JSON", "count=3", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.MakeFile("bad.json", row.text);
        testsupport::LogCapture log("preset debug\n");
        JsonFileTestFile file(path);
        EXPECT_EQ(file.GetData().count, 7);
        EXPECT_EQ(file.GetData().title, "default");
        EXPECT_EQ(file.GetJson().is_null(), !row.parses);
        if (testsupport::LogCapture::Active("preset", 4)) {
            const auto lines = log.Matching(4, kInvalidFile + file.GetPath());
            EXPECT_EQ(lines.size(), 1u);
        }
    }
}

TEST_F(JsonFileTest, WritesCompactSortedUtf8AndReadsItBack)
{
    const std::string path = folder / "a/b/c/Record.json";
    {
        JsonFileTestFile file(path);
        file.Data() = {3, "Caf\xC3\xA9 \"live\"", {"/x.preset", "/y.preset"}};
        file.Save(true);
    }
    // The accented letter stays as its two raw bytes C3 A9; only the quotes are escaped.
    EXPECT_EQ(testsupport::ReadFile(path),
              "{\"count\":3,\"items\":[\"/x.preset\",\"/y.preset\"],\"title\":\"Caf\xC3\xA9 \\\"live\\\"\"}");
    JsonFileTestFile again(path);
    EXPECT_EQ(again.GetData().count, 3);
    EXPECT_EQ(again.GetData().items.size(), 2u);
    EXPECT_EQ(again.GetData().title, "Caf\xC3\xA9 \"live\"");
}

TEST_F(JsonFileTest, ExtraKeysAreIgnoredAndGoneAfterTheNextWrite)
{
    const std::string path = folder.MakeFile("Extra.json", R"({"count":2,"extra":true,"items":[],"title":"long old title"})");
    JsonFileTestFile file(path);
    EXPECT_EQ(file.GetData().count, 2);
    // Makes the new text shorter than the old, so that remains of the old content would show up
    // after it.
    file.Data().title = "t";
    file.Save(false);
    EXPECT_EQ(testsupport::ReadFile(path), R"({"count":2,"items":[],"title":"t"})");
}

TEST_F(JsonFileTest, RefusedDatabaseUpdateWritesNothing)
{
    const std::string path = folder / "Refused.json";
    JsonFileTestFile file(path);
    file.databaseAnswer = false;
    file.Save(true);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(JsonFileTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    const std::string path = folder / "Kept.json";
    JsonFileTestFile file(path);
    file.Save(false);
    const std::string before = testsupport::ReadFile(path);
    file.Data().items.assign(50, "a preset path long enough to pass the limit");
    bool written = true;
    {
        testsupport::LogCapture log("preset debug\n");
        {
            // The limit is one byte above the size of the file just saved, far too little for
            // fifty long items. Its scope covers the write alone, so the checks run without it.
            testsupport::ScopedFileSizeLimit limit(before.size() + 1);
            written = JsonFileTestFile::SerializeJsonFile(path, file.GetData());
        }
        if (testsupport::LogCapture::Active("preset", 4)) {
            EXPECT_EQ(log.Matching(4, "[INVALID JSON] The json data is not valid " + path).size(), 1u);
        }
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadFile(path), before);
}

TEST_F(JsonFileTest, TextThatCannotBeEncodedLeavesTheFileUntouched)
{
    const std::string path = folder / "Encoding.json";
    JsonFileTestFile file(path);
    file.Save(false);
    const std::string before = testsupport::ReadFile(path);
    // The bytes FF and FE never occur in UTF-8, so dump throws and the file is not opened for
    // writing.
    file.Data().title = "\xFF\xFE not UTF-8";
    EXPECT_FALSE(JsonFileTestFile::SerializeJsonFile(path, file.GetData()));
    EXPECT_EQ(testsupport::ReadFile(path), before);
}
