#pragma once
// Message boxes of the main window behind one small interface, so that the
// registry flows can be driven without a person answering them.

#include <QString>

class QWidget;

namespace quarn {

class Prompter {
public:
  virtual ~Prompter() = default;
  // A Yes/No question; true for Yes.
  virtual bool ask(QWidget *parent, const QString &title, const QString &text);
  virtual void inform(QWidget *parent, const QString &title, const QString &text);
  virtual void error(QWidget *parent, const QString &title, const QString &text);
};

} // namespace quarn
