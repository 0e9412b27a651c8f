#pragma once
// The rules of the Find in Registry tool that are not the search or the rating: what input it
// searches with, its one work procedure, how it orders and ticks the hits and what its summary
// says. They live here, apart from any window, so that every front end applies the same ones.
#include <cstddef>
#include <string>
#include <string_view>

#include "regfind/uRegSearch.h"

namespace hx {

class TWorkContext;

// Where the .reg files go by default, below the user's Documents folder.
inline constexpr const char* kRegBackupsSubfolder = "Halvexa\\Registry backups";

// What the tool starts with: key names, value names and data; HKEY_LOCAL_MACHINE and the
// user's own hive; any letter case; parts of words too.
TRegSearchOptions DefaultRegSearchOptions();

// The word as typed, without the spaces and control characters around it.
std::string RegSearchWord(std::string_view typed);

// The information text for options that cannot be searched with, checked in this order: a
// word under 3 characters, nothing to search in, nowhere to look. Empty when they are fine.
std::string RegSearchInputProblem(const TRegSearchOptions& options);

// The tool's work: the search, then the rating of what it found, reporting through the
// context. Truncated is kept even when the work ends by an exception, which passes on
// (a cancellation included); the hits found until then stay in the list.
void SearchAndRateHits(const TRegSearchOptions& options, TRegHitList& hits, TWorkContext& context, bool& truncated);

// By rating (Likely leftover first), then key path, then value name, both compared with the
// classic ASCII-only case folding; hits that compare equal keep their order.
void SortRegHits(TRegHitList& hits);

// "Tick likely leftovers": every unprotected Likely leftover; other ticks stay as they are.
void TickLikelyLeftovers(TRegHitList& hits);
// "Tick all": every hit, Leave alone and protected ones included.
void TickAllHits(TRegHitList& hits);
void UntickAllHits(TRegHitList& hits);

struct TRegTickCount {
  std::size_t Ticked = 0;
  std::size_t Removable = 0;  // ticked and not rated Leave alone: these need a removal file
};
TRegTickCount CountTicks(const TRegHitList& hits);

// How the search behind a list of hits ended, for the summary's opening words.
enum TRegSearchEnd { rseCompleted, rseStopped, rseTruncated };

// "37 found, 5 likely leftover, 12 windows history, 20 check first.   5 ticked."; with no hits
// "Nothing found for "word"." or, before any search (empty word), the invitation to type one.
// A stopped or truncated search says so first.
std::string RegFindSummary(const TRegHitList& hits, std::string_view searchText, TRegSearchEnd end);

}  // namespace hx
