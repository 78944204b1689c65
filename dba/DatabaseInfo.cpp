#include "dba/DatabaseInfo.h"

#include "app/core/Settings.h"
#include "db/Session.h"
#include "dba/DbaGrid.h"
#include "dba/DbaReader.h"
#include "dba/DbaTexts.h"
#include "dba/core/NlsSettings.h"
#include "dba/core/StorageQueries.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>
#include <memory>

namespace quarn::dba {

namespace {

const QString kClientSection = QStringLiteral("Client");
const QString kClientNlsKey = QStringLiteral("NLS_LANG");

NlsValues nlsValues(const DbaResult &r) {
  NlsValues out;
  for (int i = 0; i < int(r.rows.size()); ++i)
    out << qMakePair(r.value(i, QStringLiteral("PARAMETER")).toString(), r.value(i, QStringLiteral("VALUE")).toString());
  return out;
}

Column textColumn(const QString &name) {
  Column c;
  c.name = name;
  c.type = DataType::Varchar2;
  c.typeName = QStringLiteral("VARCHAR2");
  return c;
}

QWidget *grouped(const QString &title, QWidget *content) {
  auto *box = new QGroupBox(title);
  auto *l = new QVBoxLayout(box);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(content);
  return box;
}

} // namespace

DatabaseInfo::DatabaseInfo(Session *session, const QString &sessionText, QWidget *parent)
    : QWidget(parent), session_(session), reader_(new DbaReader(session, this)) {
  setWindowTitle(sessionText + QStringLiteral(" - ") + QStringLiteral("Database Information"));
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  auto *bar = new QToolBar(this);
  bar->addAction(tr("새로고침"), this, &DatabaseInfo::refresh);
  saveAction_ = bar->addAction(tr("화일저장"), this, &DatabaseInfo::saveFocusedGrid);
  l->addWidget(bar);
  tabs_ = new QTabWidget(this);
  l->addWidget(tabs_, 1);

  // Install Info
  auto *install = new QSplitter(Qt::Vertical);
  version_ = new DbaGrid;
  nls_ = new DbaGrid;
  install->addWidget(grouped(tr("서버 버젼"), version_));
  auto *server = new QWidget;
  auto *sl = new QVBoxLayout(server);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addWidget(grouped(tr("서버 언어"), nls_), 1);
  serverNls_ = new QLineEdit;
  serverNls_->setReadOnly(true);
  sl->addWidget(grouped(tr("서버 NLS_LANG"), serverNls_));
  install->addWidget(server);
  auto *clientPage = new QWidget;
  auto *cl = new QVBoxLayout(clientPage);
  cl->setContentsMargins(0, 0, 0, 0);
  client_ = new DbaGrid;
  cl->addWidget(grouped(tr("클라이언트 설정"), client_), 1);
  auto *edit = new QWidget;
  auto *el = new QGridLayout(edit);
  clientNls_ = new QComboBox;
  clientNls_->setEditable(true);
  clientNls_->addItems(clientNlsPresets());
  clientNls_->setCurrentText(Settings::instance().rawValue(kClientSection, kClientNlsKey));
  take_ = new QPushButton(tr("가져오기"));
  apply_ = new QPushButton(tr("적용"));
  apply_->setEnabled(false);
  auto *hint = new QLabel(tr("서버의 NLS_CHARACTERSET과 같은 문자셋을 고르십시오. 다음 접속부터 적용됩니다."));
  hint->setWordWrap(true);
  el->addWidget(clientNls_, 0, 0);
  el->addWidget(take_, 0, 1);
  el->addWidget(apply_, 0, 2);
  el->addWidget(hint, 1, 0, 1, 3);
  el->setColumnStretch(0, 1);
  cl->addWidget(grouped(tr("클라이언트 NLS_LANG 수정"), edit));
  install->addWidget(clientPage);
  tabs_->addTab(install, QStringLiteral("Install Info "));
  connect(take_, &QPushButton::clicked, this, &DatabaseInfo::takeServerNlsLang);
  connect(apply_, &QPushButton::clicked, this, &DatabaseInfo::applyClientNlsLang);
  connect(clientNls_, &QComboBox::currentTextChanged, this, [this] { apply_->setEnabled(true); });

  parameters_ = new DbaGrid;
  tabs_->addTab(parameters_, QStringLiteral("Parameter "));
  auto *sgaPage = new QSplitter(Qt::Horizontal);
  sga_ = new DbaGrid;
  sgaStat_ = new DbaGrid;
  sgaPage->addWidget(grouped(QStringLiteral("SGA"), sga_));
  sgaPage->addWidget(grouped(QStringLiteral("SGA STATUS"), sgaStat_));
  tabs_->addTab(sgaPage, QStringLiteral(" SGA  "));
  resources_ = new DbaGrid;
  tabs_->addTab(resources_, QStringLiteral("Resource Limits "));
  auto *dictPage = new QSplitter(Qt::Horizontal);
  dictionary_ = new DbaGrid;
  dictColumns_ = new DbaGrid;
  dictPage->addWidget(grouped(QStringLiteral("Dictionary"), dictionary_));
  dictPage->addWidget(grouped(QStringLiteral("Dictionary Fields"), dictColumns_));
  tabs_->addTab(dictPage, QStringLiteral("Dictionary "));

  connect(tabs_, &QTabWidget::currentChanged, this, [this] { readCurrentTab(); });
  connect(dictionary_, &DbaGrid::currentRowChanged, this, [this] { readDictionaryColumns(); });
  connect(reader_, &DbaReader::busyChanged, this, [this](bool busy) { saveAction_->setEnabled(!busy); });
  for (DbaGrid *g : {version_, nls_, client_, parameters_, sga_, sgaStat_, resources_, dictionary_, dictColumns_})
    connect(g->grid(), &ResultGrid::commandRequested, this, [this, g](const QString &a) {
      if (a == u"GridSave") {
        g->grid()->setFocus();
        saveFocusedGrid();
      }
    });
}

void DatabaseInfo::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (!shown_) {
    shown_ = true;
    readCurrentTab();
  }
}

