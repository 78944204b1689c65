// The storage manager's usage and quota arithmetic, the NLS merge and the
// client NLS_LANG rules, over tables of cases.

#include "dba/core/DbaResult.h"
#include "dba/core/NlsSettings.h"
#include "dba/core/StorageQueries.h"
#include "dba/core/StorageUsage.h"

#include <QTest>

using namespace quarn::dba;

class TestDbaStorageCore : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // usedBytes is total minus free but never below zero. usedPercent is that amount's share of the
  // total, and 0 for an empty file. So 100 total with 150 free gives 0 used and 0%.
  void fileUsage_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<double>("percent");
    QTest::newRow("half") << qint64(1000) << qint64(500) << qint64(500) << 50.0;
    QTest::newRow("full file, nothing free") << qint64(8192) << qint64(0) << qint64(8192) << 100.0;
    QTest::newRow("empty file") << qint64(0) << qint64(0) << qint64(0) << 0.0;
    QTest::newRow("free beyond size") << qint64(100) << qint64(150) << qint64(0) << 0.0;
    QTest::newRow("all free") << qint64(4096) << qint64(4096) << qint64(0) << 0.0;
  }
  void fileUsage() {
    QFETCH(qint64, total);
    QFETCH(qint64, free);
    FileUsage f;
    f.totalBytes = total;
    f.freeBytes = free;
    QFETCH(qint64, used);
    QFETCH(double, percent);
    QCOMPARE(f.usedBytes(), used);
    QCOMPARE(f.usedPercent(), percent);
  }

  // FileUsage is filled in aggregate order: two names, total bytes, free bytes and a flag. The
  // totals are 3000+1000+0 = 4000 bytes with 1000 free, so 3000 used is 75%. An empty list gives
  // 0% instead of dividing by zero.
  void totals() {
    QList<FileUsage> files;
    files << FileUsage{QStringLiteral("SYSTEM"), QStringLiteral("a"), 3000, 0, false}
          << FileUsage{QStringLiteral("USERS"), QStringLiteral("a"), 1000, 1000, false}
          << FileUsage{QStringLiteral("UNDO"), QStringLiteral("a"), 0, 0, false};
    const UsageTotals t = usageTotals(files);
    QCOMPARE(t.totalBytes, qint64(4000));
    QCOMPARE(t.usedBytes, qint64(3000));
    QCOMPARE(t.freeBytes, qint64(1000));
    QCOMPARE(t.usedPercent(), 75.0);
    QCOMPARE(usageTotals({}).usedPercent(), 0.0);
  }

  // bytesFooter right-aligns the grouped digits in a fixed width of 17 characters, and 0 gives
  // only spaces.
  void footers_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << qint64(1234567) << QStringLiteral("        1,234,567");
    QTest::newRow("small") << qint64(999) << QStringLiteral("              999");
    QTest::newRow("zero shows no digit") << qint64(0) << QStringLiteral("                 ");
  }
  void footers() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(bytesFooter(bytes), text);
    QCOMPARE(bytesFooter(bytes).size(), 17);
  }

  // percentFooter rounds to three decimals and drops them for a whole number. It pads to 9
  // characters and blanks zero, so 12.3456 becomes 12.346.
  void percentFooters_data() {
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("three decimals") << 12.3456 << QStringLiteral("   12.346");
    QTest::newRow("whole") << 100.0 << QStringLiteral("      100");
    QTest::newRow("zero") << 0.0 << QStringLiteral("         ");
  }
  void percentFooters() {
    QFETCH(double, percent);
    QFETCH(QString, text);
    QCOMPARE(percentFooter(percent), text);
  }

  // barFraction turns a percent into a fill between 0 and 1, clamping 130 to 1 and -5 to 0.
  void bar_data() {
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("fraction");
    QTest::newRow("full") << 100.0 << 1.0;
    QTest::newRow("empty") << 0.0 << 0.0;
    QTest::newRow("over") << 130.0 << 1.0;
    QTest::newRow("below") << -5.0 << 0.0;
    QTest::newRow("quarter") << 25.0 << 0.25;
  }
  void bar() {
    QFETCH(double, percent);
    QFETCH(double, fraction);
    QCOMPARE(barFraction(percent), fraction);
  }

  // A maxBytes of -1 means no limit. quotaText shows the limit in KB, so 3*1024 shows 3 and
  // 10485760 shows 10240. percentUsed is 0 for a zero or unlimited quota. Otherwise it is bytes
  // over the limit, rounded to two decimals, so 1024 of 3072 gives 33.33.
  void quotas_data() {
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("quota");
    QTest::addColumn<double>("percent");
    QTest::newRow("unlimited") << qint64(-1) << qint64(65536) << QStringLiteral("Unlimited") << 0.0;
    QTest::newRow("zero quota, no division") << qint64(0) << qint64(0) << QStringLiteral("0") << 0.0;
    QTest::newRow("zero quota with bytes") << qint64(0) << qint64(8192) << QStringLiteral("0") << 0.0;
    QTest::newRow("a third") << qint64(3 * 1024) << qint64(1024) << QStringLiteral("3") << 33.33;
    QTest::newRow("full") << qint64(10485760) << qint64(10485760) << QStringLiteral("10240") << 100.0;
  }
  void quotas() {
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, bytes);
    QFETCH(QString, quota);
    QFETCH(double, percent);
    QuotaUsage q;
    q.maxBytes = maxBytes;
    q.bytes = bytes;
    QCOMPARE(q.quotaText(), quota);
    QCOMPARE(q.percentUsed(), percent);
    // usedKb is the plain byte count over 1024, with no rounding.
    QCOMPARE(q.usedKb(), double(q.bytes) / 1024.0);
  }

  // Each expected line reads parameter=database|instance|session, with an empty field where that
  // source lacks the parameter. The database's parameters come first in their own order, and the
  // rest follow sorted by name. Names match ignoring case, so nls_sort joins the NLS_SORT row.
  void mergeNls_data() {
    QTest::addColumn<NlsValues>("database");
    QTest::addColumn<NlsValues>("instance");
    QTest::addColumn<NlsValues>("session");
    QTest::addColumn<QStringList>("expected"); // parameter=db|inst|sess
    using P = QPair<QString, QString>;
    QTest::newRow("database order first, others by name")
        << NlsValues{P("NLS_LANGUAGE", "KOREAN"), P("NLS_CHARACTERSET", "KO16MSWIN949")}
        << NlsValues{P("NLS_LANGUAGE", "AMERICAN"), P("NLS_SORT", "")}
        << NlsValues{P("NLS_LANGUAGE", "KOREAN"), P("NLS_DATE_FORMAT", "YYYY-MM-DD"), P("NLS_COMP", "BINARY")}
        << QStringList{"NLS_LANGUAGE=KOREAN|AMERICAN|KOREAN", "NLS_CHARACTERSET=KO16MSWIN949||", "NLS_COMP=||BINARY",
                       "NLS_DATE_FORMAT=||YYYY-MM-DD", "NLS_SORT=||"};
    QTest::newRow("session only") << NlsValues{} << NlsValues{} << NlsValues{P("NLS_TERRITORY", "KOREA")}
                                  << QStringList{"NLS_TERRITORY=||KOREA"};
    QTest::newRow("names differ in case") << NlsValues{P("NLS_SORT", "BINARY")} << NlsValues{P("nls_sort", "KOREAN_M")} << NlsValues{}
                                          << QStringList{"NLS_SORT=BINARY|KOREAN_M|"};
  }
  void mergeNls() {
    QFETCH(NlsValues, database);
    QFETCH(NlsValues, instance);
    QFETCH(NlsValues, session);
    QStringList got;
    for (const NlsRow &r : quarn::dba::mergeNls(database, instance, session))
      got << r.parameter + QLatin1Char('=') + r.databaseValue + QLatin1Char('|') + r.instanceValue + QLatin1Char('|') + r.sessionValue;
    QFETCH(QStringList, expected);
    QCOMPARE(got, expected);
  }

  // serverNlsLang builds LANGUAGE_TERRITORY.CHARACTERSET from NLS_LANGUAGE, NLS_TERRITORY and
  // NLS_CHARACTERSET, ignoring NLS_ISO_CURRENCY. Without a character set it gives an empty string.
  void serverNlsLang_data() {
    QTest::addColumn<NlsValues>("database");
    QTest::addColumn<QString>("nlsLang");
    using P = QPair<QString, QString>;
    QTest::newRow("korean") << NlsValues{P("NLS_LANGUAGE", "KOREAN"), P("NLS_TERRITORY", "KOREA"), P("NLS_ISO_CURRENCY", "KOREA"),
                                         P("NLS_CHARACTERSET", "KO16MSWIN949")}
                            << QStringLiteral("KOREAN_KOREA.KO16MSWIN949");
    QTest::newRow("territory, not the currency") << NlsValues{P("NLS_LANGUAGE", "AMERICAN"), P("NLS_TERRITORY", "AMERICA"),
                                                              P("NLS_ISO_CURRENCY", "KOREA"), P("NLS_CHARACTERSET", "AL32UTF8")}
                                                 << QStringLiteral("AMERICAN_AMERICA.AL32UTF8");
    QTest::newRow("no character set") << NlsValues{P("NLS_LANGUAGE", "AMERICAN")} << QString();
  }
  void serverNlsLang() {
    QFETCH(NlsValues, database);
    QFETCH(QString, nlsLang);
    QCOMPARE(quarn::dba::serverNlsLang(database), nlsLang);
  }

  // A language with an optional _territory and .charset is accepted, in upper or lower case.
  // AL16UTF16 is refused, and so is an empty value or text with spaces and punctuation.
  void clientNlsLang_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("korean windows") << QStringLiteral("KOREAN_KOREA.KO16MSWIN949") << true;
    QTest::newRow("lower case") << QStringLiteral("american_america.utf8") << true;
    QTest::newRow("language only") << QStringLiteral("AMERICAN") << true;
    QTest::newRow("national set") << QStringLiteral("AMERICAN_AMERICA.AL16UTF16") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("shell text") << QStringLiteral("AMERICAN; rm -rf /") << false;
  }
  void clientNlsLang() {
    QFETCH(QString, value);
    QFETCH(bool, valid);
    QCOMPARE(isValidClientNlsLang(value), valid);
  }

  // Every preset offered must pass the same check, and QVERIFY2 prints the value that fails.
  void presetsAreValidClientSets() {
    for (const QString &p : clientNlsPresets()) QVERIFY2(isValidClientNlsLang(p), qPrintable(p));
  }

  // linkSuffix puts @ before a bare name, keeps an @ already there and gives an empty suffix when
  // there is no link. Text that is not a plain name yields an empty suffix with valid set false.
  void linkSuffix_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("ok");
    QTest::newRow("none") << QString() << QString() << true;
    QTest::newRow("name") << QStringLiteral("REMOTE") << QStringLiteral("@REMOTE") << true;
    QTest::newRow("with at") << QStringLiteral("@HQ.EXAMPLE.COM") << QStringLiteral("@HQ.EXAMPLE.COM") << true;
    QTest::newRow("injection") << QStringLiteral("X WHERE 1=1 --") << QString() << false;
  }
  void linkSuffix() {
    QFETCH(QString, link);
    QFETCH(QString, suffix);
    QFETCH(bool, ok);
    bool valid = false;
    QCOMPARE(quarn::dba::linkSuffix(link, &valid), suffix);
    QCOMPARE(valid, ok);
  }

  // Every template has a {L} placeholder for the link. With no link the placeholder must vanish,
  // and with @R it must be filled in. Segments binds its three filters under these names.
  void templatesCarryTheLink() {
    for (DbaQuery q : allDbaQueries()) {
      const QString plain = dbaQueryText(q);
      QVERIFY2(!plain.contains(QLatin1String("{L}")), qPrintable(dbaQueryName(q)));
      QVERIFY2(dbaQueryText(q, QStringLiteral("@R")).contains(QLatin1String("@R")), qPrintable(dbaQueryName(q)));
    }
    QCOMPARE(dbaQueryBinds(DbaQuery::Segments), (QStringList{"TABLESPACE_NAME", "OWNER", "SEGMENT_TYPE"}));
  }
};

QTEST_GUILESS_MAIN(TestDbaStorageCore)
#include "test_dba_storage_core.moc"
