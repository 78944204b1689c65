#include "app/PageSetupDialog.h"
#include "app/Prompter.h"
#include "app/SettingsDialog.h"
#include "app/core/Settings.h"
#include "app/core/SettingsFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace quarn;

namespace {

class FakePrompter : public Prompter {
public:
  bool answer = true;
  QStringList asked, errors;
  bool ask(QWidget *, const QString &, const QString &text) override {
    asked << text;
    return answer;
  }
  void inform(QWidget *, const QString &, const QString &) override {}
  void error(QWidget *, const QString &, const QString &text) override { errors << text; }
};

template <class T> T *child(QWidget *w, const QString &name) {
  T *c = w->findChild<T *>(name);
  if (!c)
    qFatal("no child %s", qPrintable(name));
  return c;
}

QString iniText(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll());
}

} // namespace

class TestEnvironment : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init();
  void missingIniShowsDialogDefaultsAndFirstSaveWritesThem();
  void saveEmitsOneChangeWithWhatChanged();
  void pollingZeroIsAnnounced();
  void sheetCountIsCapped();
  void autoConnectNeedsAnEarlierConnection();
  void endOfTransactionFollowsCommitMode();
  void nextStartKeysAreMarked_data();
  void nextStartKeysAreMarked();
  void escapeClosesWithoutSaving();
  void codeListRoundTrip();
  void codeCommandsNeedASelection();
  void pageSetupDefaultsAndUnits();
  void pageSetupSavesReportForm();

private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Settings> s_;
  FakePrompter prompter_;
};

void TestEnvironment::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  s_ = std::make_unique<Settings>(dir_->filePath("quarn.INI"), dir_->filePath("lang.ini"));
  prompter_ = FakePrompter{};
}

void TestEnvironment::missingIniShowsDialogDefaultsAndFirstSaveWritesThem() {
  SettingsDialog d(*s_, nullptr, &prompter_);
  QCOMPARE(child<QSpinBox>(&d, "General_MouseLine")->value(), 2);
  QCOMPARE(child<QSpinBox>(&d, "Grid_ColumnMaxLength")->value(), 40);
  QCOMPARE(child<QComboBox>(&d, "SQLFont_ReservedStyle")->currentText(), QStringLiteral("굵게"));
  QVERIFY(!child<QCheckBox>(&d, QStringLiteral("TableManager_연동"))->isChecked());
  // The program's readers still see their own defaults until the dialog saves.
  QCOMPARE(s_->intValue(Settings::MouseLine), 1);
  QVERIFY(d.save());
  QCOMPARE(s_->intValue(Settings::MouseLine), 2);
  QCOMPARE(s_->intValue(Settings::ColumnMaxLength), 40);
  QCOMPARE(s_->colorRef(Settings::CursorLineColor), 0x00808000u);
  Settings again(dir_->filePath("quarn.INI"), dir_->filePath("lang.ini"));
  QCOMPARE(again.text(Settings::SqlCommentStyle), QStringLiteral("기울임꼴"));
  QVERIFY(iniText(dir_->filePath("quarn.INI")).contains("EditFont_Name="));
}

void TestEnvironment::saveEmitsOneChangeWithWhatChanged() {
  {
    SettingsDialog d(*s_, nullptr, &prompter_);
    QVERIFY(d.save());
  }
  SettingsDialog d(*s_, nullptr, &prompter_);
  QSignalSpy spy(s_.get(), &Settings::changed);
  child<QCheckBox>(&d, "SQLFont_WordWrap")->setChecked(false);
  child<QSpinBox>(&d, "SQLFont_WindowHeight")->setValue(400);
  child<QComboBox>(&d, "Editor_TabMode")->setCurrentText("Use Tabs");
  FontSetting f = d.screenFont();
  f.size += 3;
  d.setScreenFont(f);
  QVERIFY(d.save());
  QCOMPARE(spy.count(), 1);
  const auto c = spy.at(0).at(0).value<Settings::Change>();
  QCOMPARE(c.keys.size(), 3);
  QVERIFY(c.contains(Settings::SqlWordWrap));
  QVERIFY(c.contains(Settings::SqlWindowHeight));
  QVERIFY(c.contains(Settings::EditorTabMode));
  QCOMPARE(c.fonts, QList<FontRole>{FontRole::Screen});
  // Each of these applies to open windows at once.
  for (Settings::Key k : c.keys)
    QVERIFY(!Settings::appliesAtNextStart(k));
  // Saving again without edits changes nothing and says nothing.
  QVERIFY(d.save());
  QCOMPARE(spy.count(), 1);
}

