// The storage manager and the database information window on the embedded
// database: every tab reads, the usage list keeps a full file and adds up in
// its footers, the drill-down follows the chosen file, the dictionary shows
// column comments, and the client NLS_LANG is checked before it is kept.

#include "app/core/Settings.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "dba/DatabaseInfo.h"
#include "dba/DbaGrid.h"
#include "dba/StorageManager.h"
#include "dba/core/StorageUsage.h"
#include "grid/ResultGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;
using namespace quarn::dba;

namespace {

QStringList columnTexts(DbaGrid *g, const QString &column) {
  QStringList out;
  const int c = g->result().column(column);
  for (int i = 0; i < int(g->result().rows.size()); ++i) out << g->result().rows[size_t(i)][size_t(c)].toString();
  return out;
}

int rowOf(DbaGrid *g, const QString &column, const QString &value) { return columnTexts(g, column).indexOf(value); }

// Pictures for the documentation, when a folder is named for them.
void shot(QWidget *w, const QString &name) {
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  w->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

class TestStorageWindows : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() {
    registerBuiltinDrivers();
    settings_ = std::make_unique<Settings>(tmp_.filePath(QStringLiteral("quarn.ini")), tmp_.filePath(QStringLiteral("lang")));
    Settings::setInstance(settings_.get());
    session_ = std::make_unique<Session>();
    session_->setUserName(QStringLiteral("SYSTEM"));
    session_->setPassword(QStringLiteral("manager"));
    session_->setServer(QStringLiteral("embedded:") + tmp_.filePath(QStringLiteral("sample.qdb")));
    session_->open();
  }
  void cleanupTestCase() {
    session_.reset();
    Settings::setInstance(nullptr);
  }

  void storageTabsRead_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("tablespaces") << int(StorageManager::TablespaceTab);
    QTest::newRow("usage") << int(StorageManager::UsageTab);
    QTest::newRow("files") << int(StorageManager::FilesTab);
    QTest::newRow("rollback") << int(StorageManager::RollbackTab);
    QTest::newRow("quotas") << int(StorageManager::QuotaTab);
  }
  void storageTabsRead() {
    QFETCH(int, tab);
    StorageManager w(session_.get(), QStringLiteral("SYSTEM@embedded "));
    w.tabs()->setCurrentIndex(tab);
    w.resize(1280, 800);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading(), 30000);
    QCOMPARE(w.windowTitle(), QStringLiteral("SYSTEM@embedded  - Storage Manager"));
    switch (tab) {
    case StorageManager::TablespaceTab:
      QCOMPARE(columnTexts(w.tablespaceGrid(), QStringLiteral("TABLESPACE_NAME")).size(), 5);
      break;
    case StorageManager::RollbackTab:
      QCOMPARE(w.rollbackGrid()->result().rows.size(), size_t(2));
      break;
    case StorageManager::FilesTab:
      QVERIFY(columnTexts(w.dataFileGrid(), QStringLiteral("TABLESPACE_NAME")).contains(QStringLiteral("TEMP")));
      QCOMPARE(w.logFileGrid()->result().rows.size(), size_t(1));
      QCOMPARE(w.controlFileGrid()->result().rows.size(), size_t(1));
      QCOMPARE(w.dataFileGrid()->result().columns.value(3).name, QStringLiteral("TotalByte"));
      shot(&w, QStringLiteral("storage-manager-files.png"));
      break;
    case StorageManager::QuotaTab:
      // rows, or the reason there are none: never a silent empty grid
      QVERIFY(!w.quotaGrid()->statusText().isEmpty());
      if (!w.quotaGrid()->hasError())
        for (const QString &q : columnTexts(w.quotaGrid(), QStringLiteral("QUOTA"))) QVERIFY(!q.isEmpty());
      break;
    case StorageManager::UsageTab: {
      DbaGrid *u = w.usageGrid();
      // SYSTEM has no free page: it shows with 0 free all the same
      const int system = rowOf(u, QStringLiteral("TABLESPACE_NAME"), QStringLiteral("SYSTEM"));
      QVERIFY(system >= 0);
      QCOMPARE(u->result().rows[size_t(system)][5].toInt(), qint64(0));
      QCOMPARE(u->result().rows[size_t(system)][6].toDouble(), 100.0);
      QVERIFY(rowOf(u, QStringLiteral("TABLESPACE_NAME"), QStringLiteral("TEMP")) >= 0);
      qint64 total = 0;
      for (const Row &r : u->result().rows)
        if (r[1].toString() != u"TEMP") total += r[3].toInt();
      QCOMPARE(w.footerText(0), bytesFooter(total));
      // the drill-down follows the chosen file's tablespace
      const int users = rowOf(u, QStringLiteral("TABLESPACE_NAME"), QStringLiteral("USERS"));
      u->grid()->setCurrentIndex(u->grid()->model()->index(users, 1));
      QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && columnTexts(w.ownerGrid(), QStringLiteral("OWNER")).contains(QStringLiteral("SCOTT")), 30000);
      const int scottTables = [&] {
        for (int i = 0; i < int(w.ownerGrid()->result().rows.size()); ++i)
          if (w.ownerGrid()->result().value(i, QStringLiteral("OWNER")).toString() == u"SCOTT" &&
              w.ownerGrid()->result().value(i, QStringLiteral("OBJECTTYPE")).toString() == u"TABLE")
            return i;
        return -1;
      }();
      QVERIFY(scottTables >= 0);
      w.ownerGrid()->grid()->setCurrentIndex(w.ownerGrid()->grid()->model()->index(scottTables, 1));
      QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && columnTexts(w.segmentGrid(), QStringLiteral("Object Name")).contains(QStringLiteral("EMP")), 30000);
      shot(&w, QStringLiteral("storage-manager-usage.png"));
      break;
    }
    }
  }

  void aTabChosenWhileReadingIsReadAfter() {
    StorageManager w(session_.get(), QStringLiteral("SYSTEM@embedded "));
    w.show(); // reads the tablespaces
    QVERIFY(w.isReading());
    w.tabs()->setCurrentIndex(StorageManager::FilesTab);
    w.tabs()->setCurrentIndex(StorageManager::RollbackTab);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.rollbackGrid()->result().rows.empty(), 30000);
    QCOMPARE(w.tablespaceGrid()->result().rows.size(), size_t(5));
  }

  void databaseInfoTabsRead() {
    DatabaseInfo w(session_.get(), QStringLiteral("SYSTEM@embedded "));
    w.resize(1280, 800);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.serverNlsLang().isEmpty(), 30000);
    shot(&w, QStringLiteral("database-info-install.png"));
    QVERIFY(columnTexts(w.versionGrid(), QStringLiteral("BANNER")).value(0).startsWith(QLatin1String("Oracle Database")));
    QCOMPARE(w.serverNlsLang(), QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
    const int language = rowOf(w.nlsGrid(), QStringLiteral("PARAMETER"), QStringLiteral("NLS_LANGUAGE"));
    QCOMPARE(language, 0);
    QCOMPARE(w.nlsGrid()->result().rows[0][1].toString(), QStringLiteral("AMERICAN"));
    QVERIFY(columnTexts(w.clientGrid(), w.clientGrid()->result().columns.value(0).name).contains(QStringLiteral("TNS_ADMIN")));

    w.tabs()->setCurrentIndex(DatabaseInfo::ParameterTab);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.parameterGrid()->result().rows.empty(), 30000);
    const QStringList names = columnTexts(w.parameterGrid(), QStringLiteral("NAME"));
    QVERIFY(names.contains(QStringLiteral("db_block_size")));
    for (const QString &n : names) QVERIFY2(!n.startsWith(QLatin1String("nls")), qPrintable(n));
    shot(&w, QStringLiteral("database-info-parameters.png"));

    w.tabs()->setCurrentIndex(DatabaseInfo::SgaTab);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.sgaStatGrid()->result().rows.empty(), 30000);
    QCOMPARE(w.sgaGrid()->result().rows.size(), size_t(4));
    shot(&w, QStringLiteral("database-info-sga.png"));

    w.tabs()->setCurrentIndex(DatabaseInfo::ResourceTab);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.resourceGrid()->result().rows.empty(), 30000);
    QVERIFY(columnTexts(w.resourceGrid(), QStringLiteral("RESOURCE_NAME")).contains(QStringLiteral("sessions")));

    w.tabs()->setCurrentIndex(DatabaseInfo::DictionaryTab);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.dictionaryGrid()->result().rows.empty(), 30000);
    const int files = rowOf(w.dictionaryGrid(), QStringLiteral("TABLE_NAME"), QStringLiteral("DBA_DATA_FILES"));
    QVERIFY(files >= 0);
    w.dictionaryGrid()->grid()->setCurrentIndex(w.dictionaryGrid()->grid()->model()->index(files, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && rowOf(w.dictionaryColumnGrid(), QStringLiteral("COLUMN_NAME"), QStringLiteral("FILE_NAME")) >= 0,
                             30000);
    const int fileName = rowOf(w.dictionaryColumnGrid(), QStringLiteral("COLUMN_NAME"), QStringLiteral("FILE_NAME"));
    QCOMPARE(w.dictionaryColumnGrid()->result().value(fileName, QStringLiteral("COMMENTS")).toString(), QStringLiteral("Name of the database file"));
    shot(&w, QStringLiteral("database-info-dictionary.png"));
  }

  void clientNlsLangIsCheckedBeforeItIsKept_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("kept");
    QTest::newRow("korean") << QStringLiteral("KOREAN_KOREA.KO16MSWIN949") << true;
    QTest::newRow("national character set") << QStringLiteral("AMERICAN_AMERICA.AL16UTF16") << false;
  }
  void clientNlsLangIsCheckedBeforeItIsKept() {
    QFETCH(QString, value);
    QFETCH(bool, kept);
    settings_->removeRaw(QStringLiteral("Client"), QStringLiteral("NLS_LANG"));
    DatabaseInfo w(session_.get(), QStringLiteral("SYSTEM@embedded "));
    QStringList messages;
    w.setMessageHandler([&](const QString &, const QString &text) { messages << text; });
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading() && !w.serverNlsLang().isEmpty(), 30000);
    w.clientNlsBox()->setCurrentText(value);
    QVERIFY(w.applyButton()->isEnabled());
    QCOMPARE(w.applyClientNlsLang(), kept);
    QCOMPARE(messages.isEmpty(), kept);
    QCOMPARE(settings_->rawValue(QStringLiteral("Client"), QStringLiteral("NLS_LANG")), kept ? value : QString());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isReading(), 30000);
  }

  void presetsOfferNoNationalCharacterSet() {
    DatabaseInfo w(session_.get(), QStringLiteral("SYSTEM@embedded "));
    QCOMPARE(w.clientNlsBox()->findText(QStringLiteral("AL16UTF16"), Qt::MatchContains), -1);
    w.clientNlsBox()->setCurrentText(QString());
    w.takeServerNlsLang(); // nothing read yet: the box stays as it is
    QCOMPARE(w.clientNlsBox()->currentText(), QString());
  }

private:
  QTemporaryDir tmp_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Session> session_;
};

QTEST_MAIN(TestStorageWindows)
#include "test_storage_windows.moc"
