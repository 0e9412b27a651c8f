/*
 * Checks the texts, button states and colours that the registry search window shows, and the
 * single registry value it writes. The functions under test turn a hit, a hit list or a file
 * result into strings or flags, so the tests change one hit or list step by step and compare after
 * each change. Later checks in a test therefore depend on the earlier changes. The write test uses
 * an in-memory registry, and the colour test compares the window's colours with the user guide's
 * style sheet.
 */
#include "regfind/uRegFindView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "model/uUtil.h"

namespace hx {
namespace {

// Makes a complete value hit that the tests then alter. LastWrite is left at its default, which
// the list treats as an unknown time.
std::unique_ptr<TRegHit> ValueHit(std::string AName, std::string AData) {
  auto hit = std::make_unique<TRegHit>();
  hit->Kind = hkValue;
  hit->KeyPath = "HKEY_CURRENT_USER\\Software\\FooCorp";
  hit->ValueName = std::move(AName);
  hit->ValueType = 1;  // REG_SZ
  hit->DataText = std::move(AData);
  hit->MatchedIn = "Data";
  hit->Rating = rrLeftover;
  hit->Reason = "Its program is gone.";
  return hit;
}

TEST(RegFindViewTest, TheListCellsOfValueAndKeyHits) {
  // 301 characters, one over the limit of the list cell. The final X differs from the rest, so a
  // cut one character too late would show.
  const std::string data301 = std::string(300, 'd') + "X";
  auto hit = ValueHit("Path", data301);
  EXPECT_EQ(HitValueColumn(*hit), "Path");
  EXPECT_EQ(HitDataColumn(*hit), std::string(300, 'd') + "...");
  hit->DataText = std::string(300, 'd');
  EXPECT_EQ(HitDataColumn(*hit), std::string(300, 'd')) << "300 characters fit";
  hit->ValueName.clear();
  EXPECT_EQ(HitValueColumn(*hit), "(Default)");
  // Counted in UTF-16 units, as the user counts characters: 300 two-byte letters stay whole.
  hit->DataText.clear();
  // These 300 letters take 600 bytes, so a limit counted in bytes would cut the text in half.
  for (int i = 0; i < 300; ++i) hit->DataText += "\xC3\xA9";
  EXPECT_EQ(HitDataColumn(*hit), hit->DataText);

  EXPECT_EQ(HitChangedColumn(*hit), "") << "an unknown time shows nothing";
  // The seconds are cut off, not rounded: 05:06:59.999 still shows as 05:06.
  hit->LastWrite = {2026, 3, 4, 5, 6, 59, 999};
  EXPECT_EQ(HitChangedColumn(*hit), "2026-03-04 05:06");

  // From here the kind alone decides the cell: a value name left in a key hit must not show.
  hit->Kind = hkKey;
  hit->ValueName = "ignored";
  EXPECT_EQ(HitValueColumn(*hit), "(whole key)");
}

TEST(RegFindViewTest, TheDetailPaneHoldsTheFullDataAndNoTypeLineForAKey) {
  const std::string data301 = std::string(300, 'd') + "X";
  auto hit = ValueHit("Path", data301);
  // The pane takes the data at full length, so all 301 characters appear here although the list
  // cell cuts them.
  EXPECT_EQ(HitDetailText(*hit),
            "Likely leftover: Its program is gone.\r\n\r\n"
            "Key:   HKEY_CURRENT_USER\\Software\\FooCorp\r\n"
            "Value: Path   REG_SZ\r\n"
            "Data:  " + data301 + "\r\n"
            "Found in: Data");
  hit->ValueName.clear();
  EXPECT_NE(HitDetailText(*hit).find("\r\nValue: (Default)   REG_SZ\r\n"), std::string::npos);

  // DataText and the value fields are still set from above, which proves that the key layout
  // leaves them out because of the kind and not because they are empty.
  hit->Kind = hkKey;
  hit->Rating = rrLeaveAlone;
  hit->Reason = "Windows needs it.";
  hit->MatchedIn = "Key name";
  EXPECT_EQ(HitDetailText(*hit),
            "Leave alone: Windows needs it.\r\n\r\n"
            "Key:   HKEY_CURRENT_USER\\Software\\FooCorp\r\n"
            "The whole key matched, with everything inside it.\r\n"
            "Found in: Key name");
}

TEST(RegFindViewTest, ButtonStatesFollowTheTicks) {
  TRegHitList hits;
  TRegFindButtons none = RegFindButtonStates(hits);
  EXPECT_FALSE(none.CreateRegFiles || none.OpenInRegedit || none.TickLeftovers || none.UntickAll || none.TickAll);

  hits.push_back(ValueHit("a", "x"));
  hits.push_back(ValueHit("b", "x"));
  hits[1]->Rating = rrCheck;
  // Nothing is ticked yet. UntickAll is on all the same, since it follows the list having hits,
  // while CreateRegFiles needs a tick.
  TRegFindButtons b = RegFindButtonStates(hits);
  EXPECT_FALSE(b.CreateRegFiles);
  EXPECT_TRUE(b.OpenInRegedit && b.UntickAll && b.TickLeftovers && b.TickAll);

  // One tick out of two is enough for creating the files and still leaves something for TickAll to
  // do.
  hits[1]->Checked = true;
  b = RegFindButtonStates(hits);
  EXPECT_TRUE(b.CreateRegFiles && b.TickAll);
  hits[0]->Checked = true;
  // The only likely leftover becomes history, so TickLeftovers has no target even though the list
  // is full.
  hits[0]->Rating = rrHistory;
  b = RegFindButtonStates(hits);
  EXPECT_TRUE(b.CreateRegFiles && b.UntickAll);
  EXPECT_FALSE(b.TickAll) << "everything is ticked";
  EXPECT_FALSE(b.TickLeftovers) << "no likely leftover left";
}

TEST(RegFindViewTest, ProposedNameAndRegeditKey) {
  // A colon is not allowed in a Windows file name, so it becomes an underscore in the search word
  // and a hyphen in the time. The seconds are dropped.
  EXPECT_EQ(ProposedRegFileName("Foo:Corp", {2026, 12, 31, 9, 5, 30, 0}), "Foo_Corp - 2026-12-31 09-05");
  auto hit = ValueHit("a", "x");
  EXPECT_EQ(RegeditLastKey(*hit), "Computer\\HKEY_CURRENT_USER\\Software\\FooCorp");
}

TEST(RegFindViewTest, TheResultMessage) {
  const std::string tail = "\r\n\r\nShow the files in Explorer?";
  const std::string note =
      "\r\n\r\nNothing has been removed yet. Open the removal file in Notepad to check it, then double-click it to "
      "remove the entries. To undo, double-click the backup file.";
  TRegFileResult result;
  result.Deletions = 3;
  EXPECT_EQ(RegFilesResultMessage({"C:\\b.reg", "C:\\r.reg"}, result),
            "Backup:\r\nC:\\b.reg\r\n\r\nRemoval (3 entries):\r\nC:\\r.reg" + note + tail);

  // One left-out entry takes the singular wording, and its line is built from the pair as "entry:
  // reason".
  result.LeftOut = {{"[HKEY_CURRENT_USER\\A]", "the subkey B could not be opened (error 5)"}};
  EXPECT_EQ(RegFilesResultMessage({"C:\\b.reg", "C:\\r.reg"}, result),
            "Backup:\r\nC:\\b.reg\r\n\r\nRemoval (3 entries):\r\nC:\\r.reg\r\n\r\n"
            "1 ticked entry was left out of the removal file because its backup could not be made complete:\r\n"
            "[HKEY_CURRENT_USER\\A]: the subkey B could not be opened (error 5)" + note + tail);

  result.LeftOut.clear();
  // Only ten left-out entries are listed, K0 to K9. The other two are given as a number, so [K10]
  // must not appear.
  for (int i = 0; i < 12; ++i) result.LeftOut.push_back({"[K" + std::to_string(i) + "]", "why"});
  const std::string many = RegFilesResultMessage({"C:\\b.reg", "C:\\r.reg"}, result);
  EXPECT_NE(many.find("\r\n\r\n12 ticked entries were left out of the removal file because their backup could not "
                      "be made complete:\r\n[K0]: why\r\n"),
            std::string::npos);
  EXPECT_NE(many.find("[K9]: why\r\nand 2 more, each named in a comment in the removal file." + note + tail),
            std::string::npos);
  EXPECT_EQ(many.find("[K10]"), std::string::npos);

  const std::string leaveAlone =
      "Backup:\r\nC:\\b.reg\r\n\r\nEverything ticked is rated \"Leave alone\", so no removal file was made.";
  // An empty second path means that no removal file was made. The note on how to use that file
  // then goes too, while the question about Explorer stays.
  EXPECT_EQ(RegFilesResultMessage({"C:\\b.reg", ""}, {}), leaveAlone + tail);
  EXPECT_EQ(RegFilesResultMessage({"C:\\b.reg", ""}, {}, srDeleted, "C:\\r.reg"),
            leaveAlone +
                "\r\n\r\nThe removal file of an earlier run with this name was deleted, so that it is not taken for "
                "one that belongs to this backup:\r\nC:\\r.reg" + tail);
  EXPECT_NE(RegFilesResultMessage({"C:\\b.reg", ""}, {}, srNotDeleted, "C:\\r.reg").find("could not be deleted"),
            std::string::npos);
}

// The one value the program writes, as Registry Editor reads it: REG_SZ with its terminator,
// the key made when missing; a key that cannot be opened for writing gets nothing.
TEST(RegFindViewTest, RegeditLastKeyIsTheOneValueWritten) {
  TMemRegistry reg;
  TMemFileSystem fs;
  TMemSystemFacts sys;
  TPlatformOverride platform{&reg, &fs, &sys};
  const std::string key = std::string("HKEY_CURRENT_USER\\") + kRegeditAppletKey;
  auto hit = ValueHit("a", "x");
  // The accented letter shows whether the path is really converted from UTF-8 to UTF-16: it is two
  // bytes in the one and a single unit in the other.
  hit->KeyPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Caf\xC3\xA9";
  ASSERT_TRUE(WriteRegeditLastKey(*hit));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(reg.GetValue(key, "LastKey", type, data));
  EXPECT_EQ(type, kRegSz);
  const std::u16string expected = u"Computer\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Caf\u00E9";
  // One extra unit for the terminator, at two bytes a unit. This must hold before the cast below,
  // which reads expected.size() units from the buffer.
  ASSERT_EQ(data.size(), (expected.size() + 1) * 2);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(data.data()), expected.size())),
            Utf16ToUtf8(expected));
  EXPECT_EQ(data[data.size() - 2], 0);
  EXPECT_EQ(data[data.size() - 1], 0);

  TMemRegistry locked;
  // The key exists beforehand, so the failure comes from the refused write and not from a missing
  // key.
  locked.AddKey(key);
  locked.FailOpenForWrite(key, 5);
  // Nested inside the first override, so the write now goes to the locked registry. It is
  // destroyed first, as the later local.
  TPlatformOverride lockedPlatform{&locked, &fs, &sys};
  EXPECT_FALSE(WriteRegeditLastKey(*hit));
  EXPECT_FALSE(locked.GetValue(key, "LastKey", type, data));
}

