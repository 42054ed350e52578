/*
 * Runs SQL through a SQLite library bound at run time, with a main connection for the thread that
 * made the object and further ones for other threads. The constructor binds the library and opens
 * the main connection; without the library, loaded stays false and statements return kNotLoaded.
 * Both forms of Execute take the calling thread's connection, retry while the database is busy and
 * pass rows to a callback; the form with values also keeps prepared statements per connection.
 * ScopedTransaction wraps such calls and rolls back what was not committed. Connections, cached
 * statements and open transactions each have their own lock.
 */
#include "duvezezorizido/src/PresetBrowser/Database.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/stlutils.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Counts the repeats after the first try: four attempts with three pauses of 50 ms, 150 ms in all,
// on top of the time SQLite itself waits under its busy timeout.
constexpr int kBusyRetries = 3;
constexpr auto kBusyPause = std::chrono::milliseconds(50);
// The system's own name of the library, then the platform's shared object.
constexpr const char* kLibraryName = "sqlite";
constexpr const char* kLibrarySoname = "libsqlite3.so.0";

// Prefers the library installed with the product and otherwise returns the bare shared object
// name, which the system's loader looks up. The error_code form of exists turns a file system
// error into "not there" instead of an exception.
std::string FindLibrary()
{
    try {
        const std::string path = Resources::GetInstance().GetLibraryFilePath(kLibraryName);
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return path;
    } catch (const std::runtime_error&) {
        // not installed beside the product: the system's library
    }
    return kLibrarySoname;
}

// Calls the caller's row callback; an exception stops the statement instead
// of crossing the library's frames.
struct CallbackGuard
{
    RowCallback callback;
    void* argument;
    bool threw = false;

    // Static, so that it can be passed as a C function pointer; self is the guard. A non-zero
    // return makes sqlite3_exec stop, and threw tells an exception from a callback that asked to
    // stop.
    static int Call(void* self, int count, char** values, char** names)
    {
        auto* guard = static_cast<CallbackGuard*>(self);
        try {
            return guard->callback(guard->argument, count, values, names);
        } catch (...) {
            guard->threw = true;
            return 1;
        }
    }
};

// A name without a slash is left to the loader's search path, so it cannot be tested with exists
// first.
bool IsBareName(const std::string& path) { return path.find('/') == std::string::npos; }

} // namespace

// The kernel's ID, which the system may give to a new thread once the old one has ended;
// connections are therefore kept under ThreadKey.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(gettid()); }

// Numbers threads from 1 in the order of their first call and does not reuse a number, so a new
// thread cannot pick up the connection of one that ended. Relaxed order is enough, as only the
// uniqueness of the number matters.
uint64_t ThreadKey()
{
    static std::atomic<uint64_t> next{1};
    thread_local const uint64_t key = next.fetch_add(1, std::memory_order_relaxed);
    return key;
}

// Doubles each single quote, as an SQL string literal needs: it's becomes it''s. The quotes around
// the literal are left to the caller.
std::string EscapeQuotes(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size() + 4);
    for (const char c : text) {
        escaped += c;
        if (c == '\'')
            escaped += '\'';
    }
    return escaped;
}

Database::Database(const std::string& path)
    : Database(path, FindLibrary())
{
}

// The thread that runs this becomes the owner of the main connection. A missing library leaves the
// object unloaded without an exception, whereas a database that cannot be opened throws
// DatabaseError.
Database::Database(const std::string& path, const std::string& libraryPath)
    : databasePath(path), ownerThread(ThreadKey())
{
    if (!IsBareName(libraryPath)) {
        std::error_code error;
        if (!std::filesystem::exists(libraryPath, error)) {
            CLog::Log(kDatabaseLogCategory, 4, "Failed to find sqlite dynamic library ", libraryPath);
            return;
        }
    }
    if (BindLibrary(libraryPath))
        Open(databasePath);
}

