/*
 * Lets the user pick and order columns of one owner.table for a duplicate check and builds the
 * matching SQL text. The constructor loads the table's columns and comments from the Oracle data
 * dictionary into the left list, each item keeping the bare column name in Qt::UserRole. Buttons,
 * double clicks and the up and down moves shift items between the two lists and reorder the right
 * one, whose order is the key order. On OK, build reads those names, the check method and the
 * threshold, asks DuplicateCheck::statement for the text and accepts only when that text is not
 * empty.
 */
#include "transfer/DuplicateCheckDialog.h"

#include "db/DbError.h"
#include "db/Session.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarn::transfer {

DuplicateCheckDialog::DuplicateCheckDialog(Session *session, const QString &owner, const QString &table, QWidget *parent)
    : QDialog(parent), owner_(owner), table_(table) {
  setWindowTitle(tr("중복데이터 체크"));
  auto *root = new QVBoxLayout(this);
  root->addWidget(new QLabel(owner + QLatin1Char('.') + table, this));
  auto *lists = new QHBoxLayout;
  auto *leftBox = new QVBoxLayout;
  leftBox->addWidget(new QLabel(tr("테이블 필드"), this));
  columns_ = new QListWidget(this);
  leftBox->addWidget(columns_);
  lists->addLayout(leftBox);
  auto *moves = new QVBoxLayout;
  auto *in = new QPushButton(QStringLiteral(">"), this);
  in->setToolTip(QStringLiteral("Ascending"));
  auto *out = new QPushButton(QStringLiteral("<"), this);
  out->setToolTip(tr("삭제"));
  auto *up = new QPushButton(tr("위로"), this);
  auto *down = new QPushButton(tr("아래로"), this);
  moves->addStretch();
  for (QPushButton *b : {in, out, up, down}) moves->addWidget(b);
  moves->addStretch();
  lists->addLayout(moves);
  auto *rightBox = new QVBoxLayout;
  rightBox->addWidget(new QLabel(tr("체크 필드"), this));
  checked_ = new QListWidget(this);
  rightBox->addWidget(checked_);
  lists->addLayout(rightBox);
  root->addLayout(lists);

  auto *method = new QGroupBox(tr("체크 방법"), this);
  auto *ml = new QHBoxLayout(method);
  count_ = new QRadioButton(tr("중복건수"), method);
  rows_ = new QRadioButton(tr("중복데이터"), method);
  count_->setChecked(true);
  ml->addWidget(count_);
  ml->addWidget(rows_);
  ml->addStretch();
  // Starts at 2, so by default only keys that occur at least twice are reported.
  threshold_ = new QLineEdit(QStringLiteral("2"), method);
  threshold_->setMaximumWidth(60);
  ml->addWidget(threshold_);
  ml->addWidget(new QLabel(tr("건 이상"), method));
  root->addWidget(method);

  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("확인"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("닫기"), QDialogButtonBox::RejectRole);
  root->addWidget(buttons);
  // The dialog closes with Accepted only when build produced a statement; otherwise it stays open
  // on the warning.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (build()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(in, &QPushButton::clicked, this, [this] { moveTo(columns_, checked_); });
  connect(out, &QPushButton::clicked, this, [this] { moveTo(checked_, columns_); });
  connect(columns_, &QListWidget::itemDoubleClicked, this, [this] { moveTo(columns_, checked_); });
  connect(checked_, &QListWidget::itemDoubleClicked, this, [this] { moveTo(checked_, columns_); });
  // Moves the current checked item one step up (-1) or down (+1) and keeps it selected; a move
  // past either end is ignored.
  auto shift = [this](int by) {
    const int r = checked_->currentRow();
    if (r < 0 || r + by < 0 || r + by >= checked_->count()) return;
    checked_->insertItem(r + by, checked_->takeItem(r));
    checked_->setCurrentRow(r + by);
  };
  connect(up, &QPushButton::clicked, this, [shift] { shift(-1); });
  connect(down, &QPushButton::clicked, this, [shift] { shift(1); });

  // With no session the left list stays empty, and setColumns can fill it later.
  if (session) {
    try {
      QStringList names, comments;
      session->run([&](DriverConnection &c) {
        QList<Param> p(2);
        p[0].name = QStringLiteral("OWNER");
        p[0].value = Value::text(owner);
        p[1].name = QStringLiteral("TABLE_NAME");
        p[1].value = Value::text(table);
        // The outer join on the comments view keeps columns that have no comment, which then come
        // back with an empty comment; COLUMN_ID keeps the table's own column order.
        ExecResult r = c.execute(QStringLiteral("SELECT A.COLUMN_NAME, B.COMMENTS FROM ALL_TAB_COLUMNS A, ALL_COL_COMMENTS B"
                                                " WHERE A.OWNER = :OWNER AND A.TABLE_NAME = :TABLE_NAME"
                                                " AND B.OWNER(+) = A.OWNER AND B.TABLE_NAME(+) = A.TABLE_NAME AND B.COLUMN_NAME(+) = A.COLUMN_NAME"
                                                " ORDER BY A.COLUMN_ID"),
                                 p);
        std::vector<Row> rows;
        // Fetches in batches of up to 500 until the cursor reports no more; a result with no
        // cursor leaves rows empty.
        while (r.cursor && r.cursor->fetch(500, rows)) {}
        for (const Row &row : rows) {
          names << row[0].toString();
          comments << row[1].toString();
        }
      });
      setColumns(names, comments);
    } catch (const DbException &e) {
      QMessageBox::critical(this, tr("Error"), e.message());
    }
  }
}

