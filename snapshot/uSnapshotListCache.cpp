/*
 * Remembers the meta data of the snapshots in one folder, so that a listing need not open each
 * database again. The constructor loads the cache file; Find then answers for a file whose size
 * and write time are unchanged, and Remember records what was read for the others. KeepOnly drops
 * names that are gone, and Save writes the file back if something changed. A cache file that
 * cannot be read in full counts as empty, which costs time but gives no wrong entries.
 */
#include "snapshot/uSnapshotListCache.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/uFileOps.h"
#include "platform/uTempFile.h"
#include "snapshot/uSnapshotSchema.h"

namespace hx {
namespace {

// The first line of the file. A change to what is kept, or to how a snapshot's meta row is read
// (the schema version is part of it), must change this line, so that an older cache is read as
// empty instead of as wrong.
// Three seconds in file-time units: more than the coarsest clock a snapshot folder may have.
constexpr int64_t kRecentWriteTicks = 30000000;

// The closing line break is part of the comparison: without it, schema 1 would also match the
// start of a file written for schema 12.
std::string Magic() { return "Halvexa snapshot list 1 schema " + std::to_string(kSnapshotSchemaVersion) + "\n"; }

// Builds the file's bytes without separators: a number takes eight bytes, lowest first, and a text
// is its length followed by its characters. The number 258 becomes 2, 1 and six zeros; the text
// "abc" takes 11 bytes.
class TWriter {
public:
  void Number(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) FBytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
  void Text(const std::string& text) {
    Number(static_cast<int64_t>(text.size()));
    FBytes += text;
  }
  std::string& Bytes() { return FBytes; }

private:
  std::string FBytes;
};

// The counterpart of TWriter. It only views the bytes, so their owner must outlive it. After a
// false the position may lie between a length and its text, so the caller has to give up rather
// than read on.
class TReader {
public:
  explicit TReader(std::string_view bytes) : FBytes(bytes) {}
  bool Number(int64_t& value) {
    // FAt does not pass the end, so this subtraction cannot wrap around.
    if (FBytes.size() - FAt < 8) return false;
    uint64_t bits = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bits.
    for (int i = 0; i < 8; ++i) bits |= uint64_t(static_cast<unsigned char>(FBytes[FAt + i])) << (8 * i);
    FAt += 8;
    value = static_cast<int64_t>(bits);
    return true;
  }
  bool Int(int& value) {
    int64_t wide = 0;
    if (!Number(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
    value = static_cast<int>(wide);
    return true;
  }
  bool Text(std::string& text) {
    int64_t length = 0;
    // The length is compared with what is left instead of being added to FAt, so a huge damaged
    // length cannot overflow. A length of 10 with 4 bytes left fails here, before anything is
    // allocated.
    if (!Number(length) || length < 0 || static_cast<uint64_t>(length) > FBytes.size() - FAt) return false;
    text.assign(FBytes.substr(FAt, static_cast<std::size_t>(length)));
    FAt += static_cast<std::size_t>(length);
    return true;
  }
  bool AtEnd() const { return FAt == FBytes.size(); }

private:
  std::string_view FBytes;
  std::size_t FAt = 0;
};

// ReadMeta must read the same fields in the same order. FilePath and SizeBytes are not written:
// the size is stored with the entry and put back by Find.
void WriteMeta(TWriter& out, const TSnapshotMeta& meta) {
  for (const std::string* text : {&meta.Name, &meta.ComputerName, &meta.OsCaption, &meta.OsVersion, &meta.OsBuild,
                                  &meta.Architecture, &meta.ScopeDescription})
    out.Text(*text);
  const TDateTime& at = meta.CreatedLocal;
  for (int part : {at.Year, at.Month, at.Day, at.Hour, at.Minute, at.Second, at.Millisecond}) out.Number(part);
  for (int64_t count : {meta.RegKeyCount, meta.RegValueCount, meta.FolderCount, meta.FileCount, meta.ProgramCount,
                        meta.ServiceCount, meta.DriverCount, meta.ElapsedMs, meta.WarningCount})
    out.Number(count);
  out.Number(meta.SchemaVersion);
  out.Number(meta.FullyCompleted ? 1 : 0);
}

// May leave meta partly filled when it returns false; Load then throws the entry away.
bool ReadMeta(TReader& in, TSnapshotMeta& meta) {
  for (std::string* text : {&meta.Name, &meta.ComputerName, &meta.OsCaption, &meta.OsVersion, &meta.OsBuild,
                            &meta.Architecture, &meta.ScopeDescription})
    if (!in.Text(*text)) return false;
  TDateTime& at = meta.CreatedLocal;
  for (int* part : {&at.Year, &at.Month, &at.Day, &at.Hour, &at.Minute, &at.Second, &at.Millisecond})
    if (!in.Int(*part)) return false;
  for (int64_t* count : {&meta.RegKeyCount, &meta.RegValueCount, &meta.FolderCount, &meta.FileCount,
                         &meta.ProgramCount, &meta.ServiceCount, &meta.DriverCount, &meta.ElapsedMs,
                         &meta.WarningCount})
    if (!in.Number(*count)) return false;
  int version = 0, completed = 0;
  // Anything but 0 or 1 is taken as a sign of damage rather than as true.
  if (!in.Int(version) || !in.Int(completed) || (completed != 0 && completed != 1)) return false;
  meta.SchemaVersion = version;
  meta.FullyCompleted = completed == 1;
  return IsValidDateTime(meta.CreatedLocal);
}

}  // namespace

TSnapshotListCache::TSnapshotListCache(std::string APath, std::string AFolder)
    : FPath(std::move(APath)), FFolder(std::move(AFolder)) {
  Load();
}

// All or nothing: the entries gather in a local map and reach FEntries only when the last byte has
// been read, so a file cut off halfway contributes none of its entries.
void TSnapshotListCache::Load() {
  std::string bytes;
  if (!ReadWholeFile(FPath, bytes)) return;
  const std::string magic = Magic();
  if (bytes.compare(0, magic.size(), magic) != 0) return;
  TReader in(std::string_view(bytes).substr(magic.size()));
  std::string folder;
  // The entries are keyed by name alone, so a cache made for another folder could match files it
  // does not describe.
  if (!in.Text(folder) || folder != FFolder) return;
  std::map<std::string, TEntry> entries;
  while (!in.AtEnd()) {
    std::string name;
    TEntry entry;
    if (!in.Text(name) || !in.Number(entry.Size) || !in.Number(entry.WriteTime) || !ReadMeta(in, entry.Meta)) return;
    entries[name] = std::move(entry);
  }
  FEntries = std::move(entries);
}

// Returns a copy the caller owns, or null when the name is unknown or the file has changed.
// FilePath is not kept in the cache, so it has to come from the caller.
std::unique_ptr<TSnapshotMeta> TSnapshotListCache::Find(const std::string& AName, int64_t ASize,
                                                         int64_t AWriteTime) const {
  const auto found = FEntries.find(AName);
  if (found == FEntries.end() || found->second.Size != ASize || found->second.WriteTime != AWriteTime) return nullptr;
  auto meta = std::make_unique<TSnapshotMeta>(found->second.Meta);
  meta->SizeBytes = ASize;
  return meta;
}

void TSnapshotListCache::Remember(const std::string& AName, int64_t ASize, int64_t AWriteTime, int64_t AListedAt,
                                  const TSnapshotMeta& AMeta) {
  // A file written this shortly before the listing could be written again within the same clock
  // tick and keep its size and time, and the entry would then look valid while being stale. With
  // AListedAt at 100000000, a write at 70000000 is refused and one at 69999999 is kept. Times
  // later than the listing are refused too.
  if (AWriteTime >= AListedAt - kRecentWriteTicks) {
    // An older entry for the name goes as well. The |= keeps a change noted earlier even when
    // there was nothing to erase.
    FChanged |= FEntries.erase(AName) > 0;
    return;
  }
  TEntry& entry = FEntries[AName];
  entry.Size = ASize;
  entry.WriteTime = AWriteTime;
  entry.Meta = AMeta;
  entry.Meta.FilePath.clear();
  FChanged = true;
}

void TSnapshotListCache::KeepOnly(const std::set<std::string>& ANames) {
  for (auto it = FEntries.begin(); it != FEntries.end();) {
    if (ANames.count(it->first) == 0) {
      // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
      it = FEntries.erase(it);
      FChanged = true;
    } else {
      ++it;
    }
  }
}

void TSnapshotListCache::Save() {
  if (!FChanged) return;
  TWriter out;
  out.Bytes() = Magic();
  out.Text(FFolder);
  for (const auto& [name, entry] : FEntries) {
    out.Text(name);
    out.Number(entry.Size);
    out.Number(entry.WriteTime);
    WriteMeta(out, entry.Meta);
  }
  // Two programs may list at the same moment: each writes a file of its own and the last move wins.
  TTempFile temp = TTempFile::Unique(FPath);
  // The flag is cleared only when both the write and the move succeeded. A failure is not
  // reported, and a later Save tries again.
  if (WriteWholeFile(temp.Path(), out.Bytes()) && temp.Keep()) FChanged = false;
}

}  // namespace hx
