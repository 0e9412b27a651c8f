/*
 * Exercises the registry search from its text matcher up to the full walk, together with the path
 * and value readers that it shares with other code. Tests fill an in-memory registry, run the
 * search under a platform override and compare the hits, reduced to kind, path, name and place of
 * match, with an expected list in walk order. Others use a forwarding registry with hooks to
 * cancel at a chosen call, or make the fake fail, throw or grow a value in mid-read. The remaining
 * tests call the helpers directly through tables of inputs and results.
 */
#include "regfind/uRegSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "work/uWorker.h"
#include "model/uUtil.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "platform/uWinErrors.h"
#include "tests/support/uForwardingRegistry.h"

namespace hx {
namespace {

using namespace std::literals;

// A FILETIME counts steps of 100 nanoseconds, so a day is 24 * 3600 * 10,000,000 of them. Times in
// these tests are built by adding multiples of this.
constexpr int64_t kDay = 864000000000;
constexpr int64_t k20240101 = 133485408000000000;  // 2024-01-01 00:00 as a FILETIME
const std::string kSid = "S-1-5-21-100-200-300-1001";
const std::string kSoftware = "HKEY_CURRENT_USER\\Software";

// The parts of a hit that the walk tests compare. The defaulted equality lets EXPECT_EQ compare
// whole vectors of rows, so a missing, extra or misplaced hit fails the test.
struct THitRow {
  TRegHitKind Kind;
  std::string Path;
  std::string Name;
  std::string MatchedIn;
  bool operator==(const THitRow&) const = default;
};

// GoogleTest uses this to print rows when a comparison fails.
std::ostream& operator<<(std::ostream& out, const THitRow& row) {
  return out << (row.Kind == hkKey ? "key " : "value ") << row.Path << " [" << row.Name << "] " << row.MatchedIn;
}

std::vector<THitRow> Rows(const TRegHitList& hits) {
  std::vector<THitRow> rows;
  for (const auto& hit : hits) rows.push_back({hit->Kind, hit->KeyPath, hit->ValueName, hit->MatchedIn});
  return rows;
}

THitRow KeyHit(std::string path) { return {hkKey, std::move(path), "", "Key name"}; }
THitRow ValueHit(std::string path, std::string name, std::string matchedIn = "Value name") {
  return {hkValue, std::move(path), std::move(name), std::move(matchedIn)};
}

// Turns on the three search places and, unless told otherwise, only the current user's hive. Case,
// whole word and the date filter keep the defaults of the struct.
TRegSearchOptions Options(std::string text, TRegSearchRoots roots = {rsCurrentUser}) {
  TRegSearchOptions options;
  options.Text = std::move(text);
  options.InKeys = options.InValueNames = options.InData = true;
  options.Roots = roots;
  return options;
}

// Facts every search here runs with: a known user and UTC as local time.
struct TFakeMachine {
  TMemRegistry Registry;
  TMemSystemFacts System;
  TFakeMachine() { System.UserSid = kSid; }
};

struct TSearchResult {
  TRegHitList Hits;
  bool Truncated = false;
};

// Runs one search with the override in place only for the length of the call. A test may pass a
// hooked registry, but open handles are still counted on the machine's own registry, where the
// hooks forward to. If the search throws, the result is lost, so tests that expect an exception
// set up the override and call SearchRegistry themselves.
TSearchResult Search(TFakeMachine& machine, const TRegSearchOptions& options, TWorkContext* ctx = nullptr,
                     IRegistry* registry = nullptr) {
  TPlatformOverride platform(registry ? registry : &machine.Registry, nullptr, &machine.System);
  TSearchResult result;
  SearchRegistry(options, result.Hits, ctx, result.Truncated);
  EXPECT_EQ(machine.Registry.OpenHandleCount(), 0u);
  return result;
}

// Writes each unit low byte first, as Windows stores registry text, and adds no terminator. Text
// with NULs inside must come in as an sv literal, since a plain literal would end at its first
// NUL.
std::vector<uint8_t> Utf16Bytes(std::u16string_view units) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The fake registry with hooks on opening a key and on enumerating a value, so that a test
// can ask the work to stop at an exact point of the walk.
class THookedRegistry : public test::TForwardingRegistry {
public:
  using TForwardingRegistry::TForwardingRegistry;
  // Receives the path as the caller passed it, relative to the parent key, so a test compares it
  // with a bare name such as "B".
  std::function<void(std::string_view subPath)> OnOpen;
  std::function<void(uint32_t index)> OnEnumValue;

