#include "capture/uScanRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/uUtil.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/uPlatform.h"
#include "platform/uRegKey.h"
#include "platform/uWinErrors.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSqlite.h"
#include "tests/capture/uRegistryRows.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::ReadRows;
using test::TKeyRow;
using test::TRows;
using test::TValueRow;

// Captures the roots of the fake registry into a real snapshot file and reads its rows back.
TRows Capture(TMemRegistry& registry, TRegRoots roots, const TSnapshotProgressProc& progress = {},
              const TSnapshotCancelFunc& cancel = {}, int readAheadThreads = kReadAheadThreads) {
  TPlatformOverride platform(&registry, nullptr, nullptr);
  test::TTempFolder folder;
  const std::string path = folder / "capture.hxsnap";
  TSnapshotScope scope;
  scope.RegistryRoots = roots;
  {
    TSnapshotBuilder builder(path, "capture", &scope);
    builder.Open();
    ScanRegistry(builder, roots, progress, cancel, readAheadThreads);
    TSnapshotMeta meta;
    builder.Finish(meta);
  }
  EXPECT_EQ(registry.OpenHandleCount(), 0u);
  return ReadRows(path);
}

const TRegRoots kHkcu{rkHKCU};
const std::string kT = "HKEY_CURRENT_USER\\T";

std::vector<uint8_t> Utf16(std::u16string_view units) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

std::vector<std::string> ValueNamesOf(const TRows& rows, int64_t keyId) {
  std::vector<std::string> names;
  for (const TValueRow& row : rows.Values)
    if (row.KeyId == keyId) names.push_back(row.Name);
  return names;
}

bool HasKey(const TRows& rows, const std::string& path) {
  for (const TKeyRow& row : rows.Keys)
    if (row.Path == path) return true;
  return false;
}

// --- walk order

TEST(ScanRegistryTest, KeyWithNothingGivesOneRowAndNoWarning) {
  TMemRegistry registry;
  registry.AddKey(kT);
  const TRows rows = Capture(registry, kHkcu);
  EXPECT_EQ(rows.Keys, (std::vector<TKeyRow>{{1, "HKEY_CURRENT_USER"}, {2, kT}}));
  EXPECT_TRUE(rows.Values.empty());
  EXPECT_TRUE(rows.Warnings.empty());
}

TEST(ScanRegistryTest, IdsFollowTheWalkAndNamesAreInOrdinalCaseInsensitiveOrder) {
  TMemRegistry registry;
  for (const char* key : {"b", "A", "c", "_x", "a2", "A\\deep"}) registry.AddKey(kT + "\\" + key);
  for (const char* name : {"zeta", "Alpha", "_u", "beta", ""}) registry.SetDwordValue(kT, name, 7);
  registry.SetDwordValue(kT + "\\A\\deep", "v", 1);

  const TRows rows = Capture(registry, kHkcu);

  // Upper-cased, "_" (0x5F) sorts after every letter; "A" comes before "a2", a key before its subkeys.
  EXPECT_EQ(rows.Keys, (std::vector<TKeyRow>{{1, "HKEY_CURRENT_USER"},
                                             {2, kT},
                                             {3, kT + "\\A"},
                                             {4, kT + "\\A\\deep"},
                                             {5, kT + "\\a2"},
                                             {6, kT + "\\b"},
                                             {7, kT + "\\c"},
                                             {8, kT + "\\_x"}}));
  EXPECT_EQ(ValueNamesOf(rows, 2), (std::vector<std::string>{"", "Alpha", "beta", "zeta", "_u"}));
  EXPECT_EQ(ValueNamesOf(rows, 4), (std::vector<std::string>{"v"}));
  EXPECT_EQ(rows.Values.front(), (TValueRow{2, "", kRegDword, "0x00000007 (7)"}));
  EXPECT_TRUE(rows.Warnings.empty());
}

TEST(ScanRegistryTest, RootsAreWalkedInTheirOrderUnderTheirLongNames) {
  TMemRegistry registry;
  registry.SetStringValue("HKEY_CLASSES_ROOT", "", "root");
  const TRows rows = Capture(registry, kFullRegRoots);
  EXPECT_EQ(rows.Keys, (std::vector<TKeyRow>{{1, "HKEY_CLASSES_ROOT"},
                                             {2, "HKEY_CURRENT_USER"},
                                             {3, "HKEY_LOCAL_MACHINE"},
                                             {4, "HKEY_USERS"},
                                             {5, "HKEY_CURRENT_CONFIG"}}));
  EXPECT_EQ(rows.Values, (std::vector<TValueRow>{{1, "", kRegSz, "root"}}));
}

