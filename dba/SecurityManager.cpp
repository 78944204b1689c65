/*
 * Builds the security manager window with three left lists (users, roles and privileges). Each
 * list has its own stack of detail tabs, where grant panes show held grants as a tree beside a
 * list of all choices and turn the selection into GRANT or REVOKE text. Every read goes through
 * read(), which posts work to the window's session and drops a result when its slot has been asked
 * again since. Lists use slots 100+page, choice lists use 200+kind, and details use slot 1.
 * Changing the list item or the detail tab re-reads the detail, and so does a statement that runs
 * without error.
 */
#include "dba/SecurityManager.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "dba/ModelExport.h"
#include "dba/StatementWait.h"
#include "dba/UserDialog.h"
#include "dba/core/SecurityStatements.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

using namespace security;

namespace {

// These are the indexes of the left tabs, of the stacked detail pages and of pages_, which are all
// built in this order.
enum PageIndex { Users = 0, Roles = 1, Privileges = 2 };

QTreeWidget *newTree(const QStringList &headers, QWidget *parent) {
  auto *t = new QTreeWidget(parent);
  t->setHeaderLabels(headers);
  // Trees with more than one column get branch decorations, which the held-grant trees need for
  // nested grants. Callers turn them off again for flat lists.
  t->setRootIsDecorated(headers.size() > 1);
  t->setUniformRowHeights(true);
  t->header()->setSectionResizeMode(QHeaderView::Interactive);
  return t;
}

// Double-click on a flag cell toggles it between YES and NO.
void toggleFlags(QTreeWidget *t) {
  // Column 0 holds the name and is left alone. Any other cell flips to NO when it reads YES and to
  // YES for any other text.
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [](QTreeWidgetItem *it, int col) {
    if (col == 0) return;
    it->setText(col, it->text(col) == QLatin1String("YES") ? QStringLiteral("NO") : QStringLiteral("YES"));
  });
}

} // namespace

// ---------------------------------------------------------------- GrantPane

GrantPane::GrantPane(Kind kind, QWidget *parent) : QWidget(parent), kind_(kind) {
  auto *lay = new QHBoxLayout(this);
  QStringList held, all;
  // The held tree always has four columns. The choice list has a third Default Role column only
  // for HeldRoles and RoleHolders.
  switch (kind) {
  case Kind::HeldRoles:
    held = {QStringLiteral("Granted Role"), QStringLiteral("Admin"), QStringLiteral("Default Role"), QStringLiteral("Grantee")};
    all = {QStringLiteral("ALL Role"), QStringLiteral("Admin"), QStringLiteral("Default Role")};
    break;
  case Kind::HeldPrivileges:
    held = {QStringLiteral("Granted Privilege/Role"), QStringLiteral("Admin"), QStringLiteral("Type"), QStringLiteral("Grantee")};
    all = {QStringLiteral("ALL Privilege"), QStringLiteral("Admin")};
    break;
  case Kind::RoleHolders:
    held = {QStringLiteral("Granted User"), QStringLiteral("Admin"), QStringLiteral("Default Role"), QStringLiteral("Grantee")};
    all = {QStringLiteral("ALL User"), QStringLiteral("Admin"), QStringLiteral("Default Role")};
    break;
  case Kind::PrivilegeRoles:
    held = {QStringLiteral("Privilege"), QStringLiteral("Admin"), QStringLiteral("Type"), QStringLiteral("Grantee")};
    all = {QStringLiteral("ALL Role"), QStringLiteral("Admin")};
    break;
  case Kind::PrivilegeUsers:
    held = {QStringLiteral("Privilege"), QStringLiteral("Admin"), QStringLiteral("Type"), QStringLiteral("Grantee")};
    all = {QStringLiteral("ALL User"), QStringLiteral("Admin")};
    break;
  }
  tree_ = newTree(held, this);
  all_ = newTree(all, this);
  // The choice list stays flat even though it has several columns.
  all_->setRootIsDecorated(false);
  toggleFlags(all_);
  auto *buttons = new QVBoxLayout;
  grant_ = new QPushButton(QStringLiteral("◀ GRANT"), this);
  revoke_ = new QPushButton(QStringLiteral("REVOKE ▶"), this);
  buttons->addStretch();
  buttons->addWidget(grant_);
  buttons->addWidget(revoke_);
  buttons->addStretch();
  lay->addWidget(tree_, 3);
  lay->addLayout(buttons);
  lay->addWidget(all_, 2);
  // Hints are refreshed on any selection change in either tree and when a flag cell is toggled,
  // which reports itemChanged.
  connect(tree_, &QTreeWidget::currentItemChanged, this, &GrantPane::updateHints);
  connect(all_, &QTreeWidget::currentItemChanged, this, &GrantPane::updateHints);
  connect(all_, &QTreeWidget::itemChanged, this, &GrantPane::updateHints);
  connect(grant_, &QPushButton::clicked, this, [this] {
    const QString s = grantHint();
    // Only text starting with "GRANT " is run. Anything else, such as an empty hint when no choice
    // or subject is set, gets the warning.
    if (s.startsWith(QLatin1String("GRANT "))) emit runRequested(s);
    else QMessageBox::warning(this, QStringLiteral("GRANT Error"), tr("GRANT할 ROLE를 선택 하세요 !"));
  });
  connect(revoke_, &QPushButton::clicked, this, [this] {
    const QString s = revokeHint();
    // Only text starting with REVOKE is run. Any other text, such as an empty hint or a refusal
    // from revokeRefusal, gets the fixed warning, so the refusal shows only as the tip.
    if (s.startsWith(QLatin1String("REVOKE"))) emit runRequested(s);
    else QMessageBox::warning(this, QStringLiteral("REVOKE Error"), tr("REVOKE할 ROLE를 선택 하세요 !"));
  });
}

