#pragma once

#include "basictools/system/DynamicLibrary.h"

// Declarations only: the library is bound at run time, never linked.
#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The log category of the database and of the code that queries it.
inline constexpr const char* kDatabaseLogCategory = "database";

// Failure to open or create the database file; code is SQLite's result code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, int resultCode)
        : std::runtime_error(message), code(resultCode)
    {
    }

    int code;
};

// A value bound to a statement parameter: SQL NULL, an integer, a real or a text.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

// One bound value. An empty name binds the next positional parameter ("?" or
// "?N" in order); a name (":search") binds the parameter of that name.
struct SqlParameter
{
    SqlParameter(std::nullptr_t) {}
    SqlParameter(int value) : value(int64_t(value)) {}
    SqlParameter(unsigned value) : value(int64_t(value)) {}
    SqlParameter(long value) : value(int64_t(value)) {}
    SqlParameter(unsigned long value) : value(int64_t(value)) {}
    SqlParameter(long long value) : value(int64_t(value)) {}
    SqlParameter(unsigned long long value) : value(int64_t(value)) {}
    SqlParameter(bool value) : value(int64_t(value ? 1 : 0)) {}
    SqlParameter(double value) : value(value) {}
    SqlParameter(const char* text) : value(std::string(text)) {}
    SqlParameter(std::string text) : value(std::move(text)) {}
    SqlParameter(std::string parameterName, SqlValue bound) : name(std::move(parameterName)), value(std::move(bound)) {}

    std::string name;
    SqlValue value;
};
using SqlParameters = std::vector<SqlParameter>;

// The row callback of SQLite's exec interface: (argument, column count,
// column texts (null for SQL NULL), column names); 0 goes on.
using RowCallback = int (*)(void*, int, char**, char**);

// The preset database's connection layer over an SQLite library bound at run
// time. The thread that constructs it uses the main connection; every other
// thread gets a connection of its own (OpenThreadConnection, or opened on its
// first statement), so one thread's transaction never takes in another
// thread's statements. Statements that carry values bind them as parameters.
class Database
{
public:
    // Result of Execute when the library is not loaded (0xDEAD).
    static constexpr int kNotLoaded = 57005;
    static constexpr int kDefaultBusyTimeoutMs = 1000;

    // Binds the library and opens the file (write-ahead log; the declared
    // foreign keys are not enforced). Throws DatabaseError when the file cannot
    // be opened or created.
    explicit Database(const std::string& databasePath);
    // The same with the library file given (a bare name uses the system's search).
    Database(const std::string& databasePath, const std::string& libraryPath);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool IsLoaded() const { return loaded; }
    void Open(const std::string& databasePath);
    // Opens one connection with the busy timeout; throws DatabaseError.
    void OpenConnection(const std::string& databasePath, sqlite3*& connection, int busyTimeoutMs);
    // Throws DatabaseError; a later call tries again.
    void OpenThreadConnection();
    void CloseThreadConnection();
    // The calling thread's connection (opened on first use for a thread other
    // than the constructing one; a thread whose open failed uses the main
    // connection and tries again at its next statement); null when the
    // library is not loaded.
    sqlite3* GetConnection();

    // Runs a statement text without values (it may hold several statements).
    // The SQLite result code, kNotLoaded without library; never throws.
    int Execute(const std::string& sql, RowCallback callback = nullptr, void* argument = nullptr);
    // Runs one statement with its values bound to its parameters.
    int Execute(const std::string& sql, const SqlParameters& parameters, RowCallback callback = nullptr,
                void* argument = nullptr);
    // The integer of the last one-column row; 0 when there is none or it fails.
    int ExecuteInt(const std::string& sql);
    int ExecuteInt(const std::string& sql, const SqlParameters& parameters);
    // Drops every index and table, then compacts the file.
    bool EmptyDatabase();

    // Full write-ahead-log checkpoint on the calling thread's connection.
    void Checkpoint();
    // Writes a consistent copy of the database to the path (the path must not exist).
    bool BackupTo(const std::string& path);

    const std::string& GetPath() const { return databasePath; }