  int32_t OpenKey(TRegHandle parent, std::string_view subPath, uint32_t access, TRegHandle& key) override {
    // The hook runs before the call is forwarded, so a stop requested here is already pending when
    // the key opens.
    if (OnOpen) OnOpen(subPath);
    return TForwardingRegistry::OpenKey(parent, subPath, access, key);
  }
  int32_t EnumValue(TRegHandle key, uint32_t index, uint32_t nameChars, std::string& name, uint32_t* type,
                    uint8_t* data, uint32_t* dataBytes) override {
    if (OnEnumValue) OnEnumValue(index);
    return TForwardingRegistry::EnumValue(key, index, nameChars, name, type, data, dataBytes);
  }
};

// --- the matcher

struct TMatchCase {
  const char* Term;
  const char* Text;
  bool MatchCase;
  bool WholeWord;
  bool Expected;
};

// With whole words on, the characters on both sides of an occurrence decide, and an underscore
// counts as part of a word while a hyphen does not. In "aaa aa" the occurrences at 0 and 1 each
// touch another "a", and the one at 4 stands alone, so the matcher must move on by one character
// after a failure and keep looking. In "aaa" both occurrences fail.
TEST(RegSearchMatcherTest, Table) {
  const TMatchCase cases[] = {
      {"Foo", "Foo-Bar", false, true, true},
      {"Foo", "C:\\Foo\\x", false, true, true},
      {"Foo", "Foo", false, true, true},
      {"Foo", "Foo_Bar", false, true, false},
      {"Foo", "Foo2", false, true, false},
      {"Foo", "MyFoo", false, true, false},
      {"Foo", "Foo_Bar", false, false, true},
      {"Foo", "MyFoo", false, false, true},
      // A failed occurrence does not hide a later one that stands alone, overlapping or not.
      {"Foo", "MyFoo Foo", false, true, true},
      {"aa", "aaa aa", false, true, true},
      {"aa", "aaa", false, true, false},
      // Case.
      {"foocorp", "Software\\FOOCORP", false, false, true},
      {"foocorp", "Software\\FOOCORP", true, false, false},
      {"FooCorp", "FooCorp", true, false, true},
      {"ÄPFEL", "äpfel", false, false, true},
      {"äpfel", "ÄPFEL", true, false, false},
      // Letters and digits of every script are word characters; punctuation is not.
      {"Foo", "éFoo", false, true, false},
      {"Foo", "Foo中", false, true, false},
      {"Foo", "Foo—x", false, true, true},
      {"Foo", "«Foo»", false, true, true},
      // Nothing to find, or nothing to find it in.
      {"", "Foo", false, false, false},
      {"Foo", "", false, false, false},
      {"FooCorp", "Foo", false, false, false},
  };
  for (const TMatchCase& c : cases) {
    TRegSearchOptions options;
    options.Text = c.Term;
    options.MatchCase = c.MatchCase;
    options.WholeWord = c.WholeWord;
    TMatcher matcher;
    matcher.Init(options);
    EXPECT_EQ(matcher.Matches(c.Text), c.Expected)
        << c.Term << " in " << c.Text << " case " << c.MatchCase << " whole " << c.WholeWord;
  }
}

TEST(RegSearchMatcherTest, InitKeepsTheTermOrUpperCasesIt) {
  TRegSearchOptions options;
  options.Text = "FooCorp";
  options.WholeWord = true;
  TMatcher matcher;
  matcher.Init(options);
  EXPECT_EQ(matcher.Term, "FOOCORP");
  EXPECT_FALSE(matcher.MatchCase);
  EXPECT_TRUE(matcher.WholeWord);
  options.MatchCase = true;
  // A second Init on the same matcher starts again from the options, so the mixed case returns and
  // nothing of the folded term is left.
  matcher.Init(options);
  EXPECT_EQ(matcher.Term, "FooCorp");
}

// --- skipped keys

TEST(RegSearchSkipTest, Table) {
  // A control set is skipped only directly under HKEY_LOCAL_MACHINE\SYSTEM and with exactly three
  // digits. WOW6432Node\Classes is skipped in any hive and at any depth, but only as two whole key
  // names in this order. Case does not matter in either rule.
  const std::pair<const char*, bool> cases[] = {
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001", true},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet002", true},
      {"hkey_local_machine\\system\\controlset003", true},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet0001", false},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSetA01", false},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet01", false},
      {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet", false},
      {"HKEY_CURRENT_USER\\SYSTEM\\ControlSet001", false},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Classes", true},
      {"HKEY_CURRENT_USER\\Software\\A\\B\\wow6432node\\classes", true},
      {"HKEY_USERS\\S-1-5-18\\Software\\WOW6432Node\\Classes", true},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node", false},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\ClassesX", false},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\MyWOW6432Node\\Classes", false},
  };
  for (const auto& [path, skipped] : cases) EXPECT_EQ(IsSkippedKey(path), skipped) << path;
}

