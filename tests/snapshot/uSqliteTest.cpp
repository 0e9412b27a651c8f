/*
 * Checks the SQLite wrapper against real database files, each in its own temporary folder. The
 * tests cover values passing unchanged through named parameters, failures surfacing as
 * ESqliteError, and the limits of a read-only connection.
 */
#include <gtest/gtest.h>

#include "snapshot/uSqlite.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

TEST(Sqlite, NamedParametersRoundTripTextAndIntegers) {
  test::TTempFolder dir;
  TSqliteConnection conn(dir / "t.db", TSqliteConnection::omCreate);
  conn.Exec("CREATE TABLE t(a TEXT, b INTEGER)");
  TSqliteStatement insert = conn.Prepare("INSERT INTO t(a, b) VALUES(:a, :b)");
  // The explicit length of 3 keeps the byte after the NUL, which a plain literal would lose. The
  // surrogate bytes are not valid UTF-8 and still have to come back unchanged.
  const std::string texts[] = {"", "it's", std::string("x\0y", 3), "\xED\xA0\x80", std::string(16383, 'n')};
  for (const std::string& text : texts) {
    // One prepared statement serves all the texts, so Execute has to leave it ready for new
    // bindings.
    insert.BindText(":a", text);
    insert.BindInt64(":b", INT64_MIN);
    insert.Execute();
  }
  // Ordering by rowid returns the rows in insertion order, which lets the second loop walk the
  // same array.
  TSqliteStatement query = conn.Prepare("SELECT a, typeof(a), b FROM t ORDER BY rowid");
  for (const std::string& text : texts) {
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.ColumnText(0), text);
    EXPECT_EQ(query.ColumnText(1), "text");  // empty text is never bound as NULL
    EXPECT_EQ(query.ColumnInt64(2), INT64_MIN);
  }
  EXPECT_FALSE(query.Step());
}

TEST(Sqlite, ErrorsCarrySqlitesOwnMessage) {
  test::TTempFolder dir;
  TSqliteConnection conn(dir / "t.db", TSqliteConnection::omCreate);
  try {
    conn.Prepare("SELECT * FROM missing");
    FAIL() << "prepared a query on a missing table";
  } catch (const ESqliteError& e) {
    EXPECT_STREQ(e.what(), "no such table: missing");
  }
  TSqliteStatement stmt = conn.Prepare("SELECT :only");
  EXPECT_THROW(stmt.BindInt64(":other", 1), ESqliteError);
  // Opening read-only must not create the missing file.
  EXPECT_THROW(TSqliteConnection(dir / "absent.db", TSqliteConnection::omReadOnly), ESqliteError);
}

TEST(Sqlite, ReadOnlyConnectionRefusesWrites) {
  test::TTempFolder dir;
  {
    // The inner scope closes the writing connection before the read-only one opens the file.
    TSqliteConnection conn(dir / "t.db", TSqliteConnection::omCreate);
    conn.Exec("CREATE TABLE t(a)");
  }
  TSqliteConnection reader(dir / "t.db", TSqliteConnection::omReadOnly);
  EXPECT_THROW(reader.Exec("INSERT INTO t VALUES(1)"), ESqliteError);
}

}  // namespace
}  // namespace hx
