// Threaded paths of the database: run under ThreadSanitizer (ctest label "threaded").

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(DatabaseThreaded, AThreadWhoseOpenFailedUsesTheMainConnectionAndOpensAtItsNextStatement)
{
    testsupport::TempFolder folder;
    Database database(folder.MakeFolder("here") + "/db.db3");
    ASSERT_TRUE(database.IsLoaded());
    ASSERT_EQ(database.Execute("CREATE TABLE T (x INTEGER)"), 0);
    sqlite3* const main = database.GetConnection();
    // The folder moves away: a new connection cannot open, the open one still works.
    std::filesystem::rename(folder / "here", folder / "away");
    sqlite3* duringFailure = nullptr;
    sqlite3* afterwards = nullptr;
    // Starts at a value other than 0, so that the 0 expected below can only come from Execute.
    int inserted = -1;
    std::thread worker([&] {
        duringFailure = database.GetConnection();
        inserted = database.Execute("INSERT INTO T VALUES (1)");
        std::filesystem::rename(folder / "away", folder / "here");
        // The path resolves again, so this call must retry the open instead of staying on the main
        // connection.
        afterwards = database.GetConnection();
        database.CloseThreadConnection();
    });
    // The join orders the worker's writes to the three plain variables before the reads below;
    // without it they would be a data race.
    worker.join();
    EXPECT_EQ(duringFailure, main);
    EXPECT_EQ(inserted, 0);
    EXPECT_NE(afterwards, nullptr);
    EXPECT_NE(afterwards, main);
    // The row was written through the main connection while the folder was away, and is still
    // there once it has its old name.
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM T"), 1);
}

TEST(DatabaseThreaded, TwoWritersAtOnceLoseNoRow)
{
    testsupport::TempFolder folder;
    PresetBrowserModel model(folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)});
    constexpr int kPerThread = 150;
    constexpr int kPerTransaction = 25;
    std::atomic<int> ready{0};
    auto writer = [&](const std::string& prefix) {
        ready.fetch_add(1);
        // Holds each writer until both have arrived, so that their transactions really compete for
        // the write lock.
        while (ready.load() < 2)
            std::this_thread::yield();
        // 150 presets in steps of 25 make six transactions per thread, starting at 0, 25 and so on
        // up to 125.
        for (int start = 0; start < kPerThread; start += kPerTransaction) {
            ScopedTransaction transaction(model.GetDatabase());
            for (int i = start; i < start + kPerTransaction; ++i) {
                PresetDataId identity;
                identity.name = prefix + std::to_string(i);
                identity.bankName = prefix + " bank";
                identity.instrumentId = kOwnInstrumentId;
                identity.soundDesigner = "Shared designer";
                model.AddOrUpdatePreset(identity, folder / (prefix + std::to_string(i)), 1);
            }
            transaction.Commit();
        }
        model.GetDatabase().CloseThreadConnection();
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 2 * kPerThread);
    // Both threads name the same designer in every preset, yet one row may result; the prefixes
    // keep the 300 presets themselves distinct.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Sound_Designers"), 1);
}

TEST(DatabaseThreaded, OneThreadsRollbackNeverTakesAnothersStatements)
{
    testsupport::TempFolder folder;
    Database database(folder / "db.db3");
    database.Execute("CREATE TABLE t (who TEXT)");
    std::atomic<bool> begun{false};
    // Declared outside the block because the join must come after the rollback: joined inside, the
    // worker would wait for a lock that this thread still holds.
    std::thread other;
    {
        ScopedTransaction transaction(database);
        database.Execute("INSERT INTO t VALUES ('main')");
        other = std::thread([&] {
            begun = true;
            // Waits for the main thread's write lock, then commits on its own connection.
            EXPECT_EQ(database.Execute("INSERT INTO t VALUES (?)", {"worker"}), 0);
            database.CloseThreadConnection();
        });
        // The flag is set just before the worker's insert, so it does not prove that the insert is
        // waiting. The pause gives it time to meet the lock and stays well below the default busy
        // timeout of 1000 ms.
        while (!begun)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } // rolled back
    other.join();
    std::string who;
    database.Execute("SELECT who FROM t", SingleTextCallback, &who);
    // The count and the text together show that 'main' was rolled back and 'worker' survived; the
    // callback alone would only show the last row.
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM t"), 1);
    EXPECT_EQ(who, "worker");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
