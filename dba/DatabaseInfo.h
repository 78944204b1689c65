#pragma once
// The database information window: version, NLS settings of database,
// instance and session beside the client's, parameters, memory, resource
// limits and the dictionary with its column comments. It reads on the
// session it was opened for, off the window's thread; "적용" keeps the
// chosen client NLS_LANG in the program's settings.

#include "app/core/ShellApi.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quarn {

class Session;

namespace dba {

class DbaGrid;
class DbaReader;

class DatabaseInfo : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  enum Tab { InstallTab, ParameterTab, SgaTab, ResourceTab, DictionaryTab };

  DatabaseInfo(Session *session, const QString &sessionText, QWidget *parent = nullptr);

  void refresh();
  void readCurrentTab(bool byRefresh = false);
  bool isReading() const;
  QTabWidget *tabs() const { return tabs_; }
  DbaGrid *versionGrid() const { return version_; }
  DbaGrid *nlsGrid() const { return nls_; }
  DbaGrid *clientGrid() const { return client_; }
  DbaGrid *parameterGrid() const { return parameters_; }
  DbaGrid *sgaGrid() const { return sga_; }
  DbaGrid *sgaStatGrid() const { return sgaStat_; }
  DbaGrid *resourceGrid() const { return resources_; }
  DbaGrid *dictionaryGrid() const { return dictionary_; }
  DbaGrid *dictionaryColumnGrid() const { return dictColumns_; }
  QString serverNlsLang() const;
  QComboBox *clientNlsBox() const { return clientNls_; }
  QPushButton *applyButton() const { return apply_; }
  void takeServerNlsLang();        // "가져오기"
  bool applyClientNlsLang();       // "적용"
  void setMessageHandler(std::function<void(const QString &caption, const QString &text)> h) { message_ = std::move(h); }

  void dbLinkChanged(const QString &suffix, const QString &user) override;

Q_SIGNALS:
  void readFinished();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void readDictionaryColumns();
  void failed(bool byRefresh, const QString &caption, const QString &error, int code);
  void showMessage(const QString &caption, const QString &text);
  void saveFocusedGrid();
  void fillClient(const QString &sessionNlsLang);

  Session *session_;
  DbaReader *reader_;
  QString link_;
  QTabWidget *tabs_;
  QAction *saveAction_;
  DbaGrid *version_, *nls_, *client_, *parameters_, *sga_, *sgaStat_, *resources_, *dictionary_, *dictColumns_;
  QLineEdit *serverNls_;
  QComboBox *clientNls_;
  QPushButton *take_, *apply_;
  bool shown_ = false;
  std::function<void(const QString &, const QString &)> message_;
};

} // namespace dba
} // namespace quarn