void GrantPane::addNode(QTreeWidgetItem *parent, const GrantNode &n) {
  // The third column shows the default-role flag for roles in the two role-grant kinds and the
  // grant type otherwise.
  QStringList cells{n.row.name, n.row.admin, n.row.isRole() && (kind_ == Kind::HeldRoles || kind_ == Kind::RoleHolders) ? n.row.defaultRole : n.row.type,
                    n.row.grantee};
  // For RoleHolders the first column shows the grantee, the holder of the role, rather than the
  // role name.
  if (kind_ == Kind::RoleHolders) cells[0] = n.row.grantee;
  auto *it = parent ? new QTreeWidgetItem(parent, cells) : new QTreeWidgetItem(tree_, cells);
  // nodes_ maps each item to its node inside roots_, so these pointers are valid only until the
  // next setTree replaces roots_.
  nodes_.insert(it, &n);
  for (const auto &c : n.children) addNode(it, *c);
}

void GrantPane::setTree(std::vector<std::unique_ptr<GrantNode>> roots) {
  // Items and the item-to-node map are cleared before roots_ is replaced, so no item is left
  // pointing at a freed node.
  tree_->clear();
  nodes_.clear();
  roots_ = std::move(roots);
  for (const auto &n : roots_) addNode(nullptr, *n);
  tree_->expandAll();
  for (int i = 0; i < tree_->columnCount(); ++i) tree_->resizeColumnToContents(i);
  // The first top-level item is made current so the revoke hint has a row to work on.
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  updateHints();
}

void GrantPane::setChoices(const QStringList &names) {
  all_->clear();
  // Names are sorted, and each row starts with Admin set to NO, plus Default Role set to YES when
  // the list has a third column.
  QStringList sorted = names;
  sorted.sort();
  for (const QString &n : sorted) {
    QStringList cells{n, QStringLiteral("NO")};
    if (all_->columnCount() > 2) cells << QStringLiteral("YES");
    new QTreeWidgetItem(all_, cells);
  }
  all_->resizeColumnToContents(0);
  updateHints();
}

bool GrantPane::hasChoices() const { return all_->topLevelItemCount() > 0; }

QString GrantPane::grantHint() const {
  const QTreeWidgetItem *c = all_->currentItem();
  // Gives an empty hint when no choice is current or no subject has been set.
  if (!c || subject_.isEmpty()) return {};
  // The admin option comes from column 1, which the user toggles by double-click.
  const bool admin = c->text(1) == QLatin1String("YES");
  switch (kind_) {
  // Held kinds grant the chosen name to the subject, and the holder kinds below grant the subject
  // to the chosen user or role. The bool marks whether the granted name is a role.
  case Kind::HeldRoles: return grantStatement({c->text(0), true}, subject_, admin);
  case Kind::HeldPrivileges: return grantStatement({c->text(0), false}, subject_, admin);
  case Kind::RoleHolders: return grantStatement({subject_, true}, c->text(0), admin);
  case Kind::PrivilegeRoles:
  case Kind::PrivilegeUsers: return grantStatement({subject_, false}, c->text(0), admin);
  }
  return {};
}

