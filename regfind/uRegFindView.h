#pragma once
// What the Find in Registry window shows of its hits and of a written pair of .reg files: the
// list's cell texts, the detail pane, which buttons the ticks allow, the name the save dialog
// proposes and the message after writing. Kept apart from the window so that they are tested
// without one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/uDateTime.h"
#include "regfind/uRegFileWriter.h"
#include "regfind/uRegSearch.h"

namespace hx {

inline constexpr const char* kRegFindDetailPrompt =
    "Click a row to see the full key, value and data, and why it got its rating.";

// A rating's badge: its text and its fill, as 0xRRGGBB. The user guide shows the same.
struct TRatingColours {
  uint32_t Text;
  uint32_t Fill;
};
TRatingColours RatingColours(TRegRating ARating);

// The list shows at most this many characters of a hit's data; the pane shows all it holds.
inline constexpr std::size_t kRegFindListDataChars = 300;

// The Value column: "(whole key)" for a key hit, "(Default)" for the unnamed value.
std::string HitValueColumn(const TRegHit& AHit);
// The Data column: the first 300 characters and "..." when the text is longer.
std::string HitDataColumn(const TRegHit& AHit);
// The Changed column: "yyyy-mm-dd hh:nn", empty when the key's time is unknown.
std::string HitChangedColumn(const TRegHit& AHit);

// The detail pane: rating and reason, the key, the value with its type and full data (or the
// whole-key line), and where the word was found; lines end in CR LF.
std::string HitDetailText(const TRegHit& AHit);

// Which row buttons the hits and their ticks allow.
struct TRegFindButtons {
  bool CreateRegFiles = false;  // something is ticked
  bool OpenInRegedit = false;   // there are hits
  bool TickLeftovers = false;   // one of them is a likely leftover
  bool UntickAll = false;       // there are hits
  bool TickAll = false;         // not all of them are ticked
};
TRegFindButtons RegFindButtonStates(const TRegHitList& AHits);

// The save dialog's proposed name: the searched word and the local time, made fit for a file
// name ("FooCorp - 2026-12-31 14-05").
std::string ProposedRegFileName(std::string_view ASearchText, const TDateTime& ANow);

// What Registry Editor reads to know at which key to open.
inline constexpr const char* kRegeditAppletKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
inline constexpr const char* kRegeditLastKeyValue = "LastKey";
std::string RegeditLastKey(const TRegHit& AHit);
// Writes LastKey for the hit's key under HKEY_CURRENT_USER, creating the Regedit key when
// missing; the program's one write to the registry. False (nothing written) when the key
// cannot be opened or the value cannot be set.
bool WriteRegeditLastKey(const TRegHit& AHit);

// A removal file of an earlier run that stood beside a backup written without one: deleted once
// the user agreed to replace files of that name, so that nobody takes it for the new backup's.
enum TStaleRemoval { srNone, srDeleted, srNotDeleted };

// The message after writing: the backup, the removal file with its deletions (or why there is
// none), the ticked entries the removal file leaves out because their backup is incomplete and
// why, and the question whether to show the files in Explorer.
std::string RegFilesResultMessage(const TRegFileNames& ANames, const TRegFileResult& AResult,
                                  TStaleRemoval AStale = srNone, std::string_view AStaleFile = {});

}  // namespace hx