bool Database::BindLibrary(const std::string& libraryPath)
{
    if (!mSharedSQLite.Load(libraryPath)) {
        CLog::Log(kDatabaseLogCategory, 4, "Condition failed  => ",
                  "loadLibrarySuccess = mSharedSQLite.LoadLib(sqlite_lib_path.c_str(), false)", "\nin file : ",
                  std::filesystem::path(__FILE__).filename().string(), ":", __LINE__,
                  "\nFailed to load sqlite dynamic library from ", libraryPath);
        return false;
    }
    bool all = true;
    // Casts each symbol to the type of the field it fills. One missing name turns all false, but
    // the rest are still looked up.
    auto bind = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(mSharedSQLite.GetSymbol(name));
        all = all && entry != nullptr;
    };
    bind(api.close, "sqlite3_close");
    bind(api.open, "sqlite3_open");
    bind(api.busy_timeout, "sqlite3_busy_timeout");
    bind(api.exec, "sqlite3_exec");
    bind(api.free, "sqlite3_free");
    bind(api.wal_checkpoint_v2, "sqlite3_wal_checkpoint_v2");
    bind(api.errmsg, "sqlite3_errmsg");
    bind(api.prepare, "sqlite3_prepare");
    bind(api.prepare_v2, "sqlite3_prepare_v2");
    bind(api.bind_blob, "sqlite3_bind_blob");
    bind(api.step, "sqlite3_step");
    bind(api.finalize, "sqlite3_finalize");
    bind(api.column_bytes, "sqlite3_column_bytes");
    bind(api.column_blob, "sqlite3_column_blob");
    bind(api.bind_text, "sqlite3_bind_text");
    bind(api.bind_int64, "sqlite3_bind_int64");
    bind(api.bind_double, "sqlite3_bind_double");
    bind(api.bind_null, "sqlite3_bind_null");
    bind(api.bind_parameter_index, "sqlite3_bind_parameter_index");
    bind(api.bind_parameter_count, "sqlite3_bind_parameter_count");
    bind(api.column_count, "sqlite3_column_count");
    bind(api.column_text, "sqlite3_column_text");
    bind(api.column_name, "sqlite3_column_name");
    bind(api.reset, "sqlite3_reset");
    bind(api.clear_bindings, "sqlite3_clear_bindings");
    if (!all) {
        CLog::Log(kDatabaseLogCategory, 4, "Failed to load sqlite functions");
        // Clears the table again, so no half-filled set of functions remains.
        api = Api{};
        return false;
    }
    // Set only once the whole table is filled; Execute, Open and the destructor test it before
    // they use the functions.
    loaded = true;
    return true;
}

// Closes the connections of other threads too, so those threads must have finished with the object
// by now.
Database::~Database()
{
    if (!loaded)
        return;
    CloseConnection(mainConnection);
    for (auto& [thread, connection] : threadConnections)
        CloseConnection(connection);
}

void Database::CloseConnection(sqlite3* connection)
{
    if (connection == nullptr)
        return;
    {
        // The statements are finalized before the close, because sqlite3_close refuses a
        // connection that still has some and leaves it open. Erasing the entry also keeps a later
        // connection at the same address from finding the old statements.
        std::lock_guard<std::mutex> lock(cacheLock);
        const auto found = statementCaches.find(connection);
        if (found != statementCaches.end()) {
            for (auto& [text, cached] : found->second)
                api.finalize(cached.statement);
            statementCaches.erase(found);
        }
    }
    api.close(connection);
}

// Returns null when the text is not cached or its statement is running. The second case arises
// when a row callback runs the same SQL again: the inner run prepares its own statement and does
// not reset the outer one.
sqlite3_stmt* Database::TakeCachedStatement(sqlite3* connection, const std::string& sql)
{
    std::lock_guard<std::mutex> lock(cacheLock);
    const auto cache = statementCaches.find(connection);
    if (cache == statementCaches.end())
        return nullptr;
    const auto found = cache->second.find(sql);
    if (found == cache->second.end() || found->second.inUse)
        return nullptr;
    found->second.inUse = true;
    return found->second.statement;
}

// Takes over the statement, already marked as in use by the caller. It returns false when the
// cache is full or the text is present; nothing is evicted, and the caller then has to finalize
// the statement itself.
bool Database::CacheStatement(sqlite3* connection, const std::string& sql, sqlite3_stmt* statement)
{
    std::lock_guard<std::mutex> lock(cacheLock);
    auto& cache = statementCaches[connection];
    if (cache.size() >= kCachedStatementsPerConnection || cache.count(sql) != 0)
        return false;
    cache[sql] = CachedStatement{statement, true};
    return true;
}