void DuplicateCheckDialog::setColumns(const QStringList &names, const QStringList &comments) {
  columns_->clear();
  for (int i = 0; i < names.size(); ++i) {
    const QString c = comments.value(i);
    // An item shows its comment in parentheses when there is one, for example a column with a
    // comment appears as its name followed by two blanks and the comment.
    auto *it = new QListWidgetItem(c.isEmpty() ? names[i] : names[i] + QStringLiteral("  (") + c + QLatin1Char(')'));
    it->setData(Qt::UserRole, names[i]);   // the name alone, even when it holds blanks
    columns_->addItem(it);
  }
}

void DuplicateCheckDialog::moveTo(QListWidget *from, QListWidget *to) {
  const int r = from->currentRow();
  if (r < 0) return;
  QListWidgetItem *it = from->takeItem(r);
  // The item goes in just before the target list's current row, or at the end when the target has
  // none, so the insert point follows the user's selection.
  const int at = to->currentRow() < 0 ? to->count() : to->currentRow();
  to->insertItem(at, it);
  // Keeps a selection at the same place in the source: taking the last of three items (row 2)
  // selects the new last row 1; an emptied list gets row -1, meaning no selection.
  from->setCurrentRow(qMin(r, from->count() - 1));
  from->setFocus();
}

// Moves a column by its bare name to the end of the checked list; a name not in the left list
// changes nothing.
void DuplicateCheckDialog::checkColumn(const QString &name) {
  for (int i = 0; i < columns_->count(); ++i)
    if (columns_->item(i)->data(Qt::UserRole).toString() == name) {
      checked_->addItem(columns_->takeItem(i));
      return;
    }
}

void DuplicateCheckDialog::setThresholdText(const QString &text) { threshold_->setText(text); }
void DuplicateCheckDialog::setMethod(DuplicateCheck::Method m) {
  (m == DuplicateCheck::Method::Rows ? rows_ : count_)->setChecked(true);
}

// The warnings appear only when the dialog is on screen, so build can also be driven through
// setters without pop-ups. A threshold below 1 (parseThreshold's result) is refused and focus goes
// back to the field.
bool DuplicateCheckDialog::build() {
  if (checked_->count() == 0) {
    if (isVisible()) QMessageBox::warning(this, tr("정렬 필드"), tr("정렬 필드를 선택하세요 !"));
    return false;
  }
  const int n = DuplicateCheck::parseThreshold(threshold_->text());
  if (n < 1) {
    if (isVisible()) QMessageBox::warning(this, tr("중복데이터 체크"), tr("건수는 1 이상의 정수로 입력하세요."));
    threshold_->setFocus();
    return false;
  }
  QStringList cols;
  // Uses the bare names from Qt::UserRole, in the order of the checked list, never the displayed
  // text with its comment.
  for (int i = 0; i < checked_->count(); ++i) cols << checked_->item(i)->data(Qt::UserRole).toString();
  statement_ = DuplicateCheck::statement(owner_, table_, cols, rows_->isChecked() ? DuplicateCheck::Method::Rows : DuplicateCheck::Method::CountPerKey, n);
  return !statement_.isEmpty();
}

} // namespace quarn::transfer
