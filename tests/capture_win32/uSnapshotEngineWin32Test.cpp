// The snapshot engine on the real (Wine) file system: what a killed capture leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "capture/uSnapshotEngine.h"
#include "model/uModels.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/win32/uWin32Fixtures.h"

namespace hx {
namespace {

using test::Utf8;

// The next capture into a folder removes the temporary file a killed capture left there, and
// cannot remove the one of a capture still running: SQLite opens its database without
// FILE_SHARE_DELETE, so deleting it fails with a sharing violation while it is open. That is
// what the clean-up relies on.
TEST(SnapshotEngineWin32, TheNextCaptureRemovesStaleTemporaryFilesButNotARunningOne) {
  test::TTestFolder folder;
  const std::wstring killed = folder / L"2026-01-30 10-00-00 - killed.hxsnap.tmp";
  test::MakeFile(killed, std::string(65536, 'k'));
  const std::wstring finished = folder / L"2026-01-30 09-00-00 - done.hxsnap";
  test::MakeFile(finished, "done");

  TSnapshotScope scope;
  scope.AppCategories.Include(acPrograms);
  TSnapshotBuilder running(Utf8(folder / L"2026-01-31 14-00-00 - running.hxsnap"), "running", &scope);
  running.Open();
  const std::wstring runningTemp = test::Wide(running.TempPath());
  ASSERT_TRUE(test::PathExists(runningTemp));
  EXPECT_FALSE(::DeleteFileW(test::Prefixed(runningTemp).c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  const std::string target = Utf8(folder / L"2026-01-31 14-05-00 - next.hxsnap");
  const std::unique_ptr<TSnapshotMeta> meta = TakeSnapshot("next", target, &scope, {}, {});

  EXPECT_FALSE(test::PathExists(killed));
  EXPECT_TRUE(test::PathExists(runningTemp)) << "a capture still running keeps its file";
  EXPECT_TRUE(test::PathExists(finished));
  EXPECT_TRUE(test::PathExists(test::Wide(target)));
  TSnapshotMeta runningMeta;
  runningMeta.Name = "running";
  running.Finish(runningMeta);
  EXPECT_TRUE(test::PathExists(test::Wide(running.TargetPath()))) << "and still finishes";
}

}  // namespace
}  // namespace hx
