#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "app/core/SettingsFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

class TestSettings : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void tableIsComplete();
  void missingFileGivesReaderDefaults_data();
  void missingFileGivesReaderDefaults();
  void dialogDefaultsDifferWhereDocumented_data();
  void dialogDefaultsDifferWhereDocumented();
  void writtenKeyNoLongerFallsBack();
  void keysAreFoundWhateverTheirCase();
  void roundTripKeepsUnknownKeysAndComments();
  void badValuesFallBackToDefault_data();
  void badValuesFallBackToDefault();
  void batchEmitsOneChange();
  void fontWithoutStyleKeysIsPlain();
  void fontRoundTrip();
  void screenFontSectionFollowsLanguage();
  void languageValueCreatedOnce();
  void colourConversion();
  void textFilesBesideTheIni_data();
  void textFilesBesideTheIni();

private:
  QString freshIni();
  QTemporaryDir dir_;
  int n_ = 0;
};

void TestSettings::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QVERIFY(dir_.isValid());
}

QString TestSettings::freshIni() { return dir_.filePath(QStringLiteral("s%1.INI").arg(++n_)); }

void TestSettings::tableIsComplete() {
  const auto &defs = Settings::definitions();
  QCOMPARE(defs.size(), int(Settings::KeyCount));
  for (int i = 0; i < defs.size(); ++i) {
    QCOMPARE(int(defs[i].key), i);
    for (int j = 0; j < i; ++j)
      QVERIFY2(!(defs[j].section.compare(defs[i].section, Qt::CaseInsensitive) == 0 &&
                 defs[j].name.compare(defs[i].name, Qt::CaseInsensitive) == 0),
               qPrintable(defs[i].section + "/" + defs[i].name));
  }
}

void TestSettings::missingFileGivesReaderDefaults_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QVariant>("expected");
  QTest::newRow("DatabaseConnectWindows") << int(Settings::DatabaseConnectWindows) << QVariant(true);
  QTest::newRow("DatabaseAutoConnect") << int(Settings::DatabaseAutoConnect) << QVariant(false);
  QTest::newRow("ConnectPollingTime") << int(Settings::ConnectPollingTime) << QVariant(0);
  QTest::newRow("MouseLine") << int(Settings::MouseLine) << QVariant(1);
  QTest::newRow("ExcelDownSheetCount") << int(Settings::ExcelDownSheetCount) << QVariant(1000000);
  QTest::newRow("CursorLineColor") << int(Settings::CursorLineColor) << QVariant(0x00FF6A6Au);
  QTest::newRow("ColumnMaxLength") << int(Settings::ColumnMaxLength) << QVariant(30);
  QTest::newRow("ReservedStyle") << int(Settings::SqlReservedStyle) << QVariant(QStringLiteral("보통"));
  QTest::newRow("Plan_Table") << int(Settings::SqlPlanTable) << QVariant(QStringLiteral("QUARN_PLAN_TABLE"));
  QTest::newRow("Auto_Delay_Time") << int(Settings::SqlAutoDelayTime) << QVariant(750);
  QTest::newRow("TabMode") << int(Settings::EditorTabMode) << QVariant(QStringLiteral("Use Spaces"));
  QTest::newRow("연동") << int(Settings::TmFollow) << QVariant(true);
  QTest::newRow("Transaction4") << int(Settings::SessionTransaction4) << QVariant(1.5);
  QTest::newRow("LeftMargin") << int(Settings::ReportLeftMargin) << QVariant(12.7);
}

void TestSettings::missingFileGivesReaderDefaults() {
  QFETCH(int, key);
  QFETCH(QVariant, expected);
  Settings s(freshIni(), dir_.filePath("lang.ini"));
  QCOMPARE(s.value(Settings::Key(key)).toString(), expected.toString());
  QVERIFY(!s.isStored(Settings::Key(key)));
}

void TestSettings::dialogDefaultsDifferWhereDocumented_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QVariant>("reader");
  QTest::addColumn<QVariant>("dialog");
  QTest::newRow("MouseLine") << int(Settings::MouseLine) << QVariant(1) << QVariant(2);
  QTest::newRow("ExcelDownSheetCount") << int(Settings::ExcelDownSheetCount) << QVariant(1000000) << QVariant(60000);
  QTest::newRow("CursorLineColor") << int(Settings::CursorLineColor) << QVariant(0x00FF6A6Au) << QVariant(0x00808000u);
  QTest::newRow("ColumnMaxLength") << int(Settings::ColumnMaxLength) << QVariant(30) << QVariant(40);
  QTest::newRow("ReservedColor") << int(Settings::SqlReservedColor) << QVariant(0x00A00000u) << QVariant(0x00FF0000u);
  QTest::newRow("ReservedStyle") << int(Settings::SqlReservedStyle) << QVariant("보통") << QVariant("굵게");
  QTest::newRow("CommentColor") << int(Settings::SqlCommentColor) << QVariant(0x00808040u) << QVariant(0x00008000u);
  QTest::newRow("CommentStyle") << int(Settings::SqlCommentStyle) << QVariant("보통") << QVariant("기울임꼴");
  QTest::newRow("연동") << int(Settings::TmFollow) << QVariant(true) << QVariant(false);
  QTest::newRow("툴버튼위치") << int(Settings::TmToolButtonPos) << QVariant(1) << QVariant(0);
  QTest::newRow("same: WindowHeight") << int(Settings::SqlWindowHeight) << QVariant(250) << QVariant(250);
}

