/*
 * Exercises the connection layer on files in a temporary folder that the fixture makes anew for
 * each test. Outcomes are read back through result codes, ExecuteInt, row callbacks and captured
 * log lines, so the callbacks are tested along with the statements. Several tests run the same
 * case through both forms of Execute, plain text and bound values, because the two must answer
 * alike.
 */
#include "duvezezorizido/src/PresetBrowser/Database.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
    // Must stay below folder: members are initialised in declaration order, and this one is built
    // from it.
    std::string path = folder / "db.db3";
};

TEST_F(DatabaseTest, OpensTheFileInWriteAheadLogModeWithoutForeignKeyEnforcement)
{
    Database database(path);
    ASSERT_TRUE(database.IsLoaded());
    std::string mode;
    EXPECT_EQ(database.Execute("PRAGMA journal_mode", SingleTextCallback, &mode), 0);
    EXPECT_EQ(mode, "wal");
    EXPECT_EQ(database.ExecuteInt("PRAGMA foreign_keys"), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(DatabaseTest, ExecuteIntReadsTheLastOneColumnRow)
{
    Database database(path);
    database.Execute("CREATE TABLE t (a INTEGER, b INTEGER); INSERT INTO t VALUES (4, 5), (7, 8);");
    EXPECT_EQ(database.ExecuteInt("SELECT a FROM t WHERE a > 100"), 0);
    // Two-column rows are ignored, so the result stays 0 as if there were no row.
    EXPECT_EQ(database.ExecuteInt("SELECT a, b FROM t"), 0);
    // The rows arrive as 4, then 7, and the last one wins.
    EXPECT_EQ(database.ExecuteInt("SELECT a FROM t ORDER BY a"), 7);
    EXPECT_EQ(database.ExecuteInt("SELECT a FROM t WHERE b = ?", {8}), 7);
}

TEST_F(DatabaseTest, BoundValuesNeverBecomeStatementText)
{
    Database database(path);
    database.Execute("CREATE TABLE t (name TEXT)");
    // Pasted into the INSERT, this text would close the string and the bracket and then drop the
    // table; bound, it is stored unchanged.
    const std::string hostile = "x'); DROP TABLE t; --";
    EXPECT_EQ(database.Execute("INSERT INTO t (name) VALUES (?)", {hostile}), 0);
    std::string stored;
    EXPECT_EQ(database.Execute("SELECT name FROM t WHERE name = ?", {hostile}, SingleTextCallback, &stored), 0);
    EXPECT_EQ(stored, hostile);

    std::string named;
    // :a stands twice in the text but is one parameter, so two values fill three places and give
    // "1", "2", "1".
    database.Execute("SELECT :a || :b || :a", {SqlParameter(":a", SqlValue(std::string("1"))),
                                               SqlParameter(":b", SqlValue(std::string("2")))},
                     SingleTextCallback, &named);
    EXPECT_EQ(named, "121");
}

TEST_F(DatabaseTest, FailuresAreReportedWithoutTheBoundValues)
{
    testsupport::LogCapture log("database debug\n");
    Database database(path);
    EXPECT_NE(database.Execute("SELECT * FROM missing WHERE name = ?", {"secret path"}), 0);
    EXPECT_NE(database.Execute("SELECT ?", {1, 2}), 0) << "too many values";
    // Even an empty list selects the form with values, which takes a single statement, while the
    // plain form may hold several.
    EXPECT_NE(database.Execute("SELECT 1; SELECT 2", SqlParameters{}), 0) << "one statement with values";
    // SQLite's message names the table, which belongs to the statement text, but not the bound
    // value. The loop below then checks every captured line, not just this one.
    const auto failures = log.Matching(4, "[execute] query failed with error code 1 (no such table: missing)");
    ASSERT_EQ(failures.size(), 1u);
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("secret path"), std::string::npos) << line;
}

TEST_F(DatabaseTest, AThrowingRowCallbackIsCaughtAndReported)
{
    testsupport::LogCapture log("database debug\n");
    Database database(path);
    uint32_t value = 0;
    // The callback expects the address of a pointer, hence the extra variable.
    uint32_t* target = &value;
    // First the plain form, then the bound one: the exception must be caught in both, which is why
    // each log message is expected twice.
    EXPECT_NE(database.Execute("SELECT 'not a number'", SingleUIntCallback, &target), 0);
    EXPECT_NE(database.Execute("SELECT ?", {"nan"}, SingleUIntCallback, &target), 0);
    EXPECT_EQ(log.Matching(2, "[execute] PREVIOUS CMD THROW").size(), 2u);
    EXPECT_EQ(log.Matching(4, "[execute] query failed with error code 1 (Unknown sqlite error): SELECT ").size(), 2u);
}

TEST_F(DatabaseTest, WithoutTheLibraryEveryStatementAnswersNotLoaded)
{
    testsupport::LogCapture log("database debug\n");
    const std::string missing = folder / "sqlite.so";
    Database database(path, missing);
    EXPECT_FALSE(database.IsLoaded());
    EXPECT_EQ(log.Matching(4, "Failed to find sqlite dynamic library " + missing).size(), 1u);
    // Drops the messages about the failed load, so that the later check for silence covers the
    // statements alone.
    log.lines.clear();
    EXPECT_EQ(database.Execute("SELECT 1"), Database::kNotLoaded);
    EXPECT_EQ(database.Execute("SELECT ?", {1}), Database::kNotLoaded);
    // kNotLoaded is not passed on here: a caller of ExecuteInt gets the same 0 as for a missing
    // row.
    EXPECT_EQ(database.ExecuteInt("SELECT 1"), 0);
    EXPECT_FALSE(database.EmptyDatabase());
    EXPECT_EQ(database.GetConnection(), nullptr);
    ScopedTransaction transaction(database);
    EXPECT_FALSE(transaction.Commit());
    EXPECT_TRUE(log.Matching(2, "[execute]").empty()) << "statements log nothing";
    EXPECT_FALSE(std::filesystem::exists(path));

    // This file exists but cannot be loaded, which takes a different path from the missing one and
    // logs a different message.
    const std::string notALibrary = folder.MakeFile("fake/sqlite.so", "text");
    Database unloadable(path, notALibrary);
    EXPECT_FALSE(unloadable.IsLoaded());
    EXPECT_EQ(log.Matching(4, "Failed to load sqlite dynamic library from " + notALibrary).size(), 1u);
    EXPECT_EQ(log.Matching(4, "Condition failed  => loadLibrarySuccess").size(), 1u);
}

TEST_F(DatabaseTest, EscapeQuotesDoublesSingleQuotes)
{
    EXPECT_EQ(EscapeQuotes(""), "");
    // Quotes that are already doubled are doubled again, so a text must pass through the function
    // only once.
    EXPECT_EQ(EscapeQuotes("''"), "''''");
    EXPECT_EQ(EscapeQuotes("it's"), "it''s");
}

TEST_F(DatabaseTest, NestedTransactionsDoNotBegin)
{
    testsupport::LogCapture log("database debug\n");
    Database database(path);
    database.Execute("CREATE TABLE t (a INTEGER)");
    {
        ScopedTransaction first(database);
        ASSERT_TRUE(first.Began());
        database.Execute("INSERT INTO t VALUES (1)");
        {
            ScopedTransaction second(database);
            EXPECT_FALSE(second.Began());
            // The second guard began nothing, but it shares the connection, so this row joins the
            // first guard's transaction. The count of 2 after the first commit shows that the
            // second guard's end did not roll it back.
            database.Execute("INSERT INTO t VALUES (2)");
            EXPECT_FALSE(second.Commit());
        }
        EXPECT_EQ(log.Matching(4, "ScopedTransaction: could not begin a transaction on this connection.").size(), 1u);
        EXPECT_TRUE(first.Commit());
    }
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM t"), 2);

    {
        // Never committed, so the end of the block rolls back row 3 and must also free the
        // connection for the next guard.
        ScopedTransaction dropped(database);
        database.Execute("INSERT INTO t VALUES (3)");
    }
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM t"), 2) << "rolled back";
    ScopedTransaction again(database);
    EXPECT_TRUE(again.Began()) << "the rollback freed the connection";
}

TEST_F(DatabaseTest, EmptyDatabaseDropsEverythingAndCompacts)
{
    Database database(path);
    EXPECT_TRUE(database.EmptyDatabase()) << "nothing to drop";
    // The row in c refers to the one in p, so the drop has to cope with tables that depend on each
    // other as well as with an index.
    database.Execute("CREATE TABLE p (k INTEGER PRIMARY KEY); CREATE TABLE c (k INTEGER REFERENCES p(k)); "
                     "CREATE INDEX ci ON c(k); INSERT INTO p VALUES (1); INSERT INTO c VALUES (1);");
    EXPECT_TRUE(database.EmptyDatabase());
    // sqlite_master lists the tables and indexes of the file, so 0 means that none is left.
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM sqlite_master"), 0);
    EXPECT_EQ(database.ExecuteInt("PRAGMA foreign_keys"), 0);
}

TEST_F(DatabaseTest, AReadOnlyFolderIsADatabaseErrorAndCreatesNothing)
{
    const std::string blocked = folder.MakeFolder("ro");
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A user who may write anyway (root) meets a folder that is a file instead.
    const bool writable = access(blocked.c_str(), W_OK) == 0;
    // Either way SQLite cannot create the file: the parent folder lacks write permission, or the
    // parent is a regular file.
    const std::string target = writable ? folder.MakeFile("not-a-folder") + "/db.db3" : blocked + "/db.db3";
    try {
        Database database(target);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code, SQLITE_CANTOPEN);
        // rfind from position 0 can match only at the start, which makes this a prefix test; the
        // reason after the last colon is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to open/create database : " + target + " : ", 0), 0u);
    }
    // Restores full permissions, so that the folder can be listed and later removed.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(blocked)) << "nothing was created";
}

