#include "app/ConsolePty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace quarn {

ConsolePty::ConsolePty(QObject *parent) : QObject(parent) {}

ConsolePty::~ConsolePty() {
  if (notifier_)
    notifier_->setEnabled(false);
  if (pid_ > 0) {
    ::kill(pid_t(pid_), SIGHUP);
    // Give it a moment to leave on its own before it is killed.
    for (int i = 0; i < 20 && pid_ > 0; ++i) {
      reap(false);
      if (pid_ > 0)
        ::usleep(10000);
    }
    if (pid_ > 0) {
      ::kill(pid_t(pid_), SIGKILL);
      reap(true);
    }
  }
  if (master_ >= 0)
    ::close(master_);
}

bool ConsolePty::start(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                       const QString &workDir, int columns, int rows) {
  error_.clear();
  if (pid_ > 0) {
    error_ = tr("이미 실행 중입니다.");
    return false;
  }
  const QFileInfo fi(program);
  if (!fi.isFile() || !fi.isExecutable()) {
    error_ = tr("실행할 수 없는 프로그램입니다: %1").arg(QDir::toNativeSeparators(program));
    return false;
  }
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls are allowed.
  QList<QByteArray> argStore{QFile::encodeName(fi.absoluteFilePath())};
  for (const QString &a : args)
    argStore << a.toLocal8Bit();
  std::vector<char *> argv;
  for (QByteArray &a : argStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  QList<QByteArray> envStore;
  for (const QString &kv : env.toStringList())
    envStore << kv.toLocal8Bit();
  std::vector<char *> envp;
  for (QByteArray &e : envStore)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  const QByteArray dir = QFile::encodeName(workDir);

  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    error_ = tr("가상 터미널을 만들 수 없습니다: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (pid == 0) {
    if (!dir.isEmpty() && ::chdir(dir.constData()) != 0)
      ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  master_ = master;
  pid_ = pid;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ConsolePty::onReadable);
  return true;
}

void ConsolePty::onReadable() {
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      Q_EMIT output(QByteArray(buf, int(n)));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
      return;
    // EOF or EIO: the program and every holder of its terminal are gone.
    notifier_->setEnabled(false);
    reap(true);
    return;
  }
}

void ConsolePty::reap(bool block) {
  if (pid_ <= 0)
    return;
  int status = 0;
  const pid_t r = ::waitpid(pid_t(pid_), &status, block ? 0 : WNOHANG);
  if (r == pid_t(pid_) || (r < 0 && errno == ECHILD)) {
    pid_ = -1;
    const int code = (r > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    Q_EMIT finished(code);
  }
}

qint64 ConsolePty::write(const QByteArray &bytes) {
  if (master_ < 0 || pid_ <= 0)
    return -1;
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) {
      done += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      ::usleep(1000); // the terminal's input queue is full; the program will read
    } else {
      break;
    }
  }
  return done;
}

void ConsolePty::resize(int columns, int rows) {
  if (master_ < 0)
    return;
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(qMax(1, columns));
  ws.ws_row = static_cast<unsigned short>(qMax(1, rows));
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

bool ConsolePty::echoEnabled() const {
  if (master_ < 0)
    return true;
  struct termios t {};
  if (::tcgetattr(master_, &t) != 0)
    return true;
  return (t.c_lflag & ECHO) != 0;
}

void ConsolePty::terminate(int graceMs) {
  if (pid_ <= 0)
    return;
  ::kill(pid_t(pid_), SIGHUP);
  const qint64 pid = pid_;
  QTimer::singleShot(graceMs, this, [this, pid] {
    if (pid_ == pid) {
      ::kill(pid_t(pid), SIGKILL);
      reap(true);
    }
  });
}

} // namespace quarn
