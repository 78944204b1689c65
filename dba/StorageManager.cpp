/*
 * Builds a read-only storage window of five tabs whose grids are filled by queries sent through a
 * DbaReader on the given session. Each tab is read when it becomes current, when the window is
 * first shown, on refresh and on a database-link change. A read that arrives while the reader is
 * busy is deferred with whenIdle rather than run at the same time. The usage tab computes its own
 * rows, footers and a painted bar column, and drives a two-step drill-down: a usage row selects
 * owners, an owner row selects segments. Saving exports whichever result grid last had focus.
 */
#include "dba/StorageManager.h"

#include "db/Session.h"
#include "dba/DbaGrid.h"
#include "dba/DbaReader.h"
#include "dba/DbaTexts.h"
#include "dba/core/StorageQueries.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace quarn::dba {

namespace {

// Header of the used-percent column (index 6 of the usage result) and label of the fourth footer.
const QString kUsedPercent = QStringLiteral("Used(%)");
// Header of column 7, whose cells hold an empty Value and are painted by UsageBarDelegate; it is
// made unsortable because it has no data of its own.
const QString kUsageBar = QStringLiteral("Usage(%)");

// The "Usage(%)" cell: a bar filled from the left to the row's used percentage.
class UsageBarDelegate : public QStyledItemDelegate {
public:
  // percentColumn is the index of the sibling column holding the percentage the bar is drawn from.
  UsageBarDelegate(int percentColumn, QObject *parent) : QStyledItemDelegate(parent), percentColumn_(percentColumn) {}
  void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyledItemDelegate::paint(p, option, index);
    // The percentage comes from the EditRole of the percent column in the same row, not from the
    // bar cell, whose own value is empty.
    const double percent = index.sibling(index.row(), percentColumn_).data(Qt::EditRole).toDouble();
    const double fraction = barFraction(percent);
    // A fraction of zero or less draws only the default cell background.
    if (fraction <= 0) return;
    QRect r = option.rect.adjusted(1, 2, -1, -2);
    // Example: a cell 102 px wide shrinks to 100 px after the 1 px inset on each side; a fraction
    // of 0.424 gives int(42.4 + 0.5) = 42 px of bar.
    r.setWidth(int(r.width() * fraction + 0.5));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // At 90 or more one base colour is used, from 75 to below 90 a second, and below 75 a third;
    // the gradient runs from a lighter shade at the top to the base colour.
    const QColor base = percent >= 90 ? QColor(0xd9, 0x3a, 0x2b) : percent >= 75 ? QColor(0xe8, 0xa3, 0x1c) : QColor(0x2f, 0x7d, 0xd1);
    g.setColorAt(0, base.lighter(140));
    g.setColorAt(1, base);
    p->fillRect(r, g);
  }

private:
  int percentColumn_;
};

// Column metadata for the result sets built in this file; typeName follows the type, so Number
// gives NUMBER and every other type VARCHAR2.
Column column(const QString &name, DataType t) {
  Column c;
  c.name = name;
  c.type = t;
  c.typeName = t == DataType::Number ? QStringLiteral("NUMBER") : QStringLiteral("VARCHAR2");
  return c;
}

// Fixed three-decimal text, e.g. 12.5 becomes "12.500" and 0 becomes "0.000".
Value number(double v) { return Value::number(QString::number(v, 'f', 3)); }

} // namespace