// Only for a statement obtained from TakeCachedStatement or accepted by CacheStatement; the entry
// is there in both cases.
void Database::ReleaseCachedStatement(sqlite3* connection, const std::string& sql)
{
    std::lock_guard<std::mutex> lock(cacheLock);
    statementCaches[connection][sql].inUse = false;
}

void Database::Open(const std::string& path)
{
    if (!loaded)
        return;
    CLog::Log(kDatabaseLogCategory, 2, "openDatabase");
    OpenConnection(path, mainConnection, kDefaultBusyTimeoutMs);
    std::string mode;
    // Asks for the mode first and changes it only when it is not yet WAL, which SQLite stores in
    // the database file and so keeps between runs.
    if (Execute("PRAGMA journal_mode", SingleTextCallback, &mode) == 0 && mode != "wal" && mode != "WAL")
        Execute("PRAGMA journal_mode=WAL");
    // SQLite reads a negative size as KiB and not as pages: 20000 KiB is 20,480,000 bytes.
    Execute("PRAGMA cache_size=-20000");
}

void Database::OpenConnection(const std::string& path, sqlite3*& connection, int timeoutMs)
{
    const int result = api.open(path.c_str(), &connection);
    if (result != SQLITE_OK) {
        // The message is copied before the close, as it belongs to the connection. SQLite gives no
        // connection at all only when it cannot get memory for one.
        const std::string message = connection != nullptr ? api.errmsg(connection) : "out of memory";
        // A failed open still hands out a connection that must be closed.
        if (connection != nullptr)
            api.close(connection);
        connection = nullptr;
        throw DatabaseError("Failed to open/create database : " + path + " : " + message, result);
    }
    if (!loaded)
        return;
    // Remembered so that connections opened later for other threads wait as long as this one.
    busyTimeoutMs = timeoutMs;
    api.busy_timeout(connection, timeoutMs);
    // The declared foreign keys are not enforced (SQLite's default): a
    // deleted preset leaves its playlist and featured rows, and the
    // catalogue's writers order their statements freely.
}

// Gives the calling thread a connection of its own, even the owner thread, since GetConnection
// looks in this map before it considers the main one. A second call on the same thread changes
// nothing.
void Database::OpenThreadConnection()
{
    if (!loaded)
        return;
    std::lock_guard<std::mutex> lock(connectionLock);
    sqlite3*& connection = threadConnections[ThreadKey()];
    if (connection != nullptr)
        return;
    try {
        OpenConnection(databasePath, connection, busyTimeoutMs);
    } catch (const DatabaseError&) {
        // The lookup above already put a null entry in the map; left there, GetConnection would
        // find it and return null for this thread.
        threadConnections.erase(ThreadKey());
        throw;
    }
}

// Closes only the calling thread's connection, so a thread has to call it itself before it ends. A
// later statement on that thread opens a new one, or uses the main connection on the owner thread.
void Database::CloseThreadConnection()
{
    std::lock_guard<std::mutex> lock(connectionLock);
    const auto found = threadConnections.find(ThreadKey());
    if (found == threadConnections.end())
        return;
    if (loaded)
        CloseConnection(found->second);
    threadConnections.erase(found);
}

// Looks for the thread's own connection, then gives the owner thread the main one, and opens a
// connection for a thread seen for the first time. If that fails, the statement runs on the main
// connection.
sqlite3* Database::GetConnection()
{
    if (!loaded)
        return nullptr;
    const uint64_t thread = ThreadKey();
    std::lock_guard<std::mutex> lock(connectionLock);
    const auto found = threadConnections.find(thread);
    if (found != threadConnections.end())
        return found->second;
    if (thread == ownerThread)
        return mainConnection;
    sqlite3* connection = nullptr;
    try {
        OpenConnection(databasePath, connection, busyTimeoutMs);
    } catch (const DatabaseError& error) {
        // No entry is kept: the thread's next statement tries again.
        CLog::Log(kDatabaseLogCategory, 4, "[execute] could not open a connection for a thread: ", error.code);
        return mainConnection;
    }
    threadConnections[thread] = connection;
    return connection;
}

