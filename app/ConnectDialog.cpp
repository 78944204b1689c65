#include "app/ConnectDialog.h"

#include "app/KeychainVault.h"
#include "app/Prompter.h"
#include "app/core/PasswordVault.h"
#include "app/core/ProgramDir.h"
#include "app/core/SessionLink.h"
#include "app/core/Settings.h"
#include "db/DbError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace quarn {

namespace {

constexpr int IndexRole = Qt::UserRole + 1;

QString boxText(QString s) { return s.replace(u'\r', u'\n'); }

ConnectMode modeOf(const QString &auth) {
  if (auth == QLatin1String("SysASM"))
    return ConnectMode::SysASM;
  if (auth == QLatin1String("SysDba"))
    return ConnectMode::SysDBA;
  if (auth == QLatin1String("SysOper"))
    return ConnectMode::SysOper;
  return ConnectMode::Normal;
}

QString flag(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// Names-file aliases as the list shows them: without the ".WORLD" domain
// that older clients appended everywhere.
QString shownAlias(const QString &alias) {
  if (alias.endsWith(QLatin1String(".WORLD"), Qt::CaseInsensitive))
    return alias.left(alias.size() - 6);
  return alias;
}

bool driverMissing(const DbException &e) {
  return e.code() == 12560 && e.message().contains(QLatin1String("is not available"));
}

} // namespace

struct ConnectDialog::Page {
  Page(ConnectionStore::Kind k, const QString &path) : store(k, path), direct(k == ConnectionStore::Kind::Direct) {}
  ConnectionStore store;
  bool direct;
  int current = -1;
  QString currentKey;          // vault key of the current entry as last saved
  QStringList pendingRemovals; // vault keys to drop at the next save of this store
  int sortColumn = -1;
  Qt::SortOrder sortOrder = Qt::AscendingOrder;

  QTreeWidget *list = nullptr;
  QLineEdit *user = nullptr;
  QLabel *passwordLabel = nullptr;
  QLineEdit *password = nullptr;
  QComboBox *server = nullptr;   // direct: host; client: alias
  QLineEdit *port = nullptr;
  QLineEdit *sid = nullptr;
  QComboBox *auth = nullptr;
  QLineEdit *comment = nullptr;
  QLineEdit *lastConnect = nullptr;
  QCheckBox *save = nullptr;
  QCheckBox *commit = nullptr;
  QCheckBox *unicode = nullptr;
  QPushButton *newButton = nullptr;
  QPushButton *saveButton = nullptr;
  QPushButton *deleteButton = nullptr;
  QPushButton *testButton = nullptr;
};

ConnectDialog::ConnectDialog(SessionLink &session, Options options, QWidget *parent)
    : QDialog(parent), session_(session), opt_(std::move(options)) {
  setObjectName(QStringLiteral("DBConnect"));
  setWindowTitle(tr("연결하기..."));
  settings_ = opt_.settings ? opt_.settings : &Settings::instance();
  if (!opt_.vault)
    KeychainVault::installAsDefault();
  vault_ = opt_.vault ? opt_.vault : &passwordVault();
  if (opt_.prompter) {
    prompter_ = opt_.prompter;
  } else {
    ownPrompter_ = std::make_unique<Prompter>();
    prompter_ = ownPrompter_.get();
  }
  homes_ = std::make_unique<OracleHomes>(opt_.homes ? *opt_.homes : OracleHomes::Context::system());

  QString dir = opt_.storeDir.isEmpty() ? ProgramDir::paths().dataDir : opt_.storeDir;
  if (!dir.endsWith(u'/'))
    dir += u'/';
  pages_[DirectTab] = std::make_unique<Page>(ConnectionStore::Kind::Direct,
                                             dir + ConnectionStore::fileName(ConnectionStore::Kind::Direct));
  pages_[ClientTab] = std::make_unique<Page>(ConnectionStore::Kind::Client,
                                             dir + ConnectionStore::fileName(ConnectionStore::Kind::Client));

  vaultAvailable_ = vault_->isAvailable(&vaultHint_);
  buildUi();
  applyVaultState();
  fillHomes();
  loadStores();
  chooseInitialTab();
}

ConnectDialog::~ConnectDialog() = default;

ConnectDialog::Page &ConnectDialog::page(int tab) const { return *pages_[tab == ClientTab ? 1 : 0]; }
const ConnectionStore &ConnectDialog::store(int tab) const { return page(tab).store; }
int ConnectDialog::currentEntry(int tab) const { return page(tab).current; }
int ConnectDialog::currentTab() const { return tabs_->currentIndex(); }
void ConnectDialog::setCurrentTab(int tab) { tabs_->setCurrentIndex(tab); }

void ConnectDialog::setCurrentEntry(int tab, int index) {
  Page &p = page(tab);
  if (QTreeWidgetItem *it = itemFor(p, index))
    p.list->setCurrentItem(it);
}

// ------------------------------------------------------------------ layout

void ConnectDialog::buildUi() {
  auto *root = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl"));
  tabs_->addTab(buildPage(page(DirectTab)), tr(" Direct Login (직접 연결) "));
  tabs_->addTab(buildPage(page(ClientTab)), tr("SQL*Net Login (오라클 클라이언트 연결 : 미추천)"));
  root->addWidget(tabs_, 1);

  messageLabel_ = new QLabel(this);
  messageLabel_->setObjectName(QStringLiteral("MessageLabel"));
  messageLabel_->setWordWrap(true);
  messageLabel_->setVisible(false);
  root->addWidget(messageLabel_);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  connectButton_ = new QPushButton(tr(" 새로 연결"), this);
  connectButton_->setObjectName(QStringLiteral("ConnectButton"));
  connectButton_->setDefault(true);
  closeButton_ = new QPushButton(tr("  닫   기"), this);
  closeButton_->setObjectName(QStringLiteral("CloseButton"));
  closeButton_->setAutoDefault(false);
  buttons->addWidget(connectButton_);
  buttons->addWidget(closeButton_);
  root->addLayout(buttons);

  connect(connectButton_, &QPushButton::clicked, this, &ConnectDialog::connectCurrent);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == ClientTab)
      loadAliases();
    page(tab).list->setFocus();
  });
  resize(980, 600);
}