QString GrantPane::revokeHint() const {
  QTreeWidgetItem *c = tree_->currentItem();
  // The current item of the held tree is mapped back to its node through nodes_. An item without a
  // node gives no hint.
  const GrantNode *n = c ? nodes_.value(c) : nullptr;
  if (!n || subject_.isEmpty()) return {};
  switch (kind_) {
  case Kind::HeldRoles:
  case Kind::HeldPrivileges: {
    // For held grants, revokeRefusal may return text instead of a statement, and that text then
    // becomes the hint.
    const QString refusal = revokeRefusal(*n, subject_);
    if (!refusal.isEmpty()) return refusal;
    return revokeStatement({n->row.name, n->row.isRole()}, subject_);
  }
  // The holder kinds revoke the subject from the grantee shown on the row.
  case Kind::RoleHolders: return revokeStatement({subject_, true}, n->row.grantee);
  case Kind::PrivilegeRoles:
  case Kind::PrivilegeUsers: return revokeStatement({subject_, false}, n->row.grantee);
  }
  return {};
}

void GrantPane::updateHints() {
  // The statement text is set as both tooltip and status tip, so it can be seen before the click.
  grant_->setToolTip(grantHint());
  grant_->setStatusTip(grantHint());
  revoke_->setToolTip(revokeHint());
  revoke_->setStatusTip(revokeHint());
}

// ---------------------------------------------------------------- window

struct SecurityManager::Page {
  // There is one Page per left tab, holding its name list, its detail tabs and the info tree that
  // is always detail tab 0.
  QTreeWidget *list = nullptr;
  QTabWidget *details = nullptr;
  QTreeWidget *info = nullptr;
  std::vector<GrantPane *> panes; // by detail tab; null where the tab is not a grant list
};

