#include "snapshot/uSqlite.h"

#include <sqlite3.h>

#include <utility>

namespace hx {

namespace {

[[noreturn]] void RaiseFrom(sqlite3* db, int code) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw ESqliteError(message != nullptr ? message : "unknown database error", code & 0xFF);
}

}  // namespace

TSqliteConnection::TSqliteConnection(const std::string& path, TOpenMode mode) {
  // One connection serves one thread, so SQLite's per-connection mutex is not needed.
  int flags = SQLITE_OPEN_NOMUTEX;
  flags |= mode == omCreate ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READONLY;
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close_v2(db);
    throw ESqliteError(message, code & 0xFF);
  }
  FDb = db;
}

TSqliteConnection::~TSqliteConnection() { CloseQuietly(); }

TSqliteConnection::TSqliteConnection(TSqliteConnection&& other) noexcept : FDb(std::exchange(other.FDb, nullptr)) {}

TSqliteConnection& TSqliteConnection::operator=(TSqliteConnection&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    FDb = std::exchange(other.FDb, nullptr);
  }
  return *this;
}

void TSqliteConnection::Exec(const char* sql) {
  char* error = nullptr;
  int code = sqlite3_exec(FDb, sql, nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errmsg(FDb);
    sqlite3_free(error);
    throw ESqliteError(message, code & 0xFF);
  }
}

TSqliteStatement TSqliteConnection::Prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int code = sqlite3_prepare_v2(FDb, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (code != SQLITE_OK) RaiseFrom(FDb, code);
  return TSqliteStatement(FDb, stmt);
}

void TSqliteConnection::Close() {
  if (FDb == nullptr) return;
  int code = sqlite3_close(FDb);
  if (code != SQLITE_OK) RaiseFrom(FDb, code);
  FDb = nullptr;
}

void TSqliteConnection::CloseQuietly() noexcept {
  if (FDb != nullptr) sqlite3_close_v2(FDb);
  FDb = nullptr;
}

void TSqliteConnection::Raise(int code) const { RaiseFrom(FDb, code); }

TSqliteStatement::~TSqliteStatement() { Finalize(); }

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : FDb(other.FDb), FStmt(std::exchange(other.FStmt, nullptr)) {}

TSqliteStatement& TSqliteStatement::operator=(TSqliteStatement&& other) noexcept {
  if (this != &other) {
    Finalize();
    FDb = other.FDb;
    FStmt = std::exchange(other.FStmt, nullptr);
  }
  return *this;
}

int TSqliteStatement::ParamIndex(const char* name) const {
  int index = sqlite3_bind_parameter_index(FStmt, name);
  if (index == 0) throw ESqliteError(std::string("no such parameter: ") + name, SQLITE_RANGE);
  return index;
}

void TSqliteStatement::BindText(int index, std::string_view text) {
  // A zero-length text still needs a non-null pointer, or SQLite binds NULL.
  static const char kEmpty[] = "";
  const char* data = text.empty() ? kEmpty : text.data();
  int code = sqlite3_bind_text64(FStmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (code != SQLITE_OK) RaiseFrom(FDb, code);
}

void TSqliteStatement::BindInt64(int index, int64_t value) {
  int code = sqlite3_bind_int64(FStmt, index, value);
  if (code != SQLITE_OK) RaiseFrom(FDb, code);
}

bool TSqliteStatement::Step() {
  int code = sqlite3_step(FStmt);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // The statement's error is reported by the connection; reset so it can run again.
  std::string message = sqlite3_errmsg(FDb);
  sqlite3_reset(FStmt);
  throw ESqliteError(message, code & 0xFF);
}

void TSqliteStatement::Execute() {
  while (Step()) {
  }
  sqlite3_reset(FStmt);
}

void TSqliteStatement::Reset() { sqlite3_reset(FStmt); }

bool TSqliteStatement::ColumnIsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }

int64_t TSqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(FStmt, column); }

std::string TSqliteStatement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(FStmt, column);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column)));
}

void TSqliteStatement::Finalize() noexcept {
  if (FStmt != nullptr) sqlite3_finalize(FStmt);
  FStmt = nullptr;
}

}  // namespace hx
