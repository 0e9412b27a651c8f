// find and regfiles as a script meets them: the real halvexa-cli.exe on the real (Wine)
// registry, and the removal file imported with the system's own reg.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/cli_win32/uCliProcess.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::ImportWithReg;
using test::RunCli;
using test::TCliRun;
using test::TTestFolder;
using test::TTestRegKey;
using test::Utf8;
using test::Wide;

// A line end closes a line and does not open another: "a\r\nb\r\n" gives two lines, and so does
// "a\r\nb". Empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // When no line end follows, end is npos and the large count makes substr take the rest of the
    // text.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// Empty fields are kept so that columns stay in place: "a\t\tb" gives three fields, and an empty
// line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Registry text is stored with its terminating NUL, so "ab" is written as (2 + 1) * 2 = 6 bytes.
void SetText(HKEY key, const std::wstring& name, const std::wstring& text) {
  test::SetRawValue(key, name, REG_SZ,
                    std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t)));
}

// False means that the key could not be opened for reading, which a denied key would give as well
// as a missing one.
bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// With no buffer to fill, the call only asks whether a value of this name exists, whatever its
// type.
bool ValueExists(const std::wstring& path, const std::wstring& name) {
  return ::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

// A test key holding what a removed program might leave: an uninstall entry whose folder is
// gone and a value naming a gone file (the likely leftovers), a value naming a file that is
// still there, one that says nothing, and siblings that do not name the word at all.
class CliRegFindTest : public ::testing::Test {
protected:
  TTestRegKey FKey;
  TTestFolder FFolder;
  // The process id keeps the word apart from other entries and from test programs running at the
  // same time. That matters because a find without --look must return exactly the fixture's
  // entries.
  std::wstring FWord = L"Qzvx" + std::to_wstring(::GetCurrentProcessId()) + L"w";
  std::wstring FToolKey, FSettingsKey, FOtherKey, FPresentFile;

  void SetUp() override {
    // These paths are relative to HKEY_CURRENT_USER, as KeyExists, ValueExists and Hkcu expect
    // them.
    FToolKey = FKey.WidePath() + L"\\Uninstall\\" + FWord + L"Tool";
    FOtherKey = FKey.WidePath() + L"\\Uninstall\\Other";
    FSettingsKey = FKey.WidePath() + L"\\Settings";
    FPresentFile = FFolder / (FWord + L".exe");
    // Only this file is really created. The Program Files paths written below contain the same
    // unusual word and name nothing that exists, and that contrast is what the ratings are tested
    // on.
    test::MakeFile(FPresentFile, "present");

    const UniqueRegKey tool = FKey.AddSubkey(L"Uninstall\\" + FWord + L"Tool");
    SetText(tool.get(), L"DisplayName", FWord + L" Tool");
    SetText(tool.get(), L"InstallLocation", L"C:\\Program Files\\" + FWord + L"Tool");
    // The sibling never mentions the word, so it must be missing from the hits and survive the
    // removal.
    SetText(FKey.AddSubkey(L"Uninstall\\Other").get(), L"DisplayName", L"Other");
    const UniqueRegKey settings = FKey.AddSubkey(L"Settings");
    SetText(settings.get(), L"LastTool", L"C:\\Program Files\\" + FWord + L"Gone\\tool.exe");
    SetText(settings.get(), L"Keep", L"something else");
    SetText(settings.get(), L"Note", L"made by " + FWord);
    SetText(settings.get(), L"Open", FPresentFile);
  }

  std::string Word() const { return Utf8(FWord); }
  std::string Hkcu(const std::wstring& path) const { return "HKEY_CURRENT_USER\\" + Utf8(path); }
};

TEST_F(CliRegFindTest, FindPrintsTheRatedHitsInTheWindowsOrder) {
  const TCliRun run = RunCli({L"find", FWord});
  // find ends with 1 when it has hits and with 0 when it has none, the reverse of grep.
  ASSERT_EQ(run.ExitCode, 1u) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  // One header and four hits. The tool key gets a single row, although its two values contain the
  // word as well.
  ASSERT_EQ(lines.size(), 5u) << run.Out;
  EXPECT_EQ(lines[0], "Rating\tKind\tKey\tValue\tType\tChanged\tProtected\tTicked\tFound in\tReason\tData");

  const std::string gone = "C:\\Program Files\\" + Word() + "Gone\\tool.exe";
  const std::string present = Utf8(FPresentFile);
  // Every column but Changed, which is the keys' own time.
  const std::vector<std::vector<std::string>> expected = {
      {"Likely leftover", "value", Hkcu(FSettingsKey), "LastTool", "REG_SZ", "no", "yes", "Data",
       "Points to " + gone + ", which no longer exists.", gone},
      {"Likely leftover", "key", Hkcu(FToolKey), "", "", "no", "yes", "Key name",
       "Points to C:\\Program Files\\" + Word() + "Tool, which no longer exists.", ""},
      {"Check first", "value", Hkcu(FSettingsKey), "Note", "REG_SZ", "no", "no", "Data",
       "Nothing in it shows which program it belongs to or whether that program is still here.", "made by " + Word()},
      {"Still in use", "value", Hkcu(FSettingsKey), "Open", "REG_SZ", "no", "no", "Data",
       "Points to " + present + ", which still exists.", present},
  };
  for (std::size_t row = 0; row < expected.size(); ++row) {
    std::vector<std::string> fields = Fields(lines[row + 1]);
    ASSERT_EQ(fields.size(), 11u) << lines[row + 1];
    const std::string changed = fields[5];
    // The time has the shape of 2024-01-31 09:05: 16 characters with a dash at 4, a space at 10
    // and a colon at 13. It is checked by shape only and then erased, so the other ten columns can
    // be compared exactly.
    EXPECT_TRUE(changed.size() == 16 && changed[4] == '-' && changed[10] == ' ' && changed[13] == ':') << changed;
    fields.erase(fields.begin() + 5);
    EXPECT_EQ(fields, expected[row]) << lines[row + 1];
  }
  EXPECT_TRUE(Has(run.Err, "\r\n4 found, 2 likely leftover, 1 check first, 1 still in use.   2 ticked.\r\n"))
      << run.Err;

  // The word occurs in a key name and in data but in no value name, so searching value names alone
  // must return an empty array and code 0.
  const TCliRun json = RunCli({L"find", FWord, L"--look", L"hkcu", L"--in", L"names", L"--format", L"json"});
  EXPECT_EQ(json.ExitCode, 0u) << "no value is named after the word: " << json.Out;
  EXPECT_EQ(json.Out, "[]\r\n");
}

TEST_F(CliRegFindTest, NothingFoundAndTooShortAWord) {
  const std::wstring absent = FWord + L"Absent";
  TCliRun run = RunCli({L"find", absent, L"--look", L"hkcu"});
  EXPECT_EQ(run.ExitCode, 0u) << run.Err;
  // The header is printed even without hits, so a script can parse the output the same way in both
  // cases.
  EXPECT_EQ(run.Out, "Rating\tKind\tKey\tValue\tType\tChanged\tProtected\tTicked\tFound in\tReason\tData\r\n");
  EXPECT_TRUE(Has(run.Err, "Nothing found for \"" + Utf8(absent) + "\".\r\n")) << run.Err;

  // The word is two characters long, one short of the minimum. It is refused with code 2, and the
  // whole of stderr is compared, so no usage text follows the message.
  run = RunCli({L"find", L"Qz"});
  EXPECT_EQ(run.ExitCode, 2u);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "halvexa-cli: Type at least 3 characters to search for.\r\n");
}

