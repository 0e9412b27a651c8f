// Runs the real halvexa-cli.exe as a separate process, its output redirected to pipes, on the
// real (Wine) registry, and checks what a script calling it would see.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/uModels.h"
#include "snapshot/uSnapshotBuilder.h"
#include "platform/win32/uWin32Handles.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/cli_win32/uCliProcess.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::RunCli;
using test::TCliRun;
using test::TTestFolder;
using test::Utf8;
using test::Wide;

// Without a line end, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// Lists files and folders alike, in the order the file system gives them. A folder that cannot be
// listed gives an empty list, just like an empty one.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!find) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find.get(), &found));
  return names;
}

TEST(CliProcessTest, SnapshotOfHkcuPrintsThePathAndSummaryInUtf8) {
  TTestFolder folder;
  // The check mark is outside the Western ANSI code page while the U with dots is inside it, so
  // output converted to that code page instead of UTF-8 would fail the comparisons below.
  const std::wstring name = L"Vor der Installation \u2713 \u00DC";
  const TCliRun run = RunCli({L"snapshot", L"--registry", L"HKCU", L"--name", name, L"--folder", folder.Path()});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;

  const std::string path = FirstLine(run.Out);
  const std::string suffix = " - " + Utf8(name) + ".hxsnap";
  EXPECT_EQ(path.rfind(Utf8(folder.Path()) + "\\", 0), 0u) << path;
  // Both sizes are unsigned, so a path shorter than the suffix would wrap the subtraction below;
  // this stops the test first.
  ASSERT_GT(path.size(), suffix.size());
  EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
  EXPECT_NE(run.Out.find("\r\nName: " + Utf8(name) + "\r\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Completed: True"), std::string::npos);
  // Comparing the whole list also proves that no temporary file stayed beside the snapshot.
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{Wide(path.substr(path.rfind('\\') + 1))})
      << "the finished file and nothing else";

  const std::unique_ptr<TSnapshotMeta> meta = ReadSnapshotMeta(path);
  EXPECT_EQ(meta->Name, Utf8(name));
  EXPECT_EQ(meta->ScopeDescription, "Registry;HKCU");
  EXPECT_GT(meta->RegKeyCount, 10);
  EXPECT_GT(meta->RegValueCount, 0);
  // Only the registry was asked for, so files, folders and apps must all be absent from the
  // snapshot.
  EXPECT_EQ(meta->FileCount + meta->FolderCount + meta->AppCount(), 0);
  EXPECT_TRUE(meta->FullyCompleted);
}

TEST(CliProcessTest, WrongUsageExitsWithTwoAndWritesNothing) {
  TTestFolder folder;
  // The test never creates this folder, so finding it later would mean that the program made it
  // before refusing its arguments.
  const std::wstring target = folder / L"never";
  // An unknown registry root, registry and apps both set to none, a --drives value that is
  // refused, and no arguments at all.
  for (const std::vector<std::wstring>& args :
       {std::vector<std::wstring>{L"snapshot", L"--registry", L"HKXX", L"--folder", target},
        std::vector<std::wstring>{L"snapshot", L"--registry", L"none", L"--apps", L"none", L"--folder", target},
        std::vector<std::wstring>{L"snapshot", L"--drives", L"C", L"--folder", target}, std::vector<std::wstring>{}}) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 2u);
    EXPECT_EQ(run.Out, "");
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the program's name.
    EXPECT_EQ(run.Err.rfind("halvexa-cli: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find("\r\nUsage: halvexa-cli snapshot"), std::string::npos) << run.Err;
    EXPECT_FALSE(test::PathExists(target));
  }
}

TEST(CliProcessTest, HelpGoesToStdout) {
  // Help that was asked for is a result: the usage text goes to stdout with code 0, while after
  // wrong usage it goes to stderr with code 2.
  const TCliRun run = RunCli({L"--help"});
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Out.rfind("Usage: halvexa-cli snapshot", 0), 0u) << run.Out;
  EXPECT_EQ(run.Err, "");
}

