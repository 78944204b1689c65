#pragma once
// "SQL 파일 ": browse folders and open SQL files by double click or by
// dragging them onto an editor.

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListView;
class QTreeView;

namespace quarn {

class SqlFilePage : public QWidget {
  Q_OBJECT
public:
  explicit SqlFilePage(QWidget *parent = nullptr);
  void setFolder(const QString &path);
  QString folder() const;
  QListView *fileList() const { return files_; }

Q_SIGNALS:
  void fileActivated(const QString &path);

private:
  QComboBox *folderBox_;
  QTreeView *tree_;
  QListView *files_;
  QFileSystemModel *dirModel_;
  QFileSystemModel *fileModel_;
};

} // namespace quarn