TEST_F(CliRegFindTest, RegFilesRemoveExactlyTheTickedEntriesAndPutThemBack) {
  // The name contains a dot on purpose: the .0 must stay in the file names and not be cut off as
  // an extension.
  const TCliRun run = RunCli({L"regfiles", FWord, L"Cleanup 1.0", L"--look", L"hkcu", L"--folder", FFolder.Path()});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  const std::wstring backup = FFolder / L"Cleanup 1.0 - backup.reg";
  const std::wstring removal = FFolder / L"Cleanup 1.0 - remove.reg";
  // The two entries are the ticked ones, the tool key and the LastTool value. The key counts once,
  // whatever it holds.
  EXPECT_EQ(run.Out, "Backup: " + Utf8(backup) + "\r\nRemoval (2 entries): " + Utf8(removal) + "\r\n");
  EXPECT_TRUE(Has(run.Err, "2 ticked.\r\nNothing has been removed yet.")) << run.Err;
  ASSERT_TRUE(test::PathExists(backup));
  ASSERT_TRUE(test::PathExists(removal));

  const TCliRun removed = ImportWithReg(removal);
  ASSERT_EQ(removed.ExitCode, 0u) << removed.Out << removed.Err;
  EXPECT_FALSE(KeyExists(FToolKey));
  EXPECT_FALSE(ValueExists(FSettingsKey, L"LastTool"));
  // Its sibling under the same parent must remain, and so must the three unticked values beside
  // LastTool.
  EXPECT_TRUE(KeyExists(FOtherKey));
  for (const wchar_t* name : {L"Keep", L"Note", L"Open"}) EXPECT_TRUE(ValueExists(FSettingsKey, name)) << Utf8(name);

  // The files stay as they are unless the command is told to replace them.
  const std::string backupBytes = test::ReadWholeFile(backup);
  // A .reg ending on the name is dropped, so this asks for the same pair of files and meets the
  // ones already there.
  const TCliRun again =
      RunCli({L"regfiles", FWord, L"Cleanup 1.0.reg", L"--look", L"hkcu", L"--folder", FFolder.Path()});
  EXPECT_EQ(again.ExitCode, 1u);
  EXPECT_EQ(again.Out, "");
  EXPECT_TRUE(Has(again.Err, "halvexa-cli: Files with this name already exist (" + Utf8(backup) + ")")) << again.Err;
  EXPECT_EQ(test::ReadWholeFile(backup), backupBytes);

  const TCliRun restored = ImportWithReg(backup);
  ASSERT_EQ(restored.ExitCode, 0u) << restored.Out << restored.Err;
  // Checking a value inside the key shows that the backup restored the key's content and not just
  // an empty key.
  EXPECT_TRUE(ValueExists(FToolKey, L"InstallLocation"));
  EXPECT_TRUE(ValueExists(FSettingsKey, L"LastTool"));
}