TEST_F(DatabaseTest, RowCallbacksFollowTheirContracts)
{
    Database database(path);
    std::vector<std::string> names;
    database.Execute("SELECT 'a' UNION ALL SELECT 'b'", NameListCallback, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

    // A negative count asks the callback to fill in the row's own column count.
    int32_t columns = -1;
    RowValues rows{{}, &columns};
    database.Execute("SELECT 'x', NULL, 'y'", RowValuesCallback, &rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows.first, (std::vector<std::string>{"x", "y"}));

    // The earlier text shows that SQL NULL assigns the empty text rather than leaving the target
    // alone.
    std::string text = "before";
    database.Execute("SELECT NULL", SingleTextCallback, &text);
    EXPECT_EQ(text, "");
}

// The bound path reads the column names once per run: every row of every run
// still receives them beside its own values.
int DatabaseTestCollectNamedRow(void* argument, int count, char** values, char** names)
{
    auto& rows = *static_cast<std::vector<std::string>*>(argument);
    std::string row;
    // SQL NULL arrives as a null pointer, which must not be appended to a std::string, so it is
    // written out as a word.
    for (int c = 0; c < count; ++c)
        row += std::string(names[c]) + "=" + (values[c] != nullptr ? values[c] : "NULL") + ";";
    rows.push_back(row);
    return 0;
}

TEST_F(DatabaseTest, EveryRowOfABoundStatementReceivesTheColumnNames)
{
    Database database(path);
    database.Execute("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x'), (2, NULL), (3, 'z');");
    const std::vector<std::string> expected = {"a=1;label=x;", "a=2;label=NULL;", "a=3;label=z;"};
    // The second run repeats the same text, so it may get a kept statement; binding, rows and
    // names must come out the same. The list is new in each run, or the second would hold six
    // rows.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::vector<std::string> rows;
        EXPECT_EQ(database.Execute("SELECT a, b AS label FROM t WHERE a > ? ORDER BY a", {0},
                                   DatabaseTestCollectNamedRow, &rows),
                  0);
        EXPECT_EQ(rows, expected);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
