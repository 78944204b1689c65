#include "workbench/SqlHistoryDialog.h"

#include "workbench/SqlHistoryView.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

SqlHistoryDialog::SqlHistoryDialog(std::function<SqlHistoryStore *()> store, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SqlHistoryDialog"));
  setWindowTitle(tr("SQL 문장 실행이력 불러오기 (Ctrl+R)"));
  setModal(true);
  resize(900, 600);
  auto *lay = new QVBoxLayout(this);
  view_ = new SqlHistoryView(std::move(store), this);
  lay->addWidget(view_, 1);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *choose = buttons->addButton(tr("선택"), QDialogButtonBox::AcceptRole);
  choose->setToolTip(tr("선택된 SQL문을 SQL Script로 가져오기"));
  QPushButton *append = buttons->addButton(tr("추가"), QDialogButtonBox::ActionRole);
  append->setToolTip(tr("선택된 SQL문을 SQL Script로 추가하기"));
  buttons->addButton(tr("닫기"), QDialogButtonBox::RejectRole);
  lay->addWidget(buttons);
  auto take = [this] {
    if (!view_->currentSql().isEmpty()) {
      Q_EMIT replaceRequested(view_->currentSql());
      accept();
    }
  };
  connect(choose, &QPushButton::clicked, this, take);
  connect(view_, &SqlHistoryView::insertRequested, this, take);
  connect(view_, &SqlHistoryView::replaceRequested, this, take);
  connect(append, &QPushButton::clicked, this, [this] {
    if (!view_->currentSql().isEmpty()) {
      Q_EMIT appendRequested(view_->currentSql());
      accept();
    }
  });
  connect(view_, &SqlHistoryView::appendRequested, this, [this](const QString &sql) {
    Q_EMIT appendRequested(sql);
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  view_->reload();
  view_->textFilter()->setFocus();
}

} // namespace quarn