// Far more rows than the builder's queue holds at once, the warnings among them: the rows and
// warnings still come in the walk's order, every id with its key.
TEST(ScanRegistryTest, ACaptureOfManyBatchesGivesTheRowsOfTheReferenceWalk) {
  TMemRegistry registry;
  for (int i = 0; i < 3000; ++i) {
    const std::string key = kT + "\\k" + std::to_string(1000 + i);
    registry.SetStringValue(key, "", "default " + std::to_string(i));
    registry.SetDwordValue(key, "n", static_cast<uint32_t>(i));
    registry.SetValueBytes(key, "b", kRegBinary, std::vector<uint8_t>(i % 7 == 0 ? 3000 : 10, 0x2A));
    if (i % 499 == 0) registry.FailOpen(key, kErrorAccessDenied);
  }
  const TRows expected = test::TReferenceWalk(registry).Run(kHkcu);
  ASSERT_EQ(expected.Warnings.size(), 7u);
  test::ExpectSameRows(Capture(registry, kHkcu), expected);
}

// --- what goes wrong, and that the walk goes on

struct TFailureCase {
  const char* Name;
  std::function<void(TMemRegistry&)> Arrange;
  std::vector<std::string> Warnings;
  std::vector<std::string> ValuesOfK;  // the values recorded for T\k
  bool SubkeyRecorded;                 // T\k\sub
};

void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.Name; }

const std::string kK = kT + "\\k";
constexpr uint32_t kBeyondEnumBuffer = 2 * TRegistryScanner::kMaxEnumDataBytes;

// A value too big for the enumeration buffer, so that it is read by name.
void AddBigValue(TMemRegistry& registry, const char* name) {
  registry.SetStringValue(kK, name, "big");
  registry.SetValueReportedSize(kK, name, kBeyondEnumBuffer);
}

class ScanRegistryFailureTest : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(ScanRegistryFailureTest, GivesExactlyItsWarningAndGoesOn) {
  const TFailureCase& c = GetParam();
  TMemRegistry registry;
  registry.SetDwordValue(kK, "a", 1);
  registry.SetDwordValue(kK, "c", 3);
  registry.AddKey(kK + "\\sub");
  registry.AddKey(kK + "\\sub2");
  registry.SetDwordValue(kT + "\\z", "after", 1);
  c.Arrange(registry);

  const TRows rows = Capture(registry, kHkcu);

