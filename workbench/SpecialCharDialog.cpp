#include "workbench/SpecialCharDialog.h"

#include "workbench/core/SpecialCharacters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {
class CharList : public QTableWidget {
public:
  CharList(std::function<void()> choose, QWidget *parent) : QTableWidget(parent), choose_(std::move(choose)) {}

protected:
  void keyPressEvent(QKeyEvent *e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      choose_();
      return;
    }
    QTableWidget::keyPressEvent(e);
  }

private:
  std::function<void()> choose_;
};
} // namespace

SpecialCharDialog::SpecialCharDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(tr("특수 문자 선택"));
  setObjectName(QStringLiteral("SpecialChars"));
  setFont(QFont(QStringLiteral("굴림체")));
  auto *top = new QVBoxLayout(this);
  auto *banner = new QLabel(QStringLiteral("Special Character"), this);
  QFont bf = banner->font();
  bf.setPointSize(bf.pointSize() + 6);
  bf.setBold(true);
  banner->setFont(bf);
  top->addWidget(banner);
  pages_ = new QTabWidget(this);
  pages_->setToolTip(tr("원하는 문자 페이지를 선택 하세요"));
  const QString hint = tr("마우스로 더블클릭 하거나,   화살표로 선택하고 Enter를 치거나,   선택(S)을 클릭 하세요");
  for (const SpecialCharPage &p : SpecialCharacters::pages()) {
    auto *page = new QWidget(pages_);
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(2, 2, 2, 2);
    auto *l = new CharList([this] { choose(); }, page);
    l->setToolTip(hint);
    l->setColumnCount(p.columns);
    l->setRowCount(int((p.characters.size() + p.columns - 1) / p.columns));
    l->horizontalHeader()->hide();
    l->verticalHeader()->hide();
    l->horizontalHeader()->setDefaultSectionSize(24);
    l->verticalHeader()->setDefaultSectionSize(24);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < p.characters.size(); ++i) {
      auto *it = new QTableWidgetItem(p.characters[i]);
      it->setTextAlignment(Qt::AlignCenter);
      l->setItem(i / p.columns, i % p.columns, it);
    }
    connect(l, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    lay->addWidget(l);
    if (p.caption == tr("ASCII문자")) {
      auto *lines = new QHBoxLayout;
      lines->addWidget(new QLabel(tr("선문자 입력"), page));
      const QString chars = SpecialCharacters::lineCharacters();
      for (int i = 0; i < chars.size(); ++i) {
        auto *b = new QToolButton(page);
        b->setText(chars.mid(i, 1));
        QFont f(QStringLiteral("굴림체"));
        f.setPixelSize(20);
        b->setFont(f);
        connect(b, &QToolButton::clicked, this, [this, i] { insertLine(i); });
        lines->addWidget(b);
      }
      confirmAfterLine_ = new QCheckBox(tr("선택후확인"), page);
      confirmAfterLine_->setChecked(true);
      lines->addWidget(confirmAfterLine_);
      lines->addStretch(1);
      lay->addLayout(lines);
    }
    pages_->addTab(page, p.caption);
  }
  pages_->setCurrentIndex(pages_->count() - 1);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
    if (QTableWidget *l = list(i))
      l->setFocus();
  });
  top->addWidget(pages_, 1);

  auto *row = new QHBoxLayout;
  text_ = new QLineEdit(this);
  row->addWidget(text_, 1);
  auto *chooseButton = new QPushButton(tr("선택(&S)"), this);
  connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
  auto *fontButton = new QPushButton(QStringLiteral("Font"), this);
  connect(fontButton, &QPushButton::clicked, this, [this, fontButton] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, fontButton->font(), this);
    if (!ok)
      return;
    fontButton->setFont(f);
    for (int i = 0; i < pages_->count(); ++i)
      list(i)->setFont(f);
  });
  auto *ok = new QPushButton(tr("확인(&C)"), this);
  ok->setToolTip(tr("선택한 문자를 입력 합니다."));
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  auto *close = new QPushButton(tr("닫기"), this);
  close->setToolTip(tr("선택한 문자를 취소 합니다."));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  for (QPushButton *b : {chooseButton, fontButton, ok, close})
    row->addWidget(b);
  top->addLayout(row);
  resize(860, 560);
  setFixedSize(size());
}

QTableWidget *SpecialCharDialog::list(int page) const {
  QWidget *w = pages_->widget(page);
  return w ? w->findChild<QTableWidget *>() : nullptr;
}

QString SpecialCharDialog::text() const { return text_->text(); }

QString SpecialCharDialog::selectedEntry() const {
  QTableWidget *l = list(pages_->currentIndex());
  QTableWidgetItem *it = l ? l->currentItem() : nullptr;
  return it && it->isSelected() ? it->text() : QString();
}

void SpecialCharDialog::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  text_->clear();
  if (QTableWidget *l = list(pages_->currentIndex()))
    l->setFocus();
}

void SpecialCharDialog::choose() {
  const QString s = selectedEntry();
  if (!s.isEmpty())
    text_->setText(text_->text() + s);
}

bool SpecialCharDialog::confirm() {
  if (text_->text().isEmpty())
    text_->setText(selectedEntry());
  if (text_->text().isEmpty())
    return false;
  QApplication::clipboard()->setText(text_->text());
  accept();
  return true;
}

void SpecialCharDialog::insertLine(int i) {
  text_->setText(text_->text() + SpecialCharacters::lineCharacters().mid(i, 1));
  if (confirmAfterLine_ && confirmAfterLine_->isChecked())
    confirm();
}

} // namespace quarn
