#include "transfer/core/ImportColumnMapping.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace quarn::transfer {

namespace {
struct MappingText {
  Q_DECLARE_TR_FUNCTIONS(ImportColumnMapping)
};
} // namespace

ImportColumnMapping::ImportColumnMapping(QList<ImportColumn> source, QList<ImportTargetColumn> target)
    : source_(std::move(source)), target_(std::move(target)) {
  reset();
}

QString ImportColumnMapping::comparable(const QString &name) {
  QString s = name.trimmed().toUpper();
  static const QRegularExpression gaps(QStringLiteral("[\\s_]+"));
  s.remove(gaps);
  return s;
}

void ImportColumnMapping::reset() {
  map_ = QList<int>(source_.size(), -1);
  origin_ = QList<Origin>(source_.size(), Origin::None);
  QHash<QString, int> byName;
  for (int t = int(target_.size()) - 1; t >= 0; --t) byName.insert(comparable(target_[t].name), t);
  QList<bool> taken(target_.size(), false);
  for (int s = 0; s < source_.size(); ++s) {
    const int t = byName.value(comparable(source_[s].name), -1);
    if (t >= 0 && !taken[t]) {
      map_[s] = t;
      origin_[s] = Origin::Name;
      taken[t] = true;
    }
  }
  for (int s = 0; s < source_.size(); ++s) {
    if (map_[s] >= 0 || s >= target_.size() || taken[s]) continue;
    map_[s] = s;
    origin_[s] = Origin::Position;
    taken[s] = true;
  }
}

void ImportColumnMapping::setTarget(int source, int target) {
  if (source < 0 || source >= map_.size()) return;
  if (target >= target_.size() || target < 0) target = -1;
  if (target >= 0)
    for (int s = 0; s < map_.size(); ++s)
      if (s != source && map_[s] == target) {
        map_[s] = -1;
        origin_[s] = Origin::None;
      }
  map_[source] = target;
  origin_[source] = target >= 0 ? Origin::User : Origin::None;
}

int ImportColumnMapping::sourceOf(int target) const {
  if (target < 0) return -1;
  return int(map_.indexOf(target));
}

int ImportColumnMapping::mappedCount() const {
  int n = 0;
  for (int t : map_) n += t >= 0;
  return n;
}

QString ImportColumnMapping::originText(Origin o) {
  switch (o) {
  case Origin::Name: return MappingText::tr("이름");
  case Origin::Position: return MappingText::tr("위치");
  case Origin::User: return MappingText::tr("사용자 지정");
  case Origin::None: break;
  }
  return QStringLiteral("-");
}

} // namespace quarn::transfer