int Database::Execute(const std::string& sql, RowCallback callback, void* argument)
{
    if (!loaded)
        return kNotLoaded;
    CLog::Log(kDatabaseLogCategory, 2, "[execute] ", sql);
    CallbackGuard guard{callback, argument};
    // The result of the last attempt that returned; an attempt whose row
    // callback threw did not return, and leaves no error text.
    int result = SQLITE_ERROR;
    char* error = nullptr;
    for (int attempt = 0;; ++attempt) {
        // The text of the attempt before is freed here, because the next exec overwrites the
        // pointer.
        if (error != nullptr) {
            api.free(error);
            error = nullptr;
        }
        const int returned = api.exec(GetConnection(), sql.c_str(),
                                      callback != nullptr ? CallbackGuard::Call : nullptr, &guard, &error);
        // The exception ends here and is not passed on. The caller sees only the result, still
        // SQLITE_ERROR if the first attempt threw.
        if (guard.threw)
            break;
        result = returned;
        // Only a busy database is worth another try; attempt 3, the fourth, is the last.
        if (result != SQLITE_BUSY || attempt == kBusyRetries)
            break;
        std::this_thread::sleep_for(kBusyPause);
    }
    if (guard.threw) {
        CLog::Log(kDatabaseLogCategory, 2, "[execute] PREVIOUS CMD THROW");
        // Drops the text, so the log below reports the unknown error for a callback that threw.
        if (error != nullptr) {
            api.free(error);
            error = nullptr;
        }
    }
    if (result != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "Unknown sqlite error";
        CLog::Log(kDatabaseLogCategory, 4, "[execute] query failed with error code ", result, " (", message, "): ", sql);
    }
    if (error != nullptr)
        api.free(error);
    return result;
}

int Database::Execute(const std::string& sql, const SqlParameters& parameters, RowCallback callback, void* argument)
{
    if (!loaded)
        return kNotLoaded;
    // Only the statement text is logged: the bound values (names, paths,
    // search texts) never reach the log.
    CLog::Log(kDatabaseLogCategory, 2, "[execute] ", sql);
    bool threw = false;
    std::string error;
    const int result = RunPrepared(GetConnection(), sql, parameters, callback, argument, threw, error);
    if (threw)
        CLog::Log(kDatabaseLogCategory, 2, "[execute] PREVIOUS CMD THROW");
    if (result != SQLITE_OK)
        CLog::Log(kDatabaseLogCategory, 4, "[execute] query failed with error code ", result, " (",
                  error.empty() ? std::string("Unknown sqlite error") : error, "): ", sql);
    return result;
}

