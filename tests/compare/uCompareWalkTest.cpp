// The comparer's walk along both files' indexes against the plain SQL statements it replaced
// (compare/uStatementDiff.h): on hand-made and random pairs both must give the same rows, text
// for text and mark for mark, statement by statement in the same order, with the same progress
// reports and the same cancel questions. Within one statement the order is free; the walk gives
// files and keys in index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compare/uDiffQueries.h"
#include "compare/uSnapshotDiff.h"
#include "compare/uStatementDiff.h"
#include "platform/uAsciiCase.h"
#include "snapshot/uSnapshotFileErrors.h"
#include "snapshot/uSqlite.h"
#include "tests/compare/uCompareFixture.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using test::TShape;

// A pair of snapshots, each touched up after it was written by statements that give it what the
// writer never writes (NULL, blobs, reals, texts in number columns).
struct TWalkCase {
  // Becomes part of the test's name as well, so it has to be unique among the cases and made of
  // letters, digits or underscores.
  std::string Name;
  TShape Older, Newer;
  // Run on the finished file of their own side, so one side can be touched up while the other
  // stays as written.
  std::vector<std::string> OlderSql, NewerSql;
};

// Found by GoogleTest through the type's namespace. Without it a failing case would be printed as
// raw bytes.
void PrintTo(const TWalkCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// Markers the touch-up statements turn into what a writer never stores.
const std::vector<std::string> kTouchUp = {
    "UPDATE reg_values SET data = NULL WHERE data = '<null>'",
    "UPDATE reg_values SET data = CAST(substr(data, 7) AS BLOB) WHERE data LIKE '<blob>%'",
    "UPDATE objects SET name = NULL WHERE name = '<null>'",
    "UPDATE objects SET d1 = NULL WHERE d1 = '<null>'",
    "UPDATE objects SET d4 = NULL WHERE d4 = '<null>'",
    "UPDATE files SET size = 1.5 WHERE size = 777",
    "UPDATE files SET mtime = 'late' WHERE mtime = 999",
};

// The builder has finished the file before it is opened again here. The explicit Close ends this
// connection before a comparison opens the same file.
void WriteSnapshot(const std::string& APath, const TShape& AShape, const std::vector<std::string>& ASql) {
  test::BuildShapeSnapshot(APath, AShape);
  TSqliteConnection conn(APath, TSqliteConnection::omCreate);
  for (const std::string& sql : ASql) conn.Exec(sql.c_str());
  conn.Close();
}

// What can be observed from outside during one comparison. Two implementations count as equal when
// these agree, apart from the order of rows within a statement.
struct TRun {
  TDiffRowList Rows;
  int64_t Count = 0;
  std::vector<std::pair<std::string, int64_t>> Progress;
  int CancelQuestions = 0;
};

using TCompareFunc = std::function<int64_t(const std::string&, const std::string&, TDiffRowList&, int32_t, bool&,
                                           const TSnapshotCancelFunc&, const TSnapshotProgressProc&)>;

// Both comparers are wrapped to the same signature, so RunComparison drives them with the same
// callbacks and a difference can only come from the comparer.
const TCompareFunc kWalk = [](const std::string& a, const std::string& b, TDiffRowList& rows, int32_t limit, bool& t,
                              const TSnapshotCancelFunc& c, const TSnapshotProgressProc& p) {
  return CompareSnapshots(a, b, rows, limit, t, c, p);
};
const TCompareFunc kStatements = [](const std::string& a, const std::string& b, TDiffRowList& rows, int32_t limit,
                                    bool& t, const TSnapshotCancelFunc& c, const TSnapshotProgressProc& p) {
  return CompareSnapshotsByStatements(a, b, rows, limit, t, c, p);
};

TRun RunComparison(const TCompareFunc& ACompare, const std::string& AOlder, const std::string& ANewer, int32_t ALimit = 0,
         bool* ATruncated = nullptr) {
  TRun run;
  bool truncated = false;
  run.Count = ACompare(
      AOlder, ANewer, run.Rows, ALimit, truncated,
      [&] {
        ++run.CancelQuestions;
        return false;
      },
      [&](const std::string& phase, int64_t count) { run.Progress.emplace_back(phase, count); });
  if (ATruncated != nullptr) *ATruncated = truncated;
  return run;
}

// The statement a row comes from, in the order the statements run.
int StatementRank(const TDiffRow& ARow) {
  // The category takes the tens, and a registry row that is no key is moved up by 3, so value rows
  // rank after the key rows of their category. This needs the numbers of the change kinds to stay
  // below 3, or a key row and a value row could share a rank.
  const int keyOrValue = ARow.Category == dcRegistry && ARow.DetailType != "Key" ? 3 : 0;
  return static_cast<int>(ARow.Category) * 10 + keyOrValue + static_cast<int>(ARow.Kind);
}

// Puts all that must agree into one string: the rank, the texts, the hide note and the hidden
// mark. Rows can then be sorted and compared as plain strings, and a failure prints them readably.
std::string RowText(const TDiffRow& r) {
  std::string text = std::to_string(StatementRank(r));
  for (const std::string* field : {&r.GroupKey, &r.GroupLabel, &r.Item, &r.DetailType, &r.OldValue, &r.NewValue,
                                   &r.HideNote}) {
    text += " | ";
    text += *field;
  }
  return text + " | hidden " + std::to_string(r.Hidden);
}

// Each statement's rows as a sorted list, in statement order; fails when rows of one statement
// are not together.
std::vector<std::vector<std::string>> ByStatement(const TDiffRowList& ARows) {
  std::vector<std::vector<std::string>> groups;
  // Lies below any rank, so the first row opens the first group. A statement without rows leaves
  // no empty group behind.
  int last = -1;
  for (const auto& row : ARows) {
    const int rank = StatementRank(*row);
    EXPECT_GE(rank, last) << "a row of an earlier statement came late: " << RowText(*row);
    if (rank != last) groups.emplace_back();
    last = rank;
    groups.back().push_back(RowText(*row));
  }
  // Removes the order within a statement, which is free, while the order of the groups themselves
  // still counts in the comparison.
  for (auto& group : groups) std::sort(group.begin(), group.end());
  return groups;
}

// Within a statement the walk's file and key rows come in the files' NOCASE index order.
void ExpectIndexOrder(const TDiffRowList& ARows) {
  for (std::size_t i = 1; i < ARows.size(); ++i) {
    const TDiffRow& a = *ARows[i - 1];
    const TDiffRow& b = *ARows[i];
    // Value and object rows are left out, as they are not walked by the item text that is compared
    // here.
    const bool walkedByItem = a.Category == dcFiles || a.DetailType == "Key";
    if (walkedByItem && StatementRank(a) == StatementRank(b)) {
      // Strictly less: two neighbours that are equal ignoring case would mean that one item was
      // reported twice by the same statement. The rank check above lets the order start afresh at
      // a new statement.
      EXPECT_LT(CompareNoCase(a.Item, b.Item), 0) << a.Item << " before " << b.Item;
    }
  }
}

void ExpectSameAsStatements(const std::string& AOlder, const std::string& ANewer) {
  const TRun walk = RunComparison(kWalk, AOlder, ANewer);
  const TRun statements = RunComparison(kStatements, AOlder, ANewer);
  EXPECT_EQ(walk.Count, statements.Count);
  EXPECT_EQ(walk.Count, static_cast<int64_t>(walk.Rows.size()));
  // Compared group by group, so a row delivered under the wrong statement fails even if the whole
  // sets of rows are equal.
  EXPECT_EQ(ByStatement(walk.Rows), ByStatement(statements.Rows));
  EXPECT_EQ(walk.Progress, statements.Progress);
  // Once at each of the five phases and once before every row.
  EXPECT_EQ(walk.CancelQuestions, statements.CancelQuestions);
  EXPECT_EQ(walk.CancelQuestions, 5 + walk.Count);
  ExpectIndexOrder(walk.Rows);
}

const test::TShapeKey kHklm{"HKEY_LOCAL_MACHINE", {}};
constexpr uint32_t kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4;

// A case lists its name, the older and newer shape, then the statements for the older and newer
// file; a shape lists keys, files and objects. Each case is compared in both directions, so one
// that has something on a single side covers both added and removed rows.
std::vector<TWalkCase> HandMadeCases() {
  std::vector<TWalkCase> cases;
  cases.push_back({"BothEmpty", {}, {}, {}, {}});
  cases.push_back({"OneRowEach", {{kHklm}, {}, {}}, {{}, {{"C:\\", true, 0, 0, 0x10}}, {}}, {}, {}});
  // The sides have no item in common, as one of them is empty. One side of the walk is at its end
  // from the start while the other still has to be read through.
  cases.push_back({"OneSideEmpty",
                   {{kHklm, {"HKEY_LOCAL_MACHINE\\SOFTWARE", {{"v", kSz, "1"}, {"", kDword, "0x00000001 (1)"}}}},
                    {{"C:\\", true, 0, 0, 0x10}, {"C:\\a.txt", false, 3}},
                    {{"Program", "HKLM64\\P", "P", "1", "M", "C:\\P", "u"}, {"Driver", "d", "D", "x", "Boot", "K", ""}}},
                   {},
                   {},
                   {}});

  // Paths, value names, kinds and keys that differ only in ASCII case are one item; non-ASCII
  // letters are never folded, so É and é are two.
  cases.push_back(
      {"CaseOnlyRenames",
       {{kHklm,
         {"HKEY_LOCAL_MACHINE\\Software\\Tool", {{"Mode", kSz, "on"}, {"Level", kDword, "0x00000002 (2)"}}},
         {"HKEY_LOCAL_MACHINE\\Software\\\xC3\x89t\xC3\xA9", {{"\xC3\x89", kSz, "x"}}}},
        {{"C:\\Data\\Report.TXT", false, 10}, {"C:\\\xC3\x89t\xC3\xA9", false, 1}},
        {{"Program", "HKLM64\\Uninstall\\App", "App", "1.0", "", "", ""}, {"Service", "Svc", "S", "", "", "", ""}}},
       {{{"hkey_local_machine", {}},
         {"HKEY_LOCAL_MACHINE\\SOFTWARE\\TOOL", {{"MODE", kSz, "on"}, {"level", kDword, "0x00000003 (3)"}}},
         {"HKEY_LOCAL_MACHINE\\software\\\xC3\xA9t\xC3\xA9", {{"\xC3\xA9", kSz, "x"}}}},
        {{"c:\\data\\report.txt", false, 10}, {"c:\\\xC3\xA9t\xC3\xA9", false, 1}},
        {{"PROGRAM", "hklm64\\uninstall\\APP", "App", "1.0", "", "", ""}, {"service", "SVC", "S2", "", "", "", ""}}},
       {},
       {}});

  // NULL data differs from empty data and from itself never; a blob differs from the text of
  // the same bytes; object texts count NULL as empty; data is compared with its case.
  cases.push_back({"NullEmptyAndBlobData",
                   {{kHklm,
                     {"HKEY_LOCAL_MACHINE\\D",
                      {{"NullToEmpty", kSz, "<null>"},
                       {"NullBoth", kSz, "<null>"},
                       {"EmptyBoth", kSz, ""},
                       {"BlobToText", kBinary, "<blob>AB"},
                       {"BlobBoth", kBinary, "<blob>AB"},
                       {"CaseOfData", kSz, "abc"}}}},
                    {},
                    {{"Program", "P1", "<null>", "<null>", "x", "y", "<null>"},
                     {"Program", "P2", "<null>", "1", "x", "y", ""}}},
                   {{kHklm,
                     {"HKEY_LOCAL_MACHINE\\D",
                      {{"NullToEmpty", kSz, ""},
                       {"NullBoth", kSz, "<null>"},
                       {"EmptyBoth", kSz, ""},
                       {"BlobToText", kBinary, "AB"},
                       {"BlobBoth", kBinary, "<blob>AB"},
                       {"CaseOfData", kSz, "ABC"}}}},
                    {},
                    {{"Program", "P1", "", "", "x", "y", ""}, {"Program", "P2", "", "2", "x", "y", "<null>"}}},
                   kTouchUp,
                   kTouchUp});

  // The data stays the same and just the type number changes, so a comparison of data alone would
  // miss these rows. Odd uses 99 and 98, two numbers that have no named type here.
  cases.push_back({"TypeChanges",
                   {{kHklm,
                     {"HKEY_LOCAL_MACHINE\\T",
                      {{"SzToExpand", kSz, "%x%"}, {"DwordToSz", kDword, "0x00000001 (1)"}, {"Odd", 99, "00"}}}},
                    {},
                    {}},
                   {{kHklm,
                     {"HKEY_LOCAL_MACHINE\\T",
                      {{"SzToExpand", kExpandSz, "%x%"}, {"DwordToSz", kSz, "0x00000001 (1)"}, {"Odd", 98, "00"}}}},
                    {},
                    {}},
                   {},
                   {}});

  // Integer columns holding what the writer never writes: a real, a text.
  cases.push_back({"OddNumberCells",
                   {{}, {{"C:\\r", false, 777}, {"C:\\t", false, 1, 999}, {"C:\\same", false, 777, 999}}, {}},
                   {{}, {{"C:\\r", false, 778}, {"C:\\t", false, 1, 998}, {"C:\\same", false, 777, 999}}, {}},
                   kTouchUp,
                   kTouchUp});

  // Covers the ways a key and its values can disagree. Emptied and Bare exist on both sides but
  // have a value on one of them, so the value is a difference although the key is none. Gone and
  // New exist on one side together with their values, GoneBare and NewBare without any.
  cases.push_back({"KeysWithValuesOnOneSide",
                   {{kHklm,
                     {"HKEY_LOCAL_MACHINE\\Gone", {{"a", kSz, "1"}, {"b", kSz, "2"}}},
                     {"HKEY_LOCAL_MACHINE\\Emptied", {{"a", kSz, "1"}}},
                     {"HKEY_LOCAL_MACHINE\\Bare", {}},
                     {"HKEY_LOCAL_MACHINE\\GoneBare", {}}},
                    {},
                    {}},
                   {{kHklm,
                     {"HKEY_LOCAL_MACHINE\\Emptied", {}},
                     {"HKEY_LOCAL_MACHINE\\Bare", {{"", kSz, "new"}}},
                     {"HKEY_LOCAL_MACHINE\\New", {{"x", kSz, "1"}, {"", kSz, ""}}},
                     {"HKEY_LOCAL_MACHINE\\NewBare", {}}},
                    {},
                    {}},
                   {},
                   {}});

  // NOCASE folds only A-Z, to lower case: "_", "[" and "`" sort before the letters, unlike in
  // an upper-case fold or the locale's order; bytes above 0x7F sort last and are never folded.
  const std::vector<std::string> orderNames = {"_x", "Zx", "zy", "[x", "`x", "ax", "Ax b", "A.x", "a x",
                                               "\xC3\xA4", "\xC3\x84", "\xC3\x9F", "SS", "\xC4\xB1", "I",
                                               "~x", "\x7Fx", "0x", "x\xED\xA0\x80y"};
  TShape orderOlder{{kHklm}, {}, {}}, orderNewer{{kHklm}, {}, {}};
  // Names alternate between the sides, so the walk has to decide at nearly each step which side is
  // behind. With a wrong order it would pass over a name or pair the wrong ones. The letters ä and
  // Ä are neighbours in the list, land on different sides and must stay two items.
  for (std::size_t i = 0; i < orderNames.size(); ++i) {
    const std::string& name = orderNames[i];
    TShape& side = i % 2 == 0 ? orderOlder : orderNewer;
    side.Keys.push_back({"HKEY_LOCAL_MACHINE\\" + name, {{name, kSz, "v"}}});
    side.Files.push_back({"C:\\" + name, false, 1});
    side.Objects.push_back({"Service", name, name, "", "", "", ""});
    // Puts the same name under another parent on the opposite side. Both files then hold the
    // awkward names, yet no path built from them is present on both sides.
    TShape& other = i % 2 == 0 ? orderNewer : orderOlder;
    other.Keys.push_back({"HKEY_LOCAL_MACHINE\\O\\" + name, {}});
  }
  cases.push_back({"NonAsciiAndPunctuationOrder", orderOlder, orderNewer, {}, {}});

  // Values whose key_id names no key, or is no whole number, belong to no key on either side.
  const TShape orphans{{kHklm, {"HKEY_LOCAL_MACHINE\\A", {{"a", kSz, "1"}}}, {"HKEY_LOCAL_MACHINE\\B", {}}}, {}, {}};
  const std::vector<std::string> strays = {
      "INSERT INTO reg_values(key_id, name, vtype, data) VALUES (999, 'stray', 1, 'x'), (2.5, 'a', 1, 'y'), "
      "('2', 'b', 1, 'z'), (-1, 'a', 1, 'w')"};
  // The strays go into the first file alone. Present in both they would match each other, and a
  // walk that wrongly counted them would not be noticed.
  cases.push_back({"ValuesOfNoKey", orphans, orphans, strays, {}});

  // SQLite's NOCASE stops at a NUL: two names equal up to a NUL and as long are one name.
  cases.push_back({"NamesEqualUpToANul",
                   {{kHklm, {"HKEY_LOCAL_MACHINE\\N", {{std::string("a\0b", 3), kSz, "1"}}}}, {}, {}},
                   {{kHklm, {"HKEY_LOCAL_MACHINE\\N", {{std::string("A\0c", 3), kSz, "2"}}}}, {}, {}},
                   {},
                   {}});

  // Duplicate views and one-sided hives, marked alike by both.
  const TShape views{{kHklm,
                      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt", {}},
                      {"HKEY_CURRENT_USER", {}},
                      {"HKEY_CURRENT_USER\\Software\\Classes\\.abc", {}},
                      {"HKEY_CURRENT_USER\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\u"}}},
                      {"HKEY_USERS\\S-1-5-21-7-1001\\Volatile Environment", {{"USERPROFILE", kSz, "C:\\Users\\u"}}},
                      {"HKEY_USERS\\S-1-5-18\\Software", {}},
                      {"HKEY_LOCAL_MACHINE\\SYSTEM\\Select", {{"Current", kDword, "0x00000001 (1)"}}},
                      {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current", {}}},
                     {},
                     {}};
  // The shared keys give no rows themselves, but they hold what ties the views together: the same
  // USERPROFILE under HKEY_CURRENT_USER and under the user's own hive, and a Current value of 1
  // beside ControlSet001. The keys added on one side are the rows to be marked.
  cases.push_back({"ViewsAndHives",
                   test::Plus(views, {{{"HKEY_LOCAL_MACHINE\\ELAM\\Old", {{"x", kSz, "1"}}},
                                       {"HKEY_CLASSES_ROOT\\.old", {{"", kSz, "Old"}}}},
                                      {},
                                      {}}),
                   test::Plus(views, {{{"HKEY_CLASSES_ROOT\\.new", {{"", kSz, "New"}}},
                                       {"HKEY_USERS\\S-1-5-21-7-1001\\Software\\X", {{"v", kSz, "1"}}},
                                       {"HKEY_USERS\\S-1-5-21-7-1001_Classes\\.x", {}},
                                       {"HKEY_USERS\\.DEFAULT\\Software\\Y", {}},
                                       {"HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Services\\S", {}},
                                       {"HKEY_CURRENT_CONFIG\\System\\Z", {}},
                                       {"HKEY_LOCAL_MACHINE\\DRIVERS", {}},
                                       {"HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase", {{"v", kSz, "1"}}}},
                                      {},
                                      {}}),
                   {},
                   {}});

  // Every hard name as a key, a value and a file, the newer side with its ASCII letters in the
  // other case and other data.
  TShape hardOlder{{kHklm, {"HKEY_LOCAL_MACHINE\\Hard", {}}}, {}, {}}, hardNewer = hardOlder;
  // A character that is its own lower case is raised, the others are lowered, so "Ab1" becomes
  // "aB1". Characters without case come out unchanged, and the result still equals the input under
  // NOCASE.
  const auto swapCase = [](std::string text) {
    for (char& c : text) c = LowerAsciiChar(c) == c ? UpperAsciiChar(c) : LowerAsciiChar(c);
    return text;
  };
  for (const test::THardName& name : test::HardNames()) {
    hardOlder.Keys[1].Values.push_back({name.Text, kSz, "old"});
    // Names flagged as file names keep their data and differ in case alone, so they must give no
    // row. The others get new data and must show up as modified under a name that differs in case.
    // The file sizes further down follow the same split.
    hardNewer.Keys[1].Values.push_back({swapCase(name.Text), kSz, name.FileName ? "old" : "new"});
    // An empty name would leave a path ending in a backslash, and a backslash inside a name would
    // add a level. Such names are tried as value names only, where both are allowed.
    if (name.Text.empty() || name.Text.find('\\') != std::string::npos) continue;
    hardOlder.Keys.push_back({"HKEY_LOCAL_MACHINE\\Hard\\" + name.Text, {}});
    hardNewer.Keys.push_back({"HKEY_LOCAL_MACHINE\\Hard\\" + swapCase(name.Text), {}});
    hardOlder.Files.push_back({"C:\\" + name.Text, false, 1});
    hardNewer.Files.push_back({"C:\\" + swapCase(name.Text), false, name.FileName ? 1 : 2});
  }
  hardNewer.Files.push_back({"C:\\added", false, 1});
  cases.push_back({"HardNames", hardOlder, hardNewer, {}, {}});
  return cases;
}

class CompareWalk : public ::testing::Test {
protected:
  // Writes both files afresh under the same two names, so a test may call it repeatedly, once for
  // each pair it tries.
  void Write(const TWalkCase& ACase) {
    WriteSnapshot(FOlder, ACase.Older, ACase.OlderSql);
    WriteSnapshot(FNewer, ACase.Newer, ACase.NewerSql);
  }

  test::TTempFolder FTemp;
  // Built from FTemp when the fixture is constructed, so the folder has to be declared before the
  // two paths.
  const std::string FOlder = FTemp / "older.hxsnap";
  const std::string FNewer = FTemp / "newer.hxsnap";
};

// Adds the case parameter to the same fixture, so the tests over hand-made cases and the single
// tests share Write and the two paths.
class CompareWalkCases : public CompareWalk, public ::testing::WithParamInterface<TWalkCase> {};

TEST_P(CompareWalkCases, GivesTheStatementsRows) {
  Write(GetParam());
  ExpectSameAsStatements(FOlder, FNewer);
  // The other way round every added row is a removed one and the modified ones stay.
  ExpectSameAsStatements(FNewer, FOlder);
}

INSTANTIATE_TEST_SUITE_P(HandMade, CompareWalkCases, ::testing::ValuesIn(HandMadeCases()),
                         [](const ::testing::TestParamInfo<TWalkCase>& info) { return info.param.Name; });

// Random pairs from names chosen to meet at the places where orders disagree: ASCII case,
// punctuation between the upper- and lower-case letters, bytes above 0x7F, prefixes.
class TRandomPairs {
public:
  // The seed fixes the sequence of numbers, so the seed named in a failing test's trace leads to
  // the same draws when it is run again.
  explicit TRandomPairs(uint32_t ASeed) : FRandom(ASeed) {}

  TWalkCase Make(const std::string& AName) {
    // Both sides get the touch-up statements, so a marker drawn on either side becomes a NULL, a
    // blob, a real or a text. Keys, files and objects draw from one generator in this order, so an
    // additional draw in an earlier step changes what the later ones produce for a given seed.
    TWalkCase pair{AName, {}, {}, kTouchUp, kTouchUp};
    MakeKeys(pair);
    MakeFiles(pair);
    MakeObjects(pair);
    return pair;
  }

private:
  std::mt19937 FRandom;

  // Text sets that hold no two texts NOCASE calls equal, as the files' unique indexes demand.
  struct TNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
  };
  using TNames = std::set<std::string, TNoCaseLess>;

  // A draw from 0 to 99 is held against the percentage, so 15 is met by 0 to 14, and 0 would never
  // be met.
  bool Chance(int APercent) { return static_cast<int>(FRandom() % 100) < APercent; }
  // The list must not be empty, since its size is the divisor. The reference points into the list,
  // which the callers keep in static storage.
  template <typename T>
  const T& Pick(const std::vector<T>& AItems) {
    return AItems[FRandom() % AItems.size()];
  }

  // Lists the texts on which orders disagree. With letters folded to lower case "a_b" sorts before
  // "ab", because "_" comes before "b"; folded to upper case it would sort after, because "_"
  // comes after "B". The last two names let random paths run into the keys that the view and hive
  // rules look at.
  std::string Segment() {
    static const std::vector<std::string> segments = {
        "a", "A", "b", "ab", "aB", "a_b", "a[b", "A]b", "a b", "a.b", "aZ", "az", "_", "Z", "z", "`", "~",
        "\xC3\xA4", "\xC3\x84", "\xC3\x89", "\xC3\xA9", "\xC3\x9F", "SS", "\xC4\xB0", "\xC4\xB1", "I", "i", "0",
        "9", "-", "\xF0\x9F\x98\x80", "x\xED\xA0\x80y", "Volatile Environment", "Classes"};
    return Pick(segments);
  }

  std::string RandomPath(const std::vector<std::string>& ARoots) {
    std::string path = Pick(ARoots);
    // One to three segments, so a root itself is never returned. Names from a small pool make
    // paths meet often, and some become parents of others.
    const int depth = 1 + static_cast<int>(FRandom() % 3);
    for (int i = 0; i < depth; ++i) path += "\\" + Segment();
    return path;
  }

  // Each letter is turned with even odds, so the result may equal the input. It always stays equal
  // to it under NOCASE, which the callers need to treat both as one item.
  std::string FlipCase(std::string AText) {
    for (char& c : AText)
      if (Chance(50)) c = LowerAsciiChar(c) == c ? UpperAsciiChar(c) : LowerAsciiChar(c);
    return AText;
  }

  // The entries in angle brackets are the markers of the touch-up statements: "<null>" becomes
  // NULL and "<blob>x" a blob of the one byte x, which can then meet the text "x" on the other
  // side. The last entry needs its length because of the NUL inside.
  std::string Data() {
    static const std::vector<std::string> data = {"", "x", "X", "0x00000001 (1)", "0xFFFFFFFF (-1)", "<null>",
                                                  "<blob>x", "a | b", std::string("n\0ul", 4)};
    return Pick(data);
  }

  uint32_t Type() {
    static const std::vector<uint32_t> types = {1, 2, 3, 4, 7, 11, 99};
    return Pick(types);
  }

  std::vector<test::TShapeValue> Values() {
    TNames names;
    std::vector<test::TShapeValue> values;
    // Up to four draws, of which a repeated name is dropped, so a key may have fewer values or
    // none. The empty name drawn in 15 of 100 cases is the key's default value.
    const int count = static_cast<int>(FRandom() % 5);
    for (int i = 0; i < count; ++i) {
      std::string name = Chance(15) ? std::string() : Segment();
      if (names.insert(name).second) values.push_back({name, Type(), Data()});
    }
    return values;
  }

  // Derives the newer side's values from the older ones by dropping, renaming in case, retyping
  // and replacing data, then adds some new ones. A single value may get several of these changes
  // or none.
  std::vector<test::TShapeValue> Changed(const std::vector<test::TShapeValue>& AValues) {
    std::vector<test::TShapeValue> values;
    TNames names;
    for (test::TShapeValue value : AValues) {
      // A dropped name is not noted in names, so the fresh values below may bring it back with
      // another type or other data.
      if (Chance(10)) continue;
      if (Chance(20)) value.Name = FlipCase(value.Name);
      if (Chance(10)) value.Type = Type();
      if (Chance(15)) value.Data = Data();
      // Always a new entry: the given values have distinct names under NOCASE and a flipped case
      // does not change that. It is noted so that the values added below cannot collide with it.
      names.insert(value.Name);
      values.push_back(value);
    }
    for (const test::TShapeValue& value : Values())
      if (names.insert(value.Name).second) values.push_back(value);
    return values;
  }

  void MakeKeys(TWalkCase& APair) {
    static const std::vector<std::string> roots = {
        "HKEY_LOCAL_MACHINE", "hkey_local_machine", "HKEY_LOCAL_MACHINE\\DRIVERS", "HKEY_LOCAL_MACHINE\\ELAM",
        "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\Classes",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", "HKEY_USERS\\S-1-5-21-7-1001", "HKEY_USERS\\S-1-5-21-7-1001_Classes",
        "HKEY_USERS\\.DEFAULT", "HKEY_USERS\\S-1-5-18"};
    TNames older, newer;
    for (int i = 0; i < 40; ++i) {
      std::string path = RandomPath(roots);
      // A path already drawn, in whatever case, is skipped, so 40 rounds give at most 40 keys. The
      // roots hold HKEY_LOCAL_MACHINE in both cases to make this happen.
      if (!older.insert(path).second) continue;
      const std::vector<test::TShapeValue> values = Values();
      APair.Older.Keys.push_back({path, values});
      // Leaving here keeps the key on the older side alone, which makes it a removed one.
      if (Chance(15)) continue;
      std::string newPath = Chance(25) ? FlipCase(path) : path;
      newer.insert(newPath);
      // Mostly a changed copy of the older values, so that many of them pair up; otherwise a fresh
      // list that may share a name by chance.
      APair.Newer.Keys.push_back({newPath, Chance(70) ? Changed(values) : Values()});
    }
    for (int i = 0; i < 8; ++i) {
      std::string path = RandomPath(roots);
      // An added key must be new to both sides. Asking the older set also rules out keys removed
      // above, which would otherwise come back as present on both sides.
      if (older.count(path) == 0 && newer.insert(path).second) APair.Newer.Keys.push_back({path, Values()});
    }
  }

  test::TShapeFile File(const std::string& APath) {
    // The size 777 and the time 999 are picked up by the touch-up statements and become 1.5 and
    // 'late', so that number columns also hold a real and a text.
    static const std::vector<int64_t> sizes = {0, 1, 10, 777, 4096};
    static const std::vector<int64_t> times = {0, 999, 133000000000000000LL};
    return {APath, Chance(20), Pick(sizes), Pick(times), Chance(50) ? 0x20u : 0x10u};
  }

  void MakeFiles(TWalkCase& APair) {
    static const std::vector<std::string> roots = {"C:", "c:", "D:", "Network"};
    TNames older, newer;
    for (int i = 0; i < 40; ++i) {
      std::string path = RandomPath(roots);
      if (!older.insert(path).second) continue;
      test::TShapeFile file = File(path);
      APair.Older.Files.push_back(file);
      if (Chance(15)) continue;
      if (Chance(25)) file.Path = FlipCase(file.Path);
      // Draws the properties again but keeps the path, which by now may be in another case. The
      // file is then one item with a changed name, changed properties, both or neither.
      if (Chance(20)) file = File(file.Path);
      newer.insert(file.Path);
      APair.Newer.Files.push_back(file);
    }
    for (int i = 0; i < 8; ++i) {
      std::string path = RandomPath(roots);
      if (older.count(path) == 0 && newer.insert(path).second) APair.Newer.Files.push_back(File(path));
    }
  }

  test::TShapeObject Object(const std::string& AKind, const std::string& AKey) {
    static const std::vector<std::string> texts = {"", "<null>", "x", "X", "1.0"};
    return {AKind, AKey, Pick(texts), Pick(texts), Pick(texts), Pick(texts), Pick(texts)};
  }

  void MakeObjects(TWalkCase& APair) {
    static const std::vector<std::string> kinds = {"Program", "program", "Service", "SERVICE", "Driver", "Other"};
    // The separator occurs in none of the kinds or segments, so two different pairs of kind and
    // key cannot join to the same text.
    TNames older, newer;  // kind and key joined by a NUL-free separator
    for (int i = 0; i < 20; ++i) {
      const std::string kind = Pick(kinds), key = Segment() + Segment();
      if (!older.insert(LowerAscii(kind) + "|" + key).second) continue;
      test::TShapeObject object = Object(kind, key);
      APair.Older.Objects.push_back(object);
      if (Chance(15)) continue;
      if (Chance(25)) object.Key = FlipCase(object.Key);
      if (Chance(25)) object.Kind = FlipCase(object.Kind);
      // Runs after the two flips and takes over the flipped kind and key, so an object can change
      // its texts and its case at once and still be the same object.
      if (Chance(30)) object = Object(object.Kind, object.Key);
      newer.insert(LowerAscii(object.Kind) + "|" + object.Key);
      APair.Newer.Objects.push_back(object);
    }
    for (int i = 0; i < 5; ++i) {
      const std::string kind = Pick(kinds), key = Segment() + Segment();
      if (older.count(LowerAscii(kind) + "|" + key) == 0 && newer.insert(LowerAscii(kind) + "|" + key).second)
        APair.Newer.Objects.push_back(Object(kind, key));
    }
  }
};