QWidget *ConnectDialog::buildPage(Page &p) {
  const QString pre = p.direct ? QStringLiteral("Direct") : QStringLiteral("Client");
  auto *w = new QWidget;
  auto *v = new QVBoxLayout(w);

  p.list = new QTreeWidget(w);
  p.list->setObjectName(pre + QStringLiteral("List"));
  p.list->setRootIsDecorated(false);
  p.list->setUniformRowHeights(true);
  p.list->setAlternatingRowColors(true);
  p.list->setSelectionMode(QAbstractItemView::SingleSelection);
  QStringList headers{QString(), tr("No"), tr("연결설명"), tr("사용자"), tr("데이터베이스"), tr("연결모드"),
                      tr("커밋모드"), tr("유니코드"), p.direct ? tr("패스워드저장") : tr("패그워드저장"), tr("마지막연결")};
  if (!p.direct)
    headers << tr("연결사용");
  p.list->setHeaderLabels(headers);
  p.list->header()->setSectionsClickable(true);
  p.list->header()->setSortIndicatorShown(false);
  p.list->setColumnWidth(0, 22);
  p.list->setColumnWidth(1, 40);
  p.list->setColumnWidth(2, 255);
  p.list->setColumnWidth(3, 90);
  p.list->setColumnWidth(4, 150);
  for (int c = 5; c <= 8; ++c)
    p.list->setColumnWidth(c, 72);
  p.list->viewport()->installEventFilter(this);
  v->addWidget(p.list, 1);

  auto *g = new QGridLayout;
  int row = 0;
  auto label = [&](const QString &text) { return new QLabel(text, w); };

  p.user = new QLineEdit(w);
  p.user->setObjectName(pre + QStringLiteral("User"));
  p.user->setMaxLength(50);
  p.passwordLabel = label(tr("패스워드"));
  p.passwordLabel->setObjectName(pre + QStringLiteral("PasswordLabel"));
  p.passwordLabel->installEventFilter(this);
  p.passwordLabel->setToolTip(tr("Shift+Ctrl을 누른 채 누르면 입력한 비밀번호를 보여 줍니다."));
  p.password = new QLineEdit(w);
  p.password->setObjectName(pre + QStringLiteral("Password"));
  p.password->setEchoMode(QLineEdit::Password);
  p.password->installEventFilter(this);
  g->addWidget(label(tr("사용자")), row, 0);
  g->addWidget(p.user, row, 1);
  g->addWidget(p.passwordLabel, row, 2);
  g->addWidget(p.password, row, 3);
  ++row;

  p.server = new QComboBox(w);
  p.server->setEditable(true);
  p.server->setInsertPolicy(QComboBox::NoInsert);
  p.server->setObjectName(pre + (p.direct ? QStringLiteral("Server") : QStringLiteral("Alias")));
  if (p.direct) {
    p.server->lineEdit()->setPlaceholderText(tr("호스트 또는 호스트:포트/서비스"));
    p.port = new QLineEdit(w);
    p.port->setObjectName(QStringLiteral("DirectPort"));
    p.port->setMaxLength(5);
    p.sid = new QLineEdit(w);
    p.sid->setObjectName(QStringLiteral("DirectSid"));
    p.sid->setPlaceholderText(tr("SID 또는 SN=서비스"));
    g->addWidget(label(tr("서버")), row, 0);
    g->addWidget(p.server, row, 1);
    auto *ps = new QHBoxLayout;
    ps->addWidget(label(tr("포트")));
    ps->addWidget(p.port);
    ps->addWidget(label(tr("SID")));
    ps->addWidget(p.sid, 1);
    g->addLayout(ps, row, 2, 1, 2);
  } else {
    g->addWidget(label(tr("데이터베이스")), row, 0);
    g->addWidget(p.server, row, 1);
  }
  ++row;

  p.auth = new QComboBox(w);
  p.auth->setObjectName(pre + QStringLiteral("Auth"));
  p.auth->addItems(ConnectionStore::authModes());
  p.comment = new QLineEdit(w);
  p.comment->setObjectName(pre + QStringLiteral("Comment"));
  p.comment->setMaxLength(100);
  g->addWidget(label(tr("연결모드")), row, 0);
  g->addWidget(p.auth, row, 1);
  g->addWidget(label(tr("연결설명")), row, 2);
  g->addWidget(p.comment, row, 3);
  ++row;

  p.lastConnect = new QLineEdit(w);
  p.lastConnect->setObjectName(pre + QStringLiteral("LastConnect"));
  p.lastConnect->setReadOnly(true);
  p.save = new QCheckBox(tr("저장"), w);
  p.save->setObjectName(pre + QStringLiteral("SavePassword"));
  p.commit = new QCheckBox(tr("No AutoCommit"), w);
  p.commit->setObjectName(pre + QStringLiteral("Commit"));
  p.unicode = new QCheckBox(tr("Use Unicode"), w);
  p.unicode->setObjectName(pre + QStringLiteral("Unicode"));
  g->addWidget(label(tr("마지막연결")), row, 0);
  g->addWidget(p.lastConnect, row, 1);
  auto *boxes = new QHBoxLayout;
  boxes->addWidget(p.save);
  boxes->addWidget(p.commit);
  boxes->addWidget(p.unicode);
  boxes->addStretch(1);
  g->addLayout(boxes, row, 2, 1, 2);
  ++row;
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  v->addLayout(g);

  auto *buttons = new QHBoxLayout;
  p.newButton = new QPushButton(tr("신규"), w);
  p.newButton->setObjectName(pre + QStringLiteral("New"));
  p.saveButton = new QPushButton(tr("저장"), w);
  p.saveButton->setObjectName(pre + QStringLiteral("Save"));
  p.deleteButton = new QPushButton(tr("삭제"), w);
  p.deleteButton->setObjectName(pre + QStringLiteral("Delete"));
  for (QPushButton *b : {p.newButton, p.saveButton, p.deleteButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  if (p.direct) {
    p.testButton = new QPushButton(tr("연결테스트"), w);
    p.testButton->setObjectName(QStringLiteral("DirectTest"));
    p.testButton->setAutoDefault(false);
    buttons->addWidget(p.testButton);
    connect(p.testButton, &QPushButton::clicked, this, &ConnectDialog::testConnection);
  }
  buttons->addStretch(1);
  v->addLayout(buttons);

  if (!p.direct) {
    auto *group = new QGroupBox(tr("설치된 클라이언트"), w);
    auto *gl = new QGridLayout(group);
    homeBox_ = new QComboBox(group);
    homeBox_->setObjectName(QStringLiteral("HomeList"));
    auto *info = new QPushButton(tr("Connect Info     "), group);
    info->setObjectName(QStringLiteral("ConnectInfo"));
    auto *netConf = new QPushButton(tr("Net Configuration"), group);
    netConf->setObjectName(QStringLiteral("NetConfiguration"));
    auto *editor = new QPushButton(tr("TNSNames Editor  "), group);
    editor->setObjectName(QStringLiteral("TnsNamesEditor"));
    for (QPushButton *b : {info, netConf, editor})
      b->setAutoDefault(false);
    namesLabel_ = new QLabel(group);
    namesLabel_->setObjectName(QStringLiteral("NamesFileLabel"));
    namesLabel_->setWordWrap(true);
    namesLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gl->addWidget(homeBox_, 0, 0);
    gl->addWidget(info, 0, 1);
    gl->addWidget(netConf, 0, 2);
    gl->addWidget(editor, 0, 3);
    gl->addWidget(namesLabel_, 1, 0, 1, 4);
    gl->setColumnStretch(0, 1);
    v->addWidget(group);
    connect(info, &QPushButton::clicked, this, &ConnectDialog::showConnectInfo);
    connect(netConf, &QPushButton::clicked, this, &ConnectDialog::startNetConfiguration);
    connect(editor, &QPushButton::clicked, this, &ConnectDialog::openNamesFile);
    connect(homeBox_, &QComboBox::currentTextChanged, this, [this, &p] {
      if (filling_)
        return;
      loadAliases();
      takeFields(p);
    });
  }

  // Field edits go straight into the current row, as data-bound fields do;
  // the file is written by save and by a successful connection.
  auto edited = [this, &p] {
    if (!filling_)
      takeFields(p);
  };
  connect(p.user, &QLineEdit::textEdited, this, edited);
  connect(p.user, &QLineEdit::editingFinished, this, [this, &p] {
    const QString up = p.user->text().toUpper();
    if (up != p.user->text()) {
      p.user->setText(up);
      takeFields(p);
    }
  });
  connect(p.server, &QComboBox::currentTextChanged, this, edited);
  if (p.port) {
    connect(p.port, &QLineEdit::textEdited, this, edited);
    connect(p.sid, &QLineEdit::textEdited, this, edited);
  }
  connect(p.auth, &QComboBox::currentTextChanged, this, edited);
  connect(p.comment, &QLineEdit::textEdited, this, edited);
  connect(p.save, &QCheckBox::toggled, this, edited);
  connect(p.unicode, &QCheckBox::toggled, this, edited);
  connect(p.commit, &QCheckBox::toggled, this, [this, &p](bool on) {
    p.commit->setText(on ? tr("AutoCommit") : tr("No AutoCommit"));
    if (!filling_)
      takeFields(p);
  });

  connect(p.list, &QTreeWidget::currentItemChanged, this, [this, &p] { onCurrentItemChanged(p); });
  connect(p.list, &QTreeWidget::itemDoubleClicked, this, [this] { connectCurrent(); });
  connect(p.list->header(), &QHeaderView::sectionClicked, this, [&p](int col) {
    p.sortOrder = (p.sortColumn == col && p.sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                             : Qt::AscendingOrder;
    p.sortColumn = col;
    p.list->sortItems(col, p.sortOrder);
  });
  connect(p.newButton, &QPushButton::clicked, this, &ConnectDialog::newEntry);
  connect(p.saveButton, &QPushButton::clicked, this, &ConnectDialog::saveEntry);
  connect(p.deleteButton, &QPushButton::clicked, this, &ConnectDialog::deleteEntry);
  return w;
}

void ConnectDialog::applyVaultState() {
  for (int t : {DirectTab, ClientTab}) {
    Page &p = page(t);
    p.save->setEnabled(vaultAvailable_);
    p.save->setToolTip(vaultAvailable_ ? tr("비밀번호를 시스템 키체인에 보관합니다.") : vaultHint_);
  }
  if (!vaultAvailable_) {
    messageLabel_->setText(tr("비밀번호 보관 불가: %1").arg(vaultHint_));
    messageLabel_->setVisible(true);
  }
}

// ------------------------------------------------------------------ data

void ConnectDialog::loadStores() {
  for (int t : {DirectTab, ClientTab}) {
    Page &p = page(t);
    const auto r = p.store.load();
    if (r.recovered)
      recoveryMessages_ << r.message;
    // First start: a ready entry for the embedded sample, so that a new user
    // connects with one double-click.
    if (p.direct && !r.existed) {
      p.store.append(ConnectionStore::embeddedSample());
      QString err;
      if (!p.store.save(&err))
        recoveryMessages_ << tr("연결 목록을 저장하지 못했습니다: %1").arg(err);
    }
    fillList(p);
  }
  if (!recoveryMessages_.isEmpty()) {
    messageLabel_->setText((messageLabel_->isVisible() ? messageLabel_->text() + u'\n' : QString()) +
                           recoveryMessages_.join(u'\n'));
    messageLabel_->setVisible(true);
  }
}

void ConnectDialog::fillList(Page &p) {
  filling_ = true;
  p.list->clear();
  QStringList servers;
  for (int i = 0; i < p.store.size(); ++i) {
    auto *it = new QTreeWidgetItem(p.list);
    it->setData(0, IndexRole, i);
    updateListRow(p, i);
    if (p.direct && !servers.contains(p.store.at(i).serverIp) && !p.store.at(i).serverIp.isEmpty())
      servers << p.store.at(i).serverIp;
  }
  if (p.direct) {
    const QString keep = p.server->currentText();
    p.server->clear();
    p.server->addItems(servers);
    p.server->setEditText(keep);
  }
  if (p.sortColumn >= 0)
    p.list->sortItems(p.sortColumn, p.sortOrder);
  filling_ = false;
  // The most recently used entry (last in connection order) is current.
  p.current = -1;
  if (p.store.size() > 0)
    setCurrentEntry(p.direct ? DirectTab : ClientTab, p.store.size() - 1);
  else
    showEntry(p);
}

QTreeWidgetItem *ConnectDialog::itemFor(Page &p, int index) const {
  for (int r = 0; r < p.list->topLevelItemCount(); ++r) {
    QTreeWidgetItem *it = p.list->topLevelItem(r);
    if (it->data(0, IndexRole).toInt() == index)
      return it;
  }
  return nullptr;
}

void ConnectDialog::updateListRow(Page &p, int index) {
  QTreeWidgetItem *it = itemFor(p, index);
  if (!it || index < 0 || index >= p.store.size())
    return;
  const ConnectionEntry &e = p.store.at(index);
  it->setText(1, QString::number(e.recNo));
  it->setText(2, e.comment);
  it->setText(3, e.userId);
  it->setText(4, e.databaseText(p.direct));
  it->setText(5, e.auth);
  it->setText(6, flag(e.commitMode));
  it->setIcon(6, style()->standardIcon(e.commitMode ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
  it->setText(7, flag(e.useUnicode));
  it->setText(8, e.pwSave ? QStringLiteral("True") : QStringLiteral("False"));
  it->setText(9, e.connectTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  if (!p.direct)
    it->setText(10, e.oracleHome);
  if (e.isEmbedded() && p.direct) {
    QFont f = it->font(2);
    f.setBold(true);
    it->setFont(2, f);
    it->setFont(4, f);
    it->setToolTip(2, tr("프로그램에 들어 있는 샘플 데이터베이스입니다. 두 번 누르면 SCOTT로 연결합니다."));
  }
}

void ConnectDialog::onCurrentItemChanged(Page &p) {
  if (filling_)
    return;
  QTreeWidgetItem *cur = p.list->currentItem();
  for (int r = 0; r < p.list->topLevelItemCount(); ++r) {
    QTreeWidgetItem *it = p.list->topLevelItem(r);
    it->setIcon(0, it == cur ? style()->standardIcon(QStyle::SP_ArrowRight) : QIcon());
  }
  p.current = cur ? cur->data(0, IndexRole).toInt() : -1;
  if (cur)
    cur->setSelected(true);
  showEntry(p);
}

void ConnectDialog::showEntry(Page &p) {
  filling_ = true;
  const bool has = p.current >= 0 && p.current < p.store.size();
  const ConnectionEntry e = has ? p.store.at(p.current) : ConnectionEntry{};
  p.user->setText(e.userId);
  if (p.direct) {
    p.server->setEditText(e.serverIp);
    p.port->setText(has ? e.port : QString());
    p.sid->setText(e.sid);
  } else {
    if (has && !e.oracleHome.isEmpty() && homeBox_->findText(e.oracleHome) >= 0 &&
        homeBox_->currentText() != e.oracleHome) {
      homeBox_->setCurrentText(e.oracleHome);
      filling_ = false;
      loadAliases();
      filling_ = true;
    }
    p.server->setEditText(shownAlias(e.database));
  }
  p.auth->setCurrentText(has ? e.auth : QStringLiteral("Normal"));
  p.comment->setText(e.comment);
  p.lastConnect->setText(has ? e.connectTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
  p.save->setChecked(e.pwSave);
  p.commit->setChecked(e.commitMode);
  p.commit->setText(e.commitMode ? tr("AutoCommit") : tr("No AutoCommit"));
  p.unicode->setChecked(e.useUnicode);
  for (QWidget *w : std::initializer_list<QWidget *>{p.user, p.password, p.server, p.auth, p.comment, p.commit,
                                                     p.unicode, p.saveButton, p.deleteButton})
    w->setEnabled(has);
  if (p.port) {
    p.port->setEnabled(has);
    p.sid->setEnabled(has);
    p.testButton->setEnabled(has);
  }
  p.save->setEnabled(has && vaultAvailable_);
  p.currentKey = has ? p.store.vaultKey(e) : QString();
  filling_ = false;
  showPasswordOf(p);
}

void ConnectDialog::showPasswordOf(Page &p) {
  p.password->setEchoMode(QLineEdit::Password);
  p.password->clear();
  if (p.current < 0 || p.current >= p.store.size())
    return;
  const ConnectionEntry &e = p.store.at(p.current);
  if (e.pwSave && vaultAvailable_) {
    QString err;
    if (auto pw = vault_->read(p.store.vaultKey(e), &err))
      p.password->setText(*pw);
  } else if (e.isEmbedded() && e.userId.compare(QLatin1String("SCOTT"), Qt::CaseInsensitive) == 0) {
    // The sample's password is public; it is no secret to keep.
    p.password->setText(ConnectionStore::embeddedSamplePassword());
  }
}

void ConnectDialog::takeFields(Page &p) {
  if (p.current < 0 || p.current >= p.store.size())
    return;
  ConnectionEntry e = p.store.at(p.current);
  e.userId = p.user->text().trimmed();
  if (p.direct) {
    e.serverIp = p.server->currentText().trimmed();
    e.port = p.port->text().trimmed();
    e.sid = p.sid->text().trimmed();
  } else {
    e.database = p.server->currentText().trimmed();
    e.oracleHome = homeBox_->currentText();
  }
  e.auth = p.auth->currentText();
  e.comment = p.comment->text();
  e.pwSave = p.save->isChecked();
  e.commitMode = p.commit->isChecked();
  e.useUnicode = p.unicode->isChecked();
  p.store.update(p.current, e);
  updateListRow(p, p.current);
}

void ConnectDialog::fillHomes() {
  filling_ = true;
  homeBox_->clear();
  homeBox_->addItems(homes_->names());
  filling_ = false;
}

void ConnectDialog::loadAliases() {
  Page &p = page(ClientTab);
  names_ = TnsNames();
  namesPath_.clear();
  const OracleHome *home = homes_->find(homeBox_->currentText());
  if (home)
    namesPath_ = homes_->namesFile(*home);
  QStringList aliases;
  if (!namesPath_.isEmpty()) {
    names_ = TnsNames::readFile(namesPath_);
    for (const QString &a : names_.aliases())
      if (!aliases.contains(shownAlias(a), Qt::CaseInsensitive))
        aliases << shownAlias(a);
  }
  const bool was = filling_;
  filling_ = true;
  const QString keep = p.server->currentText();
  p.server->clear();
  p.server->addItems(aliases);
  p.server->setEditText(keep);
  filling_ = was;

  if (!home) {
    namesLabel_->setText(tr("Oracle SQL*NET이 설치되어 있지 않습니다."));
    namesLabel_->setToolTip(QString());
  } else if (namesPath_.isEmpty()) {
    namesLabel_->setText(tr("이름 파일(tnsnames.ora)이 없습니다: %1")
                             .arg(QDir::toNativeSeparators(homes_->namesFolder(*home))));
    namesLabel_->setToolTip(QString());
  } else {
    QString text = tr("이름 파일: %1 (별칭 %2개)").arg(QDir::toNativeSeparators(namesPath_)).arg(aliases.size());
    QStringList notes;
    for (const TnsNote &n : names_.notes())
      notes << n.toString();
    if (!notes.isEmpty())
      text += u'\n' + tr("읽지 못한 부분 %1건: %2").arg(notes.size()).arg(notes.first()) +
              (notes.size() > 1 ? tr(" 외") : QString());
    namesLabel_->setText(text);
    namesLabel_->setToolTip(notes.join(u'\n'));
  }
}

void ConnectDialog::chooseInitialTab() {
  const Page &d = page(DirectTab);
  const Page &c = page(ClientTab);
  int tab = DirectTab;
  if (c.current >= 0) {
    if (d.current < 0)
      tab = ClientTab;
    else if (c.store.at(c.current).connectTime >= d.store.at(d.current).connectTime)
      tab = ClientTab;
  }
  tabs_->setCurrentIndex(tab);
  if (tab == ClientTab)
    loadAliases();
  page(tab).list->setFocus();
}

void ConnectDialog::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  if (shownOnce_)
    return;
  shownOnce_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!recoveryMessages_.isEmpty())
      inform(tr("연결하기"), recoveryMessages_.join(QStringLiteral("\n\n")));
    if (tabs_->currentIndex() == ClientTab && homes_->homes().isEmpty())
      inform(tr("연결하기"), tr("Oracle SQL*NET이 설치되어 있지 않습니다."));
    if (opt_.allowAutoConnect && settings_->boolValue(Settings::DatabaseAutoConnect) &&
        !settings_->text(Settings::DatabaseLastConnect).isEmpty())
      connectCurrent();
  });
}

bool ConnectDialog::eventFilter(QObject *watched, QEvent *e) {
  for (int t : {DirectTab, ClientTab}) {
    if (!pages_[t])
      continue;
    Page &p = page(t);
    if (!p.list || !p.password)
      continue; // still being built
    if (watched == p.passwordLabel && e->type() == QEvent::MouseButtonPress) {
      const auto mods = static_cast<QMouseEvent *>(e)->modifiers();
      if (mods == (Qt::ShiftModifier | Qt::ControlModifier))
        p.password->setEchoMode(p.password->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                              : QLineEdit::Password);
      else
        p.password->setEchoMode(QLineEdit::Password);
      return true;
    }
    if (watched == p.password && e->type() == QEvent::FocusIn) {
      const auto reason = static_cast<QFocusEvent *>(e)->reason();
      // A password box is entered to type the password anew.
      if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        p.password->clear();
    }
    if (watched == p.list->viewport() && e->type() == QEvent::Wheel) {
      const int dy = static_cast<QWheelEvent *>(e)->angleDelta().y();
      const int row = p.list->indexOfTopLevelItem(p.list->currentItem());
      const int next = dy > 0 ? row - 1 : dy < 0 ? row + 1 : row;
      if (next >= 0 && next < p.list->topLevelItemCount())
        p.list->setCurrentItem(p.list->topLevelItem(next));
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// ------------------------------------------------------------------ commands

void ConnectDialog::newEntry() {
  Page &p = page(currentTab());
  const int i = p.store.appendNew(settings_->boolValue(Settings::CommitMode));
  auto *it = new QTreeWidgetItem(p.list);
  it->setData(0, IndexRole, i);
  updateListRow(p, i);
  p.list->setCurrentItem(it);
  p.user->setFocus();
}

bool ConnectDialog::flushVault(Page &p, const ConnectionEntry &e, const QString &password, QString *error) {
  bool ok = true;
  QString err;
  const QString key = p.store.vaultKey(e);
  if (!p.currentKey.isEmpty() && p.currentKey != key && !p.pendingRemovals.contains(p.currentKey))
    p.pendingRemovals << p.currentKey;
  for (const QString &k : std::as_const(p.pendingRemovals))
    if (k != key)
      vault_->remove(k);
  p.pendingRemovals.clear();
  if (e.pwSave && vaultAvailable_) {
    if (!password.isEmpty() && !vault_->write(key, password, &err)) {
      ok = false;
      if (error)
        *error = err;
    }
  } else if (!e.pwSave) {
    vault_->remove(key);
  }
  p.currentKey = key;
  return ok;
}

void ConnectDialog::saveEntry() {
  Page &p = page(currentTab());
  if (p.current < 0)
    return;
  takeFields(p);
  const ConnectionEntry e = p.store.at(p.current);
  QString err;
  const bool vaultOk = flushVault(p, e, p.password->text(), &err);
  const int keepCurrent = p.current;
  p.store.renumber();
  QString saveErr;
  if (!p.store.save(&saveErr))
    error(tr("저장"), tr("연결 목록을 저장하지 못했습니다.\n%1").arg(saveErr));
  // Reload the list; the saved entry stays current.
  int index = keepCurrent;
  for (int i = 0; i < p.store.size(); ++i)
    if (p.store.vaultKey(p.store.at(i)) == p.store.vaultKey(e) && p.store.at(i).connectTime == e.connectTime)
      index = i;
  const QString typed = p.password->text();
  fillList(p);
  setCurrentEntry(p.direct ? DirectTab : ClientTab, index);
  if (!vaultOk) {
    p.password->setText(typed);
    error(tr("저장"), tr("비밀번호를 시스템 키체인에 보관하지 못했습니다.\n%1").arg(err));
  } else if (!e.pwSave) {
    p.password->setText(typed);
  }
}

void ConnectDialog::deleteEntry() {
  Page &p = page(currentTab());
  if (p.current < 0)
    return;
  QTreeWidgetItem *it = p.list->currentItem();
  const int row = p.list->indexOfTopLevelItem(it);
  const int removed = p.current;
  p.pendingRemovals << p.store.vaultKey(p.store.at(removed));
  p.store.remove(removed);
  filling_ = true;
  delete it;
  for (int r = 0; r < p.list->topLevelItemCount(); ++r) {
    QTreeWidgetItem *x = p.list->topLevelItem(r);
    const int idx = x->data(0, IndexRole).toInt();
    if (idx > removed)
      x->setData(0, IndexRole, idx - 1);
  }
  filling_ = false;
  p.current = -1;
  const int n = p.list->topLevelItemCount();
  // The row after the deleted one, or the one before when it was the last.
  if (n > 0)
    p.list->setCurrentItem(p.list->topLevelItem(row < n ? row : n - 1));
  onCurrentItemChanged(p);
}

QString ConnectDialog::languageStatement(bool english) {
  const QStringList lines =
      english ? QStringList{QStringLiteral("ALTER SESSION SET"), QStringLiteral("   NLS_LANGUAGE= 'AMERICAN'"),
                            QStringLiteral("   NLS_TERRITORY= 'AMERICA'"), QStringLiteral("   NLS_CURRENCY= '$'"),
                            QStringLiteral("   NLS_ISO_CURRENCY= 'AMERICA'"),
                            QStringLiteral("   NLS_DATE_LANGUAGE= 'AMERICAN'"),
                            QStringLiteral("   NLS_DUAL_CURRENCY = '$'")}
              : QStringList{QStringLiteral("ALTER SESSION SET"), QStringLiteral("   NLS_LANGUAGE= 'KOREAN'"),
                            QStringLiteral("   NLS_TERRITORY= 'KOREA'"), QStringLiteral("   NLS_CURRENCY= '\\'"),
                            QStringLiteral("   NLS_ISO_CURRENCY= 'KOREA'"),
                            QStringLiteral("   NLS_DATE_LANGUAGE= 'KOREAN'"),
                            QStringLiteral("   NLS_DUAL_CURRENCY = '\\'")};
  return lines.join(u'\r');
}

bool ConnectDialog::buildParams(int tab, ConnectParams *cp, QString *err) {
  Page &p = page(tab);
  if (p.current < 0) {
    *err = tr("연결할 항목을 목록에서 고르거나 \"신규\"로 만드세요.");
    return false;
  }
  takeFields(p);
  const ConnectionEntry &e = p.store.at(p.current);
  if (e.userId.isEmpty()) {
    *err = tr("사용자를 입력하세요.");
    return false;
  }
  *cp = ConnectParams{};
  cp->user = e.userId;
  cp->password = p.password->text();
  cp->mode = modeOf(e.auth);
  cp->autoCommit = p.commit->isChecked();
  cp->useUnicode = p.unicode->isChecked();
  if (p.direct) {
    cp->direct = true;
    if (e.isEmbedded()) {
      cp->driver = QStringLiteral("embedded");
      cp->server = ConnectionStore::embeddedServer();
      return true;
    }
    const auto target = DirectTarget::fromFields(e.serverIp, e.port, e.sid, err);
    if (!target)
      return false;
    cp->server = target->serverText();
    return true;
  }
  cp->direct = false;
  QString home = homeBox_->currentText();
  const qsizetype root = home.indexOf(QLatin1String("(Root)"));
  cp->homeName = root >= 0 ? home.left(root) : home;
  const QString alias = e.database.trimmed();
  if (alias.isEmpty()) {
    *err = tr("데이터베이스(별칭)를 고르세요.");
    return false;
  }
  const TnsEntry *entry = names_.find(alias);
  if (!entry) {
    *err = namesPath_.isEmpty() ? tr("이름 파일(tnsnames.ora)이 없어 별칭 '%1'을(를) 찾을 수 없습니다.").arg(alias)
                                : tr("별칭 '%1'이(가) 이름 파일 %2에 없습니다.")
                                      .arg(alias, QDir::toNativeSeparators(namesPath_));
    return false;
  }
  // The alias goes to the driver with its names file, so that every address
  // of the entry is tried in the order and with the failover it describes.
  cp->server = entry->alias;
  cp->namesFile = namesPath_;
  return true;
}

void ConnectDialog::setBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  tabs_->setEnabled(!busy);
  connectButton_->setEnabled(!busy);
  closeButton_->setEnabled(!busy);
}

void ConnectDialog::connectCurrent() {
  if (!connectButton_->isEnabled())
    return;
  const int tab = currentTab();
  Page &p = page(tab);
  ConnectParams cp;
  QString err;
  if (!buildParams(tab, &cp, &err)) {
    error(tr("연결하기"), err);
    return;
  }
  setBusy(true);
  try {
    session_.open(cp);
  } catch (const DbException &ex) {
    setBusy(false);
    QString msg = ex.message();
    if (driverMissing(ex)) {
      if (cp.driver == QLatin1String("embedded"))
        msg = tr("내장 샘플 데이터베이스가 이 프로그램에 들어 있지 않아 연결할 수 없습니다.") + QStringLiteral("\n\n") + msg;
      else
        msg = tr("Oracle Net 드라이버가 아직 이 프로그램에 없어 서버나 별칭으로는 연결할 수 없습니다.") +
              (DriverRegistry::has(QStringLiteral("embedded")) ? u'\n' + tr("내장 샘플 데이터베이스로는 연결할 수 있습니다.")
                                                               : QString()) +
              QStringLiteral("\n\n") + msg;
    }
    Q_EMIT hint(ex.message());
    error(tr("연결하기"), msg);
    return;
  } catch (const std::exception &ex) {
    setBusy(false);
    Q_EMIT hint(QString::fromLocal8Bit(ex.what()));
    error(tr("연결하기"), QString::fromLocal8Bit(ex.what()));
    return;
  }
  // The session speaks the language of the user interface. A server that
  // refuses the settings still gives a usable session.
  try {
    session_.select(languageStatement(settings_->isEnglish()), 1);
  } catch (const std::exception &) {
  }

  ConnectionEntry e = p.store.at(p.current);
  e.commitMode = p.commit->isChecked();
  e.useUnicode = p.unicode->isChecked();
  p.store.update(p.current, e);
  QString vaultErr;
  flushVault(p, e, cp.password, &vaultErr);
  p.current = p.store.touch(p.current);
  QString saveErr;
  const bool saved = p.store.save(&saveErr);
  description_ = e.comment;
  // Only the fact that a connection once succeeded; never the password.
  settings_->setValue(Settings::DatabaseLastConnect, QStringLiteral("1"));
  setBusy(false);
  if (!saved)
    error(tr("연결하기"), tr("연결은 되었지만 연결 목록을 저장하지 못했습니다.\n%1").arg(saveErr));
  if (!vaultErr.isEmpty())
    error(tr("연결하기"), tr("연결은 되었지만 비밀번호를 시스템 키체인에 보관하지 못했습니다.\n%1").arg(vaultErr));
  connected_ = true;
  accept();
}

void ConnectDialog::testConnection() {
  ConnectParams cp;
  QString err;
  if (!buildParams(DirectTab, &cp, &err)) {
    error(tr("연결 테스트"), err);
    return;
  }
  setBusy(true);
  // The test connection lives and dies on a worker thread, so the dialog
  // keeps painting while a server takes its time to answer.
  QFutureWatcher<QString> watcher;
  QEventLoop loop;
  connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run([cp]() -> QString {
    try {
      auto c = DriverRegistry::connect(cp);
      c->ping();
      c->close();
      return {};
    } catch (const DbException &ex) {
      return ex.message().isEmpty() ? QStringLiteral("error") : ex.message();
    } catch (const std::exception &ex) {
      return QString::fromLocal8Bit(ex.what());
    }
  }));
  if (!watcher.isFinished())
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  const QString failure = watcher.result();
  setBusy(false);
  if (failure.isEmpty()) {
    inform(tr("연결 테스트"), tr("\r      연결 테스트를 성공했습니다.      \r"));
  } else {
    Q_EMIT hint(failure);
    error(QStringLiteral("Error"), tr("\r      연결 테스트를 실패했습니다.      \r      ") + failure);
  }
}

void ConnectDialog::showConnectInfo() {
  Page &p = page(ClientTab);
  const QString alias = p.server->currentText().trimmed();
  const TnsEntry *e = names_.find(alias);
  if (!e) {
    inform(tr("SQL*Net 환경설정"), alias.isEmpty() ? tr("별칭을 고르세요.") : tr("별칭 '%1'이(가) 이름 파일에 없습니다.").arg(alias));
    return;
  }
  QString text = e->alias + QStringLiteral(" =\n") + e->sourceText;
  if (const auto t = DirectTarget::fromEntry(*e))
    text += QStringLiteral("\n\n") + tr("연결 대상: %1").arg(t->serverText());
  inform(tr("SQL*Net 환경설정"), text);
}

void ConnectDialog::openNamesFile() {
  const OracleHome *home = homes_->find(homeBox_->currentText());
  if (namesPath_.isEmpty()) {
    error(tr("TNSNames Editor"), home ? tr("이름 파일(tnsnames.ora)이 없습니다: %1")
                                           .arg(QDir::toNativeSeparators(homes_->namesFolder(*home)))
                                     : tr("Oracle SQL*NET이 설치되어 있지 않습니다."));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(namesPath_)))
    error(tr("TNSNames Editor"), tr("이름 파일을 열 프로그램이 없습니다: %1").arg(QDir::toNativeSeparators(namesPath_)));
}

void ConnectDialog::startNetConfiguration() {
  const OracleHome *home = homes_->find(homeBox_->currentText());
  if (home) {
    for (const char *tool : {"bin/netmgr", "bin/netca"}) {
      const QString path = homes_->resolve(home->path + u'/' + QString::fromLatin1(tool));
      const QFileInfo fi(path);
      if (fi.isFile() && fi.isExecutable() && QProcess::startDetached(path, {}, homes_->resolve(home->path)))
        return;
    }
  }
  error(tr("실행 Error"), boxText(tr("Oracle Easy Config\r프로그램이 인스톨 되지 않았습니다")));
}

void ConnectDialog::inform(const QString &title, const QString &text) { prompter_->inform(this, title, boxText(text)); }
void ConnectDialog::error(const QString &title, const QString &text) { prompter_->error(this, title, boxText(text)); }

// ------------------------------------------------------------------ prompt

bool ConnectFormPrompt::connectSession(QWidget *parent, const QString &, SessionLink &session,
                                       QString *description) {
  ConnectDialog::Options o = options_;
  o.allowAutoConnect = first_;
  first_ = false;
  ConnectDialog dlg(session, o, parent);
  dlg.exec();
  if (description)
    *description = dlg.description();
  return dlg.isConnected();
}

} // namespace quarn
