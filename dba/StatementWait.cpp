/*
 * Runs one SQL statement on a session and, if it is still running after 800 ms, shows a
 * window-modal busy box with the statement's masked text and a cancel button that calls
 * Session::cancel. The box is created only by the single-shot timer and is removed, and the timer
 * stopped, on both the return and the throw path.
 */
#include "dba/StatementWait.h"

#include "db/Session.h"
#include "dba/core/SecurityStatements.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace quarn::dba {

namespace {
struct Texts {
  // Gives tr() the StatementWait context for the free function below, which has no QObject of its
  // own.
  Q_DECLARE_TR_FUNCTIONS(StatementWait)
};
} // namespace

void runStatementWaiting(QWidget *parent, Session *session, const QString &sql) {
  // QPointer goes null if the dialog is destroyed, so close() never touches a deleted box.
  QPointer<QProgressDialog> box;
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&] {
    // maskedPasswords keeps password text out of the shown SQL; a 0..0 range makes QProgressDialog
    // show a busy indicator instead of a percentage.
    box = new QProgressDialog(Texts::tr("실행 중입니다. 다른 세션의 트랜잭션이 끝나기를 기다리는 중일 수 있습니다.") + QStringLiteral("\n\n") + security::maskedPasswords(sql),
                              Texts::tr("취소"), 0, 0, parent);
    box->setObjectName(QStringLiteral("statementWait"));
    box->setWindowTitle(Texts::tr("실행 중"));
    box->setWindowModality(Qt::WindowModal);
    // With no progress values ever set, autoClose/autoReset off and minimumDuration 0 keep the box
    // up from the moment the timer creates it until close().
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setMinimumDuration(0);
    QObject::connect(box, &QProgressDialog::canceled, [session] { session->cancel(); });
    box->show();
  });
  later.start(800);
  auto close = [&] {
    // Stopping the timer first means a statement that returns within 800 ms never creates a box at
    // all.
    later.stop();
    if (box) box->deleteLater();
  };
  try {
    session->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  } catch (...) {
    // The box is closed before rethrowing, so callers still get the DbException.
    close();
    throw;
  }
  close();
}

} // namespace quarn::dba
