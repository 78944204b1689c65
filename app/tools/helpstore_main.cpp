// quarn-helpstore: builds the SQL help store file from its text source.
//   quarn-helpstore <source.txt> <store file>
#include "workbench/core/SqlHelpStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: quarn-helpstore <source.txt> <store file>\n");
    return 2;
  }
  QFile f(args[1]);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "quarn-helpstore: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  QString error;
  const auto topics = quarn::SqlHelpStore::parseSource(QString::fromUtf8(f.readAll()), &error);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "quarn-helpstore: %s: %s\n", qPrintable(args[1]), qPrintable(error));
    return 1;
  }
  if (!quarn::SqlHelpStore::write(args[2], topics, &error)) {
    std::fprintf(stderr, "quarn-helpstore: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