  EXPECT_EQ(rows.Warnings, c.Warnings);
  int64_t kId = 0;
  for (const TKeyRow& row : rows.Keys)
    if (row.Path == kK) kId = row.Id;
  ASSERT_NE(kId, 0);
  EXPECT_EQ(ValueNamesOf(rows, kId), c.ValuesOfK);
  EXPECT_EQ(HasKey(rows, kK + "\\sub"), c.SubkeyRecorded);
  EXPECT_TRUE(HasKey(rows, kK + "\\sub2"));
  EXPECT_TRUE(HasKey(rows, kT + "\\z"));
  EXPECT_EQ(rows.Values.back().Name, "after");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanRegistryFailureTest,
    ::testing::Values(
        TFailureCase{"Nothing", [](TMemRegistry&) {}, {}, {"a", "c"}, true},
        TFailureCase{"ValueEnumerationStops",
                     [](TMemRegistry& r) { r.FailEnumValues(kK, 1, kErrorAccessDenied); },
                     {"Could not enumerate values of " + kK + " (error 5)."},
                     {"a"},
                     true},
        // Wine's Perflib\009 answers 6 at every index: the first one ends the enumeration.
        TFailureCase{"ValueEnumerationFailsAtEveryIndex",
                     [](TMemRegistry& r) { r.FailEnumValues(kK, 0, kErrorInvalidHandle); },
                     {"Could not enumerate values of " + kK + " (error 6)."},
                     {},
                     true},
        TFailureCase{"ValueNameLongerThanTheNameBuffer",
                     [](TMemRegistry& r) { r.SetDwordValue(kK, "b" + std::string(16384, 'x'), 2); },
                     {"Could not enumerate values of " + kK + " (error 234)."},
                     {"a", "c"},
                     true},
        TFailureCase{"ValueCannotBeRead",
                     [](TMemRegistry& r) {
                       AddBigValue(r, "b");
                       r.FailQueryValue(kK, "b", 1);
                     },
                     {"Could not read value \"b\" from " + kK + " (error 1)."},
                     {"a", "c"},
                     true},
        TFailureCase{"ValueOver64MiB",
                     [](TMemRegistry& r) {
                       r.SetStringValue(kK, "b", "huge");
                       r.SetValueReportedSize(kK, "b", 70'000'000);
                     },
                     {"Could not read value \"b\" from " + kK + " (error 8)."},
                     {"a", "c"},
                     true},
        TFailureCase{"ValueGrowsEightTimes",
                     [](TMemRegistry& r) {
                       AddBigValue(r, "b");
                       r.GrowValueOnQuery(kK, "b", 8);
                     },
                     {"Could not read value \"b\" from " + kK + " (error 234)."},
                     {"a", "c"},
                     true},
        TFailureCase{"ValueGrowsSevenTimes",
                     [](TMemRegistry& r) {
                       AddBigValue(r, "b");
                       r.GrowValueOnQuery(kK, "b", 7);
                     },
                     {},
                     {"a", "b", "c"},
                     true},
        TFailureCase{"ValueVanishes",
                     [](TMemRegistry& r) {
                       AddBigValue(r, "b");
                       r.VanishValueOnQuery(kK, "b");
                     },
                     {},
                     {"a", "c"},
                     true},
        TFailureCase{"SubkeyEnumerationStops",
                     [](TMemRegistry& r) {
                       r.AddKey(kK + "\\sub3");
                       r.FailEnumKeys(kK, 2, kErrorAccessDenied);
                     },
                     {"Could not enumerate subkeys of " + kK + " (error 5)."},
                     {"a", "c"},
                     true},
        TFailureCase{"SubkeyEnumerationFailsAtEveryIndex",
                     [](TMemRegistry& r) { r.FailEnumKeys(kK + "\\sub", 0, kErrorInvalidHandle); },
                     {"Could not enumerate subkeys of " + kK + "\\sub (error 6)."},
                     {"a", "c"},
                     true},
        TFailureCase{"SubkeyNameLongerThanTheNameBuffer",
                     [](TMemRegistry& r) { r.AddKey(kK + "\\sub\\" + std::string(512, 'n')); },
                     {"Could not enumerate subkeys of " + kK + "\\sub (error 234)."},
                     {"a", "c"},
                     true},
        TFailureCase{"SubkeyCannotBeOpened",
                     [](TMemRegistry& r) {
                       r.AddKey(kK + "\\sub\\below");
                       r.FailOpen(kK + "\\sub", kErrorAccessDenied);
                     },
                     {"Could not open " + kK + "\\sub (error 5)."},
                     {"a", "c"},
                     false}),
    [](const ::testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.Name); });

TEST(ScanRegistryTest, AValueThatGrowsBetweenSizeQueryAndReadIsReadOnALaterAttempt) {
  TMemRegistry registry;
  registry.SetStringValue(kK, "b", "big");
  registry.SetValueReportedSize(kK, "b", kBeyondEnumBuffer);
  registry.GrowValueOnQuery(kK, "b", 3);
  const TRows rows = Capture(registry, kHkcu);
  EXPECT_TRUE(rows.Warnings.empty());
  ASSERT_EQ(rows.Values.size(), 1u);
  // The fake pads the grown value with NULs up to its reported size, and the text keeps them.
  const TValueRow& value = rows.Values[0];
  EXPECT_EQ((TValueRow{value.KeyId, value.Name, value.Type, ""}), (TValueRow{3, "b", kRegSz, ""}));
  EXPECT_EQ(value.Data.rfind("big [bytes: 62 00 69 00 67 00 00 00 00 00 ", 0), 0u) << value.Data.substr(0, 60);
  // Four size queries and four reads, the last of which fitted.
  EXPECT_EQ(registry.CallCount("QueryValue"), 8u);
}