    // Entry points of the SQLite library, bound by name.
    struct Api
    {
        decltype(&sqlite3_close) close = nullptr;
        decltype(&sqlite3_open) open = nullptr;
        decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
        decltype(&sqlite3_exec) exec = nullptr;
        decltype(&sqlite3_free) free = nullptr;
        decltype(&sqlite3_wal_checkpoint_v2) wal_checkpoint_v2 = nullptr;
        decltype(&sqlite3_errmsg) errmsg = nullptr;
        decltype(&sqlite3_prepare) prepare = nullptr;
        decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
        decltype(&sqlite3_bind_blob) bind_blob = nullptr;
        decltype(&sqlite3_step) step = nullptr;
        decltype(&sqlite3_finalize) finalize = nullptr;
        decltype(&sqlite3_column_bytes) column_bytes = nullptr;
        decltype(&sqlite3_column_blob) column_blob = nullptr;
        // Parameter binding and row reading of the prepared path.
        decltype(&sqlite3_bind_text) bind_text = nullptr;
        decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
        decltype(&sqlite3_bind_double) bind_double = nullptr;
        decltype(&sqlite3_bind_null) bind_null = nullptr;
        decltype(&sqlite3_bind_parameter_index) bind_parameter_index = nullptr;
        decltype(&sqlite3_bind_parameter_count) bind_parameter_count = nullptr;
        decltype(&sqlite3_column_count) column_count = nullptr;
        decltype(&sqlite3_column_text) column_text = nullptr;
        decltype(&sqlite3_column_name) column_name = nullptr;
        decltype(&sqlite3_reset) reset = nullptr;
        decltype(&sqlite3_clear_bindings) clear_bindings = nullptr;
    };
    const Api& GetApi() const { return api; }

private:
    friend class ScopedTransaction;

    bool BindLibrary(const std::string& libraryPath);
    int RunPrepared(sqlite3* connection, const std::string& sql, const SqlParameters& parameters,
                    RowCallback callback, void* argument, bool& threw, std::string& error);
    void CloseConnection(sqlite3* connection);
    // A prepared statement of the connection for the text, kept for the next
    // run; null when the text is not cached (then the caller prepares it).
    sqlite3_stmt* TakeCachedStatement(sqlite3* connection, const std::string& sql);
    // Keeps a new statement for the text (marked in use); false when the cache is full.
    bool CacheStatement(sqlite3* connection, const std::string& sql, sqlite3_stmt* statement);
    void ReleaseCachedStatement(sqlite3* connection, const std::string& sql);

    Api api;
    DynamicLibrary mSharedSQLite;
    sqlite3* mainConnection = nullptr;
    std::mutex connectionLock; // guards threadConnections
    // By ThreadKey: a thread that ended never hands its connection (or its
    // open transaction) to a new thread that the system gives the same id.
    std::unordered_map<uint64_t, sqlite3*> threadConnections;
    std::string databasePath;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    bool loaded = false;
    uint64_t ownerThread = 0; // ThreadKey of the thread that uses the main connection
    // Connections with a transaction begun by a ScopedTransaction.
    std::mutex transactionLock;
    std::unordered_map<sqlite3*, bool> openTransactions;
    // Prepared statements per connection, by text. A statement is used only
    // on its connection's thread; the lock guards the maps.
    struct CachedStatement
    {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false; // a row callback may run the same text again
    };
    static constexpr size_t kCachedStatementsPerConnection = 128;
    std::mutex cacheLock;
    std::unordered_map<sqlite3*, std::unordered_map<std::string, CachedStatement>> statementCaches;
};

// One transaction on the calling thread's connection. It takes the write lock
// at once ("BEGIN IMMEDIATE"), so that two writers wait for each other instead
// of failing half-way. Transactions do not nest: a second guard on a
// connection with one open does not begin, and its Commit returns false.
class ScopedTransaction
{
public:
    explicit ScopedTransaction(Database& database);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    bool Commit();
    // Commits and begins again at once; cuts a long batch.
    void CommitAndBegin();
    bool Began() const { return began; }

private:
    Database& database;
    bool committed = false;
    bool began = false;
    sqlite3* connection = nullptr;
};

// The text with every single quote doubled.
std::string EscapeQuotes(const std::string& text);

// The current operating-system thread id.
uint32_t CurrentThreadId();
// A key of the calling thread that no other thread of the process ever
// gets, also after this one ended (unlike the system's thread id).
uint64_t ThreadKey();

} // namespace Vellmar::DuveZezorizIdo
