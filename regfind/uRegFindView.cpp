#include "regfind/uRegFindView.h"

#include <cstdint>
#include <vector>

#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "platform/uRegKey.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

// A long list of left-out entries would push the question off the screen; the removal file
// names every one of them in a comment.
constexpr std::size_t kLeftOutShown = 10;

}  // namespace

TRatingColours RatingColours(TRegRating ARating) {
  static constexpr TRatingColours kColours[] = {
      {0x2E8B57, 0xE4F3EA},  // Likely leftover
      {0x8A9A9E, 0xEEF1F2},  // Windows history
      {0xB9770E, 0xFCF0DA},  // Check first
      {0x0F5F66, 0xE6F2F3},  // Still in use
      {0xC0392B, 0xFBE7E4},  // Leave alone
  };
  return kColours[ARating];
}

std::string HitValueColumn(const TRegHit& AHit) {
  if (AHit.Kind == hkKey) return "(whole key)";
  return AHit.ValueName.empty() ? "(Default)" : AHit.ValueName;
}

std::string HitDataColumn(const TRegHit& AHit) { return ShortenText(AHit.DataText, kRegFindListDataChars); }

std::string HitChangedColumn(const TRegHit& AHit) {
  const TDateTime& t = AHit.LastWrite;
  if (!(t > TDateTime{})) return {};
  return Format("%04d-%02d-%02d %02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute);
}

std::string HitDetailText(const TRegHit& AHit) {
  std::string text = std::string(RatingCaption(AHit.Rating)) + ": " + AHit.Reason + "\r\n\r\n";
  text += "Key:   " + AHit.KeyPath + "\r\n";
  if (AHit.Kind == hkValue) {
    text += "Value: " + (AHit.ValueName.empty() ? std::string("(Default)") : AHit.ValueName) + "   " +
            RegTypeName(AHit.ValueType) + "\r\n";
    text += "Data:  " + AHit.DataText + "\r\n";
  } else {
    text += "The whole key matched, with everything inside it.\r\n";
  }
  return text + "Found in: " + AHit.MatchedIn;
}

TRegFindButtons RegFindButtonStates(const TRegHitList& AHits) {
  TRegFindButtons buttons;
  if (AHits.empty()) return buttons;
  std::size_t ticked = 0;
  for (const auto& hit : AHits) {
    if (hit->Checked) ++ticked;
    if (hit->Rating == rrLeftover) buttons.TickLeftovers = true;
  }
  buttons.CreateRegFiles = ticked > 0;
  buttons.OpenInRegedit = true;
  buttons.UntickAll = true;
  buttons.TickAll = ticked < AHits.size();
  return buttons;
}

std::string ProposedRegFileName(std::string_view ASearchText, const TDateTime& ANow) {
  return SanitizeFileName(std::string(ASearchText) + " - " +
                          Format("%04d-%02d-%02d %02d-%02d", ANow.Year, ANow.Month, ANow.Day, ANow.Hour, ANow.Minute));
}

std::string RegeditLastKey(const TRegHit& AHit) { return "Computer\\" + AHit.KeyPath; }

bool WriteRegeditLastKey(const TRegHit& AHit) {
  IRegistry& registry = Registry();
  TRegHandle handle{};
  if (registry.CreateKey(registry.Root(TRegRootKey::CurrentUser), kRegeditAppletKey, kKeyAllAccess, handle) != 0)
    return false;
  TRegKey key(registry, handle);
  const std::vector<uint8_t> bytes = Utf16LeBytesWithNul(RegeditLastKey(AHit));
  return registry.SetValue(key.Handle(), kRegeditLastKeyValue, kRegSz, bytes.data(),
                           static_cast<uint32_t>(bytes.size())) == 0;
}

std::string RegFilesResultMessage(const TRegFileNames& ANames, const TRegFileResult& AResult, TStaleRemoval AStale,
                                  std::string_view AStaleFile) {
  std::string text = "Backup:\r\n" + ANames.Backup;
  if (!ANames.Removal.empty()) {
    text += "\r\n\r\nRemoval (" + std::to_string(AResult.Deletions) + " entries):\r\n" + ANames.Removal;
    if (const std::size_t count = AResult.LeftOut.size(); count > 0) {
      text += count == 1 ? std::string("\r\n\r\n1 ticked entry was left out of the removal file because its backup "
                                       "could not be made complete:")
                         : Format("\r\n\r\n%d ticked entries were left out of the removal file because their backup "
                                  "could not be made complete:",
                                  static_cast<int>(count));
      for (std::size_t i = 0; i < count && i < kLeftOutShown; ++i)
        text += "\r\n" + AResult.LeftOut[i].Entry + ": " + AResult.LeftOut[i].Reason;
      if (count > kLeftOutShown)
        text += Format("\r\nand %d more, each named in a comment in the removal file.",
                       static_cast<int>(count - kLeftOutShown));
    }
    text += "\r\n\r\nNothing has been removed yet. Open the removal file in Notepad to check it, then double-click it "
            "to remove the entries. To undo, double-click the backup file.";
  } else {
    text += "\r\n\r\nEverything ticked is rated \"Leave alone\", so no removal file was made.";
    if (AStale == srDeleted)
      text += "\r\n\r\nThe removal file of an earlier run with this name was deleted, so that it is not taken for "
              "one that belongs to this backup:\r\n" + std::string(AStaleFile);
    else if (AStale == srNotDeleted)
      text += "\r\n\r\nThe removal file of an earlier run with this name could not be deleted. It does not belong "
              "to this backup:\r\n" + std::string(AStaleFile);
  }
  return text + "\r\n\r\nShow the files in Explorer?";
}

}  // namespace hx
