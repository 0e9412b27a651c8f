#pragma once
// The physical limit of a comparison: both snapshot files' reg_keys, reg_values, files and
// objects read once in the order of their indexes, on a connection opened and tuned as the
// comparer opens its own, every column of every row taken and nothing else done.
#include <cstdint>
#include <string>

namespace hx::bench {

// Returns the number of rows read.
int64_t BareIndexRead(const std::string& AOlder, const std::string& ANewer);

// The peak resident memory of this process so far in bytes; 0 when unknown.
int64_t PeakResidentBytes();

}  // namespace hx::bench
