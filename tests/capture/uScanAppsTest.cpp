/*
 * Runs ScanApplications on a registry held in memory and compares what lands in the snapshot with
 * rows and warnings written out by hand. A test puts entries in a TMemRegistry, a
 * TPlatformOverride makes the scan read them, and a TScanTarget supplies the builder and, once
 * finished, gives the recorded rows back. ScanAppsTest bundles the three for scans that run to
 * their end. The tests of raised failures and of cancellation build their own set, because they
 * need a wrapped registry or a new target for each pass, and judge the broken-off scan by the
 * builder's warning count and the registry's open handles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "capture/uScanApps.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/uPlatform.h"
#include "uScanTestSupport.h"
#include "tests/support/uForwardingRegistry.h"

namespace hx {
namespace {

using Strings = std::vector<std::string>;

// Paths as the fake registry takes them, used to arrange entries. They have no trailing backslash,
// so a subkey is added as "\\" plus its name.
const std::string kHklmUninstall = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kWowUninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kHkcuUninstall = "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kServices = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services";

// The same three locations as the scan spells them in the key column, with the trailing backslash
// included: the entry kHklmUninstall + "\\{A1}" is expected as kKey64 + "{A1}". Warnings about a
// location use this spelling too, without the last backslash.
const std::string kKey64 = "HKLM64\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kKey32 = "HKLM32\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kKeyCu = "HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Sorting by rowid makes every comparison check the order of recording as well. The seven columns
// must agree with the count passed in Objects().
const char* const kObjectColumns = "SELECT kind, key, name, d1, d2, d3, d4 FROM objects ORDER BY rowid";

// An empty displayName leaves the value out altogether; an entry whose DisplayName exists but is
// empty has to be set up by the caller.
void AddProgram(TMemRegistry& reg, const std::string& location, const std::string& name,
                const std::string& displayName) {
  const std::string key = location + "\\" + name;
  reg.AddKey(key);
  if (!displayName.empty()) reg.SetStringValue(key, "DisplayName", displayName);
}

// Callers choose the kind by the type: 0x10 is recorded as a Service, 1 as a Driver.
void AddService(TMemRegistry& reg, const std::string& name, uint32_t type, uint32_t start) {
  const std::string key = kServices + "\\" + name;
  reg.SetDwordValue(key, "Type", type);
  reg.SetDwordValue(key, "Start", start);
}

class ScanAppsTest : public ::testing::Test {
protected:
  // Must stay above platform, which is given its address: members are built in this order and
  // destroyed in reverse, so the override is gone before the registry it points to.
  TMemRegistry reg;
  TPlatformOverride platform{&reg, nullptr, nullptr};
  test::TScanTarget target;

  // Finishes the target, so it is meant for one call per test, before Objects() or Warnings(). A
  // test that scans twice takes a separate target for each pass.
  void Scan(TAppCategories categories, const TSnapshotProgressProc& progress = {},
            const TSnapshotCancelFunc& cancel = {}) {
    ScanApplications(target.Builder(), categories, progress, cancel);
    target.Finish();
  }
  Strings Objects() const { return target.Rows(kObjectColumns, 7); }
  Strings Warnings() const { return target.Warnings("Applications"); }
};

// Covers which entries count as programs and how their texts are taken over. Only a non-empty
// DisplayName stored as a string makes a program, so KB123, Empty and Numbered give neither a row
// nor a warning.
TEST_F(ScanAppsTest, ProgramsComeFromTheThreeUninstallLocationsInOrder) {
  const std::string full = kHklmUninstall + "\\{A1}";
  reg.SetStringValue(full, "DisplayName", "Alpha");
  reg.SetStringValue(full, "DisplayVersion", "1.2");
  reg.SetStringValue(full, "Publisher", "Quorvik");
  // The expected row still holds %ProgramFiles%: an expandable string is recorded as stored,
  // without filling in the variable.
  reg.SetStringValue(full, "InstallLocation", "%ProgramFiles%\\Alpha", kRegExpandSz);
  reg.SetStringValue(full, "UninstallString", "\"C:\\Alpha\\unins.exe\" /x");
  reg.SetStringValue(kHklmUninstall + "\\KB123", "ParentKeyName", "Alpha");  // an update: no DisplayName
  // Creates the key only; the next line then gives it an empty DisplayName, which must be skipped
  // just like a missing one.
  AddProgram(reg, kHklmUninstall, "Empty", "");
  reg.SetStringValue(kHklmUninstall + "\\Empty", "DisplayName", "");
  reg.SetDwordValue(kHklmUninstall + "\\Numbered", "DisplayName", 7);  // not a string: no name
  AddProgram(reg, kWowUninstall, "Beta", "Beta (32-bit)");
  reg.SetDwordValue(kWowUninstall + "\\Beta", "Publisher", 1);  // wrong type reads as empty text
  AddProgram(reg, kHkcuUninstall, "{A1}", "Alpha");
  // A DisplayName that refers to a resource is kept as its raw text and not looked up.
  AddProgram(reg, kHklmUninstall, "@Indirect", "@%SystemRoot%\\x.dll,-1");

  Scan({acPrograms});

  // Rows go location by location, and inside one in the order the entries were added: {A1}
  // precedes @Indirect although '@' sorts before '{'. The {A1} under HKCU is a row of its own, not
  // merged with the one under HKLM. The closing "||||" stands for four empty details.
  EXPECT_EQ(Objects(), (Strings{"Program|" + kKey64 + "{A1}|Alpha|1.2|Quorvik|%ProgramFiles%\\Alpha|"
                                "\"C:\\Alpha\\unins.exe\" /x",
                                "Program|" + kKey64 + "@Indirect|@%SystemRoot%\\x.dll,-1||||",
                                "Program|" + kKey32 + "Beta|Beta (32-bit)||||",
                                "Program|" + kKeyCu + "{A1}|Alpha||||"}));
  EXPECT_TRUE(Warnings().empty());
}

// Name is used three times: as the test's name, as the service's subkey and inside a quoted SQL
// text. It must therefore be unique and made of letters and digits, without quotes or backslashes.
struct TServiceCase {
  const char* Name;
  // Called with the full path of a key that already exists, so it may do nothing at all.
  std::function<void(TMemRegistry&, const std::string& key)> Arrange;
  std::string Row;  // kind|name|d1|d2|d3|d4, with the subkey name as key
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in messages instead
// of the bytes of the struct.
void PrintTo(const TServiceCase& c, std::ostream* os) { *os << c.Name; }

class ScanAppsServices : public ScanAppsTest, public ::testing::WithParamInterface<TServiceCase> {};

TEST_P(ScanAppsServices, RecordKindNamesAndTypes) {
  const std::string key = kServices + "\\" + GetParam().Name;
  // Needed for NoValues, whose Arrange sets nothing: without this line there would be no service
  // to record.
  reg.AddKey(key);
  GetParam().Arrange(reg, key);
  Scan({acServices});
  // Comparing with a list of one row also proves that the entry was recorded exactly once.
  EXPECT_EQ(target.Rows("SELECT kind, name, d1, d2, d3, d4 FROM objects WHERE key = '" +
                            std::string(GetParam().Name) + "'",
                        6),
            Strings{GetParam().Row});
  EXPECT_TRUE(Warnings().empty());
}

// Captures by value because the returned function is stored in the table and runs long after this
// call has returned.
auto TypeAndStart(uint32_t type, uint32_t start) {
  return [=](TMemRegistry& r, const std::string& key) {
    r.SetDwordValue(key, "Type", type);
    r.SetDwordValue(key, "Start", start);
  };
}

// The rows show the fallbacks: no usable DisplayName gives the subkey name, no usable Start gives
// "Manual", and no usable Type gives "Unknown" and the kind Service. A number without a name is
// shown as such: start 5 becomes "Start 5", type 0xE0 becomes "Type 0xE0". The last detail is
// empty for services, hence the closing "|".
INSTANTIATE_TEST_SUITE_P(
    Table, ScanAppsServices,
    ::testing::Values(
        TServiceCase{"Own",
                     [](TMemRegistry& r, const std::string& key) {
                       TypeAndStart(0x10, 2)(r, key);
                       r.SetStringValue(key, "DisplayName", "Own service");
                       r.SetStringValue(key, "ImagePath", "%SystemRoot%\\own.exe", kRegExpandSz);
                     },
                     "Service|Own service|%SystemRoot%\\own.exe|Automatic|Win32 own process|"},
        TServiceCase{"Shared", TypeAndStart(0x20, 4), "Service|Shared||Disabled|Win32 share process|"},
        TServiceCase{"Interactive", TypeAndStart(0x110, 3),
                     "Service|Interactive||Manual|Win32 own process, interactive|"},
        TServiceCase{"Kernel", TypeAndStart(1, 0), "Driver|Kernel||Boot|Kernel driver|"},
        TServiceCase{"FileSys", TypeAndStart(2, 1), "Driver|FileSys||System|File system driver|"},
        TServiceCase{"Recognizer", TypeAndStart(8, 1), "Driver|Recognizer||System|Recognizer driver|"},
        TServiceCase{"UserTemplate", TypeAndStart(0xE0, 3), "Service|UserTemplate||Manual|Type 0xE0|"},
        TServiceCase{"StartFive", TypeAndStart(0x10, 5), "Service|StartFive||Start 5|Win32 own process|"},
        TServiceCase{"NoValues", [](TMemRegistry&, const std::string&) {}, "Service|NoValues||Manual|Unknown|"},
        TServiceCase{"NoStart", [](TMemRegistry& r, const std::string& key) { r.SetDwordValue(key, "Type", 1); },
                     "Driver|NoStart||Manual|Kernel driver|"},
        TServiceCase{"TypeAsText",
                     [](TMemRegistry& r, const std::string& key) {
                       // Read as a number, "1" would make this a kernel driver; the row expects
                       // Service and Unknown, so text is not converted.
                       r.SetStringValue(key, "Type", "1");
                       r.SetDwordValue(key, "Start", 2);  // left unread after the failed Type
                     },
                     "Service|TypeAsText||Manual|Unknown|"},
        TServiceCase{"StartAsBinary",
                     [](TMemRegistry& r, const std::string& key) {
                       r.SetDwordValue(key, "Type", 0x20);
                       // These bytes are a little-endian 2, which would be "Automatic". The stored
                       // value type decides, not the bytes, so Start falls back to "Manual" while
                       // the Type read before it is kept.
                       r.SetValueBytes(key, "Start", kRegBinary, {2, 0, 0, 0});
                     },
                     "Service|StartAsBinary||Manual|Win32 share process|"},
        TServiceCase{"EmptyDisplayName",
                     [](TMemRegistry& r, const std::string& key) {
                       TypeAndStart(0x10, 3)(r, key);
                       r.SetStringValue(key, "DisplayName", "");
                     },
                     "Service|EmptyDisplayName||Manual|Win32 own process|"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The two categories share one pass over the Services key, so asking for either one alone must
// give both kinds.
TEST_F(ScanAppsTest, EitherServiceCategoryRecordsServicesAndDrivers) {
  AddService(reg, "svc", 0x10, 2);
  AddService(reg, "drv", 1, 0);
  for (TAppCategories categories : {TAppCategories{acServices}, TAppCategories{acDrivers}}) {
    // A new target for each pass, so that the rows of the first cannot be mistaken for those of
    // the second.
    test::TScanTarget one;
    ScanApplications(one.Builder(), categories, {}, {});
    one.Finish();
    EXPECT_EQ(one.Rows("SELECT kind, key FROM objects ORDER BY rowid", 2), (Strings{"Service|svc", "Driver|drv"}));
  }
}

TEST_F(ScanAppsTest, ReportsTheProgramCountFirstAndTheTotalLast) {
  AddProgram(reg, kHklmUninstall, "P", "P");
  AddService(reg, "svc", 0x10, 2);
  AddService(reg, "drv", 1, 0);
  using TReports = std::vector<std::pair<std::string, int64_t>>;
  TReports reports;
  Scan(kFullAppCategories, [&](const std::string& phase, int64_t count) { reports.emplace_back(phase, count); });
  // One program and two services make the closing total 3, while the first report carries 0.
  // Comparing the whole list also shows that nothing is reported in between.
  EXPECT_EQ(reports, (TReports{{"Applications", 0}, {"Applications", 3}}));
}

TEST(ServiceNames, StartAndTypeTables) {
  // Numbers outside 0 to 4 keep their value in the text, and a negative one keeps its sign.
  const std::pair<int32_t, const char*> starts[] = {{0, "Boot"},      {1, "System"},   {2, "Automatic"},
                                                    {3, "Manual"},    {4, "Disabled"}, {5, "Start 5"},
                                                    {-1, "Start -1"}, {100, "Start 100"}};
  for (const auto& [start, name] : starts) EXPECT_EQ(StartTypeName(start), name) << start;

  // Bit 0x100 only adds ", interactive"; the rest selects the name, so 0x110 is 0x10 plus the
  // suffix. An unnamed type is shown with the whole number, that bit included (0x1E0, not 0xE0),
  // in at least two hex digits (0x3 gives 0x03).
  const std::pair<uint32_t, const char*> types[] = {{0x0, "Unknown"},
                                                    {0x1, "Kernel driver"},
                                                    {0x2, "File system driver"},
                                                    {0x8, "Recognizer driver"},
                                                    {0x10, "Win32 own process"},
                                                    {0x20, "Win32 share process"},
                                                    {0x40, "User service"},
                                                    {0x50, "User service, own process"},
                                                    {0x60, "User service, share process"},
                                                    {0x110, "Win32 own process, interactive"},
                                                    {0x120, "Win32 share process, interactive"},
                                                    {0x100, "Unknown, interactive"},
                                                    {0xE0, "Type 0xE0"},
                                                    {0x3, "Type 0x03"},
                                                    {0x1E0, "Type 0x1E0, interactive"},
                                                    {0xFFFFFFFF, "Type 0xFFFFFFFF, interactive"}};
  for (const auto& [type, name] : types) EXPECT_EQ(ServiceTypeName(type), name) << type;

  // The interactive bit is ignored, so 0x101 counts as driver type 1. The remainder must equal a
  // driver type: 3 contains the bits of 1 and 2 but is neither.
  const std::pair<uint32_t, bool> drivers[] = {{1, true},     {2, true},    {8, true},     {0, false},
                                               {0x10, false}, {0xE0, false}, {0x101, true}, {3, false}};
  for (const auto& [type, driver] : drivers) EXPECT_EQ(IsDriverType(type), driver) << type;
}

// Every fault is met with the three Uninstall locations and the Services key all holding
// entries on both sides of it: it gives exactly its warning (or none) and everything else is
// still recorded.
struct TFaultCase {
  const char* Name;
  std::function<void(TMemRegistry&)> Arrange;
  Strings Warnings;
  Strings MissingKeys;  // objects keys not recorded; every other entry is
};

void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.Name; }

class ScanAppsFaults : public ScanAppsTest, public ::testing::WithParamInterface<TFaultCase> {};

// Listed in the order of recording, because the test compares in that order. It is built from the
// prefix constants during static initialisation, which follows the order of definition within a
// file, so it must stay below them.
const Strings kAllKeys = {kKey64 + "P1", kKey64 + "P2", kKey32 + "P1", kKey32 + "P2",
                          kKeyCu + "P1", kKeyCu + "P2", "S1",          "S2"};

TEST_P(ScanAppsFaults, GiveTheirWarningAndTheScanGoesOn) {
  for (const std::string& location : {kHklmUninstall, kWowUninstall, kHkcuUninstall}) {
    AddProgram(reg, location, "P1", "One");
    AddProgram(reg, location, "P2", "Two");
  }
  AddService(reg, "S1", 0x10, 2);
  AddService(reg, "S2", 1, 0);
  // Runs after all entries exist, since some cases delete or overwrite what was just added.
  GetParam().Arrange(reg);

  Scan(kFullAppCategories);

  EXPECT_EQ(Warnings(), GetParam().Warnings);
  Strings expected;
  for (const std::string& key : kAllKeys) {
    if (std::find(GetParam().MissingKeys.begin(), GetParam().MissingKeys.end(), key) == GetParam().MissingKeys.end())
      expected.push_back(key);
  }
  EXPECT_EQ(target.Rows("SELECT key FROM objects ORDER BY rowid", 1), expected);
  // A fault halfway through must not leave a key open, whichever key it hits.
  EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

// A location or Services key that cannot be opened or listed costs all its entries and gives one
// warning. A single entry that cannot be opened costs only itself, silently: ServiceEntryDenied
// expects seven of the eight keys and no warning.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanAppsFaults,
    ::testing::Values(
        TFaultCase{"NoFault", [](TMemRegistry&) {}, {}, {}},
        TFaultCase{"LocationMissing", [](TMemRegistry& r) { r.DeleteKeyTree(kHkcuUninstall); },
                   {"Could not read HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                   {kKeyCu + "P1", kKeyCu + "P2"}},
        TFaultCase{"LocationDenied", [](TMemRegistry& r) { r.FailOpen(kWowUninstall, 5); },
                   {"Could not read HKLM32\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                   {kKey32 + "P1", kKey32 + "P2"}},
        TFaultCase{"LocationNotListable", [](TMemRegistry& r) { r.FailEnumKeys(kHklmUninstall, 1, 6); },
                   {"Could not enumerate HKLM64\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                   {kKey64 + "P1", kKey64 + "P2"}},
        TFaultCase{"ProgramEntryDenied", [](TMemRegistry& r) { r.FailOpen(kHkcuUninstall + "\\P1", 5); }, {},
                   {kKeyCu + "P1"}},
        TFaultCase{"ServicesKeyDenied", [](TMemRegistry& r) { r.FailOpen(kServices, 5); },
                   {"Could not read the Services registry key."}, {"S1", "S2"}},
        TFaultCase{"ServicesKeyMissing", [](TMemRegistry& r) { r.DeleteKeyTree(kServices); },
                   {"Could not read the Services registry key."}, {"S1", "S2"}},
        TFaultCase{"ServicesNotListable", [](TMemRegistry& r) { r.FailEnumKeys(kServices, 0, 5); },
                   {"Could not enumerate services."}, {"S1", "S2"}},
        TFaultCase{"ServiceEntryDenied", [](TMemRegistry& r) { r.FailOpen(kServices + "\\S2", 5); }, {}, {"S2"}},
        TFaultCase{"ServiceValuesOfWrongType",
                   [](TMemRegistry& r) {
                     // Replaces the number AddService stored. S1 must still be recorded, with its
                     // fallback texts, and without a warning.
                     r.SetStringValue(kServices + "\\S1", "Type", "16");
                     r.SetStringValue(kServices + "\\S1", "Start", "2");
                   },
                   {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Passes every call on, and fails one value's query by raising: a failure that is not the
// registry's answer about the machine (memory running out inside the platform layer).
class TRaisingRegistry : public test::TForwardingRegistry {
public:
  // Keeps only a reference path to inner through its base class, so inner has to outlive it.
  TRaisingRegistry(TMemRegistry& inner, std::string valueName, std::function<void()> raise)
      : TForwardingRegistry(inner), FValueName(std::move(valueName)), FRaise(std::move(raise)) {}

  int32_t QueryValue(TRegHandle key, std::string_view name, uint32_t* type, uint8_t* data,
                     uint32_t* dataBytes) override {
    // Queries without a buffer, which only ask for the size, pass through; the failure strikes
    // when the data itself is fetched.
    if (name == FValueName && data) FRaise();
    return TForwardingRegistry::QueryValue(key, name, type, data, dataBytes);
  }

private:
  std::string FValueName;
  std::function<void()> FRaise;
};

struct TRaiseCase {
  const char* Name;
  std::string ValueName;  // read from a program's entry and a service's
  std::function<void()> Raise;
  std::string Message;
};

void PrintTo(const TRaiseCase& c, std::ostream* os) { *os << c.Name; }

class ScanAppsRaises : public ::testing::TestWithParam<TRaiseCase> {};

// Only the registry layer's own read errors are read failures of the machine's data; anything
// else raised while an entry is read (memory, a failing platform call) ends the scan unchanged
// instead of becoming a "Could not read" warning or an empty text.
TEST_P(ScanAppsRaises, AFailureThatIsNotAReadOfTheEntryEndsTheScan) {
  // Built without the fixture, because the override must point to the raising wrapper and not to
  // reg. The wrapper sits between the two in declaration order, so each object outlives the one
  // that uses it.
  TMemRegistry reg;
  reg.SetStringValue(kHklmUninstall + "\\P1", "DisplayName", "One");
  reg.SetStringValue(kServices + "\\S1", "DisplayName", "Service One");
  TRaisingRegistry raising(reg, GetParam().ValueName, GetParam().Raise);
  TPlatformOverride platform(&raising, nullptr, nullptr);
  // One category at a time: the first failure ends the scan, so with both together the service
  // entry would never be reached.
  for (TAppCategory category : {acPrograms, acServices}) {
    test::TScanTarget target;
    TAppCategories categories;
    categories.Include(category);
    try {
      ScanApplications(target.Builder(), categories, {}, {});
      // Records the failure without leaving the test, so the checks below still run.
      ADD_FAILURE() << "the scan went on";
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), GetParam().Message);
      // The message alone would not show that the failure had been caught and raised again as an
      // Exception, so the type is checked too.
      EXPECT_EQ(dynamic_cast<const Exception*>(&e), nullptr);
    }
    EXPECT_EQ(target.Builder().WarningCount(), 0);
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
  }
}

// Two unrelated exception types, so a scan that lets only std::bad_alloc through would fail here.
// The expected text of bad_alloc is asked of the library, as it differs between implementations.
INSTANTIATE_TEST_SUITE_P(Table, ScanAppsRaises,
                         ::testing::Values(TRaiseCase{"OutOfMemoryInAText", "DisplayName", [] { throw std::bad_alloc(); },
                                                      std::bad_alloc().what()},
                                           TRaiseCase{"PlatformFailureInAText", "DisplayName",
                                                      [] { throw std::runtime_error("Not enough memory."); },
                                                      "Not enough memory."}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The cancel query comes once per category group and once per entry; true at any of them
// ends the scan with the cancellation, never with a warning.
TEST(ScanAppsCancel, AtTheFirstAMiddleAndTheLastQuery) {
  TMemRegistry reg;
  AddProgram(reg, kHklmUninstall, "P1", "One");
  AddProgram(reg, kHkcuUninstall, "P2", "Two");
  // The location must exist even though it is empty: a missing one gives a warning, and the count
  // of 0 below would fail.
  reg.AddKey(kWowUninstall);
  AddService(reg, "S1", 0x10, 2);
  AddService(reg, "S2", 1, 0);
  TPlatformOverride platform(&reg, nullptr, nullptr);
  int queries = 0;
  {
    test::TScanTarget target;
    // The first pass never cancels and only counts; the comma expression raises the counter and
    // returns false.
    ScanApplications(target.Builder(), kFullAppCategories, {}, [&] { return ++queries, false; });
  }
  // An assertion that stops the test, because the positions below are derived from it: 1, 3 and 6
  // are the programs group, P2 and S2. The empty 32-bit location adds no query.
  ASSERT_EQ(queries, 6);  // programs, P1, P2, services, S1, S2
  for (int stopAt : {1, queries / 2, queries}) {
    test::TScanTarget target;
    int asked = 0;
    try {
      // True exactly once. A scan that overlooked this answer would get false from then on, run to
      // its end and reach the failure on the next line.
      ScanApplications(target.Builder(), kFullAppCategories, {}, [&] { return ++asked == stopAt; });
      ADD_FAILURE() << "no cancellation at query " << stopAt;
    } catch (const EScanCanceled& e) {
      EXPECT_STREQ(e.what(), "The snapshot was cancelled.");
    }
    // Shows that the scan stopped at the query that said yes and did not ask again while
    // unwinding.
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(target.Builder().WarningCount(), 0);
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
  }
}

}  // namespace
}  // namespace hx
