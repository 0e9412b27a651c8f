#pragma once
// Keys and values planted in the real (Wine) registry for one word that nothing else holds, so
// that a search for it finds exactly these, one or more of each rating. Everything made is
// removed again when the fixture ends, parents that did not exist before included.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/win32/uWin32Fixtures.h"

namespace hx::test {

class TPlantedHits {
public:
  TPlantedHits();
  ~TPlantedHits();
  TPlantedHits(const TPlantedHits&) = delete;
  TPlantedHits& operator=(const TPlantedHits&) = delete;

  // The word, unique to this fixture.
  const std::string& Word() const { return FWord; }
  // Full paths ("HKEY_CURRENT_USER\...") of what was planted.
  std::string LeftoverKey() const;        // Likely leftover, with the value InstallDir (also one)
  std::string HistoryKey() const;         // Windows history
  std::string LeaveAloneKey() const;      // Leave alone (under Policies)
  std::string ValuesKey() const;          // holds the In use, the two Check first values and a
                                          // Likely leftover value
  std::string ProtectedKey() const;       // Likely leftover that cannot be deleted
  std::string InUseValue() const;         // "<word>Editor", pointing to a file that exists
  std::string GoneValue() const;          // "<word>Uninstall", pointing to a gone folder
  std::string ModeValue() const;          // "<word>Mode", Check first
  std::string LongValue() const;          // "<word>Long", 301 characters of data, Check first
  std::string LongData() const;
  // Relative to HKEY_CURRENT_USER, for the Win32 calls of the tests.
  std::wstring Relative(const std::string& AFullPath) const;

  // The hits a search finds.
  static constexpr int kHitCount = 8;

private:
  UniqueRegKey Plant(const std::wstring& ASubPath);

  std::string FWord;
  std::wstring FWide;
  TTestRegKey FValues;
  TTestFolder FFolder;
  std::wstring FProtected;  // relative to HKEY_CURRENT_USER; readable, never deletable
  std::vector<std::wstring> FMade;  // the topmost keys this fixture created
};

// A new subkey (relative to HKEY_CURRENT_USER) that nobody may open, not even to read it; it is
// opened up again and deleted when the guard ends.
class TSealedKey {
public:
  explicit TSealedKey(std::wstring APath);
  ~TSealedKey();
  TSealedKey(const TSealedKey&) = delete;
  TSealedKey& operator=(const TSealedKey&) = delete;

private:
  std::wstring FPath;
};

// Every key below HKEY_CURRENT_USER\APath with its values ("name|type|hex"), in a stable order,
// keys as "[relative path]"; a missing key gives no lines.
std::vector<std::string> ReadTree(const std::wstring& APath);

// Wine's own regedit imports a .reg file silently; fails the test when it cannot run.
void ImportWithRegedit(const std::string& AFile);

}  // namespace hx::test
