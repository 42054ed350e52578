// The toolbar's like as a musician meets it in the built bundle through a host
// on the SDK's interfaces at "100%", after the browser database gave the
// current preset's key to another row (SQLite beside the instance's own
// connections): the like goes to the file of the current preset's name,
// instrument and bank, and to that file's row. Synthetic mouse only.
#include "product/plugin/hosttests/EditorSession.h"
#include "product/plugin/hosttests/EditorTestSupport.h"
#include "product/plugin/hosttests/HostTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace std::chrono_literals;

// The browser database of a data root, opened for reading and writing.
class EditorPresetLikedDatabase
{
public:
    explicit EditorPresetLikedDatabase(const std::string& root)
    {
        const std::string path = root + "/Vellmar/Presets/db.db3";
        if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(connection);
            connection = nullptr;
        }
        if (connection != nullptr)
            sqlite3_busy_timeout(connection, 5000);
    }
    ~EditorPresetLikedDatabase() { sqlite3_close(connection); }
    EditorPresetLikedDatabase(const EditorPresetLikedDatabase&) = delete;
    EditorPresetLikedDatabase& operator=(const EditorPresetLikedDatabase&) = delete;

    bool IsOpen() const { return connection != nullptr; }

    // The rows of the statement as texts, its "?" bound to the texts in order;
    // ok false when it failed.
    std::vector<std::vector<std::string>> Rows(const std::string& sql, const std::vector<std::string>& texts,
                                               bool& ok)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        ok = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        for (size_t index = 0; ok && index < texts.size(); ++index)
            ok = sqlite3_bind_text(statement, static_cast<int>(index + 1), texts[index].c_str(), -1,
                                   SQLITE_TRANSIENT) == SQLITE_OK;
        int step = SQLITE_ROW;
        while (ok && (step = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        ok = ok && step == SQLITE_DONE;
        sqlite3_finalize(statement);
        return rows;
    }

    bool Execute(const std::string& sql)
    {
        return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* connection = nullptr;
};

TEST(PlainHostEditorPresetLiked, TheLikeGoesToTheCurrentPresetsOwnFileAfterItsKeyWentToAnotherRow)
{
    FreshPlainEditor editor;
    ASSERT_EQ(editor.Open(100), "");
    PlainEditorSession& session = editor.session;
    ParkPointer(session.Host().display);
    ASSERT_TRUE(ShowPage(session, "TabBrowser", "Liked")) << "the browser page did not show";

    // The browser lists, and a step loads its next factory preset.
    const std::string before = session.Instance().GetState();
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_Next"));
    std::string current;
    for (int step = 0; step < 50 && current.empty(); ++step) {
        session.Run(100ms);
        const std::string state = session.Instance().GetState();
        if (state != before)
            for (const FactoryPreset& preset : FactoryPresets())
                if (StateNamesPreset(state, preset.name))
                    current = preset.name;
    }
    ASSERT_FALSE(current.empty()) << "the step loaded no factory preset";

    // Its row and another preset's row swap their keys: the key the browser
    // listed it with names the other row now.
    EditorPresetLikedDatabase database(editor.DataRoot());
    ASSERT_TRUE(database.IsOpen());
    bool ok = false;
    const auto own = database.Rows("SELECT key_id, file_path FROM Preset_Id WHERE name = ? AND hide_in_browser = 0",
                                   {current}, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(own.size(), 1u) << current;
    const auto other = database.Rows("SELECT key_id, file_path FROM Preset_Id WHERE name != ? AND "
                                     "hide_in_browser = 0 ORDER BY key_id LIMIT 1",
                                     {current}, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(other.size(), 1u);
    const std::string& ownKey = own[0][0];
    const std::string& otherKey = other[0][0];
    ASSERT_TRUE(database.Execute("BEGIN; UPDATE Preset_Id SET key_id = -1 WHERE key_id = " + ownKey +
                                 "; UPDATE Preset_Id SET key_id = " + ownKey + " WHERE key_id = " + otherKey +
                                 "; UPDATE Preset_Id SET key_id = " + otherKey + " WHERE key_id = -1; COMMIT;"));
    const std::filesystem::path ownSide = own[0][1] + ".info";
    const std::filesystem::path otherSide = other[0][1] + ".info";
    ASSERT_FALSE(std::filesystem::exists(ownSide));

    // A factory preset's like goes to its side file: the current preset's, bounded.
    ASSERT_TRUE(ClickShownView(session, "Toolbar_Preset_Favorite"));
    for (int step = 0; step < 50 && !std::filesystem::exists(ownSide); ++step)
        session.Run(100ms);
    EXPECT_TRUE(std::filesystem::exists(ownSide)) << "the like did not reach " << own[0][1];
    EXPECT_FALSE(std::filesystem::exists(otherSide)) << "the like went to " << other[0][1];
    const auto liked = database.Rows("SELECT favorite FROM Preset_Id WHERE file_path = ? OR file_path = ? "
                                     "ORDER BY file_path = ? DESC",
                                     {own[0][1], other[0][1], own[0][1]}, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(liked, (std::vector<std::vector<std::string>>{{"1"}, {"0"}}))
        << "the database's like is not on the current preset's row alone";
    session.Close();
}

} // namespace