// Two real snapshots of HKCU around a new key with a non-ASCII name, compared in the wrong
// order: the rows arrive as UTF-8 through the pipe and the exit codes follow diff.
TEST(CliProcessTest, CompareExitCodesAndUtf8Rows) {
  TTestFolder folder;
  test::TTestRegKey key;
  const TCliRun before = RunCli({L"snapshot", L"--registry", L"HKCU", L"--name", L"Before", L"--folder", folder.Path()});
  ASSERT_EQ(before.ExitCode, 0u) << before.Err;
  // Creation times are kept to the second, and the pair is ordered by them.
  ::Sleep(1100);
  const std::wstring name = L"Caf\u00E9 \u2713";
  key.AddSubkey(name);
  const TCliRun after = RunCli({L"snapshot", L"--registry", L"HKCU", L"--name", L"After", L"--folder", folder.Path()});
  ASSERT_EQ(after.ExitCode, 0u) << after.Err;
  const std::wstring older = Wide(FirstLine(before.Out));
  const std::wstring newer = Wide(FirstLine(after.Out));
  // The tabs on both ends make the search match a whole Item field followed by its Type, not a
  // longer path that merely contains this one.
  const std::string item = "\tHKEY_CURRENT_USER\\" + key.Path() + "\\" + Utf8(name) + "\tKey\t";

  const TCliRun tsv = RunCli({L"compare", newer, older});
  EXPECT_EQ(tsv.ExitCode, 1u) << tsv.Err;
  EXPECT_EQ(tsv.Out.rfind("Category\tKind\tGroup\tItem\tType\tOld\tNew\r\n", 0), 0u) << tsv.Out;
  const std::size_t row = tsv.Out.find(item);
  ASSERT_NE(row, std::string::npos) << tsv.Out;
  // Searching backwards from the row, the right side finds the line end just before it. The left
  // side finds the nearest line starting with Registry and Added. Equal positions mean that this
  // row is that line; if the row were of another kind, the left side would land on an earlier line
  // or nowhere.
  EXPECT_EQ(tsv.Out.rfind("\r\nRegistry\tAdded\t", row), tsv.Out.rfind("\r\n", row)) << "added, older to newer";
  EXPECT_NE(tsv.Err.find("Older: \"Before\""), std::string::npos) << tsv.Err;

  const TCliRun json = RunCli({L"compare", older, newer, L"--format", L"json"});
  EXPECT_EQ(json.ExitCode, 1u);
  // JSON writes the path separator as two backslashes; the single one searched for here matches
  // the second of them.
  EXPECT_NE(json.Out.find("\\" + Utf8(name) + "\",\"Type\":\"Key\""), std::string::npos) << json.Out;

  // A snapshot compared with itself has no differences, so only the header is printed and the code
  // is 0.
  const TCliRun same = RunCli({L"compare", older, older});
  EXPECT_EQ(same.ExitCode, 0u) << same.Err;
  EXPECT_EQ(same.Out, "Category\tKind\tGroup\tItem\tType\tOld\tNew\r\n");

  const TCliRun missing = RunCli({L"compare", older, folder / L"missing.hxsnap"});
  // As with diff, 0 means equal, 1 different and 2 trouble, so a script can tell a missing file
  // from a real difference.
  EXPECT_EQ(missing.ExitCode, 2u);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("The snapshot file does not exist."), std::string::npos) << missing.Err;
}

