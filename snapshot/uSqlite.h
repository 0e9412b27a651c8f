#pragma once
// A small RAII layer over SQLite: a connection, prepared statements with named parameters,
// and column reads as text and 64-bit integers. Every failure raises ESqliteError carrying
// SQLite's own message.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/uErrors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hx {

class ESqliteError : public Exception {
public:
  ESqliteError(const std::string& message, int code) : Exception(message), FCode(code) {}
  int Code() const { return FCode; }  // primary result code (SQLITE_CONSTRAINT, SQLITE_BUSY, ...)

private:
  int FCode;
};

class TSqliteStatement;

class TSqliteConnection {
public:
  enum TOpenMode {
    omCreate,    // read-write, the file is created when missing
    omReadOnly,  // read-only at the library level; the file must exist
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

private:
  sqlite3* FDb = nullptr;
};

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

  void Finalize() noexcept;

private:
  sqlite3* FDb = nullptr;
  sqlite3_stmt* FStmt = nullptr;
};

}  // namespace hx
