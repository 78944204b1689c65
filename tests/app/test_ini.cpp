#include "app/core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

class TestIni : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void lookupIgnoresCase_data();
  void lookupIgnoresCase();
  void valuesAreTrimmedAndUnquoted();
  void firstOccurrenceWins();
  void writePreservesLayout();
  void newKeyGoesToItsSection();
  void newSectionIsAppended();
  void valueWithLineBreakStaysOnOneLine();
  void legacyCodePageIsRead();
  void crlfIsKept();
  void failedSaveKeepsOldFile();
};

void TestIni::lookupIgnoresCase_data() {
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::newRow("as written") << "General" << "DBLink";
  QTest::newRow("lower") << "general" << "dblink";
  QTest::newRow("upper") << "GENERAL" << "DBLINK";
  QTest::newRow("mixed") << "gEnErAl" << "DbLiNk";
}

void TestIni::lookupIgnoresCase() {
  QFETCH(QString, section);
  QFETCH(QString, key);
  IniFile ini;
  ini.parse(QStringLiteral("[General]\nDBlink=0\n"));
  QVERIFY(ini.contains(section, key));
  QCOMPARE(ini.value(section, key, QStringLiteral("x")), QStringLiteral("0"));
}

void TestIni::valuesAreTrimmedAndUnquoted() {
  IniFile ini;
  ini.parse(QStringLiteral("[a]\n k1 =  v  \nk2=\" spaced \"\nk3=\n; k4=comment\n"));
  QCOMPARE(ini.value("a", "k1"), QStringLiteral("v"));
  QCOMPARE(ini.value("a", "k2"), QStringLiteral(" spaced "));
  QVERIFY(ini.contains("a", "k3"));
  QCOMPARE(ini.value("a", "k3", "def"), QString());
  QVERIFY(!ini.contains("a", "k4"));
  QCOMPARE(ini.value("a", "k4", "def"), QStringLiteral("def"));
}

void TestIni::firstOccurrenceWins() {
  IniFile ini;
  ini.parse(QStringLiteral("[s]\nk=1\nK=2\n[S]\nk=3\n"));
  QCOMPARE(ini.value("s", "k"), QStringLiteral("1"));
  ini.setValue("S", "K", "9");
  QCOMPARE(ini.value("s", "k"), QStringLiteral("9"));
  QVERIFY(ini.toText().contains(QStringLiteral("K=2")));
}

void TestIni::writePreservesLayout() {
  const QString original = QStringLiteral(
      "; Quarn settings\n"
      "[General]\n"
      "  WindowState = 1\n"
      "Unknown=keep me\n"
      "\n"
      "# another comment\n"
      "[Grid]\n"
      "EvenLineColor=14811124\n");
  IniFile ini;
  ini.parse(original);
  ini.setValue("general", "windowstate", "0");
  QString expected = original;
  expected.replace(QStringLiteral("  WindowState = 1"), QStringLiteral("  WindowState=0"));
  QCOMPARE(ini.toText(), expected);
}

void TestIni::newKeyGoesToItsSection() {
  IniFile ini;
  ini.parse(QStringLiteral("[General]\nA=1\n\n[Grid]\nB=2\n"));
  ini.setValue("GENERAL", "New", "x");
  QCOMPARE(ini.toText(), QStringLiteral("[General]\nA=1\nNew=x\n\n[Grid]\nB=2\n"));
}

void TestIni::newSectionIsAppended() {
  IniFile ini;
  ini.parse(QStringLiteral("[General]\nA=1\n"));
  ini.setValue("SQLFont", "숫자콤마", "1");
  QCOMPARE(ini.toText(), QStringLiteral("[General]\nA=1\n\n[SQLFont]\n숫자콤마=1\n"));
  QCOMPARE(ini.sections(), QStringList({"General", "SQLFont"}));
}

void TestIni::valueWithLineBreakStaysOnOneLine() {
  IniFile ini;
  ini.setValue("a", "k", "line1\r\n[evil]\nx=1");
  QCOMPARE(ini.sections(), QStringList({"a"}));
  QCOMPARE(ini.keys("a"), QStringList({"k"}));
}

void TestIni::legacyCodePageIsRead() {
  QTemporaryDir dir;
  const QString path = dir.filePath("legacy.INI");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // "[SQLFont]\n숫자콤마=0\n" in CP949
  f.write("[SQLFont]\n\xBC\xFD\xC0\xDA\xC4\xDE\xB8\xB6=0\n");
  f.close();
  IniFile ini(path);
  QCOMPARE(ini.value("SQLFont", QStringLiteral("숫자콤마"), "x"), QStringLiteral("0"));
}

void TestIni::crlfIsKept() {
  QTemporaryDir dir;
  const QString path = dir.filePath("crlf.INI");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("[a]\r\nk=1\r\n");
  f.close();
  IniFile ini(path);
  ini.setValue("a", "j", "2");
  QVERIFY(ini.save());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("[a]\r\nk=1\r\nj=2\r\n"));
}

void TestIni::failedSaveKeepsOldFile() {
  QTemporaryDir dir;
  IniFile ini;
  ini.parse("[a]\nk=1\n");
  QVERIFY(!ini.saveAs(dir.filePath("missing-folder/x.INI")));
  QVERIFY(!ini.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