TEST_F(CompareWalk, RandomPairsGiveTheStatementsRows) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Write(TRandomPairs(seed).Make("random"));
    ExpectSameAsStatements(FOlder, FNewer);
    // The two files are reused for the next seed, so the loop ends at the first failing one, whose
    // trace names it.
    if (HasFailure()) break;
  }
}

// Progress every 5000 rows and the row limit, on a pair with more rows than that.
TEST_F(CompareWalk, ManyRowsReportAndStopAsTheStatementsDo) {
  TShape older{{kHklm, {"HKEY_LOCAL_MACHINE\\K", {}}}, {}, {}}, newer = older;
  for (int i = 0; i < 6000; ++i) newer.Files.push_back({"C:\\f" + std::to_string(i), false, i});
  for (int i = 0; i < 3000; ++i) {
    older.Keys[1].Values.push_back({"v" + std::to_string(i), kSz, "1"});
    // The names differ in case, so each pair is one value. The data differs for odd numbers, which
    // makes 1,500 modified values; with the 6,000 added files that is 7,500 rows.
    newer.Keys[1].Values.push_back({"V" + std::to_string(i), kSz, i % 2 == 0 ? "1" : "2"});
  }
  Write({"many", older, newer, {}, {}});
  ExpectSameAsStatements(FOlder, FNewer);

  const TRun all = RunComparison(kWalk, FOlder, FNewer);
  ASSERT_EQ(all.Count, 7500);
  // Chosen at the edges: a single row, the progress step of 5000, the number of file rows, one
  // past it, and one short of the whole 7500.
  for (const int32_t limit : {1, 5000, 6000, 6001, 7499}) {
    SCOPED_TRACE(limit);
    bool truncated = false;
    const TRun limited = RunComparison(kWalk, FOlder, FNewer, limit, &truncated);
    EXPECT_TRUE(truncated);
    ASSERT_EQ(limited.Count, limit);
    ASSERT_EQ(limited.Rows.size(), static_cast<std::size_t>(limit));
    // A limited run must give the beginning of the full one, in the same order. ASSERT ends the
    // test at the first difference instead of reporting thousands.
    for (int32_t i = 0; i < limit; ++i) ASSERT_EQ(RowText(*limited.Rows[i]), RowText(*all.Rows[i])) << i;
    bool statementsTruncated = false;
    const TRun statements = RunComparison(kStatements, FOlder, FNewer, limit, &statementsTruncated);
    EXPECT_TRUE(statementsTruncated);
    EXPECT_EQ(limited.Progress, statements.Progress);
  }
  // A limit equal to the number of rows cuts nothing off, so the flag must come back false; it
  // starts as true to show that it is written.
  bool truncated = true;
  EXPECT_EQ(RunComparison(kWalk, FOlder, FNewer, 7500, &truncated).Count, 7500);
  EXPECT_FALSE(truncated);

  // A sink that says the limit is reached ends the comparison normally, as the window's does.
  int64_t seen = 0;
  const auto stopAt = [&](TDiffRow&) {
    // Row 6501 is the first to throw and is not counted as delivered, so both comparers return
    // 6500. The exception is expected to end inside them and not to reach the test.
    if (++seen > 6500) throw EDiffRowLimit();
  };
  EXPECT_EQ(CompareSnapshotsToSink(FOlder, FNewer, stopAt), 6500);
  // The sink holds the counter by reference, so it has to start again at zero for the second
  // comparer.
  seen = 0;
  EXPECT_EQ(CompareSnapshotsByStatementsToSink(FOlder, FNewer, stopAt), 6500);
}