// What the user guide teaches about the ratings is what the window shows: each badge of the
// guide's style sheet has the window's text and fill colours.
TEST(RegFindViewTest, TheUserGuideShowsTheWindowsBadgeColours) {
#ifdef _WIN32
  GTEST_SKIP() << "reads the source tree, which the native run covers";
#else
  std::ifstream file(std::string(HX_SOURCE_DIR) + "/resources/help/style.css");
  ASSERT_TRUE(file) << "the guide's style sheet";
  std::stringstream css;
  css << file.rdbuf();
  const struct {
    const char* Class;
    TRegRating Rating;
  } badges[] = {{"leftover", rrLeftover}, {"history", rrHistory}, {"check", rrCheck}, {"inuse", rrInUse},
                {"leave", rrLeaveAlone}};
  for (const auto& badge : badges) {
    const TRatingColours colours = RatingColours(badge.Rating);
    // The match is on exact text: the style sheet needs this spacing and six upper-case hex
    // digits, so a colour of 0x00FF00 must stand there as #00FF00.
    const std::string rule = Format(".badge.%s { background: #%06X; color: #%06X; }", badge.Class,
                                    static_cast<unsigned>(colours.Fill), static_cast<unsigned>(colours.Text));
    EXPECT_NE(css.str().find(rule), std::string::npos) << rule;
  }
#endif
}

}  // namespace
}  // namespace hx