// The reader is a child of this widget, so it lives exactly as long as the window.
StorageManager::StorageManager(Session *session, const QString &sessionText, QWidget *parent)
    : QWidget(parent), reader_(new DbaReader(session, this)) {
  setWindowTitle(sessionText + QStringLiteral(" - ") + QStringLiteral("Storage Manager"));
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  auto *bar = new QToolBar(this);
  refreshAction_ = bar->addAction(tr("새로고침"), this, &StorageManager::refresh);
  saveAction_ = bar->addAction(tr("화일저장"), this, &StorageManager::saveFocusedGrid);
  l->addWidget(bar);
  tabs_ = new QTabWidget(this);
  l->addWidget(tabs_, 1);

  // Tabs are added in the order of the Tab enum (TablespaceTab 0 to QuotaTab 4), because
  // readCurrentTab switches on currentIndex().
  tablespaces_ = new DbaGrid;
  tabs_->addTab(tablespaces_, QStringLiteral("TableSpace 정보 "));

  // usage: files with footers, then owners and segments of the chosen file's tablespace
  auto *usagePage = new QSplitter(Qt::Vertical);
  auto *top = new QWidget;
  auto *tl = new QVBoxLayout(top);
  tl->setContentsMargins(0, 0, 0, 0);
  usage_ = new DbaGrid;
  usage_->setUnsortable({kUsageBar});
  tl->addWidget(usage_, 1);
  auto *foot = new QHBoxLayout;
  // Footer order 0 total, 1 used, 2 free, 3 percent; footerText() and the usage read index
  // footers_ the same way.
  const QString names[4] = {QStringLiteral("Total Byte"), QStringLiteral("Used Byte"), QStringLiteral("Free Byte"), kUsedPercent};
  for (int i = 0; i < 4; ++i) {
    foot->addWidget(new QLabel(names[i] + QLatin1Char(':')));
    footers_[i] = new QLabel;
    footers_[i]->setFont(QFont(QStringLiteral("monospace")));
    // The footer numbers can be selected and copied but not edited.
    footers_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    foot->addWidget(footers_[i]);
  }
  foot->addStretch(1);
  tl->addLayout(foot);
  usagePage->addWidget(top);
  auto *drill = new QSplitter(Qt::Horizontal);
  owners_ = new DbaGrid;
  segments_ = new DbaGrid;
  drill->addWidget(owners_);
  drill->addWidget(segments_);
  usagePage->addWidget(drill);
  tabs_->addTab(usagePage, QStringLiteral("TableSpace 사용정보 "));

  auto *files = new QSplitter(Qt::Vertical);
  // Wraps each of the three file grids in a titled group and stacks them vertically in the files
  // splitter.
  auto group = [&](const QString &title, DbaGrid *g) {
    auto *box = new QGroupBox(title);
    auto *bl = new QVBoxLayout(box);
    bl->setContentsMargins(2, 2, 2, 2);
    bl->addWidget(g);
    files->addWidget(box);
  };
  dataFiles_ = new DbaGrid;
  logFiles_ = new DbaGrid;
  controlFiles_ = new DbaGrid;
  group(QStringLiteral("Data Files"), dataFiles_);
  group(QStringLiteral("Log FIles"), logFiles_);
  group(QStringLiteral("Control Files"), controlFiles_);
  tabs_->addTab(files, QStringLiteral("DataFiles 정보 "));

  rollback_ = new DbaGrid;
  tabs_->addTab(rollback_, QStringLiteral("RollBackSegment 정보 "));
  quotas_ = new DbaGrid;
  tabs_->addTab(quotas_, QStringLiteral("User별 Quotas정보"));

  // A grid's "GridSave" command first makes that grid lastGrid_, so the export takes the grid
  // whose menu asked even if another one has focus.
  for (DbaGrid *g : {tablespaces_, usage_, owners_, segments_, dataFiles_, logFiles_, controlFiles_, rollback_, quotas_}) {
    connect(g->grid(), &ResultGrid::commandRequested, this, [this, g](const QString &a) {
      if (a == u"GridSave") {
        lastGrid_ = g->grid();
        saveFocusedGrid();
      }
    });
  }
  // Every tab switch reads the new tab again; results are not kept between switches.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { readCurrentTab(); });
  // The drill-down chain: a new usage row reads owners, and a new owner row reads segments.
  connect(usage_, &DbaGrid::currentRowChanged, this, [this] { readOwners(); });
  connect(owners_, &DbaGrid::currentRowChanged, this, [this] { readSegments(); });
  // Saving is blocked while any read runs; saveFocusedGrid also checks isBusy itself.
  connect(reader_, &DbaReader::busyChanged, this, [this](bool busy) { saveAction_->setEnabled(!busy); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    // Walks up from the newly focused widget to the first enclosing ResultGrid and remembers it
    // only if it belongs to this window; the walk stops at the first grid found either way.
    for (QWidget *w = now; w; w = w->parentWidget())
      if (auto *g = qobject_cast<ResultGrid *>(w)) {
        if (isAncestorOf(g)) lastGrid_ = g;
        break;
      }
  });
}

void StorageManager::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Only the first show starts a read, so hiding and showing again keeps the grids as they are.
  if (!shown_) {
    shown_ = true;
    readCurrentTab();
  }
}

// Only the suffix is used, normalised by linkSuffix; before the first show the new link just waits
// for the first read.
void StorageManager::dbLinkChanged(const QString &suffix, const QString &) {
  link_ = linkSuffix(suffix);
  if (shown_) readCurrentTab();
}

