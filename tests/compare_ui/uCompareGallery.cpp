/*
 * Generates an older and a newer snapshot that look like a small program being installed, compares
 * them and shows the result in a Compare window. MakeShapes describes both states in memory;
 * RunCompareGallery writes them out as snapshot files, compares those into a row store and moves
 * the store into the form. It then selects a row, lets pending messages run, prints its signal and
 * hands control to the application's loop, returning when that loop ends.
 */
#include "uCompareGallery.h"

#include <cstdio>
#include <string>

#include "compare/window/uCompare.h"
#include "gui/uApplication.h"
#include "tests/compare/uCompareFixture.h"
#include "tests/support/uTempFolder.h"

namespace hx::test {

namespace {

// Before and after installing a small program: files, registry keys and values, a program and
// a service, with some of Windows' own background changes among them.
void MakeShapes(TShape& AOlder, TShape& ANewer) {
  AOlder.Keys = {{"HKEY_LOCAL_MACHINE", {}},
                 {"HKEY_LOCAL_MACHINE\\SOFTWARE", {}},
                 {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Contoso", {{"InstallCount", kRegDword, "0x00000001 (1)"}}},
                 {"HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System", {{"BootTick", kRegSz, "1834"}}},
                 {"HKEY_CURRENT_USER\\Software\\Contoso\\Editor", {{"Theme", kRegSz, "Light"}, {"Recent", kRegSz, "a.txt"}}}};
  AOlder.Files = {{"C:\\", true, 0, 0, 0x10},
                  {"C:\\Program Files", true, 0, 133000000000000000LL, 0x11},
                  {"C:\\Windows\\Prefetch\\EDITOR.EXE-1A2B3C.pf", false, 20480},
                  {"C:\\Users\\Ann\\Documents\\notes.txt", false, 812},
                  {"D:\\Backup\\old-settings.ini", false, 2048}};
  // The newer state starts as a full copy, so whatever is left alone below compares as equal. The
  // edits go by position: Keys[2] is the key with InstallCount, Files[1] is C:\Program Files. An
  // entry inserted in the middle of the older lists would shift them.
  ANewer = AOlder;
  ANewer.Keys[2].Values[0].Data = "0x00000002 (2)";
  ANewer.Keys[3].Values[0].Data = "907";
  ANewer.Keys[4].Values[0].Data = "Dark";
  ANewer.Keys[4].Values.pop_back();
  ANewer.Keys.push_back({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Contoso\\Editor",
                         {{"InstallDir", kRegSz, "C:\\Program Files\\Contoso Editor"},
                          {"Version", kRegSz, "4.2.1"},
                          {"Features", kRegSz, "spelling;themes;plugins & macros"}}});
  ANewer.Keys.push_back({"HKEY_CURRENT_USER\\Software\\Contoso\\Editor\\Plugins", {}});
  ANewer.Files[1].MTime = 133100000000000000LL;
  ANewer.Files[2].Size = 24576;
  // Has to come before the new files are appended, while old-settings.ini is still the last entry;
  // it becomes the removed file.
  ANewer.Files.pop_back();
  for (const char* name : {"editor.exe", "editor.dll", "plugins\\spell.dll", "plugins\\themes.dll", "readme.txt"})
    ANewer.Files.push_back({std::string("C:\\Program Files\\Contoso Editor\\") + name, false, 1048576});
  ANewer.Files.push_back({"C:\\Program Files\\Contoso Editor", true, 0, 133100000000000000LL, 0x10});
  ANewer.Objects = {{"Program", "HKLM64\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ContosoEditor",
                     "Contoso Editor", "4.2.1", "Contoso", "C:\\Program Files\\Contoso Editor",
                     "\"C:\\Program Files\\Contoso Editor\\uninstall.exe\""},
                    {"Service", "ContosoUpdate", "Contoso Update Service", "C:\\Program Files\\Contoso Editor\\upd.exe",
                     "Automatic", "Own process", ""}};
}

}  // namespace

int RunCompareGallery() {
  TTempFolder temp;
  TShape older, newer;
  MakeShapes(older, newer);
  const std::string ignoreList = temp / "ignore-list.txt";
  // Compared the way the main window compares for this window: straight into its store.
  const std::string olderPath = temp / "older.hxsnap", newerPath = temp / "newer.hxsnap";
  BuildShapeSnapshot(olderPath, older);
  BuildShapeSnapshot(newerPath, newer);
  TCompareRows rows;
  bool truncated = false;
  CompareSnapshotsIntoRows(olderPath, newerPath, TNoiseFilter(ignoreList), kCompareRowLimit, rows, truncated);
  TSnapshotMeta before, after;
  before.Name = "Before install";
  after.Name = "After install";

  TfrmCompare form(nullptr, ignoreList);
  // The form is given pointers, so both descriptions are declared before it and outlive it.
  form.SetSnapshotA(&before);
  form.SetSnapshotB(&after);
  form.SetComparison(std::move(rows), truncated);
  form.Show();
  // Row 0 holds the headings, so this is the third change.
  form.Grid().SetRow(3);
  form.Grid().OnSelectCell(0, 3);
  ::UpdateWindow(form.Handle());
  gui::Application().ProcessMessages();
  std::printf("ready\n");
  // Output to a pipe is buffered, and Run blocks until the window closes; without the flush a
  // waiting process would not see the line in time.
  std::fflush(stdout);
  gui::Application().Run(form);
  return 0;
}

}  // namespace hx::test
