#include "workbench/ExecutingDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quarn {

ExecutingDialog *ExecutingDialog::instance() {
  static QPointer<ExecutingDialog> w;
  if (!w)
    w = new ExecutingDialog;
  return w;
}

ExecutingDialog::ExecutingDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SQLExecuting"));
  setWindowTitle(QStringLiteral("Quarn"));
  setModal(false);
  auto *lay = new QVBoxLayout(this);
  label_ = new QLabel(tr("SQL 실행시간 : 0 초"), this);
  label_->setAlignment(Qt::AlignCenter);
  auto *anim = new QProgressBar(this);
  anim->setRange(0, 0);   // a running animation
  anim->setTextVisible(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel  (Esc)"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, &ExecutingDialog::cancelRun);
  lay->addWidget(label_);
  lay->addWidget(anim);
  lay->addWidget(cancel);
  setFixedSize(280, 130);
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &ExecutingDialog::tick);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

int ExecutingDialog::start(std::function<void()> cancel) {
  if (runs_.empty() && QApplication::activeWindow() != this)
    returnTo_ = QApplication::activeWindow();
  Run run{++lastTicket_, std::move(cancel), {}};
  run.clock.start();
  runs_.push_back(std::move(run));
  label_->setText(tr("SQL 실행시간 : 0 초"));
  if (QScreen *s = QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  timer_->start();
  show();
  raise();
  return lastTicket_;
}

void ExecutingDialog::stop(int ticket) {
  std::erase_if(runs_, [ticket](const Run &r) { return r.ticket == ticket; });
  if (!runs_.empty()) {
    tick();
    return;
  }
  timer_->stop();
  hide();
  if (returnTo_ && returnTo_->isVisible())
    returnTo_->activateWindow();
  returnTo_ = nullptr;
}

QString ExecutingDialog::labelText() const { return label_->text(); }

void ExecutingDialog::tick() {
  if (runs_.empty())
    return;
  // The count starts half a second early so that the first tick reads 1.
  const qint64 secs = (runs_.back().clock.elapsed() + 500) / 1000;
  label_->setText(tr("SQL 실행시간 : ") + QString::number(secs) + tr(" 초"));
}

void ExecutingDialog::cancelRun() {
  if (!runs_.empty() && runs_.back().cancel)
    runs_.back().cancel();
}

void ExecutingDialog::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    cancelRun();
    return;
  }
  QDialog::keyPressEvent(e);
}

void ExecutingDialog::closeEvent(QCloseEvent *e) {
  // Closing the window is a cancel; the window itself stays for the next run.
  cancelRun();
  e->ignore();
}

} // namespace quarn