void DatabaseInfo::dbLinkChanged(const QString &suffix, const QString &) {
  link_ = linkSuffix(suffix);
  if (shown_) readCurrentTab();
}

bool DatabaseInfo::isReading() const { return reader_->isBusy(); }

QString DatabaseInfo::serverNlsLang() const { return serverNls_->text(); }

void DatabaseInfo::showMessage(const QString &caption, const QString &text) {
  if (message_) message_(caption, text);
  else QMessageBox::warning(this, caption, text);
}

void DatabaseInfo::refresh() {
  if (!reader_->isConnected()) {
    showMessage(DbaTexts::dictionaryErrorCaption(), DbaTexts::notConnected());
    return;
  }
  readCurrentTab(true);
}

void DatabaseInfo::failed(bool byRefresh, const QString &caption, const QString &error, int code) {
  if (byRefresh) showMessage(caption, DbaTexts::readFailure(error, code));
}

void DatabaseInfo::fillClient(const QString &sessionNlsLang) {
  const ConnectParams p = session_ ? session_->connectParams() : ConnectParams();
  QString driver = p.driver;
  if (driver.isEmpty())
    driver = p.server.isEmpty() || p.server.startsWith(QLatin1String("embedded"), Qt::CaseInsensitive) ? QStringLiteral("embedded")
                                                                                                          : QStringLiteral("net");
  const QString driverText = driver == u"embedded" ? QStringLiteral("embedded (Quarn, SQLite)") : QStringLiteral("net (Oracle Net, direct TCP)");
  DbaResult r;
  r.columns = {textColumn(tr("이름")), textColumn(tr("데이타"))};
  const QList<ClientSetting> settings =
      clientSettings(driverText, QStringLiteral("AL32UTF8"), qEnvironmentVariable("NLS_LANG"), qEnvironmentVariable("ORACLE_HOME"),
                     qEnvironmentVariable("TNS_ADMIN"), Settings::instance().rawValue(kClientSection, kClientNlsKey));
  for (const ClientSetting &s : settings) r.rows.push_back({Value::text(s.name), Value::text(s.value)});
  if (!sessionNlsLang.isEmpty()) r.rows.insert(r.rows.begin() + 2, Row{Value::text(QStringLiteral("NLS_LANG (driver)")), Value::text(sessionNlsLang)});
  client_->showResult(std::move(r));
}

