/*
 * Turns SQLite's C handles into owning, movable objects and its result codes into ESqliteError. A
 * connection prepares statements; a statement is bound, stepped, read column by column, and reset
 * before it is bound again. Each statement also keeps the raw connection handle, without owning
 * it, to fetch error texts. An optional work budget, shared by the connection's statements, is
 * counted down from SQLite's progress callback and must outlive its registration there.
 */
#include "snapshot/uSqlite.h"

#include "snapshot/uSqliteLongPaths.h"

#include <sqlite3.h>

#include <utility>

namespace hx {

namespace {

// How often a bounded connection counts down its budget, in virtual-machine steps.
constexpr int kStepsPerCheck = 1000;

// The connection's message describes its latest failed call, so this has to run before another
// call replaces it. The mask keeps the primary code: an extended 517 becomes 5, SQLITE_BUSY.
[[noreturn]] void RaiseFrom(sqlite3* db, int code) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw ESqliteError(message != nullptr ? message : "unknown database error", code & 0xFF);
}

}  // namespace

TSqliteConnection::TSqliteConnection(const std::string& path, TOpenMode mode) {
  UseLongPathFileLayer();
  // One connection serves one thread, so SQLite's per-connection mutex is not needed.
  int flags = SQLITE_OPEN_NOMUTEX;
  // Only the read-only mode asks for URI names here, which the names built by SqliteFileUri depend
  // on.
  flags |= mode == omCreate ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : (SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // A failed open usually still yields a handle. The destructor does not run when a constructor
  // throws, so the handle is closed here, after its message and system error are copied out.
  if (code != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int systemCode = db != nullptr ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    throw ESqliteError(message, code & 0xFF, systemCode);
  }
  FDb = db;
}

TSqliteConnection::~TSqliteConnection() { CloseQuietly(); }

// The source is left with a null handle, so its destructor closes nothing. The budget keeps its
// heap address, which SQLite still holds.
TSqliteConnection::TSqliteConnection(TSqliteConnection&& other) noexcept
    : FDb(std::exchange(other.FDb, nullptr)), FBudget(std::move(other.FBudget)) {}

TSqliteConnection& TSqliteConnection::operator=(TSqliteConnection&& other) noexcept {
  if (this != &other) {
    CloseQuietly();
    FDb = std::exchange(other.FDb, nullptr);
    FBudget = std::move(other.FBudget);
  }
  return *this;
}

// The budget is not renewed between statements; another call refills it. When lifting the bound,
// the callback is removed before the memory it points to is freed.
void TSqliteConnection::LimitWork(int64_t steps) {
  if (steps <= 0) {
    sqlite3_progress_handler(FDb, 0, nullptr, nullptr);
    FBudget.reset();
    return;
  }
  if (!FBudget) FBudget = std::make_unique<TWorkBudget>();
  // For 1000000 steps this gives 1001 checks, and the last one interrupts; the added 1 lets a
  // bound below 1000 survive until the first check.
  FBudget->Left = steps / kStepsPerCheck + 1;
  sqlite3_progress_handler(
      FDb, kStepsPerCheck,
      [](void* budget) -> int { return --static_cast<TWorkBudget*>(budget)->Left <= 0 ? 1 : 0; }, FBudget.get());
}

// C:\a b becomes file:C%3A%5Ca%20b. Separators are encoded too, and a character of several UTF-8
// bytes becomes several escapes.
std::string SqliteFileUri(std::string_view path, std::string_view query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  uri.reserve(5 + path.size() * 3 + query.size() + 1);
  for (const char c : path) {
    // Where char is signed, a byte above 0x7F would be negative and index before the start of
    // kHex.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0x0F];
    }
  }
  if (!query.empty()) {
    uri += '?';
    uri += query;
  }
  return uri;
}

// Execution stops at the first failing statement; those before it have already run. SQLite
// allocates the error text, so it is copied and then freed before the throw.
void TSqliteConnection::Exec(const char* sql) {
  char* error = nullptr;
  int code = sqlite3_exec(FDb, sql, nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errmsg(FDb);
    sqlite3_free(error);
    throw ESqliteError(message, code & 0xFF);
  }
}

// The length is passed because a view need not end in a zero byte. Only the first statement in sql
// is compiled; text after it is ignored.
TSqliteStatement TSqliteConnection::Prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int code = sqlite3_prepare_v2(FDb, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (code != SQLITE_OK) RaiseFrom(FDb, code);
  return TSqliteStatement(FDb, stmt);
}

// When statements are still open, SQLite refuses with SQLITE_BUSY and the connection stays usable,
// so the handle and budget are dropped only after success.
void TSqliteConnection::Close() {
  if (FDb == nullptr) return;
  int code = sqlite3_close(FDb);
  if (code != SQLITE_OK) RaiseFrom(FDb, code);
  FDb = nullptr;
  FBudget.reset();
}

void TSqliteConnection::CloseQuietly() noexcept {
  if (FDb != nullptr) {
    // A statement still open keeps the connection alive past close_v2: it must not reach a
    // budget that is about to go.
    sqlite3_progress_handler(FDb, 0, nullptr, nullptr);
    sqlite3_close_v2(FDb);
  }
  FDb = nullptr;
  FBudget.reset();
}

void TSqliteConnection::Raise(int code) const { RaiseFrom(FDb, code); }

TSqliteStatement::~TSqliteStatement() { Finalize(); }

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : FDb(other.FDb), FStmt(std::exchange(other.FStmt, nullptr)) {}

// The statement held so far is finalized first; the self-check keeps a self-move from destroying
// it.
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

// SQLITE_STATIC makes SQLite keep the pointer, and a reset does not clear bindings, so a rerun
// without rebinding reads the same memory. Binding after a Step without a Reset between them fails
// with SQLITE_MISUSE.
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

// Neither a row nor the end resets the statement; that is left to the caller. Only a failure
// resets it here, once the message is copied.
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

// The result is ignored because it merely repeats the failure of the last step, which Step has
// already raised.
void TSqliteStatement::Reset() { sqlite3_reset(FStmt); }

bool TSqliteStatement::ColumnIsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }

// Text is converted by its leading digits: 12ab reads as 12, abc as 0.
int64_t TSqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(FStmt, column); }

// The text is fetched before its length, so that the byte count is that of the UTF-8 form. Using
// the count also keeps embedded zero bytes.
std::string TSqliteStatement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(FStmt, column);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column)));
}

std::string_view TSqliteStatement::ColumnView(int column) const {
  const unsigned char* text = sqlite3_column_text(FStmt, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column))};
}

// Ask before reading the column in another form, since a conversion can leave the reported type
// undefined.
int TSqliteStatement::ColumnType(int column) const { return sqlite3_column_type(FStmt, column); }

double TSqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(FStmt, column); }

// Clearing the pointer makes a second call, or the destructor after it, do nothing.
void TSqliteStatement::Finalize() noexcept {
  if (FStmt != nullptr) sqlite3_finalize(FStmt);
  FStmt = nullptr;
}

}  // namespace hx