// NAME with its folder in front, and a ticked key holding a subkey that cannot be read: the
// removal file leaves that key alone, and the output says so and why.
TEST_F(CliRegFindTest, RegFilesLeaveOutAKeyWhoseBackupIsIncomplete) {
  // It stays in scope to the end, so the subkey remains unreadable while the backup is made and
  // while the removal file is imported.
  const test::TDeniedRegKey denied(FKey, L"Uninstall\\" + FWord + L"Tool\\Locked");
  const TCliRun run = RunCli({L"regfiles", FWord, FFolder / L"Cleanup 2", L"--look", L"hkcu"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  const std::wstring removal = FFolder / L"Cleanup 2 - remove.reg";
  // The one entry left is the LastTool value, since the tool key was taken out.
  EXPECT_EQ(run.Out, "Backup: " + Utf8(FFolder / L"Cleanup 2 - backup.reg") + "\r\nRemoval (1 entries): " +
                         Utf8(removal) + "\r\nLeft out of the removal file because their backup is incomplete: 1\r\n");
  EXPECT_TRUE(Has(run.Err, "Left out: [" + Hkcu(FToolKey) + "] because its backup is incomplete: the subkey " +
                               Hkcu(FToolKey) + "\\Locked could not be opened (error 5).\r\n"))
      << run.Err;

  const TCliRun removed = ImportWithReg(removal);
  ASSERT_EQ(removed.ExitCode, 0u) << removed.Out << removed.Err;
  // Deleting the key would have taken the Locked subkey with it, and the backup has no copy of
  // that to put back.
  EXPECT_TRUE(KeyExists(FToolKey));
  EXPECT_FALSE(ValueExists(FSettingsKey, L"LastTool"));

  // A name with its own folder and --folder exclude each other, even here where both point to the
  // same folder. It counts as wrong usage, so the code is 2.
  const TCliRun both = RunCli({L"regfiles", FWord, FFolder / L"Cleanup 3", L"--folder", FFolder.Path()});
  EXPECT_EQ(both.ExitCode, 2u);
  EXPECT_TRUE(Has(both.Err, "has a folder of its own and --folder gives another")) << both.Err;
}

}  // namespace
}  // namespace hx
