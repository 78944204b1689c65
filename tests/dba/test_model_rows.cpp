// What "화일저장" writes from a list or tree of a DBA window: its columns,
// its rows depth-first with nested rows indented, numbers as numbers.
#include "dba/core/ModelRows.h"

#include <QStandardItemModel>
#include <QTest>

using namespace quarn;
using namespace quarn::dba;

class TestModelRows : public QObject {
  Q_OBJECT

private slots:
  void rowsAndTypes_data() {
    QTest::addColumn<QStringList>("cells");      // "parent path|col0|col1": path "" top level, "0" child of row 0
    QTest::addColumn<QStringList>("texts");      // each row's cells joined by "|"
    QTest::addColumn<QString>("types");          // N number, T text, per column
    QTest::newRow("flat list") << QStringList{"|SCOTT|10", "|HR|11"} << QStringList{"SCOTT|10", "HR|11"} << "TN";
    QTest::newRow("a text among numbers makes text") << QStringList{"|A|10", "|B|n/a"} << QStringList{"A|10", "B|n/a"} << "TT";
    QTest::newRow("empty cells are nulls") << QStringList{"|A|", "|B|2.5"} << QStringList{"A|", "B|2.5"} << "TN";
    QTest::newRow("tree depth-first, nested indented")
        << QStringList{"|OUTER_R|NO", "0|INNER_R|YES", "|CONNECT|NO"} << QStringList{"OUTER_R|NO", "  INNER_R|YES", "CONNECT|NO"} << "TT";
  }

  void rowsAndTypes() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, texts);
    QFETCH(QString, types);
    QStandardItemModel m;
    m.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    QList<QStandardItem *> tops;
    for (const QString &line : cells) {
      const QStringList p = line.split(QLatin1Char('|'));
      QList<QStandardItem *> row{new QStandardItem(p[1]), new QStandardItem(p[2])};
      if (p[0].isEmpty()) {
        m.appendRow(row);
        tops << row[0];
      } else {
        tops[p[0].toInt()]->appendRow(row);
      }
    }
    const DbaResult r = resultFromModel(m);
    QCOMPARE(r.columns.size(), 2);
    QCOMPARE(r.columns[0].name, QStringLiteral("Name"));
    QString gotTypes;
    for (const Column &c : r.columns) gotTypes += c.type == DataType::Number ? QLatin1Char('N') : QLatin1Char('T');
    QCOMPARE(gotTypes, types);
    QStringList got;
    for (const Row &row : r.rows) got << (row[0].isNull() ? QString() : row[0].toString()) + QLatin1Char('|') + (row[1].isNull() ? QString() : row[1].toString());
    QCOMPARE(got, texts);
  }

  // A cell that shows "1,234.500" but keeps the number underneath is written as the number.
  void rawNumberBehindAFormattedCell() {
    QStandardItemModel m(1, 1);
    m.setHorizontalHeaderLabels({QStringLiteral("SIZEMB")});
    m.setData(m.index(0, 0), QStringLiteral("1,234.500"));
    m.setData(m.index(0, 0), 1234.5, Qt::UserRole);
    const DbaResult r = resultFromModel(m, Qt::UserRole);
    QCOMPARE(r.columns[0].type, DataType::Number);
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("1234.5"));
  }
};

QTEST_GUILESS_MAIN(TestModelRows)
#include "test_model_rows.moc"