TEST(RegSearchWalkTest, SkippedKeysAreNotEntered) {
  TFakeMachine machine;
  // Each parent gets a child that would match, so a parent that was entered shows up as a hit and
  // a skipped one leaves no trace. The expected rows follow the order in which the keys are added
  // here.
  for (const char* parent : {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001", "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet0001",
                             "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet", "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Classes",
                             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node"})
    machine.Registry.AddKey(std::string(parent) + "\\FooCorp");
  const TSearchResult result = Search(machine, Options("FooCorp", {rsLocalMachine}));
  EXPECT_EQ(Rows(result.Hits), (std::vector<THitRow>{
                                   KeyHit("HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet0001\\FooCorp"),
                                   KeyHit("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\FooCorp"),
                                   KeyHit("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\WOW6432Node\\FooCorp"),
                               }));
}

// --- what becomes a hit

TEST(RegSearchWalkTest, MatchingKeyIsOneHitAndIsNotEntered) {
  TFakeMachine machine;
  const std::string key = kSoftware + "\\FooCorp";
  // This value and the subkey below would both match on their own. The single expected hit shows
  // that the key stands for everything inside it.
  machine.Registry.SetStringValue(key, "FooCorp", "C:\\Program Files\\FooCorp\\foo.exe");
  machine.Registry.SetStringValue(key + "\\FooCorp Helper", "Path", "FooCorp");
  machine.Registry.SetLastWriteTime(key, k20240101);
  const TSearchResult result = Search(machine, Options("FooCorp"));
  ASSERT_EQ(Rows(result.Hits), (std::vector<THitRow>{KeyHit(key)}));
  const TRegHit& hit = *result.Hits[0];
  EXPECT_EQ(hit.ValueType, 0u);
  EXPECT_EQ(hit.DataText, "");
  EXPECT_EQ(hit.LastWrite, (TDateTime{2024, 1, 1}));
  // The search itself does not rate. It gives each hit this provisional rating and reason, which
  // stay in place if the search is stopped before the rating step.
  EXPECT_EQ(hit.Rating, rrCheck);
  EXPECT_EQ(hit.Reason, "Not checked (the search was stopped).");
  EXPECT_FALSE(hit.Locked);
  EXPECT_FALSE(hit.Checked);
  EXPECT_FALSE(result.Truncated);
}

TEST(RegSearchWalkTest, ValuesMatchByNameOrByTheirRenderedText) {
  TFakeMachine machine;
  const std::string key = kSoftware + "\\Vendor";
  TMemRegistry& reg = machine.Registry;
  reg.SetStringValue(key, "", "foocorp default");
  reg.SetStringValue(key, "FooCorpPath", "it says FooCorp too");  // both: the name wins
  reg.SetDwordValue(key, "Build", 1234);                            // digits are never data
  // The bytes spell the word in UTF-16, but binary data is not treated as text and gives no hit.
  reg.SetValueBytes(key, "Blob", kRegBinary, Utf16Bytes(u"FooCorp"));
  // The second item already contains the " | " that is used to join items, so the rendered text
  // looks like three items: "one | FooCorp | x".
  reg.SetValueBytes(key, "List", kRegMultiSz, Utf16Bytes(u"one\0FooCorp | x\0\0"sv));
  reg.SetValueBytes(key, "Joined", kRegMultiSz, Utf16Bytes(u"FooCorp\0two\0\0"sv));
  // The tab is rendered as a backslash and a "t", so the text no longer contains "FooCorp". The
  // loop further down finds it by that escaped form.
  reg.SetStringValue(key, "Tabbed", "Foo\tCorp");
  // Environment references are searched as stored, without expansion.
  reg.SetStringValue(key, "Expand", "%FooCorp%", kRegExpandSz);
  reg.SetValueBytes(key, "Empty", kRegSz, {});
  // Found by its name alone, but the hit still carries the rendered number: 42 is 0x2A, padded to
  // eight hex digits.
  reg.SetDwordValue(key, "FooCorpFlag", 42);

  TRegSearchOptions options = Options("FooCorp");
  TSearchResult result = Search(machine, options);
  EXPECT_EQ(Rows(result.Hits), (std::vector<THitRow>{
                                   ValueHit(key, "", "Data"),
                                   ValueHit(key, "FooCorpPath"),
                                   ValueHit(key, "List", "Data"),
                                   ValueHit(key, "Joined", "Data"),
                                   ValueHit(key, "Expand", "Data"),
                                   ValueHit(key, "FooCorpFlag"),
                               }));
  EXPECT_EQ(result.Hits[2]->DataText, "one | FooCorp | x");
  EXPECT_EQ(result.Hits[2]->ValueType, kRegMultiSz);
  EXPECT_EQ(result.Hits[5]->DataText, "0x0000002A (42)");

  // Control characters are matched in their escaped form, and items across the separator.
  for (const char* text : {"Foo\\tCorp", "FooCorp | two"}) {
    options.Text = text;
    result = Search(machine, options);
    ASSERT_EQ(result.Hits.size(), 1u) << text;
    EXPECT_EQ(result.Hits[0]->MatchedIn, "Data") << text;
  }
  // "234" is part of the decimal 1234 stored in Build, so a hit here would mean that numbers are
  // searched as data.
  options.Text = "234";
  EXPECT_TRUE(Search(machine, options).Hits.empty());
}

TEST(RegSearchWalkTest, SearchOnlyWhereTheOptionsSay) {
  TFakeMachine machine;
  const std::string key = kSoftware + "\\FooCorp";
  machine.Registry.SetStringValue(key, "FooCorpName", "FooCorp");
  machine.Registry.SetStringValue(key, "Other", "FooCorp");
  struct TCase {
    bool InKeys, InValueNames, InData;
    std::vector<THitRow> Expected;
  };
  // With key names on, the key hit swallows both values. With them off, FooCorpName matches by
  // name, or by its data once names are off too. With nothing on, the walk finds nothing and does
  // not fail, since refusing such input is the job of RegSearchInputProblem.
  const TCase cases[] = {
      {true, true, true, {KeyHit(key)}},
      {false, true, true, {ValueHit(key, "FooCorpName"), ValueHit(key, "Other", "Data")}},
      {false, true, false, {ValueHit(key, "FooCorpName")}},
      {false, false, true, {ValueHit(key, "FooCorpName", "Data"), ValueHit(key, "Other", "Data")}},
      {false, false, false, {}},
  };
  for (const TCase& c : cases) {
    TRegSearchOptions options = Options("FooCorp");
    options.InKeys = c.InKeys;
    options.InValueNames = c.InValueNames;
    options.InData = c.InData;
    EXPECT_EQ(Rows(Search(machine, options).Hits), c.Expected) << c.InKeys << c.InValueNames << c.InData;
  }
}

TEST(RegSearchWalkTest, DataTextIsShortenedTo4000Characters) {
  TFakeMachine machine;
  const std::string key = kSoftware + "\\K";
  // The word is 7 characters long, so 3994 more make 4001 and 3993 make exactly 4000. The dots are
  // added after the 4000 kept characters and do not count towards the limit.
  machine.Registry.SetStringValue(key, "Long", "FooCorp" + std::string(3994, 'x'));  // 4001 characters
  machine.Registry.SetStringValue(key, "Fits", "FooCorp" + std::string(3993, 'x'));  // 4000
  const TSearchResult result = Search(machine, Options("FooCorp"));
  ASSERT_EQ(result.Hits.size(), 2u);
  EXPECT_EQ(result.Hits[0]->DataText, "FooCorp" + std::string(3993, 'x') + "...");
  EXPECT_EQ(result.Hits[1]->DataText, "FooCorp" + std::string(3993, 'x'));
}

TEST(RegSearchWalkTest, LargeDataGrowsTheBufferAndOversizedDataIsReadByNameOnly) {
  TFakeMachine machine;
  const std::string key = kSoftware + "\\K";
  TMemRegistry& reg = machine.Registry;
  // About 400,000 bytes with the word at the very end, so it is found only if the value is read
  // whole.
  reg.SetStringValue(key, "Big", std::string(200000, 'x') + "FooCorp");
  reg.SetStringValue(key, "Huge", "FooCorp");
  // The fake only reports this size, two bytes over 16 MiB, while the stored data stays short. The
  // matching data must not be found because the value is never read.
  reg.SetValueReportedSize(key, "Huge", 16 * 1024 * 1024 + 2);
  reg.SetStringValue(key, "FooCorpHuge", "x");
  reg.SetValueReportedSize(key, "FooCorpHuge", 16 * 1024 * 1024 + 2);
  reg.SetStringValue(key, "AtLimit", "FooCorp");
  // Exactly 16 MiB is still read, so the limit is inclusive.
  reg.SetValueReportedSize(key, "AtLimit", 16 * 1024 * 1024);
  reg.SetStringValue(key, "After", "FooCorp");
  const TSearchResult result = Search(machine, Options("FooCorp"));
  EXPECT_EQ(Rows(result.Hits), (std::vector<THitRow>{
                                   ValueHit(key, "Big", "Data"),
                                   ValueHit(key, "FooCorpHuge"),
                                   ValueHit(key, "AtLimit", "Data"),
                                   ValueHit(key, "After", "Data"),
                               }));
  EXPECT_EQ(result.Hits[1]->DataText, "");
  // A short value read after a long one must show only its own text and nothing left in the buffer
  // from before.
  EXPECT_EQ(result.Hits[3]->DataText, "FooCorp");
}

TEST(RegSearchWalkTest, FailuresArePassedOverSilently) {
  TFakeMachine machine;
  TMemRegistry& reg = machine.Registry;
  reg.AddKey(kSoftware + "\\Denied\\FooCorp");
  // The subkey below would match, but a key that cannot be opened is passed over with everything
  // in it.
  reg.FailOpen(kSoftware + "\\Denied", kErrorAccessDenied);
  reg.SetStringValue(kSoftware + "\\Values", "FooCorp1", "");
  reg.SetStringValue(kSoftware + "\\Values", "FooCorp2", "");
  reg.AddKey(kSoftware + "\\Values\\FooCorp");
  // Value enumeration breaks off at index 1: FooCorp1 is kept, FooCorp2 is lost, and the subkeys
  // of the same key are still walked.
  reg.FailEnumValues(kSoftware + "\\Values", 1, kErrorAccessDenied);
  reg.AddKey(kSoftware + "\\Keys\\A");
  reg.AddKey(kSoftware + "\\Keys\\FooCorp");
  // Subkey enumeration fails after A, so the matching key behind it is not reached and the search
  // goes on without an error.
  reg.FailEnumKeys(kSoftware + "\\Keys", 1, kErrorAccessDenied);
  const TSearchResult result = Search(machine, Options("FooCorp"));
  EXPECT_EQ(Rows(result.Hits), (std::vector<THitRow>{
                                   ValueHit(kSoftware + "\\Values", "FooCorp1"),
                                   KeyHit(kSoftware + "\\Values\\FooCorp"),
                               }));
}

// --- changed since

TEST(RegSearchWalkTest, SinceFiltersKeysByTheirOwnTimeAndValuesByTheirKeys) {
  TFakeMachine machine;
  TMemRegistry& reg = machine.Registry;
  const std::string oldKey = kSoftware + "\\FooCorp";
  const std::string newInside = oldKey + "\\Settings";
  const std::string newKey = kSoftware + "\\FooCorp Tools";
  const std::string unreadable = kSoftware + "\\Zero";
  reg.SetStringValue(oldKey, "FooCorpOld", "");
  reg.SetStringValue(newInside, "FooCorpNew", "");
  reg.AddKey(newInside + "\\FooCorp");
  reg.AddKey(newKey);
  reg.SetStringValue(unreadable, "FooCorpZero", "");
  // A recent parent does not help older keys below it: each key is judged by its own time.
  reg.SetLastWriteTime(kSoftware, k20240101 + 30 * kDay);
  // Its name matches but it is too old, so it is not a hit. It is entered instead, which is how
  // the newer Settings key inside it is found. Its own value FooCorpOld falls with the key's time.
  reg.SetLastWriteTime(oldKey, k20240101);
  reg.SetLastWriteTime(newInside, k20240101 + 10 * kDay);
  // The filter is the start of 9 January in local time, which is 10 January UTC with local time a
  // day behind, so 9 days after the base date. This key lies exactly on it and counts, while
  // newKey is one FILETIME step earlier and does not.
  reg.SetLastWriteTime(newInside + "\\FooCorp", k20240101 + 9 * kDay);
  reg.SetLastWriteTime(newKey, k20240101 + 9 * kDay - 1);
  machine.System.LocalBias = -kDay;  // local time is a day behind UTC

  TRegSearchOptions options = Options("FooCorp");
  options.UseSince = true;
  options.Since = TDateTime{2024, 1, 9};
  const TSearchResult result = Search(machine, options);
  EXPECT_EQ(Rows(result.Hits), (std::vector<THitRow>{
                                   ValueHit(newInside, "FooCorpNew"),
                                   KeyHit(newInside + "\\FooCorp"),
                               }));
  EXPECT_EQ(result.Hits[0]->LastWrite, (TDateTime{2024, 1, 10}));
  EXPECT_EQ(result.Hits[1]->LastWrite, (TDateTime{2024, 1, 9}));

  // Without the filter FooCorp is again a hit as a whole and is not entered, so the two hits
  // inside it disappear from the result. The key without a time is also found now.
  options.UseSince = false;
  EXPECT_EQ(Search(machine, options).Hits.size(), 3u);  // FooCorp, FooCorp Tools, FooCorpZero
}

// --- roots

TEST(RegSearchWalkTest, RootsAreWalkedInOrderAndOwnAndDefaultHivesAreSkipped) {
  TFakeMachine machine;
  // Besides the wanted roots this adds places that must stay out: .DEFAULT, the user's own SID and
  // its _Classes hive, HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG.
  for (const std::string& root : {"HKEY_CURRENT_USER"s, "HKEY_LOCAL_MACHINE\\SOFTWARE"s, "HKEY_USERS\\.DEFAULT"s,
                                  "HKEY_USERS\\" + kSid, "HKEY_USERS\\" + kSid + "_Classes", "HKEY_USERS\\S-1-5-18"s,
                                  "HKEY_USERS\\S-1-5-21-9-9-9-1002"s, "HKEY_USERS\\S-1-5-21-9-9-9-1003"s,
                                  "HKEY_CLASSES_ROOT"s, "HKEY_CURRENT_CONFIG"s})
    machine.Registry.AddKey(root + "\\FooCorp");
  machine.Registry.FailOpen("HKEY_USERS\\S-1-5-21-9-9-9-1003", kErrorAccessDenied);

  // The roots are named in a different order from the one expected back: local machine, then
  // current user, then other users.
  const TSearchResult all = Search(machine, Options("FooCorp", {rsOtherUsers, rsCurrentUser, rsLocalMachine}));
  EXPECT_EQ(Rows(all.Hits), (std::vector<THitRow>{
                                KeyHit("HKEY_LOCAL_MACHINE\\SOFTWARE\\FooCorp"),
                                KeyHit("HKEY_CURRENT_USER\\FooCorp"),
                                KeyHit("HKEY_USERS\\S-1-5-18\\FooCorp"),
                                KeyHit("HKEY_USERS\\S-1-5-21-9-9-9-1002\\FooCorp"),
                            }));

  // Without a SID the user's own hive is not recognised and is walked again.
  machine.System.UserSid.clear();
  // Even without a SID the _Classes hive stays out, so it is not recognised by comparing it with
  // the user's SID.
  const TSearchResult others = Search(machine, Options("FooCorp", {rsOtherUsers}));
  EXPECT_EQ(Rows(others.Hits), (std::vector<THitRow>{
                                   KeyHit("HKEY_USERS\\" + kSid + "\\FooCorp"),
                                   KeyHit("HKEY_USERS\\S-1-5-18\\FooCorp"),
                                   KeyHit("HKEY_USERS\\S-1-5-21-9-9-9-1002\\FooCorp"),
                               }));
  EXPECT_TRUE(Search(machine, Options("FooCorp", {})).Hits.empty());
}

// --- the hit limit

TEST(RegSearchLimitTest, The20001stMatchTruncatesAndIsNotAdded) {
  TFakeMachine machine;
  const std::string key = kSoftware + "\\Many";
  // Numbers 0 to 20000 with five digits each, which makes 20001 matching values, one more than the
  // limit.
  for (int i = 0; i < 20001; ++i) machine.Registry.SetStringValue(key, Format("FooCorp%05d", i), "");
  machine.Registry.AddKey(kSoftware + "\\Never\\FooCorp");
  const TSearchResult result = Search(machine, Options("FooCorp"));
  ASSERT_EQ(result.Hits.size(), 20000u);
  EXPECT_TRUE(result.Truncated);
  // Number 19999 is the 20000th value, so the surplus match was dropped and did not replace an
  // earlier one.
  EXPECT_EQ(result.Hits.back()->ValueName, "FooCorp19999");

  // Exactly the limit is not truncated.
  machine.Registry.DeleteKeyTree(kSoftware + "\\Never");
  // Deletes the 20001st value. The key under Never had to go as well, because its match would
  // otherwise exceed the limit again.
  machine.Registry.DeleteValue(key, "FooCorp20000");
  EXPECT_FALSE(Search(machine, Options("FooCorp")).Truncated);
}

TEST(RegSearchLimitTest, TruncatedIsDeliveredWhenTheSearchThenFails) {
  TFakeMachine machine;
  // The current user's hive is walked before the other users, so the limit is already passed when
  // the second root throws.
  for (int i = 0; i < 20001; ++i) machine.Registry.SetStringValue(kSoftware, Format("FooCorp%05d", i), "");
  machine.Registry.AddKey("HKEY_USERS\\S-1-5-18");
  // Throws a C++ exception instead of returning an error code. Codes are passed over silently, but
  // this has to reach the caller.
  machine.Registry.ThrowOnOpen("HKEY_USERS\\S-1-5-18", "out of memory");
  TPlatformOverride platform(&machine.Registry, nullptr, &machine.System);
  TRegHitList hits;
  bool truncated = false;
  EXPECT_THROW(SearchRegistry(Options("FooCorp", {rsCurrentUser, rsOtherUsers}), hits, nullptr, truncated),
               std::runtime_error);
  // The flag and the hits must reach the caller even though the call ends in an exception, so they
  // cannot be handed over only on a normal return.
  EXPECT_TRUE(truncated);
  EXPECT_EQ(hits.size(), 20000u);
}

// --- cancellation and status

TEST(RegSearchCancelTest, StopsOnEnteringAKeyAndKeepsTheHitsFoundSoFar) {
  TFakeMachine machine;
  machine.Registry.SetStringValue(kSoftware + "\\A", "FooCorp", "");
  machine.Registry.SetStringValue(kSoftware + "\\B", "FooCorp", "");
  TWorkContext ctx;
  THookedRegistry hooked(machine.Registry);
  // The stop is requested while B is being opened. The search notices it on entering B, before
  // reading its values, so only the hit from A remains.
  hooked.OnOpen = [&](std::string_view subPath) {
    if (subPath == "B") ctx.RequestCancel();
  };
  TPlatformOverride platform(&hooked, nullptr, &machine.System);
  TRegHitList hits;
  // Starts as true so that the check after the exception proves the search resets it even when
  // cancelled.
  bool truncated = true;
  try {
    SearchRegistry(Options("FooCorp"), hits, &ctx, truncated);
    FAIL() << "the search ran to its end";
  } catch (const EScanCanceled& e) {
    EXPECT_STREQ(e.what(), "The search was cancelled.");
  }
  EXPECT_FALSE(truncated);
  ASSERT_EQ(Rows(hits), (std::vector<THitRow>{ValueHit(kSoftware + "\\A", "FooCorp")}));
  EXPECT_EQ(hits[0]->Rating, rrCheck);
  EXPECT_EQ(hits[0]->Reason, "Not checked (the search was stopped).");
  // Keys that were open when the exception passed through must have been closed by their owners.
  EXPECT_EQ(machine.Registry.OpenHandleCount(), 0u);
}

TEST(RegSearchCancelTest, ValuesPollBeforeEvery256th) {
  TFakeMachine machine;
  for (int i = 0; i < 600; ++i) machine.Registry.SetStringValue(kSoftware, Format("FooCorp%03d", i), "");
  TWorkContext ctx;
  THookedRegistry hooked(machine.Registry);
  // The stop comes at index 100, but the search looks for it only before every 256th value. It
  // therefore finishes indexes 0 to 255 and throws before index 256, with 256 hits.
  hooked.OnEnumValue = [&](uint32_t index) {
    if (index == 100) ctx.RequestCancel();
  };
  TPlatformOverride platform(&hooked, nullptr, &machine.System);
  TRegHitList hits;
  bool truncated = false;
  EXPECT_THROW(SearchRegistry(Options("FooCorp"), hits, &ctx, truncated), EScanCanceled);
  EXPECT_EQ(hits.size(), 256u);
}

TEST(RegSearchStatusTest, PublishesEvery500KeysWithTheHitsSoFar) {
  TFakeMachine machine;
  machine.Registry.SetStringValue(kSoftware, "FooCorp", "");
  for (int i = 0; i < 998; ++i) machine.Registry.AddKey(Format("HKEY_CURRENT_USER\\K%03d", i));
  // The root, Software and 998 keys.
  TWorkContext ctx;
  // 1 root, 1 Software key and 998 others make 1000 keys, so the last of the two updates falls
  // exactly on the final key.
  Search(machine, Options("FooCorp"), &ctx);
  std::string status;
  int64_t count = 0;
  ctx.GetStatus(status, count);
  EXPECT_EQ(status, "Searching the registry (1 found). Keys:");
  EXPECT_EQ(count, 1000);

  // With 999 keys the update at 1000 is not reached, so the status still shows the one from 500.
  // The hit in Software was found early enough to be counted in it.
  machine.Registry.DeleteKeyTree("HKEY_CURRENT_USER\\K000");
  TWorkContext quiet;
  Search(machine, Options("FooCorp", {rsCurrentUser}), &quiet);
  quiet.GetStatus(status, count);
  EXPECT_EQ(status, "Searching the registry (1 found). Keys:");
  EXPECT_EQ(count, 500);

  // A walk that never reaches 500 keys publishes nothing, so the context answers with an empty
  // text and -1.
  TFakeMachine empty;
  TWorkContext none;
  Search(empty, Options("FooCorp"), &none);
  none.GetStatus(status, count);
  EXPECT_EQ(status, "");
  EXPECT_EQ(count, -1);
}

// --- path operations

TEST(RegSearchPathTest, CurrentUserSidComesFromTheSystemFacts) {
  TMemSystemFacts facts;
  facts.UserSid = kSid;
  {
    // The inner block ends this override before the next one starts, so the second check cannot
    // see the first SID.
    TPlatformOverride platform(nullptr, nullptr, &facts);
    EXPECT_EQ(CurrentUserSid(), kSid);
  }
  TMemSystemFacts none;
  TPlatformOverride platform(nullptr, nullptr, &none);
  EXPECT_EQ(CurrentUserSid(), "");
}

TEST(RegSearchPathTest, StartsWithKeyTable) {
  // A prefix counts only if the path ends there or goes on with a backslash, so SoftwareX is not
  // below Software. Folding covers letters outside ASCII as well, unlike the sort order of the
  // hits.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Classes", "HKEY_CURRENT_USER\\Software", true},
      {"HKEY_CURRENT_USER\\Software", "HKEY_CURRENT_USER\\Software", true},
      {"hkey_current_user\\SOFTWARE\\x", "HKEY_CURRENT_USER\\Software", true},
      {"HKEY_CURRENT_USER\\SoftwareX", "HKEY_CURRENT_USER\\Software", false},
      {"HKEY_CURRENT_USER\\Soft", "HKEY_CURRENT_USER\\Software", false},
      {"HKEY_CURRENT_USER\\Software\\", "HKEY_CURRENT_USER\\Software", true},
      {"HKEY_CURRENT_USER\\Öl\\x", "HKEY_CURRENT_USER\\öL", true},
      {"HKEY_CURRENT_USER\\Öl2", "HKEY_CURRENT_USER\\öL", false},
  };
  for (const auto& [path, prefix, expected] : cases) EXPECT_EQ(StartsWithKey(path, prefix), expected) << path;
}

TEST(RegSearchPathTest, ToUsersPathTable) {
  // Windows keeps the current user's Software\Classes in a separate hive named after the SID with
  // _Classes added, so that branch maps there and not below the SID. The test is at key
  // boundaries: ClassesX stays an ordinary key, and HKEY_CURRENT_USERX is left alone. Paths
  // outside the current user come back unchanged.
  const std::pair<const char*, std::string> cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Classes\\.foo", "HKEY_USERS\\" + kSid + "_Classes\\.foo"},
      {"HKEY_CURRENT_USER\\Software\\Classes", "HKEY_USERS\\" + kSid + "_Classes"},
      {"hkey_current_user\\software\\classes\\CLSID", "HKEY_USERS\\" + kSid + "_Classes\\CLSID"},
      {"HKEY_CURRENT_USER\\Software\\ClassesX", "HKEY_USERS\\" + kSid + "\\Software\\ClassesX"},
      {"HKEY_CURRENT_USER\\Software\\FooCorp", "HKEY_USERS\\" + kSid + "\\Software\\FooCorp"},
      {"HKEY_CURRENT_USER", "HKEY_USERS\\" + kSid},
      {"HKEY_CURRENT_USERX\\Software", "HKEY_CURRENT_USERX\\Software"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes"},
      {"HKEY_USERS\\S-1-5-18\\Software", "HKEY_USERS\\S-1-5-18\\Software"},
  };
  TMemSystemFacts facts;
  facts.UserSid = kSid;
  {
    TPlatformOverride platform(nullptr, nullptr, &facts);
    for (const auto& [path, expected] : cases) EXPECT_EQ(ToUsersPath(path), expected) << path;
  }
  TMemSystemFacts noSid;
  TPlatformOverride platform(nullptr, nullptr, &noSid);
  // Without a SID there is no target path, so even current user paths come back as they were.
  for (const auto& [path, expected] : cases) EXPECT_EQ(ToUsersPath(path), path);
}

TEST(RegSearchPathTest, OpenKeyPathKnowsFourRootsAtAKeyBoundary) {
  TMemRegistry reg;
  reg.AddKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\FooCorp");
  reg.AddKey("HKEY_CURRENT_USER\\Software\\FooCorp");
  reg.AddKey("HKEY_USERS\\S-1-5-18\\Software");
  reg.AddKey("HKEY_CLASSES_ROOT\\.foo");
  // The key exists, so the failure expected for it below comes from its root not being among the
  // four known ones.
  reg.AddKey("HKEY_CURRENT_CONFIG\\Software");
  TPlatformOverride platform(&reg, nullptr, nullptr);
  const std::pair<const char*, bool> cases[] = {
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\FooCorp", true},
      {"hkey_local_machine\\software\\foocorp", true},
      {"HKEY_CURRENT_USER\\Software\\FooCorp", true},
      {"HKEY_USERS\\S-1-5-18\\Software", true},
      {"HKEY_CLASSES_ROOT\\.foo", true},
      {"HKEY_LOCAL_MACHINE", true},
      {"HKEY_CURRENT_USER\\", true},
      {"HKEY_CURRENT_CONFIG\\Software", false},
      {"HKLM\\SOFTWARE\\FooCorp", false},
      {"HKEY_LOCAL_MACHINEX\\SOFTWARE", false},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing", false},
      {"", false},
  };
  for (const auto& [path, opens] : cases) {
    // Declared inside the loop so that its handle closes on each pass. The count of open handles
    // after the loop relies on that.
    TRegKey key;
    EXPECT_EQ(OpenKeyPath(path, kKeyRead, key), opens) << path;
    EXPECT_EQ(static_cast<bool>(key), opens) << path;
    EXPECT_EQ(KeyPathExists(path), opens) << path;
  }
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
  reg.FailOpenForWrite("HKEY_CURRENT_USER\\Software\\FooCorp", kErrorAccessDenied);
  TRegKey key;
  EXPECT_FALSE(OpenKeyPath("HKEY_CURRENT_USER\\Software\\FooCorp", 0x3001B, key));
  // Existence does not depend on write access: the key that was just refused for writing still
  // counts as existing.
  EXPECT_TRUE(KeyPathExists("HKEY_CURRENT_USER\\Software\\FooCorp"));
}

TEST(RegSearchPathTest, KeyLastWriteIsLocalTimeOrZero) {
  TMemRegistry reg;
  TMemSystemFacts facts;
  reg.SetLastWriteTime("HKEY_CURRENT_USER\\Dated", k20240101 + kDay / 2);
  reg.AddKey("HKEY_CURRENT_USER\\Undated");
  TPlatformOverride platform(&reg, nullptr, &facts);
  // Opens the key anew for each check and closes it on return, so a change to the facts between
  // calls affects the next result.
  auto lastWrite = [&](const char* path) {
    TRegKey key;
    EXPECT_TRUE(OpenKeyPath(path, kKeyRead, key));
    return KeyLastWrite(key.Handle());
  };
  // An hour is 36,000,000,000 steps of 100 nanoseconds. Noon UTC on the dated key therefore reads
  // as 14:00.
  facts.LocalBias = 2 * 36000000000;  // two hours ahead of UTC
  EXPECT_EQ(lastWrite("HKEY_CURRENT_USER\\Dated"), (TDateTime{2024, 1, 1, 14, 0, 0}));
  EXPECT_EQ(lastWrite("HKEY_CURRENT_USER\\Undated"), TDateTime{});
  // If the conversion to local time fails, the UTC time is returned instead of an empty one, hence
  // 12:00.
  facts.LocalTimeFails = true;
  EXPECT_EQ(lastWrite("HKEY_CURRENT_USER\\Dated"), (TDateTime{2024, 1, 1, 12, 0, 0}));
}

TEST(RegSearchPathTest, ReadValueBytesReadsAllOrLeavesTheOutputsAlone) {
  TMemRegistry reg;
  const std::string key = "HKEY_CURRENT_USER\\K";
  reg.SetValueBytes(key, "Bin", kRegBinary, {1, 2, 3});
  reg.SetValueBytes(key, "Empty", kRegBinary, {});
  reg.SetValueBytes(key, "Failing", kRegBinary, {1});
  reg.FailQueryValue(key, "Failing", kErrorAccessDenied);
  reg.SetValueBytes(key, "Growing", kRegBinary, {1});
  reg.GrowValueOnQuery(key, "Growing", 1);
  reg.SetValueBytes(key, "Growing on", kRegBinary, {1});
  // This value keeps growing for more queries than the reader is willing to repeat, so the read
  // gives up and reports failure.
  reg.GrowValueOnQuery(key, "Growing on", 8);
  TPlatformOverride platform(&reg, nullptr, nullptr);
  TRegKey open;
  ASSERT_TRUE(OpenKeyPath(key, kKeyRead, open));
  // Type 99 and the single byte 9 are markers: if a failed read touched either output, the
  // comparisons in the loop would show it.
  uint32_t type = 99;
  std::vector<uint8_t> data{9};
  ASSERT_TRUE(ReadValueBytes(open.Handle(), "Bin", type, data));
  EXPECT_EQ(type, kRegBinary);
  EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
  // A value without data is a success with an empty buffer, which the caller can tell apart from a
  // failed read.
  ASSERT_TRUE(ReadValueBytes(open.Handle(), "Empty", type, data));
  EXPECT_TRUE(data.empty());
  // Grown once between the size query and the read: read again, whole.
  ASSERT_TRUE(ReadValueBytes(open.Handle(), "Growing", type, data));
  EXPECT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0], 1);
  for (const char* name : {"Missing", "Failing", "Growing on"}) {
    type = 99;
    data = {9};
    EXPECT_FALSE(ReadValueBytes(open.Handle(), name, type, data)) << name;
    EXPECT_EQ(type, 99u) << name;
    EXPECT_EQ(data, (std::vector<uint8_t>{9})) << name;
  }
}