SecurityManager::SecurityManager(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent)
    : QWidget(parent), sessionName_(sessionName), session_(session) {
  setObjectName(sessionName + QStringLiteral("SecurityMNG"));
  setWindowTitle(sessionText.section(QStringLiteral("▼"), 0, 0) + QStringLiteral(" - Security Manager"));
  // The link suffix is taken once here, and dbLinkChanged replaces it later.
  if (IShellServices *s = shellServices()) link_ = s->dbLinkSuffix();
  auto *top = new QVBoxLayout(this);
  auto *bar = new QToolBar(this);
  // Only this toolbar refresh passes userAsked, so it alone shows warnings about a missing
  // connection or missing rights.
  bar->addAction(tr("새로고침"), this, [this] { refresh(true); });
  bar->addAction(tr("화일저장"), this, &SecurityManager::saveFocusedGrid);
  bar->addAction(QStringLiteral("Create User"), this, &SecurityManager::createUser);
  bar->addAction(QStringLiteral("Alter User"), this, &SecurityManager::alterUser);
  // dropUser is called without a confirm function, so it asks through a message box.
  bar->addAction(QStringLiteral("Drop user"), this, [this] { dropUser(); });
  bar->addAction(QStringLiteral("Change PWD"), this, &SecurityManager::changePassword);
  top->addWidget(bar);
  auto *split = new QSplitter(this);
  left_ = new QTabWidget(split);
  right_ = new QStackedWidget(split);
  split->setStretchFactor(1, 3);
  top->addWidget(split, 1);
  status_ = new QLabel(this);
  top->addWidget(status_);

  const QStringList leftTabs{QStringLiteral("Users"), QStringLiteral("Roles"), QStringLiteral("Privileges")};
  const QList<QStringList> listHeaders{{QStringLiteral("User"), QStringLiteral("Account Status")}, {QStringLiteral("Role")}, {QStringLiteral("Privilege")}};
  // Builds the three pages. panes gets one entry per detail tab, null for tabs that are not grant
  // panes, so pane(page, tab) can index it by tab number.
  for (int i = 0; i < 3; ++i) {
    auto page = std::make_unique<Page>();
    page->list = newTree(listHeaders[i], left_);
    page->list->setRootIsDecorated(false);
    left_->addTab(page->list, leftTabs[i]);
    page->details = new QTabWidget(right_);
    right_->addWidget(page->details);
    page->info = newTree({QStringLiteral("Column"), QStringLiteral("Value")}, page->details);
    page->info->setRootIsDecorated(false);
    page->details->addTab(page->info, i == Users ? QStringLiteral("User Info ") : i == Roles ? QStringLiteral("Role Info ") : QStringLiteral("Privilege Info"));
    page->panes.push_back(nullptr);
    auto addPane = [&](GrantPane::Kind k, const QString &caption) {
      auto *p = new GrantPane(k, page->details);
      page->details->addTab(p, caption);
      page->panes.push_back(p);
      // A grant or revoke that runs without error re-reads the current detail tab.
      connect(p, &GrantPane::runRequested, this, [this](const QString &sql) {
        if (runStatement(sql)) readDetail();
      });
    };
    if (i == Users || i == Roles) {
      addPane(GrantPane::Kind::HeldRoles, QStringLiteral("Granted Roles"));
      addPane(GrantPane::Kind::HeldPrivileges, QStringLiteral("Granted Privileges"));
    }
    // The Users page has five tabs in this order: Info, Granted Roles, Granted Privileges, User
    // Objects and Script. objects_ and script_ exist only here.
    if (i == Users) {
      objects_ = newTree({QStringLiteral("TABLESPACE_NAME"), QStringLiteral("OBJECTTYPE"), QStringLiteral("OBJECTNAME"), QStringLiteral("SIZEMB"),
                          QStringLiteral("SIZEB"), QStringLiteral("INITIALEXT"), QStringLiteral("NEXTEXT"), QStringLiteral("NUMEXTENTS"),
                          QStringLiteral("MAXEXTENTSS")},
                         page->details);
      objects_->setRootIsDecorated(false);
      objects_->setSortingEnabled(true);
      objects_->setToolTip(tr("헤드 클릭 정렬"));
      page->details->addTab(objects_, QStringLiteral("User Objects "));
      page->panes.push_back(nullptr);
      script_ = new QPlainTextEdit(page->details);
      script_->setReadOnly(true);
      page->details->addTab(script_, QStringLiteral("Script "));
      page->panes.push_back(nullptr);
    }
    if (i == Roles) addPane(GrantPane::Kind::RoleHolders, QStringLiteral("Granted Users"));
    if (i == Privileges) {
      addPane(GrantPane::Kind::PrivilegeRoles, QStringLiteral("Granted Roles"));
      addPane(GrantPane::Kind::PrivilegeUsers, QStringLiteral("Granted Users"));
    }
    // Any change of list item or detail tab on a page re-reads the detail.
    connect(page->list, &QTreeWidget::currentItemChanged, this, [this] { readDetail(); });
    connect(page->details, &QTabWidget::currentChanged, this, [this] { readDetail(); });
    pages_.push_back(std::move(page));
  }
  // Switching the left tab shows the matching detail stack and re-reads that page's list without
  // warnings.
  connect(left_, &QTabWidget::currentChanged, this, [this](int i) {
    right_->setCurrentIndex(i);
    readList(i, false);
  });
  // Keeps the nearest tree-widget ancestor of the newly focused widget, but only if it lies inside
  // this window. Focus that lands elsewhere, or on no tree, leaves lastTree_ unchanged.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    for (QWidget *w = now; w; w = w->parentWidget())
      if (auto *t = qobject_cast<QTreeWidget *>(w)) {
        if (isAncestorOf(t)) lastTree_ = t;
        break;
      }
  });
  // The first read runs without userAsked, so a missing connection or right raises no dialog.
  refresh();
}

// The list or tree of the shown pages that last had the focus; else the
// shown detail tab's tree, else the left list.
QTreeWidget *SecurityManager::focusedTree() const {
  const int page = left_->currentIndex();
  // lastTree_ counts only while it is visible, so a tree on a page that has been switched away
  // from no longer counts.
  if (lastTree_ && lastTree_->isVisible()) return lastTree_;
  QWidget *detail = details(page)->currentWidget();
  if (auto *t = qobject_cast<QTreeWidget *>(detail)) return t;
  // For a grant-pane tab, the tree that holdings() returns is what gets saved.
  if (auto *p = qobject_cast<GrantPane *>(detail)) return p->holdings();
  return list(page);
}

