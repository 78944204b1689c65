#include "workbench/core/SqlStores.h"

#include <QDir>
#include <QStandardPaths>

namespace quarn {

namespace {
struct Stores {
  QString folder;
  SqlHistoryStore history;
  SavedSqlStore saved;
};
Stores &stores() {
  static Stores s;
  return s;
}
} // namespace

void SqlStores::setFolder(const QString &f) {
  Stores &s = stores();
  s.folder = f;
  s.history.open(QDir(f).filePath(SqlHistoryStore::fileName()));
  s.saved.open(QDir(f).filePath(SavedSqlStore::fileName()));
}

QString SqlStores::folder() {
  Stores &s = stores();
  if (s.folder.isEmpty()) {
    QString f = qEnvironmentVariable("QUARN_DATA_DIR");
    if (f.isEmpty())
      f = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    s.folder = f;
  }
  return s.folder;
}

SqlHistoryStore &SqlStores::history() {
  Stores &s = stores();
  if (!s.history.isOpen())
    s.history.open(QDir(folder()).filePath(SqlHistoryStore::fileName()));
  return s.history;
}

SavedSqlStore &SqlStores::saved() {
  Stores &s = stores();
  if (!s.saved.isOpen())
    s.saved.open(QDir(folder()).filePath(SavedSqlStore::fileName()));
  return s.saved;
}

} // namespace quarn