// The walk relies on each statement being answered along an index, without a sort (which would
// hold a whole table in memory); a change of SQLite's planner must not go unnoticed.
TEST_F(CompareWalk, EveryWalkStatementReadsAlongAnIndex) {
  Write({"plan", {{kHklm}, {}, {}}, {{kHklm}, {}, {}}, {}, {}});
  TSqliteConnection conn(FOlder, TSqliteConnection::omReadOnly);
  // Attaching the newer file to the connection of the older one lets the same statement texts be
  // planned for both schema names, as in a comparison.
  TSqliteStatement attach = conn.Prepare(kAttachNewerSql);
  attach.BindText(":file", FNewer);
  attach.Execute();
  for (const char* db : {kMainDb, kNewerDb}) {
    for (const std::string& sql : {FilesWalkSql(db), KeysWalkSql(db), ValuesWalkSql(db), KeyValuesSql(db), ObjectsWalkSql(db),
                                   FileByRowidSql(db), KeyByIdSql(db), ValueByRowidSql(db), ObjectByRowidSql(db)}) {
      // The statement is planned and not run, so its parameters can stay unbound. Column 3 of the
      // answer holds the readable text of a step.
      TSqliteStatement plan = conn.Prepare("EXPLAIN QUERY PLAN " + sql);
      std::string steps;
      while (plan.Step()) steps += plan.ColumnText(3) + "; ";
      // SQLite names a temporary B-tree in the plan when it has to sort. The check after it wants
      // an index or, for the lookups by row id, the primary key.
      EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << sql << ": " << steps;
      EXPECT_TRUE(steps.find("INDEX") != std::string::npos || steps.find("PRIMARY KEY") != std::string::npos)
          << sql << ": " << steps;
    }
  }
}

