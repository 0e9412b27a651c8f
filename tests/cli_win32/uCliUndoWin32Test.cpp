// undo as a user meets it: snapshots of the real (Wine) registry around a fixture installation,
// the real halvexa-cli.exe, and the undo and backup files imported with the system's own reg.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compare/uCompareRows.h"
#include "platform/uAsciiCase.h"
#include "compare/uNoiseFilter.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/cli_win32/uCliProcess.h"
#include "tests/win32/uWin32Fixtures.h"
#include "undo/uUndo.h"

namespace hx {
namespace {

using test::ImportWithReg;
using test::RunCli;
using test::TCliRun;
using test::Utf8;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

void SetText(HKEY key, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ) {
  test::SetRawValue(key, name, type,
                    std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY key, const std::wstring& name, uint32_t value) {
  test::SetRawValue(key, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4));
}

class CliUndoTest : public ::testing::Test {
protected:
  test::TTestRegKey FKey;
  test::TTestFolder FFolder;

  // A snapshot of HKEY_CURRENT_USER in the test folder; its path.
  std::wstring Snapshot(const std::wstring& name) {
    const TCliRun run =
        RunCli({L"snapshot", L"--name", name, L"--folder", FFolder.Path(), L"--registry", L"hkcu"});
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    return test::Wide(Split(run.Out, "\r\n").front());
  }