void TestSettings::dialogDefaultsDifferWhereDocumented() {
  QFETCH(int, key);
  QFETCH(QVariant, reader);
  QFETCH(QVariant, dialog);
  Settings s(freshIni(), dir_.filePath("lang.ini"));
  QCOMPARE(s.value(Settings::Key(key)).toString(), reader.toString());
  QCOMPARE(s.dialogValue(Settings::Key(key)).toString(), dialog.toString());
}

void TestSettings::writtenKeyNoLongerFallsBack() {
  const QString path = freshIni();
  {
    Settings s(path, dir_.filePath("lang.ini"));
    s.setValue(Settings::MouseLine, 3);
  }
  Settings s(path, dir_.filePath("lang.ini"));
  QCOMPARE(s.intValue(Settings::MouseLine), 3);
  QCOMPARE(s.dialogValue(Settings::MouseLine).toInt(), 3);
}

void TestSettings::keysAreFoundWhateverTheirCase() {
  const QString path = freshIni();
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("[GENERAL]\ndblink=0\nconnectpollingtime=5\n[sqlfont]\nRESERVEDCOLOR=255\n");
  f.close();
  Settings s(path, dir_.filePath("lang.ini"));
  QCOMPARE(s.boolValue(Settings::DBLink), false);
  QCOMPARE(s.intValue(Settings::ConnectPollingTime), 5);
  QCOMPARE(s.colorRef(Settings::SqlReservedColor), 255u);
  QCOMPARE(s.rgb(Settings::SqlReservedColor), 0xFFFF0000u);
}

void TestSettings::roundTripKeepsUnknownKeysAndComments() {
  const QString path = freshIni();
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("; hand-written\n[General]\nWindowState=1\nFutureKey=abc\n\n[Plugin]\nx=y\n");
  f.close();
  {
    Settings s(path, dir_.filePath("lang.ini"));
    Settings::Batch b(s);
    s.setValue(Settings::WindowState, false);
    s.setValue(Settings::SqlWindowHeight, 300);
    s.setValue(Settings::SessionTransaction4, 2.25);
  }
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  f.close();
  QVERIFY(text.startsWith("; hand-written\n[General]\nWindowState=0\nFutureKey=abc\n\n[Plugin]\nx=y\n"));
  Settings s(path, dir_.filePath("lang.ini"));
  QCOMPARE(s.boolValue(Settings::WindowState), false);
  QCOMPARE(s.intValue(Settings::SqlWindowHeight), 300);
  QCOMPARE(s.realValue(Settings::SessionTransaction4), 2.25);
  QCOMPARE(s.rawValue("general", "futurekey"), QStringLiteral("abc"));
}

void TestSettings::badValuesFallBackToDefault_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  QTest::newRow("int text") << QByteArray("[General]\nConnectPollingTime=abc") << int(Settings::ConnectPollingTime) << "0";
  QTest::newRow("int overflow") << QByteArray("[General]\nConnectPollingTime=99999999999") << int(Settings::ConnectPollingTime) << "0";
  QTest::newRow("bool word") << QByteArray("[General]\nDBlink=false") << int(Settings::DBLink) << "false";
  QTest::newRow("bool nonzero") << QByteArray("[General]\nWindowStateEND=7") << int(Settings::WindowStateEND) << "true";
  QTest::newRow("colour hex") << QByteArray("[Grid]\nEvenLineColor=$0000FF") << int(Settings::EvenLineColor) << "255";
  QTest::newRow("system colour") << QByteArray("[General]\nThemeColor=-16777211") << int(Settings::ThemeColor) << QString::number(0xFFFFFF);
  QTest::newRow("real comma") << QByteArray("[Session]\nTransaction4=2,5") << int(Settings::SessionTransaction4) << "2.5";
}

void TestSettings::badValuesFallBackToDefault() {
  QFETCH(QByteArray, line);
  QFETCH(int, key);
  QFETCH(QString, expected);
  const QString path = freshIni();
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(line + "\n");
  f.close();
  Settings s(path, dir_.filePath("lang.ini"));
  QCOMPARE(s.value(Settings::Key(key)).toString(), expected);
}

