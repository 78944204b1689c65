// The SQL window's files: opening SQL files into a tab (new, replacing,
// appending), saving in the chosen encoding, the recent-files menu and the
// backup every run writes of its editor's text.
#include "workbench/SqlWindow.h"

#include "workbench/SqlEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quarn {

QString SqlWindow::backupPath(const EditorTab *t) const {
  return QDir(backupDir_).filePath(t->stem + QStringLiteral(".sql"));
}

static bool writeText(const QString &path, const QString &text, const QString &encoding) {
  QByteArray bytes;
  if (encoding == u"UTF-8") {
    bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
  } else if (encoding == u"ANSI") {
    QStringEncoder enc(QStringConverter::System);
    bytes = enc.encode(text);
  } else if (encoding == u"UTF-16BE") {
    QStringEncoder enc(QStringConverter::Utf16BE);
    bytes = QByteArray("\xFE\xFF", 2) + QByteArray(enc.encode(text));
  } else {
    QStringEncoder enc(QStringConverter::Utf16LE);
    bytes = QByteArray("\xFF\xFE", 2) + QByteArray(enc.encode(text));
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return f.write(bytes) == bytes.size() && f.flush();
}

QString SqlWindow::loadText(const QString &path, bool *ok) const {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  if (!*ok)
    return {};
  const QByteArray b = f.readAll();
  if (b.startsWith("\xFF\xFE"))
    return QStringDecoder(QStringConverter::Utf16LE).decode(b.mid(2));
  if (b.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringConverter::Utf16BE).decode(b.mid(2));
  if (b.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(b.mid(3));
  QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = utf8.decode(b);
  if (!utf8.hasError())
    return s;
  return QStringDecoder(QStringConverter::System).decode(b);
}

void SqlWindow::writeBackup(EditorTab *t) {
  QDir().mkpath(backupDir_);
  writeText(backupPath(t), t->editor->text(), QStringLiteral("UTF-16"));
}

bool SqlWindow::openFile(const QString &path, OpenMode mode) {
  if (!QFileInfo(path).isFile()) {
    showMessage(tr("SQL 파일 Error"), QLatin1Char('"') + path + QStringLiteral("\" ") + tr("파일이 없습니다.  "));
    return false;
  }
  bool ok = false;
  const QString text = loadText(path, &ok);
  if (!ok) {
    showMessage(tr("SQL 파일 Error"), QLatin1Char('"') + path + QStringLiteral("\" ") + tr("파일을 읽을 수 없습니다.  "));
    return false;
  }
  if (mode == OpenMode::NewTab)
    addTab();
  EditorTab *t = currentTab();
  if (!t)
    return false;
  if (mode == OpenMode::Append) {
    SqlEditor *e = t->editor;
    const int last = e->lines() - 1;
    const QString lastLine = e->text(last).trimmed();
    QString sep = (lastLine.size() < 2 && last > 0) ? QStringLiteral("\n") : QStringLiteral("\n\n");
    e->append(sep + text);
    e->setCaret(e->lines() - 1, 0);
  } else {
    t->editor->setText(text);
    t->editor->setCaret(0, 0);
  }
  t->caption = QFileInfo(path).fileName();
  t->filePath = QFileInfo(path).absoluteFilePath();
  t->editor->setModified(false);
  t->modified = false;
  updateTabIcon(t);
  openDir_ = QFileInfo(path).absolutePath();
  WorkbenchSettings::instance().addRecentFile(t->filePath);
  refreshRecentMenu();
  return true;
}

bool SqlWindow::openFileDialog(OpenMode mode) {
  QString path;
  QString enc;
  if (fileDialog_)
    path = fileDialog_(false, tr("SQL파일 읽기"), openDir_, &enc);
  else
    path = QFileDialog::getOpenFileName(this, tr("SQL파일 읽기"), openDir_,
                                        QStringLiteral("Sql files (*.sql);;Text files (*.txt);;All files (*)"));
  if (path.isEmpty())
    return false;
  return openFile(path, mode);
}

bool SqlWindow::openLastBackup() {
  EditorTab *t = currentTab();
  if (!t)
    return false;
  const QString path = backupPath(t);
  if (!openFile(path, OpenMode::Replace))
    return false;
  return true;
}

void SqlWindow::refreshRecentMenu() {
  if (!openMenu_)
    return;
  openMenu_->clear();
  openMenu_->addAction(tr("파일 열기(새 탭에...)"), this, [this] { openFileDialog(OpenMode::NewTab); });
  openMenu_->addAction(tr("파일 열기(현재 탭에 바꾸기...)"), this, [this] { openFileDialog(OpenMode::Replace); });
  openMenu_->addAction(tr("파일 열기(현재 탭에 붙이기...)"), this, [this] { openFileDialog(OpenMode::Append); });
  openMenu_->addAction(tr("파일 열기(최후 작성 화일...)"), this, [this] { openLastBackup(); });
  openMenu_->addSeparator();
  const QStringList files = WorkbenchSettings::instance().recentFiles();
  for (int i = 0; i < files.size(); ++i) {
    if (files[i].isEmpty())
      continue;
    const QString path = files[i];
    openMenu_->addAction(QStringLiteral("&") + QString::number(i) + QLatin1Char(' ') + path, this,
                         [this, path] { openFile(path, OpenMode::NewTab); });
  }
}

bool SqlWindow::saveFile() {
  EditorTab *t = currentTab();
  if (!t)
    return false;
  if (QFileInfo(t->filePath).isFile())
    return saveTabAs(t, t->filePath, QStringLiteral("UTF-16"));
  return saveFileAs();
}

bool SqlWindow::saveFileAs() {
  EditorTab *t = currentTab();
  if (!t)
    return false;
  QString encoding = QStringLiteral("UTF-16");
  QString path;
  QString confirmed;   // the name the file dialog itself asked about
  const QString proposed = QDir(openDir_).filePath(QFileInfo(t->filePath).fileName());
  if (fileDialog_) {
    path = fileDialog_(true, tr("다른 SQL파일로 저장"), proposed, &encoding);
  } else {
    QFileDialog dlg(this, tr("다른 SQL파일로 저장"), proposed,
                    QStringLiteral("Sql files (*.sql);;Text files (*.txt);;All files (*)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    auto *encodings = new QComboBox(&dlg);
    encodings->addItems({QStringLiteral("UTF-16"), QStringLiteral("UTF-8"), QStringLiteral("ANSI"),
                         QStringLiteral("UTF-16BE")});
    if (auto *grid = qobject_cast<QGridLayout *>(dlg.layout())) {
      const int r = grid->rowCount();
      grid->addWidget(new QLabel(tr("인코딩"), &dlg), r, 0);
      grid->addWidget(encodings, r, 1);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
      return false;
    path = dlg.selectedFiles().first();
    confirmed = path;
    encoding = encodings->currentText();
    const QString filter = dlg.selectedNameFilter();
    if (filter.startsWith(QLatin1String("Sql")) && !path.toUpper().contains(QLatin1String(".SQL")))
      path += QStringLiteral(".SQL");
    else if (filter.startsWith(QLatin1String("Text")) && !path.toUpper().contains(QLatin1String(".TXT")))
      path += QStringLiteral(".TXT");
  }
  if (path.isEmpty())
    return false;
  // A name that got its extension after the dialog (or came from elsewhere)
  // was never confirmed: an existing file of that name is not overwritten
  // without asking.
  if (path != confirmed && QFileInfo(path).absoluteFilePath() != QFileInfo(t->filePath).absoluteFilePath() &&
      QFileInfo::exists(path) &&
      ask(tr("SQL 저장"), QLatin1Char('"') + path + QStringLiteral("\" ") + tr("파일이 이미 있습니다. 바꾸시겠습니까?")) !=
          Answer::Yes)
    return false;
  return saveTabAs(t, path, encoding);
}

bool SqlWindow::saveTabAs(EditorTab *t, const QString &path, const QString &encoding) {
  if (!writeText(path, t->editor->text(), encoding)) {
    showMessage(tr("SQL 파일 Error"), QLatin1Char('"') + path + QStringLiteral("\" ") + tr("파일을 저장할 수 없습니다.  "));
    return false;
  }
  t->caption = QFileInfo(path).fileName();
  t->filePath = QFileInfo(path).absoluteFilePath();
  t->editor->setModified(false);
  t->modified = false;
  updateTabIcon(t);
  openDir_ = QFileInfo(path).absolutePath();
  return true;
}

} // namespace quarn
