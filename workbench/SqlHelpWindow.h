#pragma once
// The SQL help window: a category box, the topics of that category, a find
// box and the topic's text. In authoring mode the text, its font and colour
// and the summary can be edited and saved back to the store.

#include "workbench/core/SqlHelpStore.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace quarn {

class SqlHelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit SqlHelpWindow(const QString &storePath, QWidget *parent = nullptr);
  static QString defaultStorePath();

  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  void setMessageFn(MessageFn f) { message_ = std::move(f); }

  bool refresh();                       // "Refresh": loads the store again
  void setCategory(int index);          // 0..5
  bool findTopic(const QString &text);  // "찾기" + Enter
  bool showTopic(const QString &name);  // category and topic by name
  QString currentTopic() const;
  bool save();                          // "저장" (authoring mode)
  bool formatSelection(bool colour);    // "색상" / "폰트" need a selection

  QComboBox *categoryBox() const { return category_; }
  QLineEdit *findBox() const { return find_; }
  QTableWidget *topicList() const { return topics_; }
  QTextEdit *viewer() const { return viewer_; }
  QLabel *statusLabel() const { return status_; }
  QToolButton *button(const QString &caption) const;
  const SqlHelpStore &store() const { return store_; }

protected:
  void showEvent(QShowEvent *e) override;

private:
  void fillTopics();
  void topicChanged(int row);
  void print(bool preview);
  void message(const QString &caption, const QString &text);

  QString path_;
  SqlHelpStore store_;
  QList<SqlHelpTopic> shown_;
  MessageFn message_;
  bool shownOnce_ = false;
  QComboBox *category_ = nullptr;
  QLineEdit *find_ = nullptr;
  QLineEdit *summary_ = nullptr;
  QLineEdit *code_ = nullptr;
  QWidget *authoringPanel_ = nullptr;
  QTableWidget *topics_ = nullptr;
  QTextEdit *viewer_ = nullptr;
  QLabel *status_ = nullptr;
  QList<QToolButton *> buttons_;
};

} // namespace quarn