TEST(ScanRegistryTest, ValuesThatFitTheEnumerationAreReadWithOneCallEach) {
  TMemRegistry registry;
  registry.SetDwordValue(kT, "small", 1);
  registry.SetValueBytes(kT, "medium", kRegBinary, std::vector<uint8_t>(100'000, 0xAB));
  registry.SetValueBytes(kT, "medium2", kRegBinary, std::vector<uint8_t>(5000, 0xCD));
  registry.SetStringValue(kT, "s", "text");
  const TRows rows = Capture(registry, kHkcu);
  EXPECT_EQ(ValueNamesOf(rows, 2), (std::vector<std::string>{"medium", "medium2", "s", "small"}));
  EXPECT_EQ(rows.Values[0].Data.size(), 100'000u * 3 - 1);
  EXPECT_EQ(registry.CallCount("QueryValue"), 0u);
  // Per key one call per value and the closing one; one more where the buffer had to grow.
  EXPECT_EQ(registry.CallCount("EnumValue"), 1u + 4u + 1u + 1u);
}

// --- cancel and progress

TEST(ScanRegistryTest, CancelRaisesAtTheFirstAMiddleAndTheLastQuery) {
  TMemRegistry registry;
  for (int i = 0; i < 5; ++i) {
    registry.SetDwordValue(kT + "\\k" + std::to_string(i), "v", 1);
    registry.SetDwordValue(kT + "\\k" + std::to_string(i) + "\\deeper", "w", 2);
  }
  int total = 0;
  Capture(registry, kHkcu, {}, [&] {
    ++total;
    return false;
  });
  // One query per root, two per key, one per value and one per subkey: 12 keys, 10 values.
  ASSERT_EQ(total, 1 + 2 * 12 + 10 + 11);

  // With readers ahead of the walk as without: the same queries, and no key left open.
  for (int threads : {0, 4}) {
    for (int stopAt : {1, total / 2, total}) {
      SCOPED_TRACE(testing::Message() << threads << " readers, stop at " << stopAt);
      TPlatformOverride platform(&registry, nullptr, nullptr);
      test::TTempFolder folder;
      TSnapshotBuilder builder(folder / "cancel.hxsnap", "cancel", nullptr);
      builder.Open();
      int calls = 0;
      try {
        ScanRegistry(builder, kHkcu, {}, [&] { return ++calls == stopAt; }, threads);
        ADD_FAILURE() << "no cancellation";
      } catch (const EScanCanceled& e) {
        EXPECT_STREQ(e.what(), "The snapshot was cancelled.");
      }
      EXPECT_EQ(calls, stopAt);
      EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
  }
}

TEST(ScanRegistryTest, ProgressIsReportedEvery250KeysAndOnceAtTheEnd) {
  TMemRegistry registry;
  for (int i = 0; i < 600; ++i) registry.AddKey(kT + "\\k" + std::to_string(1000 + i));
  std::vector<std::pair<std::string, int64_t>> reports;
  const TRows rows = Capture(registry, kHkcu, [&](const std::string& phase, int64_t count) {
    reports.emplace_back(phase, count);
  });
  ASSERT_EQ(rows.Keys.size(), 602u);
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, int64_t>>{
                         {"Registry", 250}, {"Registry", 500}, {"Registry", 602}}));
}

TEST(ScanRegistryTest, AnErrorFromBelowEndsTheWalkUnchangedAndClosesEveryKey) {
  TMemRegistry registry;
  registry.SetDwordValue(kT + "\\a\\b\\c", "v", 1);
  TPlatformOverride platform(&registry, nullptr, nullptr);
  test::TTempFolder folder;
  TSnapshotBuilder builder(folder / "broken.hxsnap", "broken", nullptr);
  builder.Open();
  try {
    ScanRegistry(builder, kHkcu, {}, [&] {
      if (builder.RegKeyCount() == 4) throw Exception("disk full");
      return false;
    });
    ADD_FAILURE() << "no error";
  } catch (const EScanCanceled&) {
    ADD_FAILURE() << "reported as a cancellation";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  EXPECT_EQ(registry.OpenHandleCount(), 0u);
  EXPECT_EQ(builder.WarningCount(), 0);
}

// --- the same rows as a walk that enumerates names and then reads each value by name

// The hard cases: names at the limits, ill-formed UTF-16, control characters, every type,
// data around the buffer sizes and beyond them, keys of many big values, and the faults a
// registry that does not change can give.
void BuildHardTree(TMemRegistry& r) {
  const std::string hard = "HKEY_LOCAL_MACHINE\\Hard";
  const std::string loneSurrogate = "\xED\xA0\x80";  // U+D800 alone, as WTF-8
  for (const std::string& name : {""s, std::string(16383, 'n'), "lone" + loneSurrogate, "line\r\nbreak"s,
                                  "tab\there"s, "quote\"back\\slash"s, "\xC3\x9C" "ber"s, "\xC3\x9F"s, "Zz"s, "_"s})
    r.SetStringValue(hard, name, "v:" + name);
  for (const test::THardName& name : test::HardNames()) {
    r.SetStringValue(hard + "\\shared names", name.Text, "v:" + name.Text);
    // A key name is 1 to 255 characters without a backslash or NUL.
    if (!name.Text.empty() && name.Text.size() <= 255 && name.Text.find_first_of(std::string("\\\0", 2)) == std::string::npos)
      r.AddKey(hard + "\\shared keys\\" + name.Text);
  }
  for (const test::THardValue& value : test::HardValues())
    r.SetValueBytes(hard + "\\malformed", value.Label, value.Type, std::vector<uint8_t>(value.Bytes.begin(), value.Bytes.end()));
  for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 4711u}) {
    const std::string key = hard + "\\types";
    const std::string name = "t" + std::to_string(type);
    r.SetValueBytes(key, name, type, {0x41, 0, 0, 0, 0x42, 0, 0, 0, 0xFF, 0xFF});
    r.SetValueBytes(key, name + "empty", type, {});
    r.SetValueBytes(key, name + "short", type, {0x01, 0x02, 0x03});
  }
  const std::string data = hard + "\\data";
  r.SetValueBytes(data, "nul inside", kRegSz, Utf16(u"a\0b\0"sv));
  r.SetValueBytes(data, "no terminator", kRegSz, Utf16(u"abc"sv));
  r.SetValueBytes(data, "odd", kRegSz, {0x41, 0, 0x42});
  r.SetValueBytes(data, "multi", kRegMultiSz, Utf16(std::u16string(u"a\0\0b\0c\r\n\0\0", 10)));
  for (std::size_t size : {4095u, 4096u, 4097u, 8193u, 100'000u}) {
    r.SetValueBytes(data, "size" + std::to_string(size), kRegBinary, std::vector<uint8_t>(size, 0x5A));
  }
  r.SetValueBytes(data, "beyond buffer", kRegBinary, std::vector<uint8_t>(kBeyondEnumBuffer + 3, 0x11));
  for (int i = 0; i < 7; ++i)
    r.SetValueBytes(hard + "\\many big", "v" + std::to_string(i), kRegSz,
                    std::vector<uint8_t>(900'000 + i * 2, 0x61));
  for (const std::string& name : {"lone" + loneSurrogate, "cr\rlf\n"s, std::string(255, 'k'), std::string(511, 'm'),
                                  "with space "s, "\xC3\xBC" "ber"s})
    r.AddKey(hard + "\\names\\" + name);
  // The faults of a registry that does not change.
  r.SetDwordValue(hard + "\\faults\\values stop", "a", 1);
  r.SetDwordValue(hard + "\\faults\\values stop", "b", 2);
  r.SetDwordValue(hard + "\\faults\\values stop", "c", 3);
  r.FailEnumValues(hard + "\\faults\\values stop", 2, 1011);
  r.AddKey(hard + "\\faults\\keys stop\\one");
  r.AddKey(hard + "\\faults\\keys stop\\two");
  r.FailEnumKeys(hard + "\\faults\\keys stop", 1, kErrorInvalidHandle);
  r.AddKey(hard + "\\faults\\denied\\below");
  r.FailOpen(hard + "\\faults\\denied", kErrorAccessDenied);
  r.SetStringValue(hard + "\\faults\\unreadable", "x", "x");
  r.SetValueReportedSize(hard + "\\faults\\unreadable", "x", kBeyondEnumBuffer);
  r.FailQueryValue(hard + "\\faults\\unreadable", "x", kErrorAccessDenied);
  r.SetStringValue(hard + "\\faults\\huge", "x", "x");
  r.SetValueReportedSize(hard + "\\faults\\huge", "x", 70'000'000);
  r.SetDwordValue(hard + "\\faults\\long name", "a", 1);
  r.SetDwordValue(hard + "\\faults\\long name", std::string(16384, 'x'), 2);
  r.AddKey(hard + "\\faults\\long key\\" + std::string(512, 'y'));
}

TEST(ScanRegistryTest, GivesTheRowsOfTheWalkThatReadsEachValueByName) {
  TMemRegistry registry;
  BuildHardTree(registry);
  const TRegRoots hklm{rkHKLM};
  const TRows expected = test::TReferenceWalk(registry).Run(hklm);
  ASSERT_GT(expected.Values.size(), 60u);
  ASSERT_EQ(expected.Warnings.size(), 7u);

  const uint64_t queriesBefore = registry.CallCount("QueryValue");
  const TRows rows = Capture(registry, hklm);

  test::ExpectSameRows(rows, expected);
  // Only the value beyond the buffer, the unreadable one, the huge one and those of the key of
  // many big values past what is kept per key went by name.
  EXPECT_LE(registry.CallCount("QueryValue") - queriesBefore, 2u * 6);
}

// --- reading ahead

// Wide and deep enough for the readers to run far ahead of the walk, with a fault of each kind
// among the keys they read.
void BuildWideTree(TMemRegistry& r) {
  for (int group = 0; group < 12; ++group) {
    const std::string g = kT + "\\g" + std::to_string(group);
    for (int item = 0; item < 40; ++item) {
      const std::string key = g + "\\i" + std::to_string(item);
      r.SetDwordValue(key, "n", static_cast<uint32_t>(item));
      if (item % 3 == 0) r.SetStringValue(key + "\\deeper\\deepest", "", "at " + key);
    }
  }
  r.FailOpen(kT + "\\g1\\i5", kErrorAccessDenied);
  r.FailOpen(kT + "\\g2", kErrorAccessDenied);
  r.FailEnumKeys(kT + "\\g3", 17, 1011);
  r.FailEnumValues(kT + "\\g4\\i6", 0, kErrorInvalidHandle);
  r.SetStringValue(kT + "\\g5\\i7", "big", "big");
  r.SetValueReportedSize(kT + "\\g5\\i7", "big", kBeyondEnumBuffer);
  r.FailQueryValue(kT + "\\g5\\i7", "big", kErrorAccessDenied);
}

struct TWalkTrace {
  TRows Rows;
  std::vector<int64_t> Progress;
  int CancelQueries = 0;
  std::vector<uint64_t> Calls;  // per operation, as made by this walk
};

TWalkTrace TraceWalk(TMemRegistry& registry, TRegRoots roots, int threads) {
  static const char* const kOperations[] = {"OpenKey", "CloseKey", "EnumKey", "QueryValue", "EnumValue"};
  std::vector<uint64_t> before;
  for (const char* operation : kOperations) before.push_back(registry.CallCount(operation));
  TWalkTrace trace;
  trace.Rows = Capture(
      registry, roots, [&](const std::string&, int64_t count) { trace.Progress.push_back(count); },
      [&] { return ++trace.CancelQueries, false; }, threads);
  for (std::size_t i = 0; i < std::size(kOperations); ++i)
    trace.Calls.push_back(registry.CallCount(kOperations[i]) - before[i]);
  return trace;
}

// However many readers run ahead, the walk gives the rows, warnings, progress and cancel queries
// of the walk alone, and makes the same registry calls: nothing is read that it does not need.
TEST(ScanRegistryReadAhead, EveryNumberOfReadersGivesWhatTheWalkAloneGives) {
  TMemRegistry registry;
  BuildHardTree(registry);
  BuildWideTree(registry);
  const TRegRoots roots{rkHKCU, rkHKLM};
  const TWalkTrace alone = TraceWalk(registry, roots, 0);
  ASSERT_GT(alone.Rows.Keys.size(), 600u);
  ASSERT_EQ(alone.Rows.Warnings.size(), 7u + 5u);
  test::ExpectSameRows(alone.Rows, test::TReferenceWalk(registry).Run(roots));
  for (int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " readers");
    const TWalkTrace ahead = TraceWalk(registry, roots, threads);
    test::ExpectSameRows(ahead.Rows, alone.Rows);
    EXPECT_EQ(ahead.Progress, alone.Progress);
    EXPECT_EQ(ahead.CancelQueries, alone.CancelQueries);
    // Each reader grows a data buffer of its own, at one more value enumeration each time.
    EXPECT_EQ(std::vector(ahead.Calls.begin(), ahead.Calls.end() - 1),
              std::vector(alone.Calls.begin(), alone.Calls.end() - 1));
    EXPECT_LE(ahead.Calls.back() - alone.Calls.back(), threads * 9u);
  }
}

// Keys deleted while the readers are ahead of the walk: whether a key was read before it went
// or not, the capture is one a walk could have made at some moment (every key below its
// parent, the untouched keys complete, a warning only for what went), and no key stays open.
TEST(ScanRegistryReadAhead, KeysDeletedDuringTheWalkGiveAPossibleCaptureAndLeaveNoKeyOpen) {
  for (int threads : {0, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " readers");
    TMemRegistry registry;
    BuildWideTree(registry);
    const std::vector<std::string> gone = {kT + "\\g6", kT + "\\g7\\i3", kT + "\\g0\\i30"};
    int queries = 0;
    const TRows rows = Capture(registry, kHkcu, {}, [&] {
      if (++queries == 40)
        for (const std::string& key : gone) registry.DeleteKeyTree(key);
      return false;
    }, threads);

    auto isGone = [&](const std::string& path) {
      return std::any_of(gone.begin(), gone.end(), [&](const std::string& key) { return IsSameOrUnderPath(path, key); });
    };
    // The walk alone reads each key when it comes to it: two of them went after their parent's listing.
    if (threads == 0) {
      for (const char* key : {"\\g0\\i30", "\\g6"}) {
        const std::string warning = "Could not open " + kT + key + " (error 2).";
        EXPECT_NE(std::find(rows.Warnings.begin(), rows.Warnings.end(), warning), rows.Warnings.end()) << warning;
      }
    }
    std::vector<std::string> seen;
    for (const TKeyRow& row : rows.Keys) {
      const std::size_t split = row.Path.rfind('\\');
      if (split != std::string::npos) {
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), row.Path.substr(0, split)) != seen.end()) << row.Path;
      }
      seen.push_back(row.Path);
    }
    for (const char* untouched : {"\\g0\\i29", "\\g5\\i39\\deeper\\deepest", "\\g8\\i0", "\\g11\\i39"})
      EXPECT_TRUE(HasKey(rows, kT + untouched)) << untouched;
    for (const std::string& warning : rows.Warnings) {
      if (warning.find("g1\\i5") != std::string::npos || warning.find("g2 ") != std::string::npos ||
          warning.find("g3 ") != std::string::npos || warning.find("g4\\i6 ") != std::string::npos ||
          warning.find("g5\\i7 ") != std::string::npos)
        continue;  // the tree's own faults
      const std::size_t of = warning.find(kT);
      const std::size_t code = warning.rfind(" (error ");
      ASSERT_TRUE(of != std::string::npos && code != std::string::npos) << warning;
      EXPECT_TRUE(isGone(warning.substr(of, code - of))) << warning;
      EXPECT_TRUE(warning.ends_with("(error 2).") || warning.ends_with("(error 1018).")) << warning;
    }
  }
}

// A read that throws (out of memory and the like) ends the walk with its exception at the key
// the walk alone would have failed at, with every key open until then closed.
TEST(ScanRegistryReadAhead, AReadThatThrowsEndsTheWalkWhereTheWalkAloneWouldHaveEnded) {
  TMemRegistry registry;
  BuildWideTree(registry);
  registry.ThrowOnOpen(kT + "\\g6\\i12", "no memory");
  std::vector<int64_t> recorded;
  for (int threads : {0, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " readers");
    TPlatformOverride platform(&registry, nullptr, nullptr);
    test::TTempFolder folder;
    TSnapshotBuilder builder(folder / "thrown.hxsnap", "thrown", nullptr);
    builder.Open();
    try {
      ScanRegistry(builder, kHkcu, {}, {}, threads);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "no memory");
    }
    recorded.push_back(builder.RegKeyCount());
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
  }
  EXPECT_EQ(recorded[0], recorded[1]);
  EXPECT_GT(recorded[0], 300);
}

}  // namespace
}  // namespace hx