TEST(RegSearchPathTest, ReadStringValueTable) {
  TMemRegistry reg;
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\K";
  reg.SetValueBytes(key, "", kRegSz, Utf16Bytes(u"Default"));
  reg.SetValueBytes(key, "Nuls", kRegSz, Utf16Bytes(u"abc\0\0\0"sv));
  reg.SetValueBytes(key, "Inner", kRegSz, Utf16Bytes(u"a\0b"sv));
  reg.SetStringValue(key, "Expand", "%SystemRoot%\\x", kRegExpandSz);
  // Two whole units and one stray byte: the incomplete third unit is dropped and "ab" remains.
  std::vector<uint8_t> odd = Utf16Bytes(u"ab");
  odd.push_back('c');
  reg.SetValueBytes(key, "Odd", kRegSz, odd);
  reg.SetValueBytes(key, "Multi", kRegMultiSz, Utf16Bytes(u"a\0b\0\0"sv));
  reg.SetDwordValue(key, "Dword", 1);
  TPlatformOverride platform(&reg, nullptr, nullptr);
  // All NULs at the end are cut, but one in the middle stays, so the expected text for Inner needs
  // its length spelled out. Expandable text comes back unexpanded. A list, a number and a missing
  // value give an empty string, so the caller cannot tell these cases apart.
  const std::pair<const char*, std::string> cases[] = {
      {"", "Default"},          {"Nuls", "abc"},  {"Inner", std::string("a\0b", 3)},
      {"Expand", "%SystemRoot%\\x"}, {"Odd", "ab"}, {"Multi", ""},
      {"Dword", ""},            {"Missing", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ReadStringValue(key, name), expected) << name;
  // Without a name the default value is read, the same one that the empty name selects.
  EXPECT_EQ(ReadStringValue(key), "Default");
  EXPECT_EQ(ReadStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing", ""), "");
  EXPECT_EQ(ReadStringValue("HKCC\\K", ""), "");
}

TEST(RegSearchPathTest, SmallHelpers) {
  // In the Windows numbering these are REG_SZ, REG_EXPAND_SZ, REG_LINK and REG_MULTI_SZ.
  for (uint32_t type = 0; type <= 12; ++type)
    EXPECT_EQ(IsTextType(type), type == 1 || type == 2 || type == 6 || type == 7) << type;

  EXPECT_EQ(ShortenText("abcd", 4), "abcd");
  EXPECT_EQ(ShortenText("abcde", 4), "abcd...");
  EXPECT_EQ(ShortenText("", 0), "");
  EXPECT_EQ(ShortenText("äöü", 3), "äöü");  // characters, not bytes
  EXPECT_EQ(ShortenText("äöüx", 3), "äöü...");
  // Counted as 1 + 2 + 1 units, so the limit of 3 falls just behind the pair.
  EXPECT_EQ(ShortenText("a\U0001F600b", 3), "a\U0001F600...");  // a pair counts as two characters
  // The limit of 2 keeps only the first half of the pair, D83D, which is written out as the three
  // bytes ED A0 BD. That is not valid UTF-8, but the text is cut at the exact unit.
  EXPECT_EQ(ShortenText("a\U0001F600b", 2), "a\xED\xA0\xBD...");  // cut inside the pair

  const char* captions[] = {"Likely leftover", "Windows history", "Check first", "Still in use", "Leave alone"};
  // The loop relies on the ratings being numbered from 0 without gaps, with rrLeaveAlone last. A
  // new rating needs a caption here at the matching position.
  for (int i = 0; i <= rrLeaveAlone; ++i) EXPECT_STREQ(RatingCaption(static_cast<TRegRating>(i)), captions[i]);
}

}  // namespace
}  // namespace hx
