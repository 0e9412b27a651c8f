#pragma once
// A real snapshot file for one scanner test: a builder opened in a fresh folder, finished on
// demand, and its rows read back with SQLite, each row as its first columns joined with "|".
#include <string>
#include <utility>
#include <vector>

#include "model/uModels.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSqlite.h"
#include "tests/support/uTempFolder.h"

namespace hx::test {

class TScanTarget {
public:
  TScanTarget() : FBuilder(FDir / "scan.hxsnap", "Scan", &FScope) { FBuilder.Open(); }

  TSnapshotBuilder& Builder() { return FBuilder; }

  // Indexes included, so a broken uniqueness rule fails here.
  void Finish() {
    TSnapshotMeta meta;
    meta.Name = "Scan";
    FBuilder.Finish(meta);
  }

  std::vector<std::string> Rows(const std::string& sql, int columns) const {
    TSqliteConnection conn(FBuilder.TargetPath(), TSqliteConnection::omReadOnly);
    TSqliteStatement query = conn.Prepare(sql);
    std::vector<std::string> rows;
    while (query.Step()) {
      std::string row;
      for (int column = 0; column < columns; ++column) {
        if (column) row += '|';
        row += query.ColumnText(column);
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::vector<std::string> Warnings(const std::string& section) const {
    return Rows("SELECT detail FROM warnings WHERE section = '" + section + "' ORDER BY id", 1);
  }

private:
  TTempFolder FDir;
  TSnapshotScope FScope;
  TSnapshotBuilder FBuilder;
};

}  // namespace hx::test