// Texts a snapshot brings (a computer name with escape sequences, a value name with a NUL)
// reach the pipe written out, whichever command prints them, and a report is never written
// over one of its snapshots.
TEST(CliProcessTest, ASnapshotsControlCharactersNeverReachTheOutputRaw) {
  TTestFolder folder;
  const std::string path = Utf8(folder / L"hostile.hxsnap");
  {
    // The block ends the builder's life before the program opens the file. The builder is given
    // the scope's address, so the scope is declared first and destroyed last.
    TSnapshotScope scope;
    scope.RegistryRoots = {rkHKLM};
    TSnapshotBuilder builder(path, "x", &scope);
    builder.Open();
    int64_t id = 0;
    // A hex escape takes in every hex digit that follows it; the bracket after 1B ends it here, as
    // a bracket does in the names below.
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Esc\x1B[31m", id);
    // The length counts 3 + 1 + 4 characters. Without it the string would end at the NUL and the
    // name would be just "nul".
    builder.AddRegistryValue(id, std::string("nul\0name", 8), 1, "x");
    TSnapshotMeta meta;
    meta.Name = "Evil\x1B]0;owned\x07";
    meta.ComputerName = "PC\x1B[2J";
    meta.ScopeDescription = scope.Describe();
    builder.Finish(meta);
  }
  const std::wstring file = Wide(path);
  for (const std::vector<std::wstring>& args :
       {std::vector<std::wstring>{L"info", file}, {L"list", folder.Path()}, {L"browse", file, L"values"},
        {L"compare", file, file}}) {
    const TCliRun run = RunCli(args);
    SCOPED_TRACE(Utf8(args[0]));
    // Either 0 or 1 will do, since the loop is about the text; a command that ended with 2 would
    // not have shown the snapshot's texts to check.
    EXPECT_LT(run.ExitCode, 2u) << run.Err;
    for (const std::string* text : {&run.Out, &run.Err})
      for (std::size_t i = 0; i < text->size(); ++i) {
        // char may be signed, and then the bytes of UTF-8 characters would be negative and fail
        // the comparison with 0x20.
        const auto c = static_cast<unsigned char>((*text)[i]);
        // Line feeds and tabs separate lines and fields. A carriage return passes only right
        // before a line feed, because a lone one would send the cursor back over the text already
        // printed.
        const bool lineOrField = c == '\n' || c == '\t' || (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n');
        EXPECT_TRUE(c >= 0x20 || lineOrField) << "raw code " << int(c) << " at " << i << " in " << *text;
      }
  }
  const TCliRun info = RunCli({L"info", file});
  // The expected text holds a real backslash followed by x1B, four printable characters in place
  // of the one control character.
  EXPECT_NE(info.Out.find("Name: Evil\\x1B]0;owned\\x07\r\n"), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find("Computer: PC\\x1B[2J\r\n"), std::string::npos) << info.Out;
  const TCliRun values = RunCli({L"browse", file, L"values"});
  // A NUL is written in the short form \0, and the rest of the name still follows it.
  EXPECT_NE(values.Out.find("\tnul\\0name\t"), std::string::npos) << values.Out;

  const std::string bytes = test::ReadWholeFile(file);
  // Comparing the bytes afterwards proves nothing if there were none to begin with.
  ASSERT_FALSE(bytes.empty());
  // The same file is given as both snapshots and as the report's target, so writing the report
  // would destroy its own input.
  const TCliRun report = RunCli({L"report", file, file, file});
  EXPECT_EQ(report.ExitCode, 2u);
  EXPECT_NE(report.Err.find("that is the snapshot file"), std::string::npos) << report.Err;
  EXPECT_EQ(test::ReadWholeFile(file), bytes);
}

// Two snapshots of the same chosen folders compare as two snapshots of drives do: nothing
// differs until something in them changes, and the rows are grouped by drive. A folder's name
// may hold a comma and a semicolon, since each --folders takes one folder.
TEST(CliProcessTest, FolderSnapshotsCompareLikeDriveSnapshots) {
  TTestFolder folder;
  // Snaps lies outside the two captured folders, so the snapshot files written there never show up
  // as changes.
  const std::wstring tools = folder / L"Tools", data = folder / L"Data, Inc;2", snaps = folder / L"Snaps";
  for (const std::wstring& path : {tools, tools + L"\\sub", data, folder / L"Other"}) test::MakeFolder(path);
  test::MakeFile(tools + L"\\a.txt", "a");
  test::MakeFile(tools + L"\\sub\\b.txt", "b");
  test::MakeFile(data + L"\\d.txt", "d");
  // Other is never passed to --folders. Its files serve as the control: they must not appear in
  // any count or row.
  test::MakeFile(folder / L"Other\\left out.txt", "o");
  const auto take = [&](const wchar_t* name) {
    // --folders names what is captured and may be repeated; --folder names where the snapshot file
    // goes.
    const TCliRun run = RunCli({L"snapshot", L"--folders", tools, L"--folders", data, L"--name", name, L"--folder", snaps});
    // EXPECT instead of ASSERT, because ASSERT returns without a value and this lambda returns the
    // path.
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    ::Sleep(1100);  // the pair is ordered by creation time, kept to the second
    return Wide(FirstLine(run.Out));
  };

  const std::wstring before = take(L"Before");
  const std::unique_ptr<TSnapshotMeta> meta = ReadSnapshotMeta(Utf8(before));
  // The folders are joined with semicolons and the names stand unescaped, so the one inside the
  // Data folder's name appears as it is.
  EXPECT_EQ(meta->ScopeDescription, "Folders;" + Utf8(tools) + ";" + Utf8(data));
  EXPECT_EQ(meta->FolderCount, 3) << "the two folders and sub";
  EXPECT_EQ(meta->FileCount, 3);
  EXPECT_EQ(meta->RegKeyCount + meta->AppCount(), 0);

  // Nothing was touched between the two captures, so a different code would mean that walking the
  // same folders twice gives different results.
  const TCliRun same = RunCli({L"compare", before, take(L"Again")});
  EXPECT_EQ(same.ExitCode, 0u) << same.Out << same.Err;

  // The text grows from 1 to 13 bytes, so the change shows in the size and not only in the write
  // time.
  test::MakeFile(tools + L"\\a.txt", "a longer text");
  test::MakeFile(data + L"\\new.txt", "n");
  test::MakeFile(folder / L"Other\\also left out.txt", "o");
  const TCliRun changed = RunCli({L"compare", before, take(L"After")});
  EXPECT_EQ(changed.ExitCode, 1u) << changed.Err;
  // The first three characters are the drive with its backslash, such as C:\, which is what the
  // Group column holds for files.
  const std::string drive = Utf8(tools.substr(0, 3));
  EXPECT_NE(changed.Out.find("\r\nFiles\tModified\t" + drive + "\t" + Utf8(tools) + "\\a.txt\t"), std::string::npos)
      << changed.Out;
  EXPECT_NE(changed.Out.find("\r\nFiles\tAdded\t" + drive + "\t" + Utf8(data) + "\\new.txt\t"), std::string::npos)
      << changed.Out;
  // Both files in Other have these words in their names, so one search covers the old one and the
  // one just added.
  EXPECT_EQ(changed.Out.find("left out"), std::string::npos) << changed.Out;
  EXPECT_NE(changed.Err.find("Files: 1 added, 0 removed, 1 modified"), std::string::npos) << changed.Err;
}

TEST(CliProcessTest, FoldersThatCannotBeWalkedAreNamedAndNothingIsWritten) {
  TTestFolder folder;
  test::MakeFolder(folder / L"Tools");
  test::MakeFolder(folder / L"Tools\\sub");
  test::MakeFile(folder / L"plain.txt", "x");
  const std::wstring snaps = folder / L"Snaps";
  // Each case pairs the chosen folders with the message expected for them. The second differs from
  // its twin only in case and a trailing backslash, and the message names it without that
  // backslash.
  const std::pair<std::vector<std::wstring>, std::string> cases[] = {
      {{folder / L"Tools", folder / L"Tools\\sub"},
       "The folder \"" + Utf8(folder / L"Tools\\sub") + "\" is inside \"" + Utf8(folder / L"Tools") +
           "\", which is given too."},
      {{folder / L"Tools", folder / L"TOOLS\\"}, "The folder \"" + Utf8(folder / L"TOOLS") + "\" is given twice."},
      {{folder / L"missing"}, "The folder \"" + Utf8(folder / L"missing") + "\" does not exist."},
      {{folder / L"plain.txt"}, "\"" + Utf8(folder / L"plain.txt") + "\" is a file, not a folder."}};
  for (const auto& [folders, message] : cases) {
    std::vector<std::wstring> args{L"snapshot", L"--folder", snaps};
    for (const std::wstring& chosen : folders) args.insert(args.end(), {L"--folders", chosen});
    const TCliRun run = RunCli(args);
    // The command line itself is well formed, so this is a failed capture with code 1, not wrong
    // usage with code 2.
    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    // The destination must not even be created when the chosen folders are refused.
    EXPECT_FALSE(test::PathExists(snaps)) << message;
  }
}

TEST(CliProcessTest, AFailedCaptureExitsWithOneAndLeavesNothing) {
  TTestFolder folder;
  test::MakeFile(folder / L"plain.txt", "a file, not a folder");
  // A folder cannot be created below a plain file, so the capture has nowhere to write.
  const TCliRun run = RunCli({L"snapshot", L"--registry", L"HKCC", L"--folder", folder / L"plain.txt\\sub"});
  EXPECT_EQ(run.ExitCode, 1u);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("halvexa-cli: The snapshot could not be completed. "), std::string::npos) << run.Err;
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{L"plain.txt"});
}