// What the walk cannot stand on is refused with the file's name before any row is delivered.
TEST_F(CompareWalk, AFileWithoutTheWalksGroundIsRefusedByName) {
  // The index is in turn missing, not unique, in the wrong collation, and limited to part of the
  // rows. The last statement keeps the indexes and turns one path into a blob. The reason is what
  // follows the file's name in the message.
  struct TBroken {
    const char* Sql;
    const char* Reason;
  } broken[] = {
      {"DROP INDEX idx_files_path", " is not a Halvexa snapshot: its table files has no unique index on path."},
      {"DROP INDEX idx_reg_values_name; CREATE INDEX x ON reg_values(key_id, name COLLATE NOCASE)",
       " is not a Halvexa snapshot: its table reg_values has no unique index on key_id, name."},
      {"DROP INDEX idx_reg_keys_path; CREATE UNIQUE INDEX x ON reg_keys(path COLLATE BINARY)",
       " is not a Halvexa snapshot: its table reg_keys has no unique index on path."},
      {"DROP INDEX idx_objects_key; CREATE UNIQUE INDEX x ON objects(kind, key) WHERE kind <> ''",
       " is not a Halvexa snapshot: its table objects has no unique index on kind, key."},
      {"UPDATE files SET path = CAST(path AS BLOB) WHERE path = 'C:\\b'",
       " is not a Halvexa snapshot: its table files holds a name or path that is not text."},
  };
  const TShape shape{{kHklm}, {{"C:\\a", false, 1}, {"C:\\b", false, 1}}, {}};
  for (const TBroken& b : broken) {
    SCOPED_TRACE(b.Sql);
    WriteSnapshot(FOlder, shape, {});
    // Both files are written anew in each round, so damage does not add up. The newer one alone is
    // damaged, so the message must name that file and not the older one.
    WriteSnapshot(FNewer, shape, {b.Sql});
    int rows = 0;
    try {
      CompareSnapshotsToSink(FOlder, FNewer, [&](TDiffRow&) { ++rows; });
      ADD_FAILURE() << "no error";
    } catch (const ESnapshotFileError& e) {
      EXPECT_EQ(e.what(), FNewer + b.Reason);
      EXPECT_EQ(e.Path(), FNewer);
    }
    // The refusal has to come before the first row, so that a caller never holds part of a result
    // from a file that is then rejected.
    EXPECT_EQ(rows, 0);
  }
}