bool StorageManager::isReading() const { return reader_->isBusy(); }

// Any index outside 0..3 gives an empty string.
QString StorageManager::footerText(int which) const { return which >= 0 && which < 4 ? footers_[which]->text() : QString(); }

void StorageManager::refresh() {
  // Without a connection the refresh only warns, through message_ when a handler is set, otherwise
  // with a message box.
  if (!reader_->isConnected()) {
    if (message_) message_(DbaTexts::readErrorCaption(), DbaTexts::notConnected());
    else QMessageBox::warning(this, DbaTexts::readErrorCaption(), DbaTexts::notConnected());
    return;
  }
  readCurrentTab(true);
}

void StorageManager::failed(bool byRefresh, const QString &error, int code) {
  // Only a refresh reports a failed read in a message; other reads show the error inside the grid
  // only.
  if (!byRefresh) return;
  const QString text = DbaTexts::readFailure(error, code);
  if (message_) message_(DbaTexts::readErrorCaption(), text);
  else QMessageBox::warning(this, DbaTexts::readErrorCaption(), text);
}

// Reads whatever tab is current: once a read is running the call defers itself, keeping byRefresh,
// and repeats when the reader is idle; without a connection it does nothing.
void StorageManager::readCurrentTab(bool byRefresh) {
  if (!reader_->isConnected()) return;
  if (reader_->isBusy()) {
    reader_->whenIdle(QStringLiteral("tab"), [this, byRefresh] { readCurrentTab(byRefresh); });
    return;
  }
  // The link and tab are copied now, so a deferred or running read uses the values of the moment
  // it was started.
  const QString link = link_;
  const int tab = tabs_->currentIndex();
  // readFinished is emitted after every tab read, whether it succeeded or failed.
  auto finish = [this, byRefresh](const QString &error, int code) {
    if (!error.isEmpty()) failed(byRefresh, error, code);
    Q_EMIT readFinished();
  };
  // For tabs shown as queried: the worker fills a shared result, and the completion either applies
  // the captions and moves it into the grid or shows the error.
  auto simple = [&](DbaGrid *g, DbaQuery q) {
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
  switch (tab) {
  case TablespaceTab: simple(tablespaces_, DbaQuery::Tablespaces); break;
  case RollbackTab: simple(rollback_, DbaQuery::RollbackSegments); break;
  // The usage tab does not show the query's rows directly; it turns them into FileUsage values and
  // builds its own eight-column result.
  case UsageTab: {
    auto out = std::make_shared<DbaResult>();
    usage_->showReading();
    reader_->read([out, link](DriverConnection &c) { *out = fetchResult(c, dbaQueryText(DbaQuery::FileUsage, link)); },
                  [this, out, finish](const QString &error, int code) {
                    if (!error.isEmpty()) {
                      usage_->showError(error);
                      // On failure the footers and both drill grids are emptied so they do not
                      // show numbers from an earlier read.
                      for (QLabel *f : footers_) f->clear();
                      owners_->clear();
                      segments_->clear();
                      finish(error, code);
                      return;
                    }
                    QList<FileUsage> files;
                    for (int i = 0; i < int(out->rows.size()); ++i) {
                      FileUsage f;
                      f.tablespace = out->value(i, QStringLiteral("TABLESPACE_NAME")).toString();
                      f.fileName = out->value(i, QStringLiteral("FILE_NAME")).toString();
                      f.totalBytes = out->value(i, QStringLiteral("TOTALBYTES")).toInt();
                      f.freeBytes = out->value(i, QStringLiteral("FREEBYTES")).toInt();
                      // Only the text "Y" marks a file as temporary.
                      f.temporary = out->value(i, QStringLiteral("TEMPORARY")).toString() == u"Y";
                      files << f;
                    }
                    DbaResult shown;
                    // Column positions matter: index 6 is the percent that the delegate in column
                    // 7 reads.
                    shown.columns = {column(QStringLiteral("NO"), DataType::Number), column(QStringLiteral("TABLESPACE_NAME"), DataType::Varchar2),
                                     column(QStringLiteral("FILE_NAME"), DataType::Varchar2), column(QStringLiteral("Total Byte"), DataType::Number),
                                     column(QStringLiteral("Used Byte"), DataType::Number), column(QStringLiteral("Free Byte"), DataType::Number),
                                     column(kUsedPercent, DataType::Number), column(kUsageBar, DataType::Varchar2)};
                    int no = 0;
                    for (const FileUsage &f : files)
                      shown.rows.push_back({Value::integer(++no), Value::text(f.tablespace), Value::text(f.fileName), Value::integer(f.totalBytes),
                                            Value::integer(f.usedBytes()), Value::integer(f.freeBytes), number(f.usedPercent()), Value()});
                    // the footers add up the data files; temporary files are shown but hold no data
                    QList<FileUsage> dataFiles;
                    for (const FileUsage &f : files)
                      if (!f.temporary) dataFiles << f;
                    // The totals cover non-temporary files only, while the grid above still lists
                    // every file.
                    const UsageTotals t = usageTotals(dataFiles);
                    footers_[0]->setText(bytesFooter(t.totalBytes));
                    footers_[1]->setText(bytesFooter(t.usedBytes));
                    footers_[2]->setText(bytesFooter(t.freeBytes));
                    footers_[3]->setText(percentFooter(t.usedPercent()));
                    usage_->showResult(std::move(shown));
                    // The delegate is installed on the first successful read only and is parented
                    // to the grid, so later reads reuse it.
                    if (!usage_->grid()->itemDelegateForColumn(7))
                      usage_->grid()->setItemDelegateForColumn(7, new UsageBarDelegate(6, usage_->grid()));
                    // The bar column is made twenty zero-digit widths wide in the grid's font, on
                    // every read.
                    usage_->grid()->setColumnWidth(7, usage_->grid()->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20);
                    finish(error, code);
                  });
    break;
  }
  case FilesTab: {
    // The three file queries run in one read on the same connection, each writing its own shared
    // result.
    auto data = std::make_shared<DbaResult>(), logs = std::make_shared<DbaResult>(), controls = std::make_shared<DbaResult>();
    for (DbaGrid *g : {dataFiles_, logFiles_, controlFiles_}) g->showReading();
    reader_->read(
        [data, logs, controls, link](DriverConnection &c) {
          *data = fetchResult(c, dbaQueryText(DbaQuery::DataFiles, link));
          *logs = fetchResult(c, dbaQueryText(DbaQuery::LogFiles, link));
          *controls = fetchResult(c, dbaQueryText(DbaQuery::ControlFiles, link));
        },
        [this, data, logs, controls, finish](const QString &error, int code) {
          const std::pair<DbaGrid *, std::pair<std::shared_ptr<DbaResult>, DbaQuery>> parts[] = {
              {dataFiles_, {data, DbaQuery::DataFiles}}, {logFiles_, {logs, DbaQuery::LogFiles}}, {controlFiles_, {controls, DbaQuery::ControlFiles}}};
          bool failedYet = false;
          for (const auto &[g, r] : parts) {
            // the statements ran in order: those after a failure did not run
            if (!error.isEmpty() && (failedYet || r.first->columns.isEmpty())) {
              failedYet = true;
              g->showError(error);
              continue;
            }
            // Grids before the failure, or all three on success, get their captions and results.
            r.first->applyCaptions(dbaCaptions(r.second));
            g->showResult(std::move(*r.first));
          }
          finish(error, code);
        });
    break;
  }
  case QuotaTab: {
    auto out = std::make_shared<DbaResult>();
    quotas_->showReading();
    reader_->read([out, link](DriverConnection &c) { *out = fetchResult(c, dbaQueryText(DbaQuery::Quotas, link)); },
                  [this, out, finish](const QString &error, int code) {
                    if (!error.isEmpty()) {
                      quotas_->showError(error);
                      finish(error, code);
                      return;
                    }
                    DbaResult shown;
                    shown.columns = {column(QStringLiteral("NO"), DataType::Number), column(QStringLiteral("USER NAME"), DataType::Varchar2),
                                     column(QStringLiteral("TABLESPACE NAME"), DataType::Varchar2), column(QStringLiteral("QUOTA"), DataType::Varchar2),
                                     column(QStringLiteral("Used Space(KB)"), DataType::Number), column(QStringLiteral("Percent Used"), DataType::Number)};
                    // Each quota row is numbered from 1; the quota text, used kilobytes and
                    // percent come from QuotaUsage.
                    for (int i = 0; i < int(out->rows.size()); ++i) {
                      QuotaUsage q;
                      q.user = out->value(i, QStringLiteral("USERNAME")).toString();
                      q.tablespace = out->value(i, QStringLiteral("TABLESPACE_NAME")).toString();
                      q.maxBytes = out->value(i, QStringLiteral("MAX_BYTES")).toInt();
                      q.bytes = out->value(i, QStringLiteral("BYTES")).toInt();
                      shown.rows.push_back({Value::integer(i + 1), Value::text(q.user), Value::text(q.tablespace), Value::text(q.quotaText()),
                                            number(q.usedKb()), number(q.percentUsed())});
                    }
                    quotas_->showResult(std::move(shown));
                    finish(error, code);
                  });
    break;
  }
  default: break;
  }
}

void StorageManager::readOwners() {
  // The owner drill-down is keyed by the tablespace of the current usage row; with no current row
  // or an empty name both drill grids are emptied and nothing is read.
  const QString ts = usage_->currentValue(QStringLiteral("TABLESPACE_NAME")).toString();
  if (ts.isEmpty()) {
    owners_->clear();
    segments_->clear();
    return;
  }
  auto out = std::make_shared<DbaResult>();
  const QString link = link_;
  // The grid shows its reading state at once, even when the read itself has to wait for the reader
  // below.
  owners_->showReading();
  // the drill-down waits for the list read; it runs after it on the same session
  if (reader_->isBusy()) {
    reader_->whenIdle(QStringLiteral("readOwners"), [this] { readOwners(); });
    return;
  }
  // The tablespace is passed as a bind value, not put into the SQL text.
  reader_->read([out, ts, link](DriverConnection &c) {
    *out = fetchResult(c, dbaQueryText(DbaQuery::SegmentsByOwner, link), {textBind(QStringLiteral("TABLESPACE_NAME"), ts)});
  }, [this, out](const QString &error, int) {
    if (!error.isEmpty()) {
      owners_->showError(error);
      // A failed owner read also empties segments, since they belong to the owner rows that could
      // not be read.
      segments_->clear();
    } else {
      out->applyCaptions(dbaCaptions(DbaQuery::SegmentsByOwner));
      owners_->showResult(std::move(*out));
    }
    Q_EMIT readFinished();
  });
}

void StorageManager::readSegments() {
  // Segments are keyed by the current owner row's tablespace, owner and object type, the last
  // bound as SEGMENT_TYPE.
  const QString ts = owners_->currentValue(QStringLiteral("TABLESPACE_NAME")).toString();
  const QString owner = owners_->currentValue(QStringLiteral("OWNER")).toString();
  const QString type = owners_->currentValue(QStringLiteral("OBJECTTYPE")).toString();
  if (ts.isEmpty()) {
    segments_->clear();
    return;
  }
  if (reader_->isBusy()) {
    reader_->whenIdle(QStringLiteral("readSegments"), [this] { readSegments(); });
    return;
  }
  auto out = std::make_shared<DbaResult>();
  const QString link = link_;
  segments_->showReading();
  reader_->read([out, ts, owner, type, link](DriverConnection &c) {
    *out = fetchResult(c, dbaQueryText(DbaQuery::Segments, link),
                       {textBind(QStringLiteral("TABLESPACE_NAME"), ts), textBind(QStringLiteral("OWNER"), owner),
                        textBind(QStringLiteral("SEGMENT_TYPE"), type)});
  }, [this, out](const QString &error, int) {
    if (!error.isEmpty()) segments_->showError(error);
    else {
      out->applyCaptions(dbaCaptions(DbaQuery::Segments));
      segments_->showResult(std::move(*out));
    }
    Q_EMIT readFinished();
  });
}

// Prefers the last focused or requesting grid while it is visible, else the first visible grid of
// these five; the owner, segment, log-file and control-file grids are only reached through
// lastGrid_, and null means nothing to save.
ResultGrid *StorageManager::focusedGrid() const {
  if (lastGrid_ && lastGrid_->isVisible()) return lastGrid_;
  for (DbaGrid *g : {tablespaces_, usage_, dataFiles_, rollback_, quotas_})
    if (g->isVisible()) return g->grid();
  return nullptr;
}

void StorageManager::saveFocusedGrid() {
  if (reader_->isBusy()) return;
  ResultGrid *g = focusedGrid();
  // With no grid, no data set or zero rows, saving does nothing.
  if (!g || !g->dataSet() || g->dataSet()->rowCount() == 0) return;
  transfer::ExportDialog d(this);
  // The tab title is trimmed because the tab labels end in spaces.
  d.setGrid(g, QStringLiteral("Storage Manager"), tabs_->tabText(tabs_->currentIndex()).trimmed(), g->dataSet()->rowCount());
  d.exec();
}

} // namespace quarn::dba