void SecurityManager::saveFocusedGrid() {
  QTreeWidget *t = focusedTree();
  if (!t) return;
  const int page = left_->currentIndex();
  QString subtitle = left_->tabText(page);
  // A detail tree gets a subtitle of the chosen name and the trimmed tab caption, for example
  // "USER1 - Granted Roles".
  if (t != list(page))
    subtitle = focusedName(page) + QStringLiteral(" - ") + details(page)->tabText(details(page)->currentIndex()).trimmed();
  // Qt::UserRole is passed as the value role. The objects tree keeps raw numbers there. dialogFn_
  // is handed on as the way to show the dialog.
  dba::saveModelRows(this, *t->model(), QStringLiteral("Security Manager"), subtitle, Qt::UserRole, dialogFn_);
}

SecurityManager::~SecurityManager() = default;

// page must be one of the three page indexes.
QTreeWidget *SecurityManager::list(int page) const { return pages_[size_t(page)]->list; }
QTabWidget *SecurityManager::details(int page) const { return pages_[size_t(page)]->details; }
GrantPane *SecurityManager::pane(int page, int tab) const {
  const auto &p = pages_[size_t(page)]->panes;
  // A tab index outside the list, or a tab without a grant pane, gives null.
  return tab >= 0 && size_t(tab) < p.size() ? p[size_t(tab)] : nullptr;
}

QString SecurityManager::focusedName(int page) const {
  const QTreeWidgetItem *it = list(page)->currentItem();
  return it ? it->text(0) : QString();
}

void SecurityManager::read(int slot, std::function<void(DriverConnection &)> work, std::function<void()> apply) {
  // Each slot counts its requests, and a completion whose generation is no longer the slot's
  // latest is dropped. For example, two quick list clicks give generations 1 and 2 on slot 100,
  // and the result of generation 1 is dropped whenever it arrives.
  const int gen = ++generation_[slot];
  // pending_ counts reads still in flight and goes down even for results that are dropped.
  ++pending_;
  // A DbException inside work is caught on the worker and kept as text. apply still runs with
  // whatever work filled in, and the message goes to the status line.
  auto failure = std::make_shared<QString>();
  session_->post(
      [work = std::move(work), failure](DriverConnection &c) {
        try {
          work(c);
        } catch (const DbException &e) {
          *failure = e.message();
        }
      },
      this,
      [this, slot, gen, apply = std::move(apply), failure](std::exception_ptr ex) {
        --pending_;
        if (generation_.value(slot) != gen) return;
        // Only exceptions other than DbException reach here. A DbException shown here gives its
        // message and any other exception is swallowed. apply is skipped in both cases.
        if (ex) {
          try {
            std::rethrow_exception(ex);
          } catch (const DbException &e) {
            status_->setText(e.message());
          } catch (...) {
          }
          return;
        }
        if (!failure->isEmpty()) status_->setText(*failure);
        else status_->clear();
        apply();
      });
}

