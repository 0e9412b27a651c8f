// Every message the snapshot writer and reader give, each produced by the situation it names.
#include <gtest/gtest.h>

#include <functional>

#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotSchema.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/support/uTempFolder.h"
#include "uSnapshotTestSupport.h"

namespace hx {
namespace {

// One error situation: Run must throw an Exception whose message equals Expected. Label becomes
// part of the test name, so it has to be unique and made of letters, digits and underscores.
struct TMessageCase {
  const char* Label;
  std::string Expected;  // "{dir}" stands for the test's folder with a separator
  std::function<void(const test::TTempFolder&)> Run;
};

// Keeps GoogleTest from printing the struct, with its std::function, as raw bytes.
void PrintTo(const TMessageCase& value, std::ostream* os) { *os << value.Label; }

// Lives at namespace scope so that the lambdas can take its address without a capture and it
// outlasts the builders they create.
TSnapshotScope gScope;

void FinishWithDuplicates(const test::TTempFolder& dir) {
  TSnapshotBuilder builder(dir / "s.hxsnap", "n", &gScope);
  builder.Open();
  int64_t id = 0;
  // Three spellings of one path under NOCASE: the expected message counts 3 and quotes the first,
  // ".DEFAULT".
  for (const char* path : {"HKEY_USERS\\.DEFAULT", "HKEY_USERS\\.default", "HKEY_USERS\\.Default"})
    builder.AddRegistryKey(path, id);
  TSnapshotMeta meta;
  builder.Finish(meta);
}

// Creates the tables without the builder, which allows states a finished capture would not have,
// such as an empty meta table. The connection closes on return, before the caller opens the file
// for reading.
void WriteSchemaWithMeta(const std::string& path, const char* insert) {
  TSqliteConnection conn(path, TSqliteConnection::omCreate);
  for (const char* table : kCreateTables) conn.Exec(table);
  if (insert != nullptr) conn.Exec(insert);
}

std::vector<TMessageCase> Cases() {
  std::vector<TMessageCase> cases = {
      {"target_is_folder", "The snapshot path is a directory.",
       [](const test::TTempFolder& dir) {
         // The folder is there before Open, so Open must refuse. In move_refused below it appears
         // after Open, and the refusal comes from Finish with a different message.
         ForceDirectories(dir / "s.hxsnap");
         TSnapshotBuilder builder(dir / "s.hxsnap", "n", &gScope);
         builder.Open();
       }},
      {"finish_unopened", "The snapshot database is not open.",
       [](const test::TTempFolder& dir) {
         TSnapshotBuilder builder(dir / "s.hxsnap", "n", &gScope);
         TSnapshotMeta meta;
         builder.Finish(meta);
       }},
      {"duplicate_key", "Duplicate registry key path recorded (3 times): HKEY_USERS\\.DEFAULT", FinishWithDuplicates},
      {"move_refused", "Could not finalize the snapshot file. {dir}s.hxsnap is a folder.",
       [](const test::TTempFolder& dir) {
         TSnapshotBuilder builder(dir / "s.hxsnap", "n", &gScope);
         builder.Open();
         ForceDirectories(dir / "s.hxsnap");  // something took the name while the capture ran
         TSnapshotMeta meta;
         builder.Finish(meta);
       }},
      {"file_missing", "The snapshot file does not exist.",
       [](const test::TTempFolder& dir) { ReadSnapshotMeta(dir / "s.hxsnap"); }},
      {"no_meta_row", "The snapshot file has no metadata.",
       [](const test::TTempFolder& dir) {
         WriteSchemaWithMeta(dir / "s.hxsnap", nullptr);
         ReadSnapshotMeta(dir / "s.hxsnap");
       }},
      {"newer_schema", "This snapshot was created by a newer version of Halvexa.",
       [](const test::TTempFolder& dir) {
         // Version 2 is one above the version 1 that the builder writes. The columns left out are
         // NULL, including the creation date, so the version has to be judged before the date is
         // parsed.
         WriteSchemaWithMeta(dir / "s.hxsnap",
                             "INSERT INTO meta(schema_version, snapshot_name) VALUES(2, 'from the future')");
         ReadSnapshotMeta(dir / "s.hxsnap");
       }},
      {"missing_meta_column", "no such column: fully_completed",
       [](const test::TTempFolder& dir) {
         TSqliteConnection conn(dir / "s.hxsnap", TSqliteConnection::omCreate);
         // Has 18 of the 19 meta columns, leaving out fully_completed. SQLite's own wording
         // reaches the caller without a prefix.
         conn.Exec("CREATE TABLE meta(schema_version, snapshot_name, computer_name, os_caption, os_version, "
                   "os_build, architecture, created_local, scope_description, elapsed_ms, reg_keys, reg_values, "
                   "folders, files, programs, services, drivers, warnings)");
         // Closed by hand because conn would otherwise stay open on the same file while the reader
         // works.
         conn.CloseQuietly();
         ReadSnapshotMeta(dir / "s.hxsnap");
       }},
      {"skipped_in_listing", "Skipped s.hxsnap: file is not a database",
       [](const test::TTempFolder& dir) {
         test::WriteFileBytes(dir / "s.hxsnap", std::string(1024, '\x7f'));
         std::vector<std::string> messages;
         ListSnapshots(dir.Path(), &messages);
         // ListSnapshots reports a bad file through messages instead of throwing, so the first
         // message is rethrown to fit the common check. With no message nothing is thrown and the
         // case fails.
         if (!messages.empty()) throw Exception(messages.front());
       }},
      {"folder_is_a_file", "{dir}taken is a file, not a folder.",
       [](const test::TTempFolder& dir) {
         test::WriteFileBytes(dir / "taken", "x");
         // The parent path runs through "taken", a plain file, so the missing folders cannot be
         // created beneath it.
         TSnapshotBuilder builder(dir / "taken" + kPathSeparator + "sub" + kPathSeparator + "s.hxsnap", "n", &gScope);
         builder.Open();
       }},
      {"name_too_long", "The file name {dir}" + std::string(300, 'n') + ".hxsnap.tmp is too long: a name may have at most 255 characters.",
       [](const test::TTempFolder& dir) {
         // The limit applies to the temporary name, which is the longer one: 300 + 7 for ".hxsnap"
         // + 4 for ".tmp" = 311 characters against 255.
         TSnapshotBuilder builder(dir / (std::string(300, 'n') + ".hxsnap"), "n", &gScope);
         builder.Open();
       }},
      {"temp_is_a_folder", "{dir}s.hxsnap.tmp is a folder, not a file.",
       [](const test::TTempFolder& dir) {
         ForceDirectories(dir / "s.hxsnap.tmp");
         TSnapshotBuilder builder(dir / "s.hxsnap", "n", &gScope);
         builder.Open();
       }},
      {"reader_on_folder", "{dir}s.hxsnap is a folder, not a snapshot file.",
       [](const test::TTempFolder& dir) {
         ForceDirectories(dir / "s.hxsnap");
         ReadSnapshotMeta(dir / "s.hxsnap");
       }},
      {"no_meta_table", "{dir}s.hxsnap is not a Halvexa snapshot: it has no table meta.",
       [](const test::TTempFolder& dir) {
         // SQLite accepts a file of zero bytes as an empty database, so opening succeeds and the
         // missing meta table is what gives it away.
         test::WriteFileBytes(dir / "s.hxsnap", "");
         ReadSnapshotMeta(dir / "s.hxsnap");
       }},
  };
#ifndef _WIN32
  // Only where an open file can be deleted: the temporary file vanishes during the capture.
  cases.push_back({"temp_vanished", "The snapshot database was not created.", [](const test::TTempFolder& dir) {
                     TSnapshotBuilder builder(dir / "s.hxsnap", "n", &gScope);
                     builder.Open();
                     // On POSIX systems unlinking removes the name while the builder's connection
                     // keeps working on the open file, so the loss is noticed only when Finish
                     // looks for the file.
                     DeleteFileAt(builder.TempPath());
                     TSnapshotMeta meta;
                     builder.Finish(meta);
                   }});
  // A folder that takes no new file even for the superuser these tests may run as.
  if (DirectoryExists("/sys"))
    cases.push_back({"read_only_folder", "The folder /sys is read-only or cannot be written to.",
                     [](const test::TTempFolder&) {
                       TSnapshotBuilder builder("/sys/s.hxsnap", "n", &gScope);
                       builder.Open();
                     }});
#endif
  return cases;
}

class SnapshotMessages : public ::testing::TestWithParam<TMessageCase> {};

TEST_P(SnapshotMessages, SituationGivesItsExactMessageAndNoSnapshotFile) {
  test::TTempFolder dir;
  try {
    GetParam().Run(dir);
    // Returns from the test without throwing, so the handler below does not mistake it for the
    // expected error.
    FAIL() << "no error";
  } catch (const Exception& e) {
    std::string expected = GetParam().Expected;
    // Replaces the first placeholder only, so a message may contain one at most. The 5 is the
    // length of "{dir}", and dir / "" gives the folder with its trailing separator.
    if (const std::size_t at = expected.find("{dir}"); at != std::string::npos)
      expected.replace(at, 5, dir / "");
    EXPECT_EQ(e.Message(), expected);
  }
  // By now stack unwinding has destroyed the builder, so its cleanup is included. The check asks
  // for a file, not for any path, because temp_is_a_folder itself puts a folder under this name.
  EXPECT_FALSE(FileExists(dir / "s.hxsnap.tmp"));
}

// ValuesIn copies the list, so the temporary vector returned by Cases may go away.
INSTANTIATE_TEST_SUITE_P(All, SnapshotMessages, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TMessageCase>& info) {
                           return std::string(info.param.Label);
                         });

}  // namespace
}  // namespace hx
