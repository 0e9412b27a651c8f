#pragma once
// The comparison as one SQL statement per category and change kind, each joining the two files
// and so looking up the other file's index once per row. The program compares by walking the
// indexes instead (uSnapshotDiff.h); this is the plain statement of what that walk must yield,
// kept for the tests and the benchmark to hold it against, and linked into nothing else.
#include <cstdint>
#include <string>

#include "compare/uSnapshotDiff.h"

namespace hx {

// The difference statements, in the order they run; the object ones bind the kind as :kind.
extern const char* const kFilesAddedSql;
extern const char* const kFilesRemovedSql;
extern const char* const kFilesModifiedSql;
extern const char* const kKeysAddedSql;
extern const char* const kKeysRemovedSql;
extern const char* const kValuesAddedSql;
extern const char* const kValuesRemovedSql;
extern const char* const kValuesModifiedSql;
extern const char* const kObjectsAddedSql;
extern const char* const kObjectsRemovedSql;
extern const char* const kObjectsModifiedSql;

// Opens, detects, classifies, limits, cancels and reports exactly like TSnapshotComparer; only
// the tables are compared by the statements above.
class TStatementComparer : public TSnapshotComparer {
protected:
  void CompareTables() override;

private:
  TSqliteStatement FQuery;

  TSqliteStatement& Query(const char* ASql, const char* AKind = nullptr);
  void CompareFiles();
  void CompareRegistry();
  void CompareObjects(const char* AKind, TDiffCategory ACategory);
};

int64_t CompareSnapshotsByStatements(const std::string& PathA, const std::string& PathB, TDiffRowList& ARows,
                                     int32_t AMaxRows, bool& ATruncated, const TSnapshotCancelFunc& ACancel = {},
                                     const TSnapshotProgressProc& AProgress = {});
int64_t CompareSnapshotsByStatementsToSink(const std::string& PathA, const std::string& PathB,
                                           const TDiffRowSink& ASink, const TSnapshotCancelFunc& ACancel = {},
                                           const TSnapshotProgressProc& AProgress = {});

}  // namespace hx