void DatabaseInfo::readCurrentTab(bool byRefresh) {
  if (!reader_->isConnected()) return;
  if (reader_->isBusy()) {
    reader_->whenIdle(QStringLiteral("tab"), [this, byRefresh] { readCurrentTab(byRefresh); });
    return;
  }
  const QString link = link_;
  auto finish = [this, byRefresh](const QString &error, int code) {
    if (!error.isEmpty()) failed(byRefresh, DbaTexts::dictionaryErrorCaption(), error, code);
    Q_EMIT readFinished();
  };
  auto one = [&](DbaGrid *g, DbaQuery q) {
    auto out = std::make_shared<DbaResult>();
    g->showReading();
    reader_->read([out, q, link](DriverConnection &c) { *out = fetchResult(c, dbaQueryText(q, link)); },
                  [g, out, q, finish](const QString &error, int code) {
                    if (error.isEmpty()) {
                      out->applyCaptions(dbaCaptions(q));
                      g->showResult(std::move(*out));
                    } else {
                      g->showError(error);
                    }
                    finish(error, code);
                  });
  };
  switch (tabs_->currentIndex()) {
  case InstallTab: {
    auto version = std::make_shared<DbaResult>();
    auto lists = std::make_shared<std::array<DbaResult, 3>>();
    auto versionError = std::make_shared<QString>();
    version_->showReading();
    nls_->showReading();
    reader_->read(
        [version, lists, versionError, link](DriverConnection &c) {
          try {
            *version = fetchResult(c, dbaQueryText(DbaQuery::Version, link));
          } catch (const DbException &e) {
            *versionError = e.message();
          }
          (*lists)[0] = fetchResult(c, dbaQueryText(DbaQuery::NlsDatabase, link));
          (*lists)[1] = fetchResult(c, dbaQueryText(DbaQuery::NlsInstance, link));
          (*lists)[2] = fetchResult(c, dbaQueryText(DbaQuery::NlsSession, link));
        },
        [this, version, lists, versionError, finish](const QString &error, int code) {
          if (versionError->isEmpty()) version_->showResult(std::move(*version));
          else version_->showError(*versionError);
          if (!error.isEmpty()) {
            nls_->showError(error);
            serverNls_->clear();
            fillClient(QString());
            finish(error, code);
            return;
          }
          const NlsValues db = nlsValues((*lists)[0]), session = nlsValues((*lists)[2]);
          DbaResult merged;
          merged.columns = {textColumn(QStringLiteral("PARAMETER")), textColumn(QStringLiteral("DATABASE_VALUE")),
                            textColumn(QStringLiteral("INSTANCE_VALUE")), textColumn(QStringLiteral("SESSION_VALUE"))};
          for (const NlsRow &r : mergeNls(db, nlsValues((*lists)[1]), session))
            merged.rows.push_back({Value::text(r.parameter), Value::text(r.databaseValue), Value::text(r.instanceValue), Value::text(r.sessionValue)});
          nls_->showResult(std::move(merged));
          serverNls_->setText(quarn::dba::serverNlsLang(db));
          // what the driver works with: the session's language and territory, in AL32UTF8
          NlsValues effective = session;
          effective << qMakePair(QStringLiteral("NLS_CHARACTERSET"), QStringLiteral("AL32UTF8"));
          fillClient(quarn::dba::serverNlsLang(effective));
          finish(versionError->isEmpty() ? QString() : *versionError, 0);
        });
    break;
  }
  case ParameterTab: one(parameters_, DbaQuery::Parameters); break;
  case SgaTab: {
    auto sga = std::make_shared<DbaResult>(), stat = std::make_shared<DbaResult>();
    sga_->showReading();
    sgaStat_->showReading();
    reader_->read(
        [sga, stat, link](DriverConnection &c) {
          *sga = fetchResult(c, dbaQueryText(DbaQuery::Sga, link));
          *stat = fetchResult(c, dbaQueryText(DbaQuery::SgaStat, link));
        },
        [this, sga, stat, finish](const QString &error, int code) {
          if (sga->columns.isEmpty()) sga_->showError(error);
          else sga_->showResult(std::move(*sga));
          if (!error.isEmpty()) sgaStat_->showError(error);
          else sgaStat_->showResult(std::move(*stat));
          finish(error, code);
        });
    break;
  }
  case ResourceTab: one(resources_, DbaQuery::ResourceLimits); break;
  case DictionaryTab: one(dictionary_, DbaQuery::Dictionary); break;
  default: break;
  }
}

