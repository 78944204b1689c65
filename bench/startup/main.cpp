// Start-up of the main window to its first paint, against a bare
// QMainWindow carrying the same widgets (menus and actions with the same
// texts, the same tool bars, status panels and MDI area) built in the same
// run. Prints "BENCH startup_ratio <r> x" plus both medians in ms.
//
// Then the start the user sees with "--connect sample": the main window up
// and connected to the embedded sample database, once as on a fresh machine
// (the sample database is built first) and as on every later start.
#include "app/MainWindow.h"
#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The widget tree of the main window, taken once so the reference window
// can be built with the same menus, actions and bars.
struct Shape {
  struct Menu {
    QString title;
    QStringList actions;
    QList<QStringList> subMenus;
  };
  QList<Menu> menus;
  QList<QStringList> bars;   // action texts per tool bar
};

Shape shapeOf(QMainWindow &w) {
  Shape s;
  for (QAction *top : w.menuBar()->actions()) {
    if (!top->menu())
      continue;
    Shape::Menu m;
    m.title = top->text();
    for (QAction *a : top->menu()->actions()) {
      if (a->menu()) {
        QStringList sub;
        for (QAction *b : a->menu()->actions())
          sub << b->text();
        m.subMenus << sub;
      } else {
        m.actions << a->text();
      }
    }
    s.menus << m;
  }
  for (QToolBar *t : w.findChildren<QToolBar *>()) {
    QStringList texts;
    for (QAction *a : t->actions())
      texts << a->text();
    s.bars << texts;
  }
  return s;
}

class PaintWatch : public QObject {
public:
  bool painted = false;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint)
      painted = true;
    return false;
  }
};

double timeToFirstPaint(const std::function<QMainWindow *()> &make) {
  QElapsedTimer t;
  t.start();
  std::unique_ptr<QMainWindow> w(make());
  PaintWatch watch;
  w->installEventFilter(&watch);
  w->resize(1400, 900);
  w->show();
  while (!watch.painted && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  double ms = double(t.nsecsElapsed()) / 1e6;
  w->removeEventFilter(&watch);
  w->hide();
  w.reset();
  QCoreApplication::processEvents();
  return ms;
}

QMainWindow *makeReference(const Shape &s) {
  auto *w = new QMainWindow;
  w->setCentralWidget(new QMdiArea(w));
  for (const auto &m : s.menus) {
    QMenu *menu = w->menuBar()->addMenu(m.title);
    for (const QString &a : m.actions)
      menu->addAction(a);
    for (const QStringList &sub : m.subMenus) {
      QMenu *sm = menu->addMenu(QStringLiteral("sub"));
      for (const QString &a : sub)
        sm->addAction(a);
    }
  }
  for (const QStringList &bar : s.bars) {
    QToolBar *t = w->addToolBar(QStringLiteral("bar"));
    for (const QString &a : bar)
      t->addAction(a);
  }
  for (int i = 0; i < 6; ++i)
    w->statusBar()->addWidget(new QLabel(QStringLiteral("panel"), w), i == 5 ? 1 : 0);
  auto *bar = new QProgressBar(w);
  bar->hide();
  w->statusBar()->addPermanentWidget(bar);
  return w;
}

QMainWindow *makeMainForm() {
  auto *f = new quarn::MainWindow;
  f->setStartupConnect(false);
  return f;
}

class SilentPrompter : public quarn::Prompter {
public:
  QStringList messages;
  bool ask(QWidget *, const QString &, const QString &) override { return false; }
  void inform(QWidget *, const QString &, const QString &text) override { messages << text; }
  void error(QWidget *, const QString &, const QString &text) override { messages << text; }
};

void removeSampleDatabase() {
  const QFileInfo fi(quarn::ProgramDir::sampleDatabasePath());
  QDir dir = fi.absoluteDir();
  for (const QString &f : dir.entryList({fi.fileName() + QLatin1Char('*')}, QDir::Files))
    dir.remove(f);
}

// From creating the main window until its start-up connection to the
// sample database is registered; -1 when no session opened.
double timeToConnected(bool fresh) {
  if (fresh)
    removeSampleDatabase();
  quarn::EmbeddedSampleConnect sample;
  SilentPrompter prompter;
  QElapsedTimer t;
  t.start();
  auto form = std::make_unique<quarn::MainWindow>();
  form->setPrompter(&prompter);
  form->setStartupPrompt(&sample);
  bool done = false;
  QObject::connect(form.get(), &quarn::MainWindow::startupFinished, [&] { done = true; });
  form->resize(1400, 900);
  form->show();
  while (!done && t.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  const bool connected = !form->sessions().isEmpty();
  if (!connected)
    std::fprintf(stderr, "bench-startup: no session: %s\n", qPrintable(prompter.messages.join(QLatin1Char(' '))));
  form->hide();
  form.reset();
  QCoreApplication::processEvents();
  return connected ? ms : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  bool quick = app.arguments().contains(QStringLiteral("--quick"));
  // Keep the user's own settings out of the measurement and untouched.
  QTemporaryDir dir;
  quarn::ProgramPaths p;
  p.programDir = dir.path() + QLatin1Char('/');
  p.baseName = QStringLiteral("quarn");
  p.configDir = p.programDir;
  p.dataDir = p.programDir;
  quarn::ProgramDir::set(p);

  Shape shape;
  {
    quarn::MainWindow probe;
    shape = shapeOf(probe);
  }
  // Warm both paths once (fonts, styles, plugin loading).
  timeToFirstPaint(makeMainForm);
  timeToFirstPaint([&] { return makeReference(shape); });

  int rounds = quick ? 3 : 15;
  std::vector<double> form, ref;
  for (int i = 0; i < rounds; ++i) {
    form.push_back(timeToFirstPaint(makeMainForm));
    ref.push_back(timeToFirstPaint([&] { return makeReference(shape); }));
  }
  double f = median(form), r = median(ref);
  std::printf("BENCH startup_mainform_ms %.2f ms\n", f);
  std::printf("BENCH startup_reference_ms %.2f ms\n", r);
  std::printf("BENCH startup_ratio %.2f x\n", r > 0 ? f / r : 0.0);

  quarn::registerBuiltinDrivers();
  // Once only: the engine keeps the sample's image for the rest of the
  // process, so only the first build is what a fresh machine sees.
  const double fm = timeToConnected(true);
  std::vector<double> later;
  for (int i = 0; i < (quick ? 3 : 9); ++i)
    later.push_back(timeToConnected(false));
  const double lm = median(later);
  if (fm < 0 || lm < 0)
    return 1;
  std::printf("BENCH startup_connected_first_run_ms %.2f ms\n", fm);
  std::printf("BENCH startup_connected_ms %.2f ms\n", lm);
  return 0;
}
