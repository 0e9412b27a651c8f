/*
 * Takes the rows of one capture and turns them into a finished SQLite file. The Add methods run on
 * the caller's thread: they put a row into the queue's current batch, update the counts and let
 * the queue hand full batches to its own thread, where WriteBatch binds and inserts them. Open
 * must come first, since it creates the temporary file, the prepared statements and the queue that
 * the Add methods rely on. Finish waits for the queue before it touches the connection itself,
 * then builds the indexes, commits, writes the meta row and moves the file. A failure in either
 * leads to Abort, which undoes everything up to the temporary file.
 */
#include "snapshot/uSnapshotBuilder.h"

#include <sqlite3.h>

#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "snapshot/uSnapshotFileErrors.h"
#include "snapshot/uSnapshotSchema.h"

namespace hx {

// FTemp is built from the member FTargetPath, not from the parameter, which has already been moved
// from; this relies on FTargetPath being declared before FTemp. AScope is kept as a plain pointer
// and not owned, so it must outlive any use of Scope().
TSnapshotBuilder::TSnapshotBuilder(std::string ATargetPath, std::string_view /*ASnapshotName*/,
                                   const TSnapshotScope* AScope)
    : FTargetPath(std::move(ATargetPath)), FTemp(FTargetPath, kTempSuffix), FScope(AScope) {}

TSnapshotBuilder::~TSnapshotBuilder() {
  // Also covers an Open that failed before its own Abort could run, for example when the
  // connection could not be made.
  if (!FFinished) Abort();
}

void TSnapshotBuilder::Open() {
  if (DirectoryExists(FTargetPath)) throw Exception("The snapshot path is a directory.");
  // The folder is empty when the target is a bare file name; there is then nothing to create.
  const std::string folder = ExtractFileDir(FTemp.Path());
  if (!folder.empty() && !ForceDirectories(folder)) throw ESnapshotFileError(folder, ExplainFolderFailure(folder));
  if (DirectoryExists(FTemp.Path())) throw ESnapshotFileError(FTemp.Path(), FTemp.Path() + " is a folder, not a file.");
  // A leftover of an earlier run has to go first, or the CREATE TABLE statements would meet its
  // old tables and rows.
  if (FileExists(FTemp.Path()) && !DeleteFileAt(FTemp.Path()))
    throw ESnapshotFileError(FTemp.Path(), "The unfinished snapshot file " + FTemp.Path() +
                                            " could not be removed: it is read-only or in use by another program.");
  try {
    FConn = TSqliteConnection(FTemp.Path(), TSqliteConnection::omCreate);
  } catch (const ESqliteError& e) {
    throw ESnapshotFileError(FTemp.Path(), ExplainOpenFailure(FTemp.Path(), true, e.SystemCode(), e.Message()));
  }
  try {
    CreateDatabase();
    PrepareInserts();
    FConn.Exec("BEGIN");
    FInTransaction = true;
    // Created last, because its thread may call WriteBatch as soon as a batch is handed over, and
    // that needs the statements and the open transaction. From here until the queue is gone, the
    // caller's thread must leave the insert statements alone.
    FQueue = std::make_unique<TRowQueue>(
        [this](const TRowBatch& batch, const std::stop_token& stop) { WriteBatch(batch, stop); });
  } catch (...) {
    Abort();
    throw;
  }
}

void TSnapshotBuilder::CreateDatabase() {
  for (const char* pragma : kWritePragmas) FConn.Exec(pragma);
  for (const char* table : kCreateTables) FConn.Exec(table);
  FSchemaCreated = true;
}

// The braces fill the parameter structs by position, so the order here must follow the order of
// their fields. All fields are int: a swapped pair would still compile and would bind values to
// the wrong columns.
void TSnapshotBuilder::PrepareInserts() {
  FQRegKey = FConn.Prepare(kInsertRegKeySql);
  FPRegKey = {FQRegKey.ParamIndex(":id"), FQRegKey.ParamIndex(":path")};
  FQRegValue = FConn.Prepare(kInsertRegValueSql);
  FPRegValue = {FQRegValue.ParamIndex(":key_id"), FQRegValue.ParamIndex(":name"), FQRegValue.ParamIndex(":vtype"),
                FQRegValue.ParamIndex(":data")};
  FQFile = FConn.Prepare(kInsertFileSql);
  FPFile = {FQFile.ParamIndex(":path"), FQFile.ParamIndex(":is_dir"), FQFile.ParamIndex(":size"),
            FQFile.ParamIndex(":mtime"), FQFile.ParamIndex(":attrs")};
  FQObject = FConn.Prepare(kInsertObjectSql);
  FPObject = {FQObject.ParamIndex(":kind"), FQObject.ParamIndex(":key"), FQObject.ParamIndex(":name"),
              FQObject.ParamIndex(":d1"),   FQObject.ParamIndex(":d2"),  FQObject.ParamIndex(":d3"),
              FQObject.ParamIndex(":d4")};
  FQWarning = FConn.Prepare(kInsertWarningSql);
  FPWarning = {FQWarning.ParamIndex(":section"), FQWarning.ParamIndex(":detail")};
}

TRowBatch& TSnapshotBuilder::Filling() {
  // There is no queue before Open, nor after Finish or Abort, so a misplaced Add call ends here
  // with an error instead of a null access.
  if (!FQueue) throw Exception("The snapshot database is not open.");
  return FQueue->Filling();
}

void TSnapshotBuilder::AddRegistryKey(std::string_view Path, int64_t& KeyId) {
  // The id is chosen here and not by the database, so the caller can attach values to a key whose
  // row is still waiting in a batch. The first key gets 1, the next 2. The key's row is queued
  // before its values because the caller only learns the id from this call.
  Filling().Add(TRowBatch::TKind::RegKey, {FNextRegKeyId}, {Path});
  KeyId = FNextRegKeyId++;
  ++FRegKeyCount;
  // Comes after the counting: this call may wait for a free batch, or throw the error of a row
  // queued much earlier.
  FQueue->RowAdded();
}

void TSnapshotBuilder::AddRegistryValue(int64_t KeyId, std::string_view Name, uint32_t ValueType,
                                        std::string_view DisplayData) {
  Filling().Add(TRowBatch::TKind::RegValue, {KeyId, ValueType}, {Name, DisplayData});
  ++FRegValueCount;
  FQueue->RowAdded();
}

void TSnapshotBuilder::AddRegistryValueBytes(int64_t KeyId, std::string_view Name, uint32_t ValueType,
                                             const uint8_t* Data, std::size_t Bytes) {
  // A null Data gives an empty text whatever Bytes says. The raw bytes travel in the batch's text
  // buffer, which takes any byte since lengths are kept separately.
  const std::string_view bytes(reinterpret_cast<const char*>(Data), Data ? Bytes : 0);
  Filling().Add(TRowBatch::TKind::RegValueBytes, {KeyId, ValueType}, {Name, bytes});
  ++FRegValueCount;
  FQueue->RowAdded();
}

void TSnapshotBuilder::AddFile(std::string_view Path, bool IsDir, int64_t Size, int64_t FileTime,
                               uint32_t Attributes) {
  Filling().Add(TRowBatch::TKind::File, {IsDir ? 1 : 0, Size, FileTime, Attributes}, {Path});
  // The conditional yields the counter itself, not a copy, so exactly one of the two members goes
  // up.
  ++(IsDir ? FFolderCount : FFileCount);
  FQueue->RowAdded();
}

void TSnapshotBuilder::AddObject(std::string_view Kind, std::string_view Key, std::string_view Name,
                                 std::string_view D1, std::string_view D2, std::string_view D3, std::string_view D4) {
  Filling().Add(TRowBatch::TKind::Object, {}, {Kind, Key, Name, D1, D2, D3, D4});
  // Only these three kinds have a counter; an object of another kind is still stored, just not
  // counted. The comparison ignores ASCII case.
  if (SameTextAscii(Kind, ObjectKindName(acPrograms)))
    ++FProgramCount;
  else if (SameTextAscii(Kind, ObjectKindName(acServices)))
    ++FServiceCount;
  else if (SameTextAscii(Kind, ObjectKindName(acDrivers)))
    ++FDriverCount;
  FQueue->RowAdded();
}

void TSnapshotBuilder::AddWarning(std::string_view Section, std::string_view Detail) {
  Filling().Add(TRowBatch::TKind::Warning, {}, {Section, Detail});
  ++FWarningCount;
  FQueue->RowAdded();
}

// On the queue's thread, the only one using the insert statements between Open and Finish.
void TSnapshotBuilder::WriteBatch(const TRowBatch& ABatch, const std::stop_token& AStop) {
  // The reader only moves forward, so each case must take exactly the texts its Add method put in,
  // in the same order. One NextText too many or too few would shift the texts of all later rows in
  // the batch.
  TRowBatch::TReader texts(ABatch);
  for (const TRowBatch::TRow& row : ABatch.Rows()) {
    // Leaves the batch half stored, which is acceptable because a stop means the whole temporary
    // file is being given up.
    if (AStop.stop_requested()) return;
    switch (row.Kind) {
      case TRowBatch::TKind::RegKey:
        FQRegKey.BindInt64(FPRegKey.Id, row.Numbers[0]);
        FQRegKey.BindText(FPRegKey.Path, texts.NextText());
        Insert(FQRegKey);
        break;
      case TRowBatch::TKind::RegValue:
        FQRegValue.BindInt64(FPRegValue.KeyId, row.Numbers[0]);
        FQRegValue.BindText(FPRegValue.Name, texts.NextText());
        FQRegValue.BindInt64(FPRegValue.VType, row.Numbers[1]);
        FQRegValue.BindText(FPRegValue.Data, texts.NextText());
        Insert(FQRegValue);
        break;
      case TRowBatch::TKind::RegValueBytes: {
        FQRegValue.BindInt64(FPRegValue.KeyId, row.Numbers[0]);
        FQRegValue.BindText(FPRegValue.Name, texts.NextText());
        FQRegValue.BindInt64(FPRegValue.VType, row.Numbers[1]);
        // The name has to be read before the bytes, as they were added in that order. The rendered
        // text is held in a local that lives until Insert has run.
        const std::string_view bytes = texts.NextText();
        const std::string data = RenderRegData(static_cast<uint32_t>(row.Numbers[1]),
                                               reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        FQRegValue.BindText(FPRegValue.Data, data);
        Insert(FQRegValue);
        break;
      }
      // Numbers holds is_dir, size, time and attributes in the order AddFile listed them.
      case TRowBatch::TKind::File:
        FQFile.BindText(FPFile.Path, texts.NextText());
        FQFile.BindInt64(FPFile.IsDir, row.Numbers[0]);
        FQFile.BindInt64(FPFile.Size, row.Numbers[1]);
        FQFile.BindInt64(FPFile.MTime, row.Numbers[2]);
        FQFile.BindInt64(FPFile.Attrs, row.Numbers[3]);
        Insert(FQFile);
        break;
      case TRowBatch::TKind::Object:
        FQObject.BindText(FPObject.Kind, texts.NextText());
        FQObject.BindText(FPObject.Key, texts.NextText());
        FQObject.BindText(FPObject.Name, texts.NextText());
        FQObject.BindText(FPObject.D1, texts.NextText());
        FQObject.BindText(FPObject.D2, texts.NextText());
        FQObject.BindText(FPObject.D3, texts.NextText());
        FQObject.BindText(FPObject.D4, texts.NextText());
        Insert(FQObject);
        break;
      case TRowBatch::TKind::Warning:
        FQWarning.BindText(FPWarning.Section, texts.NextText());
        FQWarning.BindText(FPWarning.Detail, texts.NextText());
        Insert(FQWarning);
        break;
    }
  }
}

// Fills in the counts and the schema version of AMeta; the other fields, such as name and elapsed
// time, are written as the caller set them. After a failure the builder is closed and a second
// call throws.
void TSnapshotBuilder::Finish(TSnapshotMeta& AMeta) {
  if (!FConn.IsOpen()) throw Exception("The snapshot database is not open.");
  try {
    // A failure of the queued rows already carries its message.
    if (FQueue) FQueue->Drain();
    // Once the queue is gone its thread has ended, and this thread may use the connection. The
    // queue has a try block of its own because its database errors have already been through
    // RaiseWriteError in Insert; the handler below would put the file name in front a second time.
    FQueue.reset();
  } catch (...) {
    Abort();
    throw;
  }
  try {
    BuildIndexes();
    // SQLite does not fully close a connection that still has unfinalized statements, and the file
    // must be closed before it can be moved.
    ReleaseStatements();
    AMeta.RegKeyCount = FRegKeyCount;
    AMeta.RegValueCount = FRegValueCount;
    AMeta.FolderCount = FFolderCount;
    AMeta.FileCount = FFileCount;
    AMeta.ProgramCount = FProgramCount;
    AMeta.ServiceCount = FServiceCount;
    AMeta.DriverCount = FDriverCount;
    AMeta.WarningCount = FWarningCount;
    AMeta.SchemaVersion = kSnapshotSchemaVersion;
    if (FInTransaction) {
      FConn.Exec("COMMIT");
      FInTransaction = false;
    }
    // Runs after the COMMIT, so this single insert is a transaction of its own. The meta row is
    // therefore the last thing written before the file closes.
    WriteMeta(AMeta);
    FConn.Close();
    MoveIntoPlace();
  } catch (const ESqliteError& e) {
    Abort();
    RaiseWriteError(e);
  } catch (...) {
    Abort();
    throw;
  }
  // Set only after the move succeeded; until then the destructor still discards the temporary
  // file.
  FFinished = true;
}

void TSnapshotBuilder::Insert(TSqliteStatement& AStatement) {
  try {
    AStatement.Execute();
  } catch (const ESqliteError& e) {
    RaiseWriteError(e);
  }
}

// The storage failures get the file's name; the rest (a constraint, say) are about the rows and
// keep the database's own words.
void TSnapshotBuilder::RaiseWriteError(const ESqliteError& e) const {
  // The new errors keep the original code, so a caller can still tell a full disk from other
  // failures.
  switch (e.Code()) {
    case SQLITE_FULL:
      throw ESqliteError("The disk is full: " + FTemp.Path() + " could not be written (" + e.Message() + ").", e.Code());
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      throw ESqliteError(FTemp.Path() + " could not be written (" + e.Message() + ").", e.Code());
    default:
      throw e;
  }
}

// The unique index on the key paths is what finds a duplicate; only when its build fails is the
// table searched for the path to name, so a good capture sorts its key paths once.
void TSnapshotBuilder::BuildIndexes() {
  for (const char* index : kCreateIndexes) {
    try {
      FConn.Exec(index);
    } catch (const ESqliteError& e) {
      // Compares pointers, which works because index is copied from the same array. The first
      // entry must therefore remain the unique index on the key paths. If the search finds no
      // duplicate, it returns and the original error is thrown on.
      if (index == kCreateIndexes[0] && e.Code() == SQLITE_CONSTRAINT) CheckDuplicateKeys();
      throw;
    }
  }
}

void TSnapshotBuilder::CheckDuplicateKeys() {
  TSqliteStatement query = FConn.Prepare(kDuplicateKeySql);
  // One row is enough: the first duplicate is named with its count, and the rest are not listed.
  if (query.Step())
    throw Exception(Format("Duplicate registry key path recorded (%lld times): %s",
                           static_cast<long long>(query.ColumnInt64(1)), query.ColumnText(0).c_str()));
}

void TSnapshotBuilder::WriteMeta(const TSnapshotMeta& AMeta) {
  TSqliteStatement insert = FConn.Prepare(kInsertMetaSql);
  const std::string created = FormatCreatedLocal(AMeta.CreatedLocal);
  insert.BindInt64(":schema_version", AMeta.SchemaVersion);
  insert.BindText(":snapshot_name", AMeta.Name);
  insert.BindText(":computer_name", AMeta.ComputerName);
  insert.BindText(":os_caption", AMeta.OsCaption);
  insert.BindText(":os_version", AMeta.OsVersion);
  insert.BindText(":os_build", AMeta.OsBuild);
  insert.BindText(":architecture", AMeta.Architecture);
  insert.BindText(":created_local", created);
  insert.BindText(":scope_description", AMeta.ScopeDescription);
  insert.BindInt64(":elapsed_ms", AMeta.ElapsedMs);
  insert.BindInt64(":reg_keys", AMeta.RegKeyCount);
  insert.BindInt64(":reg_values", AMeta.RegValueCount);
  insert.BindInt64(":folders", AMeta.FolderCount);
  insert.BindInt64(":files", AMeta.FileCount);
  insert.BindInt64(":programs", AMeta.ProgramCount);
  insert.BindInt64(":services", AMeta.ServiceCount);
  insert.BindInt64(":drivers", AMeta.DriverCount);
  insert.BindInt64(":warnings", AMeta.WarningCount);
  insert.BindInt64(":fully_completed", AMeta.FullyCompleted ? 1 : 0);
  insert.Execute();
}

void TSnapshotBuilder::MoveIntoPlace() {
  if (!FileExists(FTemp.Path())) throw Exception("The snapshot database was not created.");
  // One replacing move: a file already under the target name stays whole until the new one
  // takes its place, and stays as it was when the move fails.
  if (!FTemp.Keep(true)) {
    // The cause is worked out after the fact from what now stands at the target path: a folder,
    // then a file, and if neither is there, the folder around it is blamed.
    std::string cause = DirectoryExists(FTargetPath) ? FTargetPath + " is a folder."
                        : FileExists(FTargetPath)    ? FTargetPath + " is read-only or in use by another program."
                                                     : "The folder " + ExtractFileDir(FTargetPath) +
                                                        " is read-only or cannot be written to.";
    throw ESnapshotFileError(FTargetPath, "Could not finalize the snapshot file. " + cause);
  }
}

void TSnapshotBuilder::ReleaseStatements() noexcept {
  FQWarning.Finalize();
  FQObject.Finalize();
  FQFile.Finalize();
  FQRegValue.Finalize();
  FQRegKey.Finalize();
}

// May run twice, once from a failed Open or Finish and again from the destructor, so each step has
// to tolerate being repeated. The queue goes first because its thread uses the statements, and the
// statements go before the connection they belong to.
void TSnapshotBuilder::Abort() noexcept {
  FQueue.reset();  // stops its thread at the next row
  FInTransaction = false;
  ReleaseStatements();
  if (FConn.IsOpen()) {
    try {
      // Tried whether or not a transaction is open; the error SQLite gives when there is none is
      // swallowed, as the file is being dropped anyway.
      FConn.Exec("ROLLBACK");
    } catch (...) {
    }
    FConn.CloseQuietly();
  }
  if (!FFinished) FTemp.Discard();
}

}  // namespace hx
