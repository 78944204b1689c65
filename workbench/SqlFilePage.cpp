#include "workbench/SqlFilePage.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace quarn {

SqlFilePage::SqlFilePage(QWidget *parent) : QWidget(parent) {
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);
  folderBox_ = new QComboBox(this);
  folderBox_->setEditable(true);
  top->addWidget(folderBox_);
  auto *split = new QSplitter(this);
  dirModel_ = new QFileSystemModel(this);
  dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  dirModel_->setRootPath(QString());
  tree_ = new QTreeView(split);
  tree_->setModel(dirModel_);
  for (int c = 1; c < dirModel_->columnCount(); ++c)
    tree_->hideColumn(c);
  tree_->setHeaderHidden(true);
  fileModel_ = new QFileSystemModel(this);
  fileModel_->setFilter(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
  files_ = new QListView(split);
  files_->setModel(fileModel_);
  files_->setToolTip(tr("SQL화일을 드래그 앤 드롭하여 열기"));
  files_->setDragEnabled(true);
  files_->setViewMode(QListView::ListMode);
  files_->setContextMenuPolicy(Qt::CustomContextMenu);
  split->setStretchFactor(1, 3);
  top->addWidget(split);

  connect(folderBox_, &QComboBox::textActivated, this, &SqlFilePage::setFolder);
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex &i) { setFolder(dirModel_->filePath(i)); });
  connect(files_, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
    if (fileModel_->isDir(i))
      setFolder(fileModel_->filePath(i));
    else
      Q_EMIT fileActivated(fileModel_->filePath(i));
  });
  connect(files_, &QListView::customContextMenuRequested, this, [this](const QPoint &p) {
    QMenu m(this);
    m.addAction(tr("큰아이콘"), this, [this] {
      files_->setViewMode(QListView::IconMode);
      files_->setIconSize(QSize(48, 48));
    });
    m.addAction(tr("아이콘"), this, [this] {
      files_->setViewMode(QListView::IconMode);
      files_->setIconSize(QSize(24, 24));
    });
    m.addAction(tr("간단히"), this, [this] {
      files_->setViewMode(QListView::ListMode);
      files_->setIconSize(QSize(16, 16));
    });
    m.addAction(tr("자세히"), this, [this] {
      files_->setViewMode(QListView::ListMode);
      files_->setIconSize(QSize(16, 16));
      files_->setUniformItemSizes(true);
    });
    m.exec(files_->viewport()->mapToGlobal(p));
  });
  setFolder(QDir::homePath());
}

void SqlFilePage::setFolder(const QString &path) {
  if (!QDir(path).exists())
    return;
  const QString p = QDir(path).absolutePath();
  if (folderBox_->findText(p) < 0)
    folderBox_->insertItem(0, p);
  folderBox_->setCurrentText(p);
  files_->setRootIndex(fileModel_->setRootPath(p));
  const QModelIndex idx = dirModel_->index(p);
  tree_->setCurrentIndex(idx);
  tree_->scrollTo(idx);
}

QString SqlFilePage::folder() const { return folderBox_->currentText(); }

} // namespace quarn
