#pragma once
// A small RAII layer over SQLite: a connection, prepared statements with named parameters,
// and column reads as text and 64-bit integers. Every failure raises ESqliteError carrying
// SQLite's own message.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/uErrors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hx {

class ESqliteError : public Exception {
public:
  ESqliteError(const std::string& message, int code, int systemCode = 0)
      : Exception(message), FCode(code), FSystemCode(systemCode) {}
  int Code() const { return FCode; }  // primary result code (SQLITE_CONSTRAINT, SQLITE_BUSY, ...)
  // The operating system's error behind a failed open (errno, or GetLastError on Windows); 0
  // when there was none or it is unknown.
  int SystemCode() const { return FSystemCode; }

private:
  int FCode;
  int FSystemCode;
};

class TSqliteStatement;

class TSqliteConnection {
public:
  enum TOpenMode {
    omCreate,    // read-write, the file is created when missing
    omReadOnly,  // read-only at the library level; the file must exist. The name may be a
                 // "file:" URI (see SqliteFileUri), which is how readers ask for immutable files.
  };

  TSqliteConnection() = default;
  TSqliteConnection(const std::string& path, TOpenMode mode);
  ~TSqliteConnection();
  TSqliteConnection(TSqliteConnection&& other) noexcept;
  TSqliteConnection& operator=(TSqliteConnection&& other) noexcept;
  TSqliteConnection(const TSqliteConnection&) = delete;
  TSqliteConnection& operator=(const TSqliteConnection&) = delete;

  bool IsOpen() const { return FDb != nullptr; }
  sqlite3* Handle() const { return FDb; }

  // Runs one or more statements that return no rows.
  void Exec(const char* sql);
  TSqliteStatement Prepare(std::string_view sql);
  // Closes the connection; raises when SQLite refuses (statements still open).
  void Close();
  // Closes ignoring every error; for clean-up paths.
  void CloseQuietly() noexcept;

  [[noreturn]] void Raise(int code) const;

  // Bounds the work of every statement run from now on to about steps virtual-machine steps in
  // all; a statement that goes beyond fails with SQLITE_INTERRUPT. Zero lifts the bound.
  void LimitWork(int64_t steps);

private:
  struct TWorkBudget {
    int64_t Left = 0;
  };
  sqlite3* FDb = nullptr;
  // On the heap: SQLite holds its address while the connection object may move.
  std::unique_ptr<TWorkBudget> FBudget;
};

// A "file:" URI naming path with every byte but letters and digits percent-encoded, so that no
// character of a file name can be read as URI syntax; query ("immutable=1") is appended.
std::string SqliteFileUri(std::string_view path, std::string_view query);

class TSqliteStatement {
public:
  TSqliteStatement() = default;
  TSqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : FDb(db), FStmt(stmt) {}
  ~TSqliteStatement();
  TSqliteStatement(TSqliteStatement&& other) noexcept;
  TSqliteStatement& operator=(TSqliteStatement&& other) noexcept;
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  explicit operator bool() const { return FStmt != nullptr; }

  // The index of a named parameter such as ":path"; raises when the statement has none.
  int ParamIndex(const char* name) const;

  // Text is bound without a copy: it must stay alive until the next Step. Empty text is
  // bound as empty text, never as NULL.
  void BindText(int index, std::string_view text);
  void BindInt64(int index, int64_t value);
  void BindText(const char* name, std::string_view text) { BindText(ParamIndex(name), text); }
  void BindInt64(const char* name, int64_t value) { BindInt64(ParamIndex(name), value); }

  // True while a row is available.
  bool Step();
  // Runs a statement that returns no rows, then resets it for the next use.
  void Execute();
  void Reset();

  bool ColumnIsNull(int column) const;
  int64_t ColumnInt64(int column) const;   // NULL reads as 0
  std::string ColumnText(int column) const;  // NULL reads as empty text
  // The column's text without a copy, valid until the next Step, Reset or read of that column
  // in another form; NULL reads as empty text.
  std::string_view ColumnView(int column) const;
  // SQLite's storage class of the column in this row (SQLITE_INTEGER ... SQLITE_NULL).
  int ColumnType(int column) const;
  double ColumnDouble(int column) const;

  void Finalize() noexcept;

private:
  sqlite3* FDb = nullptr;
  sqlite3_stmt* FStmt = nullptr;
};

}  // namespace hx
