/*
 * Checks the pair of .reg files made from ticked registry hits: a backup that puts entries back
 * and a removal file that deletes them. Fixture tests fill an in-memory registry, queue hits in
 * FHits and let WriteRegFiles write into a temporary folder. The result is compared byte for byte
 * with files built from lists of lines, searched as decoded text, or imported into the same
 * registry, removal first and backup second, before the key trees are compared. The platform
 * override must be in place by then, since the writer is given no registry as an argument. Tests
 * without the fixture call the line, name and selection functions directly.
 */
#include "regfind/uRegFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/uErrors.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "tests/regfind/uRegFileImport.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using namespace std::string_literals;

// Ends in a backslash so that a key name can be appended directly. Hits carry this form of the
// path, while section lines are expected under HKEY_USERS when a SID is known; comments about
// entries that could not be read or written keep this form.
const std::string kCu = "HKEY_CURRENT_USER\\Software\\";
// A complete deletion line in .reg syntax. Put after a line break inside a name, it would act as a
// line of its own if the break reached the file.
const std::string kSibling = "[-HKEY_CURRENT_USER\\Software\\Sibling]";

// Registry string data as it is stored: UTF-16 with the low byte first and, unless terminated is
// false, a NUL unit at the end. "abc" gives the eight bytes 61 00 62 00 63 00 00 00, or the first
// six without the terminator. Taking a string_view keeps a NUL inside the text.
std::vector<uint8_t> Utf16Data(std::string_view utf8, bool terminated = true) {
  std::u16string units = Utf8ToUtf16(utf8);
  if (terminated) units += u'\0';
  std::vector<uint8_t> bytes;
  for (char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// Makes a hit that is ticked and not locked unless the caller says otherwise. For a key hit
// valueName is left empty; an empty name on a value hit means the key's default value, so the kind
// is what tells the two apart.
std::unique_ptr<TRegHit> Hit(TRegHitKind kind, std::string path, std::string valueName, TRegRating rating,
                             std::string reason, bool checked = true, bool locked = false) {
  auto hit = std::make_unique<TRegHit>();
  hit->Kind = kind;
  hit->KeyPath = std::move(path);
  hit->ValueName = std::move(valueName);
  hit->Rating = rating;
  hit->Reason = std::move(reason);
  hit->Checked = checked;
  hit->Locked = locked;
  return hit;
}

// The file's expected bytes: lines ended by CR LF, "<SID>" standing for the user's SID.
std::string FileBytes(const std::vector<std::string>& lines) {
  // The lists passed in hold lines without their ends; Line and Bytes turn them into the file's
  // form. A line that the file wraps or leaves blank therefore needs its own treatment in the
  // list, such as "" for a blank line.
  TRegFileText text;
  for (const std::string& line : lines) {
    std::string expanded = line;
    // Repeats until no placeholder remains, so a line may hold more than one. The 5 is the length
    // of "<SID>"; the loop ends because a SID does not contain the placeholder itself.
    for (std::size_t at; (at = expanded.find("<SID>")) != std::string::npos;)
      expanded.replace(at, 5, CurrentUserSid());
    text.Line(expanded);
  }
  return text.Bytes();
}

// A line by line view of a written file, for messages that show where two files differ.
std::string Readable(const std::string& bytes) {
  std::u16string units;
  // Starts at 2 to skip the byte order mark and stops before an odd last byte, so an empty or
  // cut-off file gives short text instead of a read past the end. The casts to uint8_t come before
  // the shift because a char of 0x80 or more may be negative and would fill the high bits.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  return Utf16ToUtf8(units);
}

// Member order matters here: members are destroyed in reverse, so FPlatform, which was given
// pointers to FRegistry and FSystem, goes before the two objects it points to.
class RegFileWriterTest : public ::testing::Test {
protected:
  TMemRegistry FRegistry;
  TMemSystemFacts FSystem;
  // Optional so that it can be built in SetUp once FSystem is filled, and replaced with emplace by
  // a test that needs a fresh registry.
  std::optional<TPlatformOverride> FPlatform;
  test::TTempFolder FFolder;
  TRegHitList FHits;

  // Both values reappear in the expected text: the computer name in the "Created by" line of each
  // header, the SID wherever a list says "<SID>". A test that wants other facts changes FSystem
  // afterwards, which works because the override holds a pointer to it.
  void SetUp() override {
    FSystem.Env["COMPUTERNAME"] = "PC1";
    FSystem.UserSid = "S-1-5-21-7-8-9-1001";
    FPlatform.emplace(&FRegistry, nullptr, &FSystem);
  }

  void Add(std::unique_ptr<TRegHit> hit) { FHits.push_back(std::move(hit)); }

  // Writes both files and checks them byte for byte; the result for a closer look.
  TRegFileResult ExpectFiles(const std::string& search, const std::vector<std::string>& backup,
                             const std::vector<std::string>& removal, int deletions) {
    // The chosen name has to stay "Foo.reg": it yields "Foo - backup.reg", and RemovalHeader
    // expects that very name in its undo line.
    const TRegFileNames names = RegFilePair(FFolder / "Foo.reg", true);
    const TRegFileResult result = WriteRegFiles(FHits, search, names.Backup, names.Removal);
    EXPECT_EQ(result.Deletions, deletions);
    const std::string backupBytes = test::ReadFileBytes(names.Backup);
    const std::string removalBytes = test::ReadFileBytes(names.Removal);
    // The bytes are what is compared; the decoded text is just the failure message, as a raw
    // UTF-16 mismatch would be hard to read.
    EXPECT_EQ(backupBytes, FileBytes(backup)) << Readable(backupBytes);
    EXPECT_EQ(removalBytes, FileBytes(removal)) << Readable(removalBytes);
    // A key handle that the writer opened and did not close shows here as a count above zero.
    EXPECT_EQ(FRegistry.OpenHandleCount(), 0u);
    return result;
  }
};

// The search text goes in as given, so a caller that searches for text with line breaks must pass
// it already flattened. The closing empty string is the blank line between the header and the
// first entry.
std::vector<std::string> RemovalHeader(std::string_view search) {
  return {"Windows Registry Editor Version 5.00",
          "",
          "; REMOVAL. Double-click this file to DELETE the entries below.",
          "; Search: \"" + std::string(search) + "\"",
          "; Created by Halvexa 1.1.0 on PC1, 2026-01-31 14:05",
          "; Read it first. To undo, double-click the backup file made with it:",
          "; Foo - backup.reg",
          "; Entries rated \"Leave alone\" are never included. Protected entries, which",
          "; Regedit would refuse to remove, are listed as comments only.",
          ""};
}

// The "Created by" line is at index 4, and the time separator test replaces it by that index; a
// line added above it would shift it.
std::vector<std::string> BackupHeader(std::string_view search) {
  return {"Windows Registry Editor Version 5.00",
          "",
          "; Backup. Double-click this file to put these entries back.",
          "; Search: \"" + std::string(search) + "\"",
          "; Created by Halvexa 1.1.0 on PC1, 2026-01-31 14:05",
          ""};
}

// Joins a header and the entry lines into one expected file. The left list is taken by value, so a
// temporary header is extended in place and not copied.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs one hit of each sort through both files. Key hits come first, in the order they were
// ticked, then value hits by key path, which is why Foo.Doc precedes Other although it was added
// after it.
TEST_F(RegFileWriterTest, WritesTheBackupAndRemovalFilesOfMixedHits) {
  FRegistry.SetStringValue(kCu + "Foo", "", "Foo app");
  FRegistry.SetValueBytes(kCu + "Foo", "Path", kRegExpandSz, Utf16Data("%P%"));
  FRegistry.SetDwordValue(kCu + "Foo", "Count", 42);
  // Added before Alpha but expected after it in the backup. It has no values, so its section line
  // stands alone, which is enough to recreate the key.
  FRegistry.AddKey(kCu + "Foo\\zeta");
  FRegistry.SetValueBytes(kCu + "Foo\\Alpha", "Bin", kRegBinary, {0x01, 0xAB});
  FRegistry.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.foo", "", "Foo.File");
  FRegistry.SetDwordValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Foo", "V", 1);
  FRegistry.SetStringValue(kCu + "Other", "Foo\\Path", "C:\\Foo\\a \"b\"");
  FRegistry.SetStringValue(kCu + "Other", "Second", "x");
  FRegistry.SetStringValue(kCu + "Classes\\Foo.Doc", "Icon", "foo.ico,0");
  FRegistry.SetStringValue(kCu + "Unticked", "X", "Foo");

  Add(Hit(hkValue, kCu + "Other", "Foo\\Path", rrLeftover, "Points to C:\\Foo\\a, which no longer exists."));
  Add(Hit(hkKey, kCu + "Foo", "", rrLeftover, "Settings key for a program that is no longer installed."));
  // Lies inside the ticked key Foo, so it gets no line of its own: the key's section already backs
  // it up and the key's deletion already removes it.
  Add(Hit(hkValue, kCu + "Foo", "Path", rrLeftover, "Inside the key."));
  // Rated leave alone: it is expected in the backup and nowhere in the removal file, not even as a
  // comment.
  Add(Hit(hkKey, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.foo", "", rrLeaveAlone, "Shared registration."));
  // The last argument locks the hit. A locked key is still backed up, but its deletion appears in
  // the removal file behind "; Left out:", where an import ignores it.
  Add(Hit(hkKey, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Foo", "", rrCheck, "Vendor key. Protected.", true, true));
  Add(Hit(hkValue, kCu + "Classes\\Foo.Doc", "Icon", rrCheck, "File type icon."));
  Add(Hit(hkValue, kCu + "Unticked", "X", rrLeftover, "Not ticked.", false));
  // This key was never added to the registry. The backup says so in a comment, and because nothing
  // was saved the removal file must not hold a live deletion for it.
  Add(Hit(hkKey, kCu + "Gone", "", rrLeftover, "Gone key."));
  // Paths are compared without regard to case, so this value joins the section of Software\Other
  // instead of opening a second one.
  Add(Hit(hkValue, "HKEY_CURRENT_USER\\software\\OTHER", "Second", rrCheck, "Same key, other case."));

  // The 4 deletions are the key Foo and the values Icon, Foo\Path and Second. The locked key, the
  // missing key and the leave alone key do not count, nor does Path, which goes with its key.
  // Software\Classes maps to the separate <SID>_Classes hive, the rest of Software to
  // <SID>\Software.
  ExpectFiles("Foo",
              BackupHeader("Foo") + std::vector<std::string>{
                                        "[HKEY_USERS\\<SID>\\Software\\Foo]",
                                        "@=\"Foo app\"",
                                        "\"Path\"=hex(2):25,00,50,00,25,00,00,00",
                                        "\"Count\"=dword:0000002a",
                                        "",
                                        "[HKEY_USERS\\<SID>\\Software\\Foo\\Alpha]",
                                        "\"Bin\"=hex:01,ab",
                                        "",
                                        "[HKEY_USERS\\<SID>\\Software\\Foo\\zeta]",
                                        "",
                                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.foo]",
                                        "@=\"Foo.File\"",
                                        "",
                                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Foo]",
                                        "\"V\"=dword:00000001",
                                        "",
                                        "; Could not read HKEY_CURRENT_USER\\Software\\Gone (it may already be gone).",
                                        "",
                                        "[HKEY_USERS\\<SID>_Classes\\Foo.Doc]",
                                        "\"Icon\"=\"foo.ico,0\"",
                                        "",
                                        "[HKEY_USERS\\<SID>\\Software\\Other]",
                                        "\"Foo\\\\Path\"=\"C:\\\\Foo\\\\a \\\"b\\\"\"",
                                        "\"Second\"=\"x\"",
                                        "",
                                    },
              RemovalHeader("Foo") + std::vector<std::string>{
                                         "; Likely leftover: Settings key for a program that is no longer installed.",
                                         "[-HKEY_USERS\\<SID>\\Software\\Foo]",
                                         "",
                                         "; Check first: Vendor key. Protected.",
                                         "; Left out: [-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Foo]",
                                         "",
                                         "; Likely leftover: Gone key.",
                                         "; Left out: [-HKEY_USERS\\<SID>\\Software\\Gone] because its backup is "
                                         "incomplete: its key could not be read (error 2).",
                                         "",
                                         "[HKEY_USERS\\<SID>_Classes\\Foo.Doc]",
                                         "; Check first: File type icon.",
                                         "\"Icon\"=-",
                                         "",
                                         "[HKEY_USERS\\<SID>\\Software\\Other]",
                                         "; Likely leftover: Points to C:\\Foo\\a, which no longer exists.",
                                         "\"Foo\\\\Path\"=-",
                                         "; Check first: Same key, other case.",
                                         "\"Second\"=-",
                                         "",
                                     },
              4);
}

// A name holding CR LF would end its line and smuggle in a line of its own: here a deletion
// of a sibling key. Every such name may appear in a comment only, kept to one line.
TEST_F(RegFileWriterTest, NamesThatWouldBreakALineAreOnlyMentionedInComments) {
  // The break comes first so that the text after it would start at the beginning of a line, where
  // an import would read it as a section.
  const std::string evil = "\r\n" + kSibling;
  FRegistry.SetStringValue(kCu + "Foo", "ok", "1");
  FRegistry.SetStringValue(kCu + "Foo", "bad" + evil, "x");
  // The backslashes inside the text split it into nested keys, so the direct subkey of Foo is
  // named "evil", the break and "[-HKEY_CURRENT_USER". That is why the expected backup comment
  // ends there: the walk stops at the first name it cannot write and does not go below it.
  FRegistry.SetStringValue(kCu + "Foo\\evil" + evil, "v", "x");
  // The NUL is appended as a char because a plain literal would end at it. In a comment the NUL is
  // dropped, so the name is expected as "nulx".
  FRegistry.SetStringValue(kCu + "Foo\\nul"s + '\0' + "x", "v", "x");
  FRegistry.SetStringValue(kCu + "Evil" + evil, "v", "x");
  FRegistry.SetStringValue(kCu + "Other", "fine", "y");
  FRegistry.SetStringValue(kCu + "Other", "a\nb", "y");
  FRegistry.SetStringValue(kCu + "Other2", "x\0y"s, "y");

  Add(Hit(hkKey, kCu + "Evil" + evil, "", rrLeftover, "Evil key."));
  Add(Hit(hkKey, kCu + "Foo", "", rrLeftover, "Foo key."));
  // A hit's reason is free text and also ends up in a comment line, so it carries breaks and a NUL
  // as well. The s suffix keeps what follows the NUL.
  Add(Hit(hkValue, kCu + "Other", "fine", rrLeftover, "Entry \"A\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE]\nB\"\0."s));
  Add(Hit(hkValue, kCu + "Other", "a\nb", rrLeftover, "Value."));
  Add(Hit(hkValue, kCu + "Other2", "x\0y"s, rrLeftover, "Value."));

  const std::string leftOut = "; Left out because its name cannot be written safely to a .reg file: ";
  // CR and LF each become one space, hence two spaces before the bracket. A lone LF, as in "a\nb",
  // leaves one.
  const std::string flatSibling = "  " + kSibling;
  // Foo has three parts that cannot be written: the value "bad..." and the subkeys "evil..." and
  // "nul...". The removal comment names the first and counts the other 2. Where a value name is
  // quoted as an entry its backslashes are doubled; inside the reason they stay single. The one
  // live deletion is the value "fine", whose neighbour "a\nb" is left out without affecting it.
  const TRegFileResult result = ExpectFiles(
      "Foo\r\n[-HKEY_CURRENT_USER\\Software]",
      BackupHeader("Foo  [-HKEY_CURRENT_USER\\Software]") +
          std::vector<std::string>{
              leftOut + "[HKEY_CURRENT_USER\\Software\\Evil" + flatSibling + "]",
              "",
              "[HKEY_USERS\\<SID>\\Software\\Foo]",
              "\"ok\"=\"1\"",
              leftOut + "[HKEY_CURRENT_USER\\Software\\Foo] \"bad  [-HKEY_CURRENT_USER\\\\Software\\\\Sibling]\"",
              "",
              leftOut + "[HKEY_CURRENT_USER\\Software\\Foo\\evil  [-HKEY_CURRENT_USER]",
              "",
              leftOut + "[HKEY_CURRENT_USER\\Software\\Foo\\nulx]",
              "",
              "[HKEY_USERS\\<SID>\\Software\\Other]",
              "\"fine\"=\"y\"",
              leftOut + "[HKEY_CURRENT_USER\\Software\\Other] \"a b\"",
              "",
              leftOut + "[HKEY_CURRENT_USER\\Software\\Other2] \"xy\"",
              "",
          },
      RemovalHeader("Foo  [-HKEY_CURRENT_USER\\Software]") +
          std::vector<std::string>{
              // What the backup cannot hold is never deleted: Foo keeps its unwritable parts.
              "; Likely leftover: Evil key.",
              "; Left out: [-HKEY_USERS\\<SID>\\Software\\Evil" + flatSibling + "] because its backup is incomplete: "
              "its name cannot be written safely to a .reg file.",
              "",
              "; Likely leftover: Foo key.",
              "; Left out: [-HKEY_USERS\\<SID>\\Software\\Foo] because its backup is incomplete: the value \"bad" +
                  flatSibling + "\" of HKEY_CURRENT_USER\\Software\\Foo has a name that cannot be written safely "
                  "to a .reg file (and 2 more parts could not be backed up).",
              "",
              "[HKEY_USERS\\<SID>\\Software\\Other]",
              "; Likely leftover: Entry \"A  [-HKEY_LOCAL_MACHINE\\SOFTWARE] B\".",
              "\"fine\"=-",
              "; Likely leftover: Value.",
              "; Left out: \"a b\"=- because its backup is incomplete: its name cannot be written safely to a .reg "
              "file.",
              "",
              "; Likely leftover: Value.",
              "; Left out: [HKEY_USERS\\<SID>\\Software\\Other2] \"xy\"=- because its backup is incomplete: its name "
              "cannot be written safely to a .reg file.",
              "",
          },
      1);
  // ASSERT and not EXPECT, because the lines below index into the list. The four are the keys Evil
  // and Foo, then the values in Other and Other2, the same order as in the file. Entries keep the
  // HKEY_CURRENT_USER path even though the file's lines use HKEY_USERS.
  ASSERT_EQ(result.LeftOut.size(), 4u);
  EXPECT_EQ(result.LeftOut[0].Entry, "[HKEY_CURRENT_USER\\Software\\Evil" + flatSibling + "]");
  EXPECT_EQ(result.LeftOut[0].Reason, "its name cannot be written safely to a .reg file");
  EXPECT_EQ(result.LeftOut[1].Entry, "[HKEY_CURRENT_USER\\Software\\Foo]");
  EXPECT_EQ(result.LeftOut[3].Entry, "[HKEY_CURRENT_USER\\Software\\Other2] \"xy\"");
}

// With a SID this key would be written as HKEY_USERS\<SID>_Classes\Foo. Without one that name
// cannot be formed, so both files keep the hit's own path, and the deletion is still written.
TEST_F(RegFileWriterTest, WithoutASidCurrentUserPathsStayAsTheyAre) {
  FSystem.UserSid.clear();
  FRegistry.SetStringValue(kCu + "Classes\\Foo", "a", "1");
  Add(Hit(hkKey, kCu + "Classes\\Foo", "", rrLeftover, "Gone."));
  ExpectFiles("Foo",
              BackupHeader("Foo") + std::vector<std::string>{"[HKEY_CURRENT_USER\\Software\\Classes\\Foo]",
                                                             "\"a\"=\"1\"", ""},
              RemovalHeader("Foo") + std::vector<std::string>{"; Likely leftover: Gone.",
                                                              "[-HKEY_CURRENT_USER\\Software\\Classes\\Foo]", ""},
              1);
}

// An empty removal name tells WriteRegFiles to write the backup alone. The test asks RegFilePair
// for that form itself by passing false, then checks that no file turned up under the name a
// removal file would have had.
TEST_F(RegFileWriterTest, OnlyLeaveAloneTicksMakeABackupAlone) {
  FRegistry.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.foo", "", "Foo.File");
  Add(Hit(hkKey, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.foo", "", rrLeaveAlone, "Shared."));
  const TRegFileNames names = RegFilePair(FFolder / "Foo", false);
  EXPECT_TRUE(names.Removal.empty());
  EXPECT_EQ(WriteRegFiles(FHits, "Foo", names.Backup, names.Removal).Deletions, 0);
  EXPECT_EQ(test::ReadFileBytes(names.Backup),
            FileBytes(BackupHeader("Foo") + std::vector<std::string>{
                                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.foo]",
                                                "@=\"Foo.File\"",
                                                "",
                                            }));
  EXPECT_FALSE(FileExists(FFolder / "Foo - remove.reg"));
}

// FHits stays empty, so the file is the header and nothing else, which leaves the time format as
// the one difference from the usual lines.
TEST_F(RegFileWriterTest, HeaderUsesTheUsersTimeSeparatorAndReplacesAnOldFile) {
  FSystem.TimeSep = ".";
  const std::string path = FFolder / "Old - backup.reg";
  // 5000 bytes is far longer than the header that replaces it, so a write that did not cut the old
  // file off would leave a tail of x and fail the comparison.
  test::WriteFileBytes(path, std::string(5000, 'x'));
  EXPECT_EQ(WriteRegFiles(FHits, "Foo", path, "").Deletions, 0);
  std::vector<std::string> lines = BackupHeader("Foo");
  lines[4] = "; Created by Halvexa 1.1.0 on PC1, 2026-01-31 14.05";
  EXPECT_EQ(test::ReadFileBytes(path), FileBytes(lines));
  EXPECT_FALSE(FileExists(path + ".tmp"));
}

// The backup's folder exists and the removal file's does not, so the first file could be written
// and the second could not. Neither may remain, not even under a temporary name, and the missing
// folder must not be created on the way.
TEST_F(RegFileWriterTest, AFileThatCannotBeWrittenLeavesNeitherFile) {
  const std::string backup = FFolder / "Foo - backup.reg";
  const std::string missing = FFolder / "missing";
  const std::string removal = missing + "/Foo - remove.reg";
  Add(Hit(hkKey, kCu + "Foo", "", rrLeftover, "Gone."));
  EXPECT_THROW(WriteRegFiles(FHits, "Foo", backup, removal), Exception);
  EXPECT_FALSE(FileExists(backup));
  EXPECT_FALSE(FileExists(backup + ".tmp"));
  // The same failure with the backup as the sole file: an empty removal name does not turn the
  // error into a silent return.
  EXPECT_THROW(WriteRegFiles(FHits, "Foo", missing + "/Foo - backup.reg", ""), Exception);
  EXPECT_FALSE(DirectoryExists(missing));
}

// Whatever part of a ticked entry the backup could not hold, the removal file keeps the whole
// entry: a comment saying why instead of the deletion, and the entry in the result's list.
TEST_F(RegFileWriterTest, AnEntryWhoseBackupIsIncompleteIsLeftOutOfTheRemovalFile) {
  const std::string foo = kCu + "Foo";
  // One way a backup can fall short. Fault is a plain function pointer, so the lambdas below
  // cannot capture: they get the path of Foo as an argument and may otherwise use just namespace
  // constants such as kCu.
  struct TGapCase {
    const char* Name;
    void (*Fault)(TMemRegistry&, const std::string& foo);
    std::string Entry;   // empty: nothing is left out
    std::string Reason;  // as the result gives it
  };
  // A gap deep inside a ticked key, such as in Foo\Sub, still names the ticked key as the entry
  // and puts the exact place in the reason. The growing values mark out the retry: one growth
  // during a read is overcome, eight are given up with error 234. The reported size of 65u << 20
  // is 68,157,440 bytes, which the reader refuses with error 8.
  const std::vector<TGapCase> cases = {
      {"values listed part-way", [](TMemRegistry& r, const std::string& k) { r.FailEnumValues(k, 1, 5); },
       "[" + foo + "]", "the values of " + foo + " could not all be listed (error 5)"},
      {"subkeys listed part-way", [](TMemRegistry& r, const std::string& k) { r.FailEnumKeys(k, 0, 1018); },
       "[" + foo + "]", "the subkeys of " + foo + " could not all be listed (error 1018)"},
      {"a subkey name too long to list",
       [](TMemRegistry& r, const std::string& k) { r.AddKey(k + "\\Sub\\" + std::string(600, 'n')); },
       "[" + foo + "]", "the subkeys of " + foo + "\\Sub could not all be listed (error 234)"},
      {"a subkey that cannot be opened", [](TMemRegistry& r, const std::string& k) { r.FailOpen(k + "\\Sub", 5); },
       "[" + foo + "]", "the subkey " + foo + "\\Sub could not be opened (error 5)"},
      {"a value that cannot be read", [](TMemRegistry& r, const std::string& k) { r.FailQueryValue(k, "b", 5); },
       "[" + foo + "]", "the value \"b\" of " + foo + " could not be read (error 5)"},
      {"a default value that keeps growing",
       [](TMemRegistry& r, const std::string& k) { r.GrowValueOnQuery(k + "\\Sub", "", 8); }, "[" + foo + "]",
       "the default value of " + foo + "\\Sub could not be read (error 234)"},
      {"a value too large to hold",
       [](TMemRegistry& r, const std::string& k) { r.SetValueReportedSize(k, "b", 65u << 20); }, "[" + foo + "]",
       "the value \"b\" of " + foo + " could not be read (error 8)"},
      {"two gaps", [](TMemRegistry& r, const std::string& k) {
         // Values are read before subkeys are opened, so the reason quotes this fault and merely
         // counts the next. The key is still one entry in LeftOut.
         r.FailQueryValue(k, "b", 5);
         r.FailOpen(k + "\\Sub", 5);
       },
       "[" + foo + "]", "the value \"b\" of " + foo + " could not be read (error 5) (and 1 more parts could not be backed up)"},
      {"the key itself cannot be opened", [](TMemRegistry& r, const std::string& k) { r.FailOpen(k, 5); },
       "[" + foo + "]", "its key could not be read (error 5)"},
      {"a value hit that cannot be read",
       [](TMemRegistry& r, const std::string&) { r.FailQueryValue(kCu + "Other", "v", 5); },
       "[" + kCu + "Other] \"v\"", "it could not be read (error 5)"},
      // No gap: read again once it stopped growing, or gone since it was listed.
      {"a value that grew once", [](TMemRegistry& r, const std::string& k) { r.GrowValueOnQuery(k, "b", 1); }, "", ""},
      {"a value that vanished", [](TMemRegistry& r, const std::string& k) { r.VanishValueOnQuery(k, "a"); }, "", ""},
  };
  for (const TGapCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new registry for each case, so that a fault set by one cannot reach the next. The override
    // is replaced to point at it; FFolder is kept, so each case overwrites the files of the one
    // before.
    TMemRegistry registry;
    FPlatform.emplace(&registry, nullptr, &FSystem);
    registry.SetStringValue(foo, "a", "1");
    registry.SetDwordValue(foo, "b", 2);
    registry.SetStringValue(foo + "\\Sub", "", "3");
    // Bar is the control: no case puts a fault on it, so its backup and its deletion must come
    // through whatever happens to Foo or Other.
    registry.SetStringValue(kCu + "Bar", "x", "4");
    registry.SetStringValue(kCu + "Other", "v", "5");
    // Applied after the values are set, since some faults refer to values that must already exist,
    // and before WriteRegFiles, which is where they take effect.
    c.Fault(registry, foo);
    FHits.clear();
    Add(Hit(hkKey, foo, "", rrLeftover, "Foo key."));
    Add(Hit(hkKey, kCu + "Bar", "", rrLeftover, "Bar key."));
    Add(Hit(hkValue, kCu + "Other", "v", rrLeftover, "Other value."));

    const TRegFileNames names = RegFilePair(FFolder / "Gap.reg", true);
    const TRegFileResult result = WriteRegFiles(FHits, "Foo", names.Backup, names.Removal);
    const std::string backup = Readable(test::ReadFileBytes(names.Backup));
    const std::string removal = Readable(test::ReadFileBytes(names.Removal));
    EXPECT_NE(removal.find("\r\n[-HKEY_USERS\\" + FSystem.UserSid + "\\Software\\Bar]\r\n"), std::string::npos);
    EXPECT_NE(backup.find("\r\n\"x\"=\"4\"\r\n"), std::string::npos) << backup;
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
    // In the cases without a gap the three hits, Foo, Bar and the value v, are deleted. A gap
    // takes away exactly one of them, hence the 2 further down.
    if (c.Entry.empty()) {
      EXPECT_TRUE(result.LeftOut.empty());
      EXPECT_EQ(result.Deletions, 3);
      continue;
    }
    ASSERT_EQ(result.LeftOut.size(), 1u);
    EXPECT_EQ(result.LeftOut[0].Entry, c.Entry);
    EXPECT_EQ(result.LeftOut[0].Reason, c.Reason);
    EXPECT_EQ(result.Deletions, 2);
    EXPECT_NE(removal.find(" because its backup is incomplete: " + c.Reason + ".\r\n"), std::string::npos) << removal;
    // The text searched for begins with a line break because the "; Left out:" comment also
    // contains "[-HKEY_USERS...\Foo]". Searching for the bracket alone would find the comment and
    // fail.
    if (c.Entry == "[" + foo + "]") {
      EXPECT_EQ(removal.find("\r\n[-HKEY_USERS\\" + FSystem.UserSid + "\\Software\\Foo]"), std::string::npos);
    } else {
      // Here the line end does the same job: a live deletion reads "v"=- and then CR LF, while in
      // the comment " because" follows.
      EXPECT_EQ(removal.find("\"v\"=-\r\n"), std::string::npos) << removal;
    }
  }
}

// Every hard name as a value name, a subkey name and a value hit's name, and every hard value,
// through both files and back: whatever the removal file deletes, the backup puts back
// exactly, and what it cannot hold is left out, never deleted.
TEST_F(RegFileWriterTest, HardNamesAndValuesComeBackExactlyOrAreLeftOut) {
  FSystem.UserSid.clear();  // the fake's HKEY_USERS does not mirror HKEY_CURRENT_USER
  const std::string root = kCu + "Hard";
  // Holds the names as they are, breaks and NULs included, because they are matched against the
  // hits' own paths and names later on. Flattened copies are made for the comparison with the
  // result.
  std::vector<std::string> expectedLeftOut;
  for (const test::THardName& name : test::HardNames()) {
    const std::string label = name.Label;
    // The key is named after the label, so that the hard text itself is tried as a value name and
    // a subkey name without disturbing the path that leads to it.
    const std::string key = root + "\\Name_" + label;
    FRegistry.SetStringValue(key, name.Text, "v");
    FRegistry.SetDwordValue(key, "plain", 1);
    // An empty name would address the key itself, and a backslash would split it into several
    // keys, so neither can be tested as the name of one subkey.
    const bool canBeKey = !name.Text.empty() && name.Text.find('\\') == std::string::npos;
    if (canBeKey) FRegistry.SetStringValue(key + "\\" + name.Text, "in", "w");
    FRegistry.SetStringValue(root + "\\Value_" + label, name.Text, "x");
    // A neighbour of the value to be deleted. It is not ticked, so it must survive the removal
    // file.
    FRegistry.SetStringValue(root + "\\Value_" + label, "stays", "y");
    Add(Hit(hkKey, key, "", rrLeftover, "Key " + label + "."));
    Add(Hit(hkValue, root + "\\Value_" + label, name.Text, rrLeftover, "Value " + label + "."));
    // A line break or NUL cannot stand in a line; a subkey name past 511 units cannot be listed.
    const bool unwritable = name.Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    // The length limit affects the key entry alone, since the long name is a subkey there; the
    // value hit under Value_ has no such subkey. The limit is in UTF-16 units, so the UTF-8 byte
    // count of the text would be the wrong measure.
    if (unwritable || (canBeKey && Utf16Length(name.Text) > 511)) expectedLeftOut.push_back("[" + key + "]");
    if (unwritable) expectedLeftOut.push_back("[" + root + "\\Value_" + label + "] " + RegValueName(name.Text));
  }
  // Text without a NUL character at its end would come back with one added.
  const std::vector<std::string> changedOnImport = {"SZ_odd_length",          "SZ_odd_length_other",
                                                    "SZ_unterminated",        "EXPAND_SZ_embedded_NUL",
                                                    "MULTI_SZ_unterminated", "MULTI_SZ_odd_length"};
  for (const test::THardValue& value : test::HardValues()) {
    const std::vector<uint8_t> bytes(value.Bytes.begin(), value.Bytes.end());
    const std::string key = root + "\\Data_" + value.Label;
    // Each value is stored twice: alone in a key that is deleted whole, and in DataHits, where it
    // is deleted singly beside the others. Data that would not survive an import must keep both
    // hits out of the removal file.
    FRegistry.SetValueBytes(key, value.Label, value.Type, bytes);
    FRegistry.SetValueBytes(root + "\\DataHits", value.Label, value.Type, bytes);
    Add(Hit(hkKey, key, "", rrLeftover, "Data key."));
    Add(Hit(hkValue, root + "\\DataHits", value.Label, rrLeftover, "Data."));
    if (std::find(changedOnImport.begin(), changedOnImport.end(), value.Label) != changedOnImport.end()) {
      expectedLeftOut.push_back("[" + key + "]");
      expectedLeftOut.push_back("[" + root + "\\DataHits] " + RegValueName(value.Label));
    }
  }
  // Taken before the first import, as the state that removal and backup together have to lead back
  // to.
  const std::vector<std::string> before = test::RegistryTree(FRegistry, root);

  const TRegFileNames names = RegFilePair(FFolder / "Hard.reg", true);
  const TRegFileResult result = WriteRegFiles(FHits, "Hard", names.Backup, names.Removal);
  std::vector<std::string> leftOut;
  for (const TRegLeftOut& entry : result.LeftOut) leftOut.push_back(entry.Entry);
  std::vector<std::string> expectedEntries;
  // LeftOut entries come flattened to one line, so the expected ones are flattened the same way.
  // Both lists are then sorted, because the writer gives keys before values while the loops above
  // added them in turn.
  for (const std::string& entry : expectedLeftOut) expectedEntries.push_back(RegCommentText(entry));
  std::sort(leftOut.begin(), leftOut.end());
  std::sort(expectedEntries.begin(), expectedEntries.end());
  EXPECT_EQ(leftOut, expectedEntries);

  std::string error;
  ASSERT_TRUE(test::ImportRegFile(test::ReadFileBytes(names.Removal), FRegistry, error)) << error;
  // The removal file has been applied and the backup has not, so a hit must be present exactly
  // when it was left out. That catches a deletion that failed as well as one that should not have
  // been written.
  for (const std::unique_ptr<TRegHit>& hit : FHits) {
    const bool kept = std::find(expectedLeftOut.begin(), expectedLeftOut.end(),
                                hit->Kind == hkKey ? "[" + hit->KeyPath + "]"
                                                   : "[" + hit->KeyPath + "] " + RegValueName(hit->ValueName)) !=
                      expectedLeftOut.end();
    uint32_t type = 0;
    std::vector<uint8_t> data;
    const bool present = hit->Kind == hkKey ? FRegistry.KeyExists(hit->KeyPath)
                                            : FRegistry.GetValue(hit->KeyPath, hit->ValueName, type, data);
    EXPECT_EQ(present, kept) << RegCommentText(hit->KeyPath) << " " << RegCommentText(hit->ValueName);
  }
  EXPECT_EQ(result.Deletions, static_cast<int>(FHits.size() - expectedLeftOut.size()));
  // The hit in Value_Empty has an empty name, so it is the key's default value. Deleting it must
  // not take "stays" or the key along. The type and data are not needed, so they go into
  // temporaries that live until the end of the statement.
  EXPECT_TRUE(FRegistry.GetValue(root + "\\Value_Empty", "stays", *std::make_unique<uint32_t>(),
                                 *std::make_unique<std::vector<uint8_t>>()));

  // Imported over what the removal file left. Comparing the whole tree also shows that entries
  // left out were not altered by a backup that holds them in part.
  ASSERT_TRUE(test::ImportRegFile(test::ReadFileBytes(names.Backup), FRegistry, error)) << error;
  EXPECT_EQ(test::RegistryTree(FRegistry, root), before);
}

// A ticked key rated Leave alone is backed up but never deleted, so a ticked value inside it is
// deleted on its own: only when the key's tree in the backup holds it (an odd-length string or
// a name that cannot be written is not held).
TEST_F(RegFileWriterTest, AValueInsideAKeyLeftAloneIsDeletedOnlyWhenTheKeyBackupHoldsIt) {
  FSystem.UserSid.clear();  // the fake's HKEY_USERS does not mirror HKEY_CURRENT_USER
  const std::string shared = kCu + "Shared";
  const std::string lineBreak = "Line\r\nBreak";
  FRegistry.SetStringValue(shared, "Plain", "1");
  // Three bytes are one and a half UTF-16 units. A string of odd length would not come back the
  // same after an import, so the backup does not count as holding it.
  FRegistry.SetValueBytes(shared, "Odd", kRegSz, {0x41, 0, 0x42});
  FRegistry.SetStringValue(shared, lineBreak, "2");
  FRegistry.SetStringValue(shared + "\\Sub", "Deep", "3");
  FRegistry.SetValueBytes(shared + "\\Sub", "Odd", kRegSz, {0x43});
  Add(Hit(hkKey, shared, "", rrLeaveAlone, "Shared."));
  // Three values directly in the shared key: one that can be backed up and two that cannot, one
  // for its data and one for its name. The two hits in Sub repeat the check one level down.
  for (const std::string& name : {"Plain"s, "Odd"s, lineBreak}) Add(Hit(hkValue, shared, name, rrLeftover, "Value."));
  Add(Hit(hkValue, shared + "\\Sub", "Deep", rrLeftover, "Deep value."));
  Add(Hit(hkValue, shared + "\\Sub", "Odd", rrLeftover, "Deep odd value."));
  const std::vector<std::string> before = test::RegistryTree(FRegistry, shared);

  const TRegFileNames names = RegFilePair(FFolder / "Shared.reg", true);
  const TRegFileResult result = WriteRegFiles(FHits, "Shared", names.Backup, names.Removal);
  std::vector<std::string> leftOut;
  for (const TRegLeftOut& entry : result.LeftOut) leftOut.push_back(entry.Entry + " | " + entry.Reason);
  // The reason differs from the usual one because the value has no backup section of its own: it
  // depends on what was saved for the ticked key around it.
  const std::string why = " | the backup of the key it is in does not hold it";
  EXPECT_EQ(leftOut, (std::vector<std::string>{"[" + shared + "] \"Odd\"" + why,
                                               "[" + shared + "] \"Line  Break\"" + why,
                                               "[" + shared + "\\Sub] \"Odd\"" + why}));
  // Plain and Deep are deleted singly. The shared key is not among the left-out entries, since
  // leaving it alone is its rating and not a gap in its backup.
  EXPECT_EQ(result.Deletions, 2);

  std::string error;
  ASSERT_TRUE(test::ImportRegFile(test::ReadFileBytes(names.Removal), FRegistry, error)) << error;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_FALSE(FRegistry.GetValue(shared, "Plain", type, data));
  EXPECT_FALSE(FRegistry.GetValue(shared + "\\Sub", "Deep", type, data));
  EXPECT_TRUE(FRegistry.GetValue(shared, "Odd", type, data));
  EXPECT_TRUE(FRegistry.GetValue(shared, lineBreak, type, data));
  EXPECT_TRUE(FRegistry.GetValue(shared + "\\Sub", "Odd", type, data));
  ASSERT_TRUE(test::ImportRegFile(test::ReadFileBytes(names.Backup), FRegistry, error)) << error;
  EXPECT_EQ(test::RegistryTree(FRegistry, shared), before);
}

// Writing the pair never costs the user a file: one under the name a temporary file would
// take stays, and when one of the pair cannot be placed the earlier pair stays as it was, so
// that an earlier removal file is never left beside a backup that does not undo it.
TEST_F(RegFileWriterTest, AFailedWriteKeepsTheEarlierPairAndTheUsersFiles) {
  FRegistry.SetStringValue(kCu + "Foo", "a", "1");
  Add(Hit(hkKey, kCu + "Foo", "", rrLeftover, "Foo."));
  const TRegFileNames names = RegFilePair(FFolder / "Foo.reg", true);
  // Files of the user's that happen to have the names a temporary file would most likely take. The
  // write must find other names and leave these with their contents.
  test::WriteFileBytes(names.Backup + ".tmp", "notes");
  test::WriteFileBytes(names.Removal + ".tmp", "more notes");
  EXPECT_EQ(WriteRegFiles(FHits, "Foo", names.Backup, names.Removal).Deletions, 1);
  EXPECT_EQ(test::ReadFileBytes(names.Backup + ".tmp"), "notes");
  EXPECT_EQ(test::ReadFileBytes(names.Removal + ".tmp"), "more notes");

  // Gives the backup a content that the writer would not produce, so that a replacement followed
  // by a poor restore would be noticed.
  test::WriteFileBytes(names.Backup, "earlier backup");
  // A folder under the removal file's name makes the second file impossible to place while the
  // first still could be. The backup must then keep its earlier content.
  DeleteFileAt(names.Removal);
  ASSERT_TRUE(ForceDirectories(names.Removal));
  try {
    WriteRegFiles(FHits, "Foo", names.Backup, names.Removal);
    // Reached when the call returns without throwing; without it the test would pass with no error
    // raised at all.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "The file " + names.Removal + " could not be written: a folder has that name.");
  }
  EXPECT_EQ(test::ReadFileBytes(names.Backup), "earlier backup");

  // The cause in the system's words follows the file's name.
  const std::string missing = FFolder / "missing";
  // Copies the separator that stands right after the folder's path in missing, so that the
  // expected message holds the path in the platform's own style.
  const std::string inMissing = missing + missing.substr(FFolder.Path().size(), 1) + "Foo - backup.reg";
  try {
    WriteRegFiles(FHits, "Foo", inMissing, "");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    const std::string start = "The file " + inMissing + " could not be written: ";
    EXPECT_EQ(std::string(e.what()).substr(0, start.size()), start);
    // The wording after the colon comes from the system and varies, so the test asks just for more
    // than 3 characters of it.
    EXPECT_GT(std::string(e.what()).size(), start.size() + 3) << e.what();
  }
  EXPECT_FALSE(DirectoryExists(missing));
  // Counts what is in the folder at the end, so a temporary file left behind under a name not
  // foreseen here would show too.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FFolder.Path())) ++entries;
  EXPECT_EQ(entries, 4u);  // the earlier backup, the folder and the two notes
}

// An empty string is written as two quotes, but an empty value name as @, the default value. In
// the last case the backslash and the quote each get a backslash of their own, so the four
// characters a\"b become eight with the outer quotes.
TEST(RegFileLines, QuotesNamesAndStrings) {
  EXPECT_EQ(RegQuote(""), "\"\"");
  EXPECT_EQ(RegQuote("C:\\a \"b\""), "\"C:\\\\a \\\"b\\\"\"");
  EXPECT_EQ(RegValueName(""), "@");
  EXPECT_EQ(RegValueName("a\\\"b"), "\"a\\\\\\\"b\"");
}

TEST(RegFileLines, WritesEachTypeAsRegistryEditorReadsIt) {
  struct TCase {
    uint32_t Type;
    std::vector<uint8_t> Data;
    std::string Line;
  };
  const std::vector<uint8_t> abc = Utf16Data("abc");
  // The extra byte follows a complete, terminated string, nine bytes in all. The odd length alone
  // must be enough to force the hex form.
  std::vector<uint8_t> odd = abc;
  odd.push_back(0x41);
  // The readable forms are used when they give the same bytes back: a quoted string needs an even
  // length, one NUL at the end and no CR, LF or NUL before it, and dword: needs four bytes. Other
  // data falls back to hex with the type number in hexadecimal, as in hex(4) for a three-byte
  // dword. An empty string value, hex(1):, is thereby kept apart from one holding just its
  // terminator, "".
  const TCase cases[] = {
      {kRegSz, abc, "\"n\"=\"abc\""},
      // Without its terminator a quoted string would come back one NUL longer.
      {kRegSz, Utf16Data("abc", false), "\"n\"=hex(1):61,00,62,00,63,00"},
      {kRegSz, {}, "\"n\"=hex(1):"},
      {kRegSz, {0, 0}, "\"n\"=\"\""},
      {kRegSz, Utf16Data("a\nb"), "\"n\"=hex(1):61,00,0a,00,62,00,00,00"},
      {kRegSz, Utf16Data("a\rb", false), "\"n\"=hex(1):61,00,0d,00,62,00"},
      {kRegSz, Utf16Data("a\0b"s), "\"n\"=hex(1):61,00,00,00,62,00,00,00"},
      {kRegSz, odd, "\"n\"=hex(1):61,00,62,00,63,00,00,00,41"},
      {kRegSz, Utf16Data("\xC3\xA9\\\""), "\"n\"=\"\xC3\xA9\\\\\\\"\""},
      {kRegDword, {0x2A, 0, 0, 0}, "\"n\"=dword:0000002a"},
      {kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, "\"n\"=dword:ffffffff"},
      {kRegDword, {1, 2, 3}, "\"n\"=hex(4):01,02,03"},
      {kRegQword, {1, 0, 0, 0, 0, 0, 0, 0x80}, "\"n\"=hex(b):01,00,00,00,00,00,00,80"},
      {kRegBinary, {}, "\"n\"=hex:"},
      {kRegNone, {}, "\"n\"=hex(0):"},
      {kRegExpandSz, Utf16Data("%A%"), "\"n\"=hex(2):25,00,41,00,25,00,00,00"},
      {kRegMultiSz, {0x61, 0, 0, 0, 0, 0}, "\"n\"=hex(7):61,00,00,00,00,00"},
      {0x20000, {0xFE}, "\"n\"=hex(20000):fe"},
  };
  for (const TCase& c : cases) EXPECT_EQ(RegValueLine("n", c.Type, c.Data), c.Line) << c.Line;
}

TEST(RegFileLines, HexListsWrapBeforeColumn77) {
  std::vector<uint8_t> bytes(30);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  // The prefix is 17 characters, so 20 bytes of three characters fill the first line to 77.
  EXPECT_EQ(RegValueLine("abcdefghij", kRegBinary, bytes),
            "\"abcdefghij\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,\\\r\n"
            "  14,15,16,17,18,19,1a,1b,1c,1d");
  // The last byte has no comma, so two characters still fit where three would not.
  EXPECT_EQ(RegHexList(std::string(75, 'p'), bytes.data(), 1), std::string(75, 'p') + "00");
  // With a second byte to follow, the first needs its comma: 75 and 3 make 78, one too many, so
  // the break comes before it. The backslash is not counted in the 77.
  EXPECT_EQ(RegHexList(std::string(75, 'p'), bytes.data(), 2), std::string(75, 'p') + "\\\r\n  00,01");
  // Width is counted in characters, not in UTF-8 bytes: this prefix is 75 characters.
  const std::string wide = std::string(37, 'p') + "\xC3\xA9\xC3\xA9" + std::string(36, 'p');
  // The prefix takes 77 bytes in UTF-8, so counting bytes would put the break before the one hex
  // byte, although 75 characters and 2 fit.
  EXPECT_EQ(RegHexList(wide, bytes.data(), 1), wide + "00");
  // A continuation line holds 25 bytes: two spaces and 25 * 3 characters make 77.
  std::string full;
  for (int i = 0; i < 25; ++i) full += "ee,";
  // The 80 bytes fall into 25, 25, 25 and 5. The first line also holds 25: the prefix and 75
  // characters make 76, and another byte would make 79.
  const std::vector<uint8_t> many(80, 0xEE);
  EXPECT_EQ(RegHexList("p", many.data(), many.size()),
            "p" + full + "\\\r\n  " + full + "\\\r\n  " + full + "\\\r\n  ee,ee,ee,ee,ee");
}

// Brackets, equals signs, quotes and backslashes are allowed in a name, as they can be quoted or
// stand inside a section line; CR, LF and NUL are refused. In comment text CR and LF each turn
// into a space and NUL disappears, so the trailing LF leaves a trailing space.
TEST(RegFileLines, CommentsAreKeptToOneLine) {
  EXPECT_TRUE(IsRegFileSafeName("a]b=c\\\"d"));
  for (const std::string& name : {"a\rb"s, "a\nb"s, "a\0b"s}) EXPECT_FALSE(IsRegFileSafeName(name));
  EXPECT_EQ(RegCommentText("a\r\nb\0c\n"s), "a  bc ");
}

TEST(RegFilePair, DerivesBothNamesFromTheChosenOne) {
  struct TCase {
    const char* Chosen;
    bool Removal;
    const char* Backup;
    const char* Remove;
  };
  // The extension goes first, then an ending " - backup", then an ending " - remove", each once
  // and in either case. So "Foo - remove - Backup" shrinks to "Foo", while "Foo - backup - remove"
  // loses its last part alone and keeps "Foo - backup" as the base. A dot in a folder name is not
  // an extension, and of "Foo.v2.reg" just ".reg" is dropped.
  const TCase cases[] = {
      {"C:\\B\\Foo - 2025-01-01 10-00 - backup.reg", true, "C:\\B\\Foo - 2025-01-01 10-00 - backup.reg",
       "C:\\B\\Foo - 2025-01-01 10-00 - remove.reg"},
      {"Foo", true, "Foo - backup.reg", "Foo - remove.reg"},
      {"Foo - REMOVE.reg", true, "Foo - backup.reg", "Foo - remove.reg"},
      {"Foo - remove - Backup.txt", true, "Foo - backup.reg", "Foo - remove.reg"},
      {"Foo - backup - remove.reg", true, "Foo - backup - backup.reg", "Foo - backup - remove.reg"},
      {"C:\\v1.2\\Foo", false, "C:\\v1.2\\Foo - backup.reg", ""},
      {"Foo.v2.reg", false, "Foo.v2 - backup.reg", ""},
  };
  for (const TCase& c : cases) {
    const TRegFileNames names = RegFilePair(c.Chosen, c.Removal);
    EXPECT_EQ(names.Backup, c.Backup) << c.Chosen;
    EXPECT_EQ(names.Removal, c.Remove) << c.Chosen;
  }
}

// The empty reasons do not matter here: selection goes by kind, path, rating and tick. The digits
// serve as value names so that the resulting order can be read off as one string.
TEST(SelectHitsForFile, OrdersKeysThenValuesAndLeavesValuesToTheirKeys) {
  TRegHitList hits;
  hits.push_back(Hit(hkValue, kCu + "b", "1", rrCheck, ""));
  hits.push_back(Hit(hkKey, kCu + "Foo", "", rrLeaveAlone, ""));
  hits.push_back(Hit(hkValue, kCu + "Foo\\Sub", "2", rrCheck, ""));
  // Starts with the same letters as the ticked key Foo but is not inside it, so it has to stay in
  // the list; a match on the bare prefix would drop it.
  hits.push_back(Hit(hkValue, kCu + "Foo2", "3", rrCheck, ""));
  hits.push_back(Hit(hkValue, kCu + "Aa", "4", rrCheck, ""));
  hits.push_back(Hit(hkKey, kCu + "Bar", "", rrLeftover, ""));
  // The same key as "b" once case is folded. The two then keep the order they were given in, 1
  // before 5.
  hits.push_back(Hit(hkValue, kCu + "B", "5", rrCheck, ""));
  hits.push_back(Hit(hkValue, kCu + "a_", "6", rrCheck, ""));
  hits.push_back(Hit(hkValue, kCu + "Bar", "7", rrCheck, "", true));
  hits.push_back(Hit(hkValue, kCu + "C", "8", rrCheck, "", false));
  // Gives keys by their path after kCu and values by name, each followed by a space. The flag is
  // the one that leaves out hits rated leave alone.
  auto names = [&](bool leaveOut) {
    std::string text;
    for (const TRegHit* hit : SelectHitsForFile(hits, leaveOut))
      text += (hit->Kind == hkKey ? hit->KeyPath.substr(kCu.size()) : hit->ValueName) + " ";
    return text;
  };
  // "a_" sorts after "Aa": a-z fold to upper case before "_" is compared.
  EXPECT_EQ(names(false), "Foo Bar 4 6 1 5 3 ");
  // With the leave alone key Foo gone, value 2 inside it is no longer covered and appears by
  // itself. It comes after 3 because "2" in Foo2 sorts before the backslash in Foo\Sub.
  EXPECT_EQ(names(true), "Bar 4 6 1 5 3 2 ");
}

}  // namespace
}  // namespace hx
