#pragma once
// The Find in Registry window's search for find and regfiles: its checks of the input, its work
// procedure on a worker thread with Ctrl+C as the stop, and its order of the hits.
#include "cli/uCliArgs.h"
#include "cli/uCliOutput.h"
#include "regfind/uRegFindRules.h"
#include "regfind/uRegSearch.h"

namespace hx {

struct TCliSearch {
  TRegHitList Hits;  // in the window's order
  TRegSearchEnd End = rseCompleted;
};

// kExitDone when the search may run. Otherwise the reason is printed and the exit code given:
// kExitUsage with the window's information text for input it would not search with, or
// FailureCode on a system without a registry to search.
int CheckSearch(const TRegSearchOptions& options, TCliOutput& output, int failureCode);

// Runs the search and the rating, with progress lines on stderr. kExitDone when it ran to its
// end; kExitCancelled after Ctrl+C, with the hits found until then; failureCode when it failed,
// the reason printed.
int RunSearch(const TRegSearchOptions& options, TCliOutput& output, int failureCode, TCliSearch& search);

}  // namespace hx