void TestEnvironment::pollingZeroIsAnnounced() {
  s_->setValue(Settings::ConnectPollingTime, 15);
  SettingsDialog d(*s_, nullptr, &prompter_);
  QSignalSpy spy(s_.get(), &Settings::changed);
  child<QSpinBox>(&d, "General_ConnectPollingTime")->setValue(0);
  QVERIFY(d.save());
  QCOMPARE(spy.count(), 1);
  QVERIFY(spy.at(0).at(0).value<Settings::Change>().contains(Settings::ConnectPollingTime));
  QCOMPARE(s_->intValue(Settings::ConnectPollingTime), 0);
}

void TestEnvironment::sheetCountIsCapped() {
  SettingsDialog d(*s_, nullptr, &prompter_);
  child<QSpinBox>(&d, "General_ExcelDownSheetCount")->setValue(70000);
  QVERIFY(d.save());
  QCOMPARE(s_->intValue(Settings::ExcelDownSheetCount), 60000);
}

void TestEnvironment::autoConnectNeedsAnEarlierConnection() {
  {
    SettingsDialog d(*s_, nullptr, &prompter_);
    auto *autoC = child<QCheckBox>(&d, "General_DatabaseAutoConnect");
    autoC->setChecked(true);
    QVERIFY(!autoC->isChecked());
    QCOMPARE(prompter_.errors, QStringList{QStringLiteral("한번도 Database에 연결하지 않았습니다.")});
  }
  s_->setValue(Settings::DatabaseLastConnect, QStringLiteral("1"));
  SettingsDialog d(*s_, nullptr, &prompter_);
  auto *autoC = child<QCheckBox>(&d, "General_DatabaseAutoConnect");
  auto *windows = child<QCheckBox>(&d, "General_DatabaseConnectWindows");
  QVERIFY(windows->isChecked());
  autoC->setChecked(true);
  QVERIFY(autoC->isChecked());
  QVERIFY(!windows->isChecked());
}

void TestEnvironment::endOfTransactionFollowsCommitMode() {
  SettingsDialog d(*s_, nullptr, &prompter_);
  auto *group = child<QWidget>(&d, "EndTransactionGroup");
  QVERIFY(child<QRadioButton>(&d, "CommitModeAuto")->isChecked());
  QVERIFY(!group->isEnabled());
  child<QRadioButton>(&d, "CommitModeNoAuto")->setChecked(true);
  QVERIFY(group->isEnabled());
  child<QRadioButton>(&d, "NoCommitModeTranstion2")->setChecked(true);
  QVERIFY(d.save());
  QCOMPARE(s_->boolValue(Settings::CommitMode), false);
  QCOMPARE(s_->intValue(Settings::NoCommitModeTranstion), 2);
}

void TestEnvironment::nextStartKeysAreMarked_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("nextStart");
  QTest::newRow("XPStyle") << int(Settings::XPStyle) << true;
  QTest::newRow("WindowState") << int(Settings::WindowState) << true;
  QTest::newRow("DBLink") << int(Settings::DBLink) << true;
  QTest::newRow("DatabaseConnectWindows") << int(Settings::DatabaseConnectWindows) << true;
  QTest::newRow("ConnectPollingTime") << int(Settings::ConnectPollingTime) << false;
  QTest::newRow("MouseLine") << int(Settings::MouseLine) << false;
  QTest::newRow("Theme") << int(Settings::Theme) << false;
  QTest::newRow("EvenLineColor") << int(Settings::EvenLineColor) << false;
  QTest::newRow("Auto_Delay_Time") << int(Settings::SqlAutoDelayTime) << false;
}

void TestEnvironment::nextStartKeysAreMarked() {
  QFETCH(int, key);
  QFETCH(bool, nextStart);
  QCOMPARE(Settings::appliesAtNextStart(Settings::Key(key)), nextStart);
}

void TestEnvironment::escapeClosesWithoutSaving() {
  SettingsDialog d(*s_, nullptr, &prompter_);
  d.show();
  child<QSpinBox>(&d, "General_MouseLine")->setValue(9);
  QTest::keyClick(&d, Qt::Key_Escape);
  QVERIFY(!d.isVisible());
  QVERIFY(!s_->isStored(Settings::MouseLine));
  QVERIFY(!QFile::exists(dir_->filePath("quarn.INI")));
}