// Closing the console window (and logging off, shutting down) reaches the program as Windows
// delivers every console event: a thread started in the process at kernelbase's CtrlRoutine
// with the event's code. Windows ends the process once the handlers return, so the capture
// must be stopped and its temporary file discarded by then, as after Ctrl+C.
TEST(CliProcessTest, ClosingTheConsoleDuringACaptureLeavesNothing) {
  using TThreadStart = DWORD(WINAPI*)(void*);
  // The address found here is used in the other process: Windows loads its system DLLs at the same
  // address in processes of the same bitness until the next restart. The cast through a plain
  // function pointer avoids the compiler's warning about mismatched function types.
  const auto ctrlRoutine = reinterpret_cast<TThreadStart>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  if (!ctrlRoutine) GTEST_SKIP() << "no CtrlRoutine to deliver a console event with";
  TTestFolder folder;
  bool delivered = false;
  const TCliRun run = test::RunCliWhile(
      {L"snapshot", L"--registry", L"all", L"--drives", L"none", L"--apps", L"none", L"--folder", folder.Path()},
      [&](HANDLE process) {
        // Waits for the temporary file, the sign that the capture is under way; an event sent
        // earlier would leave no cleanup to test. 6000 rounds of 10 ms allow about a minute.
        for (int i = 0; i < 6000 && !delivered; ++i) {
          for (const std::wstring& name : NamesIn(folder.Path())) {
            // The ending .hxsnap.tmp has 11 characters, and the name must be longer than that, so
            // something has to stand before it.
            if (name.size() > 11 && name.substr(name.size() - 11) == L".hxsnap.tmp") delivered = true;
          }
          // The wait is both the pause between looks and the check for a process that ended early;
          // in that case delivered stays false and the test fails below.
          if (!delivered && ::WaitForSingleObject(process, 10) != WAIT_TIMEOUT) return;
        }
        if (!delivered) return;
        // CtrlRoutine takes the event code itself as its thread parameter, so the number travels
        // in the pointer and no memory is needed in the other process.
        UniqueKernelHandle thread(::CreateRemoteThread(process, nullptr, 0, ctrlRoutine,
                                                       reinterpret_cast<void*>(static_cast<uintptr_t>(CTRL_CLOSE_EVENT)),
                                                       0, nullptr));
        // From here delivered means that the thread was started. The wait that follows keeps the
        // thread's handle open until the process has ended or a minute has passed.
        delivered = static_cast<bool>(thread);
        ::WaitForSingleObject(process, 60000);
      });
  ASSERT_TRUE(delivered) << "the capture never started writing, or the event could not be sent: " << run.Err;
  EXPECT_NE(run.Err.find("The snapshot was cancelled."), std::string::npos) << run.Err;
  // The temporary file was seen before the event was sent, so an empty folder shows that it was
  // removed and not that it was never there.
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::wstring>{}) << "the temporary file is gone";
}

}  // namespace
}  // namespace hx
