#pragma once
// Which source column feeds which target column of an import. The default
// pairs columns whose names match (case, blanks and underscores aside); a
// source column without a match takes the target column at its own position
// when that one is still free. The user may then move any source column to
// another target column or to none; a target column is fed by one source
// column at most, so taking it from another source column leaves that one
// unmapped. Each pairing remembers how it came about, for the mapping page.

#include "transfer/core/ImportJob.h"

namespace quarn::transfer {

class ImportColumnMapping {
public:
  enum class Origin : quint8 { None, Name, Position, User };

  ImportColumnMapping() = default;
  ImportColumnMapping(QList<ImportColumn> source, QList<ImportTargetColumn> target);

  void reset();
  // source -> target (-1: none). Out-of-range indexes are ignored.
  void setTarget(int source, int target);

  int targetOf(int source) const { return source >= 0 && source < map_.size() ? map_[source] : -1; }
  int sourceOf(int target) const;
  Origin origin(int source) const { return source >= 0 && source < origin_.size() ? origin_[source] : Origin::None; }
  QList<int> columnMap() const { return map_; }
  int mappedCount() const;
  const QList<ImportColumn> &sourceColumns() const { return source_; }
  const QList<ImportTargetColumn> &targetColumns() const { return target_; }

  static QString originText(Origin o);
  // Names compare equal when they differ only in case, blanks or underscores.
  static QString comparable(const QString &name);

private:
  QList<ImportColumn> source_;
  QList<ImportTargetColumn> target_;
  QList<int> map_;
  QList<Origin> origin_;
};

} // namespace quarn::transfer