// Clears the cached choice lists so that fillChoices reads them again, then re-reads only the
// current page's list.
void SecurityManager::refresh(bool userAsked) {
  if (!session_ || !session_->isConnected()) {
    if (userAsked) QMessageBox::warning(this, tr("열기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return;
  }
  roles_.clear();
  privileges_.clear();
  users_.clear();
  readList(left_->currentIndex(), userAsked);
}

void SecurityManager::readList(int page, bool userAsked) {
  // Results pass between worker and completion through shared pointers. The link is copied so the
  // worker never reads the member.
  auto rows = std::make_shared<QueryRows>();
  auto denied = std::make_shared<bool>(false);
  const QString link = link_;
  // Slot 100+page keeps each page's list reads apart from the detail reads in slot 1.
  read(
      100 + page,
      [page, rows, denied, link](DriverConnection &c) {
        const SecurityQuery q = page == Users ? SecurityQuery::Users : page == Roles ? SecurityQuery::Roles : SecurityQuery::Privileges;
        try {
          *rows = readQuery(c, q, link);
        } catch (const DbException &) {
          *denied = true;
          // When the Users query fails, a fallback query fills the list. Other pages are left with
          // an empty list. denied is set either way so a requested refresh can warn.
          if (page == Users) *rows = readQuery(c, SecurityQuery::UsersFallback, link);
        }
      },
      [this, page, rows, denied, userAsked] {
        if (*denied && userAsked)
          QMessageBox::warning(this, tr("Profile 정보 조회 에라"),
                               tr("정보 읽기 권한이 없습니다.\r\rDBA에게 \"GRANT SELECT_CATALOG_ROLE TO UserName\"로\r\r      권한부여를 요구하세요!"));
        QTreeWidget *l = list(page);
        // The current name is noted before the rebuild so the same entry is selected again.
        // Without a match the first item is selected.
        const QString keep = focusedName(page);
        // Signals are blocked while the list is rebuilt, so clearing and re-selecting do not each
        // trigger readDetail. It is called once at the end.
        QSignalBlocker block(l);
        l->clear();
        QStringList names;
        for (const QStringList &r : rows->rows) {
          new QTreeWidgetItem(l, r);
          // The names feed the roles_, privileges_ or users_ cache used by the choice lists.
          // setChoices sorts them later.
          names << r.value(0);
        }
        l->sortItems(0, Qt::AscendingOrder);
        if (page == Roles) roles_ = names;
        if (page == Privileges) privileges_ = names;
        if (page == Users) users_ = names;
        QTreeWidgetItem *focus = nullptr;
        for (int i = 0; i < l->topLevelItemCount() && !keep.isEmpty(); ++i)
          if (l->topLevelItem(i)->text(0) == keep) focus = l->topLevelItem(i);
        if (!focus && l->topLevelItemCount() > 0) focus = l->topLevelItem(0);
        if (focus) l->setCurrentItem(focus);
        readDetail();
      });
}

void SecurityManager::showInfo(QTreeWidget *info, const QueryRows &rows) {
  info->clear();
  if (rows.rows.empty()) return;
  // Only the first row is shown, one line per column name and its value. Empty rows leave the tree
  // blank.
  for (int i = 0; i < rows.columns.size(); ++i) new QTreeWidgetItem(info, {rows.columns[i], rows.rows[0].value(i)});
  info->resizeColumnToContents(0);
}

void SecurityManager::fillChoices(GrantPane *p) {
  // the "ALL ..." lists are read once per window
  const bool wantsRoles = p->kind() == GrantPane::Kind::HeldRoles || p->kind() == GrantPane::Kind::PrivilegeRoles;
  const bool wantsUsers = p->kind() == GrantPane::Kind::RoleHolders || p->kind() == GrantPane::Kind::PrivilegeUsers;
  QStringList *have = wantsRoles ? &roles_ : wantsUsers ? &users_ : &privileges_;
  // A pane that already has choices keeps them, and a cache that is already filled is used without
  // a read.
  if (p->hasChoices()) return;
  if (!have->isEmpty()) {
    p->setChoices(*have);
    return;
  }
  auto rows = std::make_shared<QueryRows>();
  const QString link = link_;
  // The users choice list uses the UserNames query, not the Users query of the left list.
  const SecurityQuery q = wantsRoles ? SecurityQuery::Roles : wantsUsers ? SecurityQuery::UserNames : SecurityQuery::Privileges;
  // Slot 200+kind keeps each pane kind's choice read apart from the list and detail slots.
  read(
      200 + int(p->kind()), [rows, q, link](DriverConnection &c) { *rows = readQuery(c, q, link); },
      [p, rows, have] {
        // The rows are appended to the shared cache, and the pane is given the whole cache.
        for (const QStringList &r : rows->rows) *have << r.value(0);
        p->setChoices(*have);
      });
}

void SecurityManager::readDetail() {
  const int page = left_->currentIndex();
  const QString name = focusedName(page);
  const int tab = details(page)->currentIndex();
  // Nothing is read without a chosen name or a live connection.
  if (name.isEmpty() || !session_ || !session_->isConnected()) return;
  const QString link = link_;
  Page &pg = *pages_[size_t(page)];
  // Tab 0 is always the info tree.
  if (tab == 0) {
    auto rows = std::make_shared<QueryRows>();
    const SecurityQuery q = page == Users ? SecurityQuery::UserInfo : page == Roles ? SecurityQuery::RoleInfo : SecurityQuery::PrivilegeInfo;
    // Every detail read uses slot 1, so when the item or tab changes quickly only the last request
    // is shown.
    read(
        1, [rows, q, link, name, page](DriverConnection &c) {
          try {
            *rows = readQuery(c, q, link, {{QStringLiteral("NAME"), name}});
          } catch (const DbException &) {
            // Only the Users page has a fallback info query. On other pages the rethrown error
            // becomes status text through read(), and the empty rows clear the info tree.
            if (page != Users) throw;
            *rows = readQuery(c, SecurityQuery::UserInfoFallback, link, {{QStringLiteral("NAME"), name}});
          }
        },
        [this, &pg, rows] { showInfo(pg.info, *rows); });
    return;
  }
  if (GrantPane *p = pane(page, tab)) {
    // The subject is set before choices and tree arrive, so the hints already use the current
    // name.
    p->setSubject(name);
    fillChoices(p);
    auto roots = std::make_shared<std::vector<std::unique_ptr<GrantNode>>>();
    const GrantPane::Kind kind = p->kind();
    read(
        1,
        [roots, kind, link, name](DriverConnection &c) {
          // Held roles and privileges are built as nested trees through the fetchers, while the
          // other kinds give flat root nodes.
          if (kind == GrantPane::Kind::HeldRoles) {
            *roots = buildGrantTree(name, roleFetcher(c, link));
            return;
          }
          if (kind == GrantPane::Kind::HeldPrivileges) {
            *roots = buildGrantTree(name, privilegeFetcher(c, link));
            return;
          }
          const SecurityQuery q = kind == GrantPane::Kind::RoleHolders ? SecurityQuery::RoleHolders
                                  : kind == GrantPane::Kind::PrivilegeRoles ? SecurityQuery::PrivilegeRoles
                                                                            : SecurityQuery::PrivilegeUsers;
          for (const QStringList &r : readQuery(c, q, link, {{QStringLiteral("NAME"), name}}).rows) {
            auto n = std::make_unique<GrantNode>();
            // Query columns map as name, admin, default role (RoleHolders only) and grantee. The
            // type is "Role" for RoleHolders and column 2 for the privilege kinds.
            n->row = {r.value(0), r.value(1), kind == GrantPane::Kind::RoleHolders ? r.value(2) : QString(),
                      r.value(3), kind == GrantPane::Kind::RoleHolders ? QStringLiteral("Role") : r.value(2)};
            roots->push_back(std::move(n));
          }
        },
        [p, roots] { p->setTree(std::move(*roots)); });
    return;
  }
  // The remaining tabs, objects and script, exist only on the Users page.
  if (page != Users) return;
  if (details(page)->widget(tab) == objects_) {
    auto rows = std::make_shared<QueryRows>();
    read(
        1,
        [rows, link, name](DriverConnection &c) {
          // If the per-owner query fails, the fallback query is run without the OWNER parameter.
          try {
            *rows = readQuery(c, SecurityQuery::UserObjects, link, {{QStringLiteral("OWNER"), name}});
          } catch (const DbException &) {
            *rows = readQuery(c, SecurityQuery::UserObjectsFallback, link);
          }
        },
        [this, rows] {
          // Sorting is turned off while items are added so rows are not re-sorted on each insert.
          // It is turned back on with a sort by tablespace.
          objects_->setSortingEnabled(false);
          objects_->clear();
          const QLocale l;
          for (const QStringList &r : rows->rows) {
            auto *it = new QTreeWidgetItem(objects_);
            for (int i = 0; i < r.size(); ++i) {
              bool num = false;
              const double v = r[i].toDouble(&num);
              // From column 3 on, numeric cells are shown in the locale, SIZEMB with three
              // decimals and the rest as whole numbers. The raw number goes into Qt::UserRole. For
              // example, 1234.5 in column 3 shows as 1,234.500 in an English locale.
              if (num && i >= 3) {
                it->setText(i, i == 3 ? l.toString(v, 'f', 3) : l.toString(qint64(v)));
                it->setData(i, Qt::UserRole, v);
                it->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
              } else {
                it->setText(i, r[i]);
              }
            }
          }
          objects_->setSortingEnabled(true);
          objects_->sortItems(0, Qt::AscendingOrder);
        });
    return;
  }
  if (details(page)->widget(tab) == script_) {
    auto text = std::make_shared<QString>();
    // CR characters in the built script are turned into line feeds before it is shown.
    read(
        1,
        [text, link, name](DriverConnection &c) {
          const QueryRows info = readQuery(c, SecurityQuery::UserInfo, link, {{QStringLiteral("NAME"), name}});
          // A user with no info row leaves the script empty.
          if (info.rows.empty()) return;
          // A value is looked up by column name. A missing column gives index -1, and so an empty
          // value.
          auto value = [&](const char *col) { return info.rows[0].value(int(info.columns.indexOf(QLatin1String(col)))); };
          UserRow u;
          u.name = name;
          u.authenticationType = value("AUTHENTICATION_TYPE");
          u.externalName = value("EXTERNAL_NAME");
          u.defaultTablespace = value("DEFAULT_TABLESPACE");
          u.temporaryTablespace = value("TEMPORARY_TABLESPACE");
          u.profile = value("PROFILE");
          u.accountStatus = value("ACCOUNT_STATUS");
          // The quota is read only for the user's default tablespace.
          const QueryRows q = readQuery(c, SecurityQuery::Quota, link, {{QStringLiteral("NAME"), name}, {QStringLiteral("TS"), u.defaultTablespace}});
          if (!q.rows.empty()) {
            u.hasQuota = true;
            // The quota text is converted to a number, and text that is not a number gives 0.
            u.quotaBytes = q.rows[0].value(0).toLongLong();
          }
          *text = userScript(u);
        },
        [this, text] { script_->setPlainText(QString(*text).replace(QLatin1Char('\r'), QLatin1Char('\n'))); });
  }
}

bool SecurityManager::runStatement(const QString &sql, bool quiet) {
  // While a link suffix is set, no statement of this window runs, and quiet only suppresses the
  // box.
  if (!link_.isEmpty()) {
    // a statement of this window changes the database it runs on, never the one behind a link
    if (!quiet) QMessageBox::warning(this, windowTitle(), tr("데이터베이스 링크를 통해서는 실행할 수 없습니다."));
    return false;
  }
  if (!session_ || !session_->isConnected()) {
    if (!quiet) QMessageBox::warning(this, tr("열기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return false;
  }
  try {
    // A DbException from running the statement is caught below and ends the call with false.
    dba::runStatementWaiting(this, session_, sql);
  } catch (const DbException &e) {
    // The status line gets the message with passwords masked, while the critical box gets
    // e.message() itself.
    status_->setText(maskedPasswords(e.message()));
    if (!quiet) QMessageBox::critical(this, QStringLiteral("SQL Error"), e.message());
    return false;
  }
  // On success the run statement goes to the status line with passwords masked.
  status_->setText(maskedPasswords(sql));
  return true;
}

void SecurityManager::dbLinkChanged(const QString &suffix, const QString &) {
  // A link change refreshes without warnings.
  link_ = suffix;
  refresh();
}

void SecurityManager::createUser() {
  if (!link_.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), tr("데이터베이스 링크를 통해서는 실행할 수 없습니다."));
    return;
  }
  // The dialog opens with an empty user name, and the lists are refreshed after it closes whatever
  // it did.
  UserDialog d(session_, link_, QString(), this);
  d.exec();
  refresh();
}

void SecurityManager::alterUser() {
  const QString user = focusedName(Users);
  // Uses the current item of the Users list even when another page is shown, and does nothing
  // without one or while a link is set.
  if (user.isEmpty() || !link_.isEmpty()) return;
  UserDialog d(session_, link_, user, this);
  d.exec();
  refresh();
}

void SecurityManager::dropUser(const std::function<bool(const QString &)> &confirm) {
  const QString user = focusedName(Users);
  const QString sql = dropUserStatement(user);
  // An empty statement, for example with no user chosen, ends the call silently.
  if (sql.isEmpty()) return;
  const QString question = user + QStringLiteral("\r") + tr("User을 삭제 하시겠습니까 ?") + QStringLiteral("\r\r") + sql;
  // A caller's confirm function replaces the message box, whose default button is Cancel.
  const bool yes = confirm ? confirm(question)
                           : QMessageBox::question(this, tr("User 삭제"), question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
                                 QMessageBox::Ok;
  if (!yes || !runStatement(sql)) return;
  // On success the item is removed from the list and the user from the cache without a reload.
  delete list(Users)->currentItem();
  list(Users)->setFocus();
  users_.removeAll(user);
}

void SecurityManager::changePassword() {
  // The password dialog works on the window's session.
  ChangePasswordDialog d(session_, this);
  d.exec();
}

} // namespace quarn
