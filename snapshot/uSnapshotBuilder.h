#pragma once
// Writes one snapshot file. Rows go into a temporary file (the target path + ".tmp") inside one
// transaction; Finish builds the indexes, writes the meta row and moves the file to its final
// name. A builder destroyed before Finish completed throws the temporary file away, so a file
// under a snapshot name is always complete.
//
// The Add calls only queue their rows: the builder's own thread inserts them, in the order they
// were added, so the caller's walk never waits on the database. Ids and counts are the caller's
// at once. A failure of the writing is thrown by a later Add call or by Finish, with the same
// message it would have had at its own row; destroying the builder stops its thread.
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "snapshot/uRowQueue.h"
#include "snapshot/uSqlite.h"
#include "platform/uTempFile.h"

namespace hx {

class TSnapshotBuilder {
public:
  TSnapshotBuilder(std::string ATargetPath, std::string_view ASnapshotName, const TSnapshotScope* AScope);
  ~TSnapshotBuilder();
  TSnapshotBuilder(const TSnapshotBuilder&) = delete;
  TSnapshotBuilder& operator=(const TSnapshotBuilder&) = delete;

  void Open();
  void AddRegistryKey(std::string_view Path, int64_t& KeyId);
  void AddRegistryValue(int64_t KeyId, std::string_view Name, uint32_t ValueType, std::string_view DisplayData);
  // The same from the value's raw bytes: their display text (RenderRegData) is made on the
  // builder's thread, so the walk does not wait for it.
  void AddRegistryValueBytes(int64_t KeyId, std::string_view Name, uint32_t ValueType, const uint8_t* Data,
                             std::size_t Bytes);
  void AddFile(std::string_view Path, bool IsDir, int64_t Size, int64_t FileTime, uint32_t Attributes);
  void AddObject(std::string_view Kind, std::string_view Key, std::string_view Name, std::string_view D1,
                 std::string_view D2, std::string_view D3, std::string_view D4);
  void AddWarning(std::string_view Section, std::string_view Detail);
  void Finish(TSnapshotMeta& AMeta);
  void Abort() noexcept;

  const std::string& TargetPath() const { return FTargetPath; }
  const std::string& TempPath() const { return FTemp.Path(); }
  const TSnapshotScope* Scope() const { return FScope; }
  int64_t RegKeyCount() const { return FRegKeyCount; }
  int64_t RegValueCount() const { return FRegValueCount; }
  int64_t FolderCount() const { return FFolderCount; }
  int64_t FileCount() const { return FFileCount; }
  int64_t ProgramCount() const { return FProgramCount; }
  int64_t ServiceCount() const { return FServiceCount; }
  int64_t DriverCount() const { return FDriverCount; }
  int64_t WarningCount() const { return FWarningCount; }

private:
  // Parameter indexes of the insert statements, resolved once at Open.
  struct TRegKeyParams { int Id, Path; };
  struct TRegValueParams { int KeyId, Name, VType, Data; };
  struct TFileParams { int Path, IsDir, Size, MTime, Attrs; };
  struct TObjectParams { int Kind, Key, Name, D1, D2, D3, D4; };
  struct TWarningParams { int Section, Detail; };

  TSqliteConnection FConn;
  TSqliteStatement FQRegKey, FQRegValue, FQFile, FQObject, FQWarning;
  std::string FTargetPath;
  TTempFile FTemp;  // the target + ".tmp", discarded unless Finish moved it into place
  bool FSchemaCreated = false;
  bool FInTransaction = false;
  bool FFinished = false;
  const TSnapshotScope* FScope;
  int64_t FNextRegKeyId = 1;
  int64_t FRegKeyCount = 0, FRegValueCount = 0;
  int64_t FFolderCount = 0, FFileCount = 0;
  int64_t FProgramCount = 0, FServiceCount = 0, FDriverCount = 0;
  int64_t FWarningCount = 0;

  TRegKeyParams FPRegKey{};
  TRegValueParams FPRegValue{};
  TFileParams FPFile{};
  TObjectParams FPObject{};
  TWarningParams FPWarning{};

  // Last: destroyed first, so its thread ends before what it writes with goes.
  std::unique_ptr<TRowQueue> FQueue;

  TRowBatch& Filling();
  void WriteBatch(const TRowBatch& ABatch, const std::stop_token& AStop);
  void CreateDatabase();
  void PrepareInserts();
  void BuildIndexes();
  void CheckDuplicateKeys();
  void ReleaseStatements() noexcept;
  void WriteMeta(const TSnapshotMeta& AMeta);
  void MoveIntoPlace();
  void Insert(TSqliteStatement& AStatement);
  [[noreturn]] void RaiseWriteError(const ESqliteError& e) const;
};

}  // namespace hx