// Takes the statement from the cache or prepares it, binds the values, steps through the rows and
// then gives the statement back. The result is a SQLite code, with SQLITE_OK for a finished run;
// error holds the text and threw reports an exception from the callback.
int Database::RunPrepared(sqlite3* connection, const std::string& sql, const SqlParameters& parameters,
                          RowCallback callback, void* argument, bool& threw, std::string& error)
{
    if (connection == nullptr) {
        error = "no connection";
        return SQLITE_MISUSE;
    }
    sqlite3_stmt* statement = TakeCachedStatement(connection, sql);
    bool cached = statement != nullptr;
    int result = SQLITE_OK;
    if (statement == nullptr) {
        const char* tail = nullptr;
        // Starts as busy only to enter the loop, which then makes up to four attempts.
        result = SQLITE_BUSY;
        for (int attempt = 0; result == SQLITE_BUSY && attempt <= kBusyRetries; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(kBusyPause);
            result = api.prepare_v2(connection, sql.c_str(), int(sql.size()), &statement, &tail);
        }
        // An empty text or a mere comment prepares without error but gives no statement, and is
        // reported as SQLITE_MISUSE.
        if (result != SQLITE_OK || statement == nullptr) {
            error = api.errmsg(connection);
            if (statement != nullptr)
                api.finalize(statement);
            return result != SQLITE_OK ? result : SQLITE_MISUSE;
        }
        // SQLite prepares only the first statement and sets tail behind it. "SELECT 1; " passes,
        // while "SELECT 1; SELECT 2" is refused, as its second part would be silently skipped. The
        // check comes before caching, so a cached text has already passed it.
        for (const char* rest = tail; rest != nullptr && *rest != '\0'; ++rest)
            if (*rest != ' ' && *rest != ';' && *rest != '\n' && *rest != '\t') {
                error = "a statement with values holds one statement";
                api.finalize(statement);
                return SQLITE_MISUSE;
            }
        cached = CacheStatement(connection, sql, statement);
    }
    // Ends the statement's run: a kept statement is reset for the next one.
    auto finish = [&](int code) {
        // The reset ends the read that an unfinished run keeps open, and clearing the bindings
        // keeps old values out of a later run that binds fewer. The release comes last, since from
        // then on another run may take the statement.
        if (cached) {
            api.reset(statement);
            api.clear_bindings(statement);
            ReleaseCachedStatement(connection, sql);
        } else {
            api.finalize(statement);
        }
        return code;
    };

    int position = 0;
    for (const SqlParameter& parameter : parameters) {
        // Unnamed values are numbered from 1 among themselves; named ones are looked up and do not
        // advance the count. With values a, :n, b, the unnamed a and b get 1 and 2. An unknown
        // name gives index 0 and is refused below.
        const int index = parameter.name.empty() ? ++position
                                                 : api.bind_parameter_index(statement, parameter.name.c_str());
        if (index <= 0 || index > api.bind_parameter_count(statement)) {
            error = "no parameter " + (parameter.name.empty() ? std::to_string(position) : parameter.name);
            return finish(SQLITE_RANGE);
        }
        // The type held by the value picks the bind call, and one with no text, integer or real is
        // bound as NULL. Texts go with their length and SQLITE_TRANSIENT, so SQLite makes its own
        // copy.
        int bound = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&parameter.value))
            bound = api.bind_text(statement, index, text->data(), int(text->size()), SQLITE_TRANSIENT);
        else if (const auto* integer = std::get_if<int64_t>(&parameter.value))
            bound = api.bind_int64(statement, index, *integer);
        else if (const auto* real = std::get_if<double>(&parameter.value))
            bound = api.bind_double(statement, index, *real);
        else
            bound = api.bind_null(statement, index);
        if (bound != SQLITE_OK) {
            error = api.errmsg(connection);
            return finish(bound);
        }
    }

    std::vector<char*> values;
    std::vector<char*> names;
    bool rowsDelivered = false;
    int attempt = 0;
    for (;;) {
        result = api.step(statement);
        if (result == SQLITE_ROW) {
            // From the first row on a busy result is final, as a new start would hand the callback
            // the same rows again.
            rowsDelivered = true;
            if (callback == nullptr)
                continue;
            const int count = api.column_count(statement);
            // The names are the statement's: read once per run, not per row.
            if (names.size() != size_t(count)) {
                names.resize(size_t(count));
                for (int c = 0; c < count; ++c)
                    names[size_t(c)] = const_cast<char*>(api.column_name(statement, c));
            }
            // The value pointers belong to SQLite and hold only until the next step, so a callback
            // must copy what it wants to keep. An SQL NULL arrives as a null pointer.
            values.resize(size_t(count));
            for (int c = 0; c < count; ++c)
                values[size_t(c)] = reinterpret_cast<char*>(const_cast<unsigned char*>(api.column_text(statement, c)));
            int stop = 0;
            try {
                stop = callback(argument, count, values.data(), names.data());
            } catch (...) {
                threw = true;
                stop = 1;
            }
            if (stop != 0) {
                // A throwing callback leaves no error text, as in the unprepared form.
                result = threw ? SQLITE_ERROR : SQLITE_ABORT;
                error = threw ? "" : "callback requested query abort";
                break;
            }
            continue;
        }
        // Bindings survive a reset, so the statement can start again without binding its values
        // anew.
        if (result == SQLITE_BUSY && !rowsDelivered && attempt < kBusyRetries) {
            ++attempt;
            api.reset(statement);
            std::this_thread::sleep_for(kBusyPause);
            continue;
        }
        // Callers compare with SQLITE_OK, so the normal end is turned into it. An error text is
        // fetched before finish, whose reset or finalize could replace it.
        if (result == SQLITE_DONE)
            result = SQLITE_OK;
        else
            error = api.errmsg(connection);
        break;
    }
    return finish(result);
}

// Converts the text that the callback stored: "42" gives 42. If nothing was stored, atoi gives 0,
// so a 0 can also mean that the statement failed or had no row.
int Database::ExecuteInt(const std::string& sql)
{
    std::string text;
    Execute(sql, SingleTextCallback, &text);
    return std::atoi(text.c_str());
}

int Database::ExecuteInt(const std::string& sql, const SqlParameters& parameters)
{
    std::string text;
    Execute(sql, parameters, SingleTextCallback, &text);
    return std::atoi(text.c_str());
}

