/*
 * Answers system queries from the fields of TMemSystemFacts, read afresh on each call, so a
 * changed field shows in the next answer. The maps keyed by text share one search that ignores
 * ASCII case; a missing entry gives an empty string, or kDriveNoRootDir for a drive type.
 */
#include "platform/memory/uMemSystem.h"

#include <cstddef>

#include "platform/uAsciiCase.h"

namespace hx {
namespace {

template <typename Map>
auto FindIgnoringCase(const Map& map, std::string_view name) {
  // A linear scan, because the map sorts by exact bytes and its own find would miss other casings.
  // If both PATH and Path are present, PATH wins since it sorts first.
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (SameTextAscii(it->first, name)) return it;
  }
  return map.end();
}

}  // namespace

std::string TMemSystemFacts::Environment(std::string_view name) {
  const auto it = FindIgnoringCase(Env, name);
  return it == Env.end() ? std::string() : it->second;
}

// As ExpandEnvironmentStringsW: %NAME% of a set variable is replaced, any other %NAME% and
// an unfinished % stay as they are.
std::string TMemSystemFacts::ExpandEnvironment(std::string_view text) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('%', pos);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      result.append(text.substr(pos));
      break;
    }
    result.append(text.substr(pos, open - pos));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    // An empty name is not looked up, so %% stays as written. With X set to 1, a%X%b has open 1
    // and close 3 and gives a1b; the inserted value is not expanded again.
    const auto it = name.empty() ? Env.end() : FindIgnoringCase(Env, name);
    if (it != Env.end()) {
      result.append(it->second);
    } else {
      result.append(text.substr(open, close - open + 1));
    }
    pos = close + 1;
  }
  return result;
}

uint32_t TMemSystemFacts::DriveType(std::string_view root) {
  const auto it = FindIgnoringCase(DriveTypes, root);
  return it == DriveTypes.end() ? kDriveNoRootDir : it->second;
}

std::vector<std::string> TMemSystemFacts::LogicalDriveStrings() {
  std::vector<std::string> roots;
  for (int letter = 0; letter < 26; ++letter) {
    if (DriveMask & (1u << letter)) roots.push_back(std::string(1, static_cast<char>('A' + letter)) + ":\\");
  }
  return roots;
}

std::string TMemSystemFacts::QueryDosDevice(std::string_view device) {
  const auto it = FindIgnoringCase(DosDevices, device);
  return it == DosDevices.end() ? std::string() : it->second;
}

std::string TMemSystemFacts::KnownFolder(TKnownFolder folder) {
  const auto it = KnownFolders.find(folder);
  return it == KnownFolders.end() ? std::string() : it->second;
}

bool TMemSystemFacts::FileTimeToLocalFileTime(int64_t utc, int64_t& local) {
  // On failure local keeps its old value.
  if (LocalTimeFails) return false;
  local = utc + LocalBias;
  return true;
}

}  // namespace hx