void DatabaseInfo::readDictionaryColumns() {
  const QString table = dictionary_->currentValue(QStringLiteral("TABLE_NAME")).toString();
  if (table.isEmpty()) {
    dictColumns_->clear();
    return;
  }
  if (reader_->isBusy()) {
    reader_->whenIdle(QStringLiteral("readDictionaryColumns"), [this] { readDictionaryColumns(); });
    return;
  }
  auto out = std::make_shared<DbaResult>();
  const QString link = link_;
  dictColumns_->showReading();
  reader_->read([out, table, link](DriverConnection &c) {
    *out = fetchResult(c, dbaQueryText(DbaQuery::DictionaryColumns, link), {textBind(QStringLiteral("TABLE_NAME"), table)});
  }, [this, out](const QString &error, int) {
    if (error.isEmpty()) dictColumns_->showResult(std::move(*out));
    else dictColumns_->showError(error);
    Q_EMIT readFinished();
  });
}

void DatabaseInfo::takeServerNlsLang() {
  if (!serverNls_->text().isEmpty()) clientNls_->setCurrentText(serverNls_->text());
}

bool DatabaseInfo::applyClientNlsLang() {
  const QString value = clientNls_->currentText().trimmed().toUpper();
  QString why;
  if (!isValidClientNlsLang(value, &why)) {
    showMessage(tr("NLS_LANG"), tr("클라이언트에 쓸 수 없는 NLS_LANG 입니다: %1").arg(why));
    return false;
  }
  Settings &s = Settings::instance();
  s.setRawValue(kClientSection, kClientNlsKey, value);
  if (!s.save()) {
    showMessage(tr("NLS_LANG"), s.errorString());
    return false;
  }
  apply_->setEnabled(false);
  readCurrentTab();
  return true;
}

void DatabaseInfo::saveFocusedGrid() {
  if (reader_->isBusy()) return;
  ResultGrid *g = nullptr;
  for (QWidget *w = QApplication::focusWidget(); w && !g; w = w->parentWidget())
    if (auto *r = qobject_cast<ResultGrid *>(w); r && isAncestorOf(r)) g = r;
  if (!g) {
    for (DbaGrid *d : {version_, parameters_, sga_, resources_, dictionary_})
      if (d->isVisible()) { g = d->grid(); break; }
  }
  if (!g || !g->dataSet() || g->dataSet()->rowCount() == 0) return;
  transfer::ExportDialog d(this);
  d.setGrid(g, QStringLiteral("Database Information"), tabs_->tabText(tabs_->currentIndex()).trimmed(), g->dataSet()->rowCount());
  d.exec();
}

} // namespace quarn::dba