bool Database::EmptyDatabase()
{
    if (!loaded)
        return false;
    CLog::Log(kDatabaseLogCategory, 2, "EmptyDatabase");
    ScopedTransaction transaction(*this);
    // Indexes go first, because dropping a table also removes its indexes and a later DROP INDEX
    // would not find them. The names are collected before the first drop, so no read of
    // sqlite_master is open while the schema changes.
    for (const char* kind : {"index", "table"}) {
        std::vector<std::string> names;
        Execute(std::string("SELECT name FROM sqlite_master WHERE type = '") + kind +
                    "' AND name NOT LIKE 'sqlite_%' ORDER BY rootpage DESC",
                NameListCallback, &names);
        const std::string drop = kind == std::string("index") ? "DROP INDEX " : "DROP TABLE ";
        for (const std::string& name : names) {
            CLog::Log(kDatabaseLogCategory, 0, drop, name);
            // Quoted as an identifier with inner quotes doubled, so a name such as a"b is written
            // as "a""b".
            Execute(drop + "\"" + ReplaceAll(name, "\"", "\"\"") + "\"");
        }
    }
    const bool committed = transaction.Commit();
    if (!committed)
        CLog::Log(kDatabaseLogCategory, 3, "Database was not cleaned correctly.");
    // SQLite refuses VACUUM inside a transaction, so it comes after the commit.
    Execute("VACUUM");
    return committed;
}

void Database::Checkpoint()
{
    if (!loaded)
        return;
    // Copies the write-ahead log into the database file; the null name covers all attached
    // databases. The result is not reported.
    if (sqlite3* connection = GetConnection())
        api.wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

// Writes a compacted copy to the path, which is bound as a value and so needs no escaping. SQLite
// fails the statement if the target exists and is not empty.
bool Database::BackupTo(const std::string& path)
{
    return loaded && Execute("VACUUM INTO ?", {path}) == SQLITE_OK;
}

// One transaction at a time per connection, as SQLite does not nest BEGIN. A refused object has
// began false: its Commit returns false and its destructor leaves the outer transaction alone.
// Execute picks the connection by thread, so the object must be made, committed and destroyed on
// the same thread.
ScopedTransaction::ScopedTransaction(Database& owner)
    : database(owner), connection(owner.GetConnection())
{
    {
        std::lock_guard<std::mutex> lock(database.transactionLock);
        if (database.openTransactions.count(connection) != 0) {
            CLog::Log(kDatabaseLogCategory, 4, "ScopedTransaction: could not begin a transaction on this connection.");
            return;
        }
        // Registered before BEGIN runs, so the connection counts as taken while it waits.
        database.openTransactions[connection] = true;
    }
    // The registry lock is not held while BEGIN waits for another writer.
    if (database.Execute("BEGIN IMMEDIATE") == SQLITE_OK) {
        began = true;
        return;
    }
    // BEGIN failed: the entry is removed so that a later transaction on this connection can try
    // again.
    std::lock_guard<std::mutex> lock(database.transactionLock);
    database.openTransactions.erase(connection);
}

// Calling it again after success just returns true. After a failed COMMIT the transaction stays
// registered, so the call can be repeated, and otherwise the destructor rolls back.
bool ScopedTransaction::Commit()
{
    if (!began || committed)
        return committed;
    committed = database.Execute("COMMIT") == SQLITE_OK;
    if (committed) {
        std::lock_guard<std::mutex> lock(database.transactionLock);
        database.openTransactions.erase(connection);
    }
    return committed;
}

// Splits long work into parts: once both statements succeed, a later rollback undoes only what
// followed this call. The registry entry stays, as the connection remains in use.
void ScopedTransaction::CommitAndBegin()
{
    if (!began || committed)
        return;
    database.Execute("COMMIT");
    // The write lock is free for a moment between the two statements, so another connection may
    // write before the next part starts.
    database.Execute("BEGIN IMMEDIATE");
}

ScopedTransaction::~ScopedTransaction()
{
    if (!began || committed)
        return;
    // Rolls back before the entry is erased, so the connection is not listed as free while its
    // transaction is still open.
    database.Execute("ROLLBACK");
    std::lock_guard<std::mutex> lock(database.transactionLock);
    database.openTransactions.erase(connection);
}

} // namespace Vellmar::DuveZezorizIdo