void TestSettings::batchEmitsOneChange() {
  Settings s(freshIni(), dir_.filePath("lang.ini"));
  QSignalSpy spy(&s, &Settings::changed);
  s.beginUpdate();
  s.setValue(Settings::MouseLine, 4);
  s.setValue(Settings::ConnectPollingTime, 0); // not stored yet: still a change
  s.setFont(FontRole::Editor, FontSetting{"Monospace", 11, 0, true});
  s.setRawValue("SQLFile", "File1", "/tmp/a.sql");
  QCOMPARE(spy.count(), 0);
  QVERIFY(s.endUpdate());
  QCOMPARE(spy.count(), 1);
  const auto c = spy.at(0).at(0).value<Settings::Change>();
  QVERIFY(c.contains(Settings::MouseLine));
  QVERIFY(c.contains(Settings::ConnectPollingTime));
  QVERIFY(c.containsFont(FontRole::Editor));
  QCOMPARE(c.other, QStringList{"SQLFile/File1"});
  // Writing the same values again is no change at all.
  s.setValue(Settings::MouseLine, 4);
  QCOMPARE(spy.count(), 1);
}

void TestSettings::fontWithoutStyleKeysIsPlain() {
  const QString path = freshIni();
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("[ReportFont]\nRFont_Name=Serif\n");
  f.close();
  Settings s(path, dir_.filePath("lang.ini"));
  const FontSetting cur{"Sans", 10, 0x123456, true, true, true, true};
  const FontSetting got = s.font(FontRole::Report, cur);
  QCOMPARE(got.name, QStringLiteral("Serif"));
  QCOMPARE(got.size, 10);
  QCOMPARE(got.colorRef, 0x123456u);
  QVERIFY(!got.bold && !got.italic && !got.underline && !got.strikeOut);
}

void TestSettings::fontRoundTrip() {
  const QString path = freshIni();
  const FontSetting f{"맑은 고딕", 12, 0x0000FF, true, false, true, false};
  {
    Settings s(path, dir_.filePath("lang.ini"));
    s.setFont(FontRole::ReportTitle, f);
  }
  Settings s(path, dir_.filePath("lang.ini"));
  QCOMPARE(s.font(FontRole::ReportTitle), f);
  QCOMPARE(s.rawValue("ReportForm", "TitleFont_Size"), QStringLiteral("12"));
}

void TestSettings::screenFontSectionFollowsLanguage() {
  Settings s(freshIni(), dir_.filePath("lang-screen.ini"));
  s.setLanguageValue("ENU");
  QCOMPARE(s.fontSection(FontRole::Screen), QStringLiteral("ScreenFont_ENU"));
  s.setLanguageValue("HAN");
  QCOMPARE(s.fontSection(FontRole::Screen), QStringLiteral("ScreenFont_HAN"));
  QVERIFY(!s.isEnglish());
  QCOMPARE(s.fontSection(FontRole::Editor), QStringLiteral("SQLFont"));
}

void TestSettings::languageValueCreatedOnce() {
  const QString store = dir_.filePath("lang-once.ini");
  Settings s(freshIni(), store);
  QVERIFY(s.languageValue().isEmpty());
  QVERIFY(s.ensureLanguageValue());
  QCOMPARE(s.languageValue(), QStringLiteral("ko-KR"));
  s.setLanguageValue("ENU");
  QVERIFY(!s.ensureLanguageValue());
  Settings again(freshIni(), store);
  QCOMPARE(again.languageCode(), QStringLiteral("ENU"));
}

void TestSettings::colourConversion() {
  QCOMPARE(Settings::colorRefToRgb(0x00FF6A6A), 0xFF6A6AFFu);
  QCOMPARE(Settings::rgbToColorRef(0xFF6A6AFFu), 0x00FF6A6Au);
  bool b, i;
  Settings::parseStyle(QStringLiteral("굵게기울임꼴"), &b, &i);
  QVERIFY(b && i);
  QCOMPARE(Settings::styleText(false, true), QStringLiteral("기울임꼴"));
}

void TestSettings::textFilesBesideTheIni_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QString text = QStringLiteral("sf\tSELECT * FROM \r\n\r\nbad line\r\n\tno original\r\n한\t글\r\n");
  QTest::newRow("utf-16 le with mark") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  QTest::newRow("utf-16 le without mark") << QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  QTest::newRow("utf-8") << text.toUtf8();
}

void TestSettings::textFilesBesideTheIni() {
  QFETCH(QByteArray, bytes);
  const QString path = dir_.filePath("codes.acm");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  const auto list = loadCodeList(path);
  QCOMPARE(list.size(), 2);
  QCOMPARE(list[0], (CodeReplacement{"sf", "SELECT * FROM "}));
  QCOMPARE(list[1], (CodeReplacement{QStringLiteral("한"), QStringLiteral("글")}));
  QVERIFY(saveCodeList(path, list));
  QCOMPARE(loadCodeList(path), list);
  QVERIFY(loadCodeList(dir_.filePath("absent.acm")).isEmpty());
  QFile w(dir_.filePath("words.RWD"));
  QVERIFY(w.open(QIODevice::WriteOnly));
  w.write("SELECT\n\n  FROM \r\nWHERE\n");
  w.close();
  QCOMPARE(loadReservedWords(w.fileName()), (QStringList{"SELECT", "FROM", "WHERE"}));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