// The walk's order is SQLite's NOCASE order itself: the comparison agrees with SQLite's on
// every pair of a set of texts that meet where orders disagree.
TEST(CompareNoCase, AgreesWithSqlitesNocase) {
  // The texts with a NUL are built with their lengths, as a literal would be cut off there. "a",
  // NUL, "b" and "A", NUL, "c" count as equal, while a longer text with the same beginning up to
  // the NUL sorts after a shorter one. The long runs of x put the deciding byte behind a common
  // beginning of 16 or 20 characters.
  std::vector<std::string> texts = {"", "a", "A", "b", "B", "_", "[", "`", "{", "~", "\x7F", "Z", "z", "ab", "aB",
                                    "a_", "a[", "aZ", "a\\b", "a\\", "a b", "a.b", "\xC3\xA4", "\xC3\x84",
                                    "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "SS", "\xC4\xB0", "\xC4\xB1",
                                    "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "x\xED\xA0\x80y", std::string("a\0b", 3),
                                    std::string("A\0c", 3), std::string("a\0", 2), std::string("a\0bc", 4),
                                    std::string(20, 'x') + "A", std::string(20, 'X') + "b",
                                    std::string(16, 'x') + std::string("\0y", 2), std::string(16, 'x')};
  for (const test::THardName& name : test::HardNames()) texts.push_back(name.Text);
  TSqliteConnection conn(":memory:", TSqliteConnection::omCreate);
  // Gives 1, 0 or -1 like a comparison function: for "a" and "B" the first part is 0 and the
  // second 1, so the result is -1. Naming :a and :b twice needs just one binding for each.
  TSqliteStatement query = conn.Prepare("SELECT (:a COLLATE NOCASE > :b) - (:a COLLATE NOCASE < :b)");
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      query.BindText(":a", a);
      query.BindText(":b", b);
      ASSERT_TRUE(query.Step());
      const int64_t sqlite = query.ColumnInt64(0);
      // The result is read before the reset, and the reset comes before the next pair is bound to
      // the same statement.
      query.Reset();
      const int ours = CompareNoCase(a, b);
      // The comparison promises a sign and not a size, so its result is brought down to 1, 0 or -1
      // first. The loops take each pair in both orders and each text with itself.
      EXPECT_EQ(sqlite, (ours > 0) - (ours < 0)) << "\"" << a << "\" vs \"" << b << "\"";
    }
  }
}

}  // namespace
}  // namespace hx
