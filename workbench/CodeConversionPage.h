#pragma once
// The SQL window's "SQL 변환 " page: turns the current editor's SQL into
// program code (copied to the clipboard) and program code back into SQL.

#include "workbench/core/CodeConverter.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace quarn {

class CodeConversionPage : public QWidget {
  Q_OBJECT
public:
  // sqlText reads the current editor's text, setSql replaces it.
  CodeConversionPage(std::function<QString()> sqlText, std::function<void(const QString &)> setSql,
                     QWidget *parent = nullptr);

  CodeConversionOptions options() const;
  QComboBox *languageBox() const { return language_; }
  QLineEdit *marginBox() const { return margin_; }
  QLineEdit *leftBox() const { return left_; }
  QLineEdit *rightBox() const { return right_; }
  QCheckBox *commentsBox() const { return comments_; }
  QPlainTextEdit *programEditor() const { return prog_; }

  void toProgram();   // "프로그램으로 변환"
  void toSql();       // "SQL Script로 변환"
  void shiftSelection(int direction);   // "선택영역 좌로" (-1) / "선택영역 우로" (+1)

private:
  std::function<QString()> sqlText_;
  std::function<void(const QString &)> setSql_;
  QComboBox *language_ = nullptr;
  QLineEdit *margin_ = nullptr;
  QLineEdit *left_ = nullptr;
  QLineEdit *right_ = nullptr;
  QCheckBox *comments_ = nullptr;
  QCheckBox *enterLeft_ = nullptr;
  QCheckBox *enterRight_ = nullptr;
  QCheckBox *sameLength_ = nullptr;
  QPlainTextEdit *prog_ = nullptr;
};

} // namespace quarn