  // The comparison's rows inside the fixture key, as "kind item".
  std::vector<std::string> FixtureRows(const std::wstring& older, const std::wstring& newer) {
    const TCliRun run = RunCli({L"compare", older, newer, L"--all"});
    EXPECT_LE(run.ExitCode, 1u) << run.Err;
    const std::string prefix = "HKEY_CURRENT_USER\\" + FKey.Path();
    std::vector<std::string> rows;
    for (const std::string& line : Split(run.Out, "\r\n")) {
      const std::vector<std::string> fields = Split(line, "\t");
      if (fields.size() > 3 && fields[3].rfind(prefix, 0) == 0)
        rows.push_back(fields[1] + " " + fields[3].substr(prefix.size()));
    }
    return rows;
  }
};

// A fixture installation (keys and values added, values changed and removed, a key with values
// removed) undone by importing the undo file: a snapshot then equals the older one for every
// restored item, and what was left out is what the output said. The backup brings the state
// before the import back.
TEST_F(CliUndoTest, TheUndoFileRevertsAnInstallationAndTheBackupPutsItBack) {
  {
    const UniqueRegKey settings = FKey.AddSubkey(L"App\\Settings");
    SetText(settings.get(), L"Version", L"1.0");
    SetDword(settings.get(), L"Count", 1);
    SetText(settings.get(), L"Theme", L"light");
    SetText(settings.get(), L"Obsolete", L"gone soon");
    SetText(settings.get(), L"Dir", L"C:\\temp");
    SetText(settings.get(), L"Home", L"%USERPROFILE%\\App", REG_EXPAND_SZ);
    const UniqueRegKey old = FKey.AddSubkey(L"App\\Old");
    SetText(old.get(), L"", L"default of the old key");
    SetDword(old.get(), L"Flags", 0xFFFFFFFF);
  }
  const std::wstring older = Snapshot(L"older");
  {
    const UniqueRegKey settings = FKey.AddSubkey(L"App\\Settings");
    SetText(settings.get(), L"Version", L"2.0");
    SetDword(settings.get(), L"Count", 2);
    SetText(settings.get(), L"Theme", L"dark");
    SetText(settings.get(), L"Dir", L"D:\\data");
    SetText(settings.get(), L"Home", L"%USERPROFILE%\\App 2", REG_EXPAND_SZ);
    SetText(settings.get(), L"Added", L"new");
    ASSERT_EQ(::RegDeleteValueW(settings.get(), L"Obsolete"), ERROR_SUCCESS);
    SetText(FKey.AddSubkey(L"App\\Plugins\\Spell").get(), L"Language", L"en");
    ASSERT_EQ(::RegDeleteTreeW(FKey.Handle(), L"App\\Old"), ERROR_SUCCESS);
  }
  const std::wstring newer = Snapshot(L"newer");
  // The user changes a setting after the newer snapshot: the undo leaves it alone.
  SetText(FKey.AddSubkey(L"App\\Settings").get(), L"Theme", L"blue");
  const std::wstring live = Snapshot(L"live");

  const TCliRun run = RunCli({L"undo", older, newer, L"Setup 1.0", L"--folder", FFolder.Path()});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err << run.Out;
  const std::wstring cliUndo = FFolder / L"Setup 1.0 - undo.reg";
  EXPECT_TRUE(Has(run.Out, "Backup: " + Utf8(FFolder / L"Setup 1.0 - backup.reg") + "\r\nUndo: " + Utf8(cliUndo) +
                               "\r\n"))
      << run.Out;
  EXPECT_TRUE(Has(run.Err, "Nothing has been changed yet.")) << run.Err;

  // Without --force an existing pair stays as it is.
  const std::string undoBytes = test::ReadWholeFile(cliUndo);
  const TCliRun again = RunCli({L"undo", older, newer, L"Setup 1.0.reg", L"--folder", FFolder.Path()});
  EXPECT_EQ(again.ExitCode, 1u);
  EXPECT_TRUE(Has(again.Err, "already exist")) << again.Err;
  EXPECT_EQ(test::ReadWholeFile(cliUndo), undoBytes);

  // Other test programs change this registry meanwhile, so the pair imported here is made by
  // the same engine from the fixture's rows alone; the command printed the same lines for them.
  const std::unique_ptr<TSnapshotMeta> olderMeta = ReadSnapshotMeta(Utf8(older));
  const std::unique_ptr<TSnapshotMeta> newerMeta = ReadSnapshotMeta(Utf8(newer));
  TCompareRows rows;
  TUndoSource source;
  CompareSnapshotsIntoRows(olderMeta->FilePath, newerMeta->FilePath, TNoiseFilter(), 0, rows, source.Truncated);
  source.Older = olderMeta.get();
  source.Newer = newerMeta.get();
  source.Rows = &rows;
  const std::string prefix = "HKEY_CURRENT_USER\\" + FKey.Path() + "\\";
  for (std::size_t i = 0; i < rows.Count(); ++i)
    if (rows.Category(i) == dcRegistry && StartsTextAscii(rows.Item(i), prefix)) source.Chosen.push_back(i);
  const TUndoFileNames files = UndoFilePair(Utf8(FFolder / L"Fixture"));
  const TUndoResult result = WriteUndoFiles(source, files, false, nullptr);
  EXPECT_EQ(UndoCountsText(result.Counts),
            "1 key deleted, 1 key made again, 1 value deleted, 6 values set back; 2 left out.");
  EXPECT_TRUE(Has(run.Out, result.Listing)) << run.Out << "\n---\n" << result.Listing;
  EXPECT_TRUE(Has(result.Listing, "\\App\\Plugins]\r\n\r\n")) << result.Listing;
  EXPECT_TRUE(Has(result.Listing, "\\App\\Old]\r\n@=\"default of the old key\"\r\n\"Flags\"=dword:ffffffff\r\n"))
      << result.Listing;
  EXPECT_TRUE(Has(result.Listing, "\"Version\"=\"1.0\"\r\n")) << result.Listing;
  EXPECT_TRUE(Has(result.Listing, "\"Added\"=-\r\n")) << result.Listing;
  EXPECT_TRUE(Has(result.Listing, "; Left out: \"Theme\" set back to \"light\" because the live registry has "
                                  "changed it since the newer snapshot.\r\n"))
      << result.Listing;
  EXPECT_TRUE(Has(result.Listing, "; Left out: \"Dir\" set back to \"C:\\\\temp\" because its stored text "
                                  "holds a backslash sequence"))
      << result.Listing;

  const TCliRun undone = ImportWithReg(test::Wide(files.Undo));
  ASSERT_EQ(undone.ExitCode, 0u) << undone.Out << undone.Err;
  EXPECT_EQ(FixtureRows(older, Snapshot(L"after")),
            (std::vector<std::string>{"Modified \\App\\Settings\\Dir", "Modified \\App\\Settings\\Theme"}));

  const TCliRun restored = ImportWithReg(test::Wide(files.Backup));
  ASSERT_EQ(restored.ExitCode, 0u) << restored.Out << restored.Err;
  EXPECT_EQ(FixtureRows(live, Snapshot(L"restored")), std::vector<std::string>{});
}

// Snapshots undo only on the computer they were taken on, and a pair without changes gives no
// files.
TEST_F(CliUndoTest, RefusesAnotherComputerAndWritesNothingWithoutChanges) {
  SetText(FKey.AddSubkey(L"App").get(), L"Version", L"1.0");
  const std::wstring older = Snapshot(L"older");
  SetText(FKey.AddSubkey(L"App").get(), L"Version", L"2.0");
  const std::wstring newer = Snapshot(L"newer");
  const std::wstring undo = FFolder / L"x - undo.reg";

  wchar_t name[256] = L"";
  ASSERT_GT(::GetEnvironmentVariableW(L"COMPUTERNAME", name, 256), 0u);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"COMPUTERNAME", L"ELSEWHERE"));
  const TCliRun elsewhere = RunCli({L"undo", older, newer, L"x", L"--folder", FFolder.Path()});
  ::SetEnvironmentVariableW(L"COMPUTERNAME", name);
  EXPECT_EQ(elsewhere.ExitCode, 1u);
  EXPECT_TRUE(Has(elsewhere.Err, "halvexa-cli: No undo can be made. The snapshots were taken on " + Utf8(name) +
                                     ", not on this computer (ELSEWHERE)"))
      << elsewhere.Err;
  EXPECT_FALSE(test::PathExists(undo));

  const TCliRun unchanged = RunCli({L"undo", newer, newer, L"x", L"--folder", FFolder.Path()});
  EXPECT_EQ(unchanged.ExitCode, 1u) << unchanged.Out;
  EXPECT_TRUE(Has(unchanged.Out, "Nothing to undo, so no .reg files were written.")) << unchanged.Out;
  EXPECT_FALSE(test::PathExists(undo));
}

}  // namespace
}  // namespace hx