void TestEnvironment::codeListRoundTrip() {
  const QList<CodeReplacement> codes{{"ssf", "SELECT * FROM "}, {"한글", "값\t탭"}, {"w", "WHERE "}};
  {
    SettingsDialog d(*s_, nullptr, &prompter_);
    d.setCodeList(codes);
    QCOMPARE(child<QLabel>(&d, "CodeCount")->text(), QStringLiteral("3건"));
    QSignalSpy spy(s_.get(), &Settings::changed);
    QVERIFY(d.save());
    QVERIFY(spy.at(0).at(0).value<Settings::Change>().other.contains("file/acm"));
  }
  QFile f(s_->codeListPath());
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QVERIFY(bytes.startsWith("\xFF\xFE")); // UTF-16 LE with mark
  const auto back = loadCodeList(s_->codeListPath());
  QCOMPARE(back.size(), 3);
  QCOMPARE(back[1].replacement, QStringLiteral("값 탭"));
  SettingsDialog d(*s_, nullptr, &prompter_);
  QCOMPARE(d.codeList().size(), 3);
}

void TestEnvironment::codeCommandsNeedASelection() {
  SettingsDialog d(*s_, nullptr, &prompter_);
  d.setCodeList({{"a", "b"}});
  child<QTreeWidget>(&d, "CodeList")->clearSelection();
  child<QTreeWidget>(&d, "CodeList")->setCurrentItem(nullptr);
  d.deleteCode();
  d.editCode();
  QCOMPARE(prompter_.errors.size(), 2);
  QCOMPARE(prompter_.errors.front(), QStringLiteral("Please select an item before executing this command!"));
  QCOMPARE(d.codeList().size(), 1);
}

void TestEnvironment::pageSetupDefaultsAndUnits() {
  PageSetupDialog p(*s_, nullptr, &prompter_);
  QCOMPARE(p.units(), 1);
  QCOMPARE(p.margin(0), 12.7);
  p.setUnits(0);
  QVERIFY(qAbs(p.margin(0) - 0.5) < 1e-9);
  p.setUnits(0); // same unit again: no second conversion
  QVERIFY(qAbs(p.margin(0) - 0.5) < 1e-9);
  p.setUnits(1);
  QVERIFY(qAbs(p.margin(0) - 12.7) < 1e-9);
  prompter_.answer = false;
  child<QPushButton>(&p, "Defaults")->click();
  QCOMPARE(prompter_.asked, QStringList{QStringLiteral("기본값으로 설정 하시겠습니까 ? ")});
  QVERIFY(child<QLineEdit>(&p, "Header1_Text")->text().isEmpty());
  prompter_.answer = true;
  child<QPushButton>(&p, "Defaults")->click();
  QCOMPARE(child<QLineEdit>(&p, "Header1_Text")->text(), QStringLiteral("Quarn / 2010"));
  QCOMPARE(child<QLineEdit>(&p, "Header2_Text")->text(), QStringLiteral("회사명"));
  QVERIFY(child<QRadioButton>(&p, "Header2_Align3")->isChecked());
  QVERIFY(child<QRadioButton>(&p, "PageNumber2")->isChecked());
}

void TestEnvironment::pageSetupSavesReportForm() {
  s_->setValue(Settings::ReportUnits, 0);
  {
    PageSetupDialog p(*s_, nullptr, &prompter_);
    // Inches with nothing stored: margins default to half an inch.
    QCOMPARE(p.margin(2), 0.5);
    p.setMargin(2, 1.25);
    child<QRadioButton>(&p, "Orientation1")->setChecked(true);
    child<QRadioButton>(&p, "Footer1_Align2")->setChecked(true);
    child<QLineEdit>(&p, "Footer1_Text")->setText("p. &");
    QVERIFY(p.save());
  }
  QCOMPARE(s_->realValue(Settings::ReportTopMargin), 1.25);
  QCOMPARE(s_->intValue(Settings::ReportOrientation), 1);
  QCOMPARE(s_->intValue(Settings::ReportFooter1Align), 2);
  QCOMPARE(s_->text(Settings::ReportFooter1Text), QStringLiteral("p. &"));
  QVERIFY(!s_->rawValue("ReportForm", "HeaderFont_Name").isEmpty());
  PageSetupDialog p(*s_, nullptr, &prompter_);
  QCOMPARE(p.margin(2), 1.25);
  QCOMPARE(p.units(), 0);
}

QTEST_MAIN(TestEnvironment)
#include "test_environment.moc"
