#include "app/SettingsDialog.h"

#include "app/PageSetupDialog.h"
#include "app/Prompter.h"
#include "app/ConnectDialog.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

QFont toQFont(const FontSetting &s) {
  QFont f = QApplication::font();
  if (!s.name.isEmpty())
    f.setFamily(s.name);
  if (s.size > 0)
    f.setPointSize(s.size);
  f.setBold(s.bold);
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  f.setStrikeOut(s.strikeOut);
  return f;
}

QColor fontColor(const FontSetting &s) { return colorFromRef(s.colorRef); }

FontSetting fromQFont(const QFont &f, const QColor &c) {
  FontSetting s;
  s.name = f.family();
  s.size = f.pointSize() > 0 ? f.pointSize() : 9;
  s.colorRef = colorRefOf(c);
  s.bold = f.bold();
  s.italic = f.italic();
  s.underline = f.underline();
  s.strikeOut = f.strikeOut();
  return s;
}

FontSetting fontSettingOf(const QFont &f) { return fromQFont(f, Qt::black); }

namespace {

QString fontCaption(const FontSetting &f) { return QStringLiteral("%1 %2 pt").arg(f.name).arg(f.size); }

void paintSwatch(QPushButton *b, quint32 colorRef) {
  QPixmap pm(28, 14);
  pm.fill(colorFromRef(colorRef));
  b->setIcon(QIcon(pm));
  b->setProperty("colorRef", QVariant::fromValue(colorRef));
}

QGroupBox *group(const QString &title, QLayout *layout) {
  auto *g = new QGroupBox(title);
  g->setLayout(layout);
  return g;
}

QWidget *scrolled(QWidget *content) {
  auto *s = new QScrollArea;
  s->setWidget(content);
  s->setWidgetResizable(true);
  s->setFrameShape(QFrame::NoFrame);
  return s;
}

} // namespace

SettingsDialog::SettingsDialog(Settings &settings, QWidget *parent, Prompter *prompter)
    : QDialog(parent), settings_(settings), prompter_(prompter) {
  if (!prompter_) {
    ownPrompter_ = std::make_unique<Prompter>();
    prompter_ = ownPrompter_.get();
  }
  setObjectName(QStringLiteral("Environment"));
  setWindowTitle(tr("환경설정"));
  auto *root = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(scrolled(generalPage()), tr("일반관리"));
  tabs_->addTab(scrolled(tablePage()), tr("Table관리자"));
  tabs_->addTab(scrolled(sqlPage()), tr("SQL Script "));
  tabs_->addTab(scrolled(sessionPage()), tr("Session관리자"));
  tabs_->addTab(scrolled(gridPage()), tr(" 그리드 "));
  root->addWidget(tabs_, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *saveButton = new QPushButton(tr("저장"), this);
  saveButton->setObjectName(QStringLiteral("SaveButton"));
  auto *closeButton = new QPushButton(tr("닫 기"), this);
  closeButton->setObjectName(QStringLiteral("CloseButton"));
  closeButton->setAutoDefault(false);
  buttons->addWidget(saveButton);
  buttons->addWidget(closeButton);
  root->addLayout(buttons);
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save())
      accept();
  });
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  load();
  resize(760, 620);
}

SettingsDialog::~SettingsDialog() = default;

// ------------------------------------------------------------------ bindings

void SettingsDialog::named(QWidget *w, Settings::Key key) {
  w->setObjectName(Settings::definition(key).section + u'_' + Settings::definition(key).name);
}

QLabel *SettingsDialog::nextStartNote() {
  auto *l = new QLabel(tr("(다시 시작시 적용)"));
  l->setEnabled(false);
  return l;
}

QCheckBox *SettingsDialog::check(Settings::Key key, const QString &text) {
  auto *c = new QCheckBox(text);
  named(c, key);
  bindings_.append({key, [c] { return QVariant(c->isChecked()); }, [c](const QVariant &v) { c->setChecked(v.toBool()); }});
  return c;
}

QWidget *SettingsDialog::spin(Settings::Key key, int min, int max, const QString &suffix) {
  auto *s = new QSpinBox;
  s->setRange(min, max);
  if (!suffix.isEmpty())
    s->setSuffix(suffix);
  named(s, key);
  bindings_.append({key, [s] { return QVariant(s->value()); }, [s](const QVariant &v) { s->setValue(v.toInt()); }});
  return s;
}

QWidget *SettingsDialog::realSpin(Settings::Key key, double min, double max) {
  auto *s = new QDoubleSpinBox;
  s->setRange(min, max);
  s->setDecimals(2);
  s->setSingleStep(0.1);
  named(s, key);
  bindings_.append({key, [s] { return QVariant(s->value()); }, [s](const QVariant &v) { s->setValue(v.toDouble()); }});
  return s;
}

QWidget *SettingsDialog::indexCombo(Settings::Key key, const QStringList &items) {
  auto *c = new QComboBox;
  c->addItems(items);
  named(c, key);
  bindings_.append({key, [c] { return QVariant(c->currentIndex()); },
                    [c](const QVariant &v) {
                      const int i = v.toInt();
                      c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0);
                    }});
  return c;
}

QWidget *SettingsDialog::textCombo(Settings::Key key, const QStringList &items, bool editable) {
  auto *c = new QComboBox;
  c->addItems(items);
  c->setEditable(editable);
  named(c, key);
  bindings_.append({key, [c] { return QVariant(c->currentText()); },
                    [c](const QVariant &v) {
                      const int i = c->findText(v.toString());
                      if (i >= 0)
                        c->setCurrentIndex(i);
                      else if (c->isEditable())
                        c->setEditText(v.toString());
                    }});
  return c;
}

QWidget *SettingsDialog::line(Settings::Key key) {
  auto *e = new QLineEdit;
  named(e, key);
  bindings_.append({key, [e] { return QVariant(e->text()); }, [e](const QVariant &v) { e->setText(v.toString()); }});
  return e;
}

QPushButton *SettingsDialog::colorButton(Settings::Key key, const QString &text) {
  auto *b = new QPushButton(text);
  b->setAutoDefault(false);
  named(b, key);
  bindings_.append({key, [b] { return b->property("colorRef"); },
                    [b](const QVariant &v) { paintSwatch(b, v.toUInt()); }});
  connect(b, &QPushButton::clicked, this, [this, b] {
    const QColor c = QColorDialog::getColor(colorFromRef(b->property("colorRef").toUInt()), this, b->text());
    if (c.isValid())
      paintSwatch(b, colorRefOf(c));
  });
  return b;
}

QButtonGroup *SettingsDialog::radios(Settings::Key key, const QList<QAbstractButton *> &buttons) {
  auto *g = new QButtonGroup(this);
  for (int i = 0; i < buttons.size(); ++i) {
    g->addButton(buttons[i], i);
    buttons[i]->setObjectName(Settings::definition(key).name + QString::number(i));
  }
  bindings_.append({key, [g] { return QVariant(qMax(0, g->checkedId())); },
                    [g](const QVariant &v) {
                      if (QAbstractButton *b = g->button(v.toInt()))
                        b->setChecked(true);
                      else if (QAbstractButton *first = g->button(0))
                        first->setChecked(true);
                    }});
  return g;
}

// ------------------------------------------------------------------ pages

QWidget *SettingsDialog::generalPage() {
  auto *w = new QWidget;
  auto *v = new QVBoxLayout(w);

  auto *fonts = new QGridLayout;
  auto *screenBtn = new QPushButton(tr("화면 폰트 설정"));
  screenBtn->setObjectName(QStringLiteral("ScreenFontButton"));
  screenSample_ = new QLabel(tr("화면 폰트예"));
  auto *reportBtn = new QPushButton(tr("출력 폰트 설정"));
  reportBtn->setObjectName(QStringLiteral("ReportFontButton"));
  reportSample_ = new QLabel(tr("출력 폰트예"));
  for (QPushButton *b : {screenBtn, reportBtn})
    b->setAutoDefault(false);
  fonts->addWidget(screenBtn, 0, 0);
  fonts->addWidget(screenSample_, 0, 1);
  fonts->addWidget(reportBtn, 1, 0);
  fonts->addWidget(reportSample_, 1, 1);
  auto *xp = new QHBoxLayout;
  xp->addWidget(check(Settings::XPStyle, tr("XP Style Screen")));
  auto *xpNote = new QLabel(tr("(XP이상에서 재 시작시 적용)"));
  xpNote->setEnabled(false);
  xp->addWidget(xpNote);
  xp->addStretch(1);
  fonts->addLayout(xp, 2, 0, 1, 2);
  fonts->setColumnStretch(1, 1);
  v->addLayout(fonts);
  connect(screenBtn, &QPushButton::clicked, this, [this] { chooseFont(&screenFont_, tr("화면 폰트 설정")); });
  connect(reportBtn, &QPushButton::clicked, this, [this] { chooseFont(&reportFont_, tr("출력 폰트 설정")); });

  // Database Connect 화면
  auto *dc = new QGridLayout;
  connectWindows_ = check(Settings::DatabaseConnectWindows, tr("시작시 Connect창 열기"));
  autoConnect_ = check(Settings::DatabaseAutoConnect, tr("마지막 연결로 자동 연결"));
  dc->addWidget(connectWindows_, 0, 0);
  dc->addWidget(nextStartNote(), 0, 1);
  dc->addWidget(autoConnect_, 1, 0);
  dc->addWidget(nextStartNote(), 1, 1);
  auto *poll = spin(Settings::ConnectPollingTime, 0, 1440, tr(" 분"));
  poll->setToolTip(tr("DBMS Connection Timeout Setting(0:Polling 안함, 60:60분 간격으로 DB Connect Polling)"));
  dc->addWidget(new QLabel(tr("Connect 유지 Polling Time")), 2, 0);
  dc->addWidget(poll, 2, 1);
  v->addWidget(group(tr("Database Connect 화면"), dc));
  connect(autoConnect_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_ || !on)
      return;
    if (settings_.text(Settings::DatabaseLastConnect).isEmpty()) {
      autoConnect_->setChecked(false);
      prompter_->error(this, tr("환경설정"), tr("한번도 Database에 연결하지 않았습니다."));
      return;
    }
    connectWindows_->setChecked(false);
  });

  // Main 화면
  auto *mg = new QGridLayout;
  mg->addWidget(new QLabel(tr("테마")), 0, 0);
  auto *theme = indexCombo(Settings::Theme, {tr("회  색"), tr("진회색"), tr("하늘색"), tr("오피스2003색"),
                                             tr("원도우비스타"), tr("사용자정의색"), tr("   없음       ")});
  mg->addWidget(theme, 0, 1);
  mg->addWidget(colorButton(Settings::ThemeColor, tr("사용자정의색")), 0, 2);
  mg->addWidget(check(Settings::WindowState, tr("화면크기 최대화")), 1, 0);
  mg->addWidget(nextStartNote(), 1, 1);
  mg->addWidget(check(Settings::WindowStateEND, tr("종료시 확인")), 2, 0);
  mg->addWidget(check(Settings::DBLink, tr("DB-Link 보기")), 3, 0);
  mg->addWidget(nextStartNote(), 3, 1);
  mg->setColumnStretch(3, 1);
  v->addWidget(group(tr("Main 화면"), mg));

  // Child 화면
  auto *cg = new QGridLayout;
  cg->addWidget(check(Settings::WindowStateChild, tr("시작시 화면크기 최대화")), 0, 0);
  cg->addWidget(check(Settings::WindowStateChildEND, tr("종료시 확인")), 0, 1);
  cg->addWidget(check(Settings::SessionAutoOpen, tr("신규세션 자동열기")), 1, 0);
  cg->addWidget(indexCombo(Settings::AutoOpen,
                           {tr("없음"), QStringLiteral("Table Manager"), QStringLiteral("All Objects"),
                            QStringLiteral("SQL Script"), QStringLiteral("SQL Help"), QStringLiteral("Oracle SQL*Plus"),
                            QStringLiteral("Session Manager"), QStringLiteral("Storage Manager"),
                            QStringLiteral("Security Manager"), QStringLiteral("AWR/ADDM Manager"),
                            QStringLiteral("Database Monitor"), QStringLiteral("Database Information"),
                            QStringLiteral("Auditor Tool")}),
                1, 1);
  auto *wheel = new QHBoxLayout;
  wheel->addWidget(new QLabel(tr("마우스휠 수크롤")));
  wheel->addWidget(spin(Settings::MouseLine, 1, 100));
  wheel->addWidget(new QLabel(tr("행")));
  wheel->addStretch(1);
  cg->addLayout(wheel, 2, 0, 1, 2);
  v->addWidget(group(tr("Child 화면(기능 화면)"), cg));

  // 트랜젝션
  auto *tg = new QGridLayout;
  auto *autoC = new QRadioButton(tr("AutoCommit"));
  auto *noAutoC = new QRadioButton(tr("No AutoCommit"));
  // CommitMode is a Boolean stored as 0/1; the radio ids are those values.
  commitMode_ = new QButtonGroup(this);
  commitMode_->addButton(noAutoC, 0);
  commitMode_->addButton(autoC, 1);
  autoC->setObjectName(QStringLiteral("CommitModeAuto"));
  noAutoC->setObjectName(QStringLiteral("CommitModeNoAuto"));
  bindings_.append({Settings::CommitMode, [this] { return QVariant(commitMode_->checkedId() == 1); },
                    [autoC, noAutoC](const QVariant &v) { (v.toBool() ? autoC : noAutoC)->setChecked(true); }});
  auto *mode = new QHBoxLayout;
  mode->addWidget(autoC);
  mode->addWidget(noAutoC);
  tg->addWidget(group(tr("연결시 트랜젝션 모드"), mode), 0, 0);
  auto *endBox = new QHBoxLayout;
  QList<QAbstractButton *> ends{new QRadioButton(tr("확인")), new QRadioButton(QStringLiteral("Commit")),
                                new QRadioButton(QStringLiteral("Rollback  "))};
  for (auto *b : ends)
    endBox->addWidget(b);
  radios(Settings::NoCommitModeTranstion, ends);
  auto *endGroup = group(tr("No AutoCommit / 종료시"), endBox);
  endGroup->setObjectName(QStringLiteral("EndTransactionGroup"));
  endTransaction_ = endGroup;
  tg->addWidget(endGroup, 0, 1);
  v->addWidget(group(tr("트랜젝션"), tg));
  connect(commitMode_, &QButtonGroup::idToggled, this,
          [this](int, bool) { endTransaction_->setEnabled(commitMode_->checkedId() == 0); });

  // 수정모드
  auto *um = new QHBoxLayout;
  auto *direct = new QRadioButton(QStringLiteral("DirectUpdate"));
  auto *cached = new QRadioButton(QStringLiteral("CachedUpdate"));
  um->addWidget(cached);
  um->addWidget(direct);
  um->addStretch(1);
  radios(Settings::CacheUpdateMode, {direct, cached});
  v->addWidget(group(tr("수정모드"), um));
  v->addStretch(1);
  return w;
}

QWidget *SettingsDialog::tablePage() {
  auto *w = new QWidget;
  auto *f = new QFormLayout(w);
  f->addRow(check(Settings::TmFollow, tr("연동 (스크롤할 때 선택한 테이블 따라가기)")));
  f->addRow(check(Settings::TmPrimaryKeySort, tr("Primary Key 순으로 정렬")));
  f->addRow(check(Settings::TmColumnComment, tr("칼럼설명 보기")));
  f->addRow(check(Settings::TmNumberComma, tr("숫자콤마")));
  f->addRow(check(Settings::TmCountRows, tr("건수조회")));
  f->addRow(tr("툴버튼위치"), indexCombo(Settings::TmToolButtonPos, {tr("좌"), tr("상"), tr("우"), tr("하"), tr("없음")}));
  return w;
}

QWidget *SettingsDialog::sqlPage() {
  auto *w = new QWidget;
  auto *v = new QVBoxLayout(w);

  auto *ed = new QGridLayout;
  auto *fontBtn = new QPushButton(tr("설  정"));
  fontBtn->setObjectName(QStringLiteral("EditorFontButton"));
  fontBtn->setAutoDefault(false);
  editorSample_ = new QLabel;
  ed->addWidget(new QLabel(tr("편집기 폰트")), 0, 0);
  ed->addWidget(fontBtn, 0, 1);
  ed->addWidget(editorSample_, 0, 2);
  connect(fontBtn, &QPushButton::clicked, this, [this] { chooseFont(&editorFont_, tr("편집기 폰트")); });
  ed->addWidget(new QLabel(tr("편집기 높이")), 1, 0);
  ed->addWidget(spin(Settings::SqlWindowHeight, 50, 1000), 1, 1);
  ed->addWidget(colorButton(Settings::SqlGroundColor, tr("바탕색")), 1, 2);
  ed->addWidget(new QLabel(tr("SQL 폴더")), 2, 0);
  auto *path = line(Settings::SqlPath);
  auto *pick = new QPushButton(QStringLiteral("..."));
  pick->setAutoDefault(false);
  pick->setObjectName(QStringLiteral("SqlPathButton"));
  auto *pathRow = new QHBoxLayout;
  pathRow->addWidget(path, 1);
  pathRow->addWidget(pick);
  ed->addLayout(pathRow, 2, 1, 1, 2);
  connect(pick, &QPushButton::clicked, this, [this, path] {
    auto *e = static_cast<QLineEdit *>(path);
    const QString d = QFileDialog::getExistingDirectory(this, tr(" SQL 폴더 선택"), e->text());
    if (!d.isEmpty())
      e->setText(QDir::toNativeSeparators(d));
  });
  ed->addWidget(check(Settings::SqlSaveCheck, tr("종료시 저장 확인")), 3, 0);
  ed->addWidget(check(Settings::SqlWordWrap, QStringLiteral("WordWrap")), 3, 1);
  ed->addWidget(new QLabel(tr("탭 방식")), 4, 0);
  ed->addWidget(textCombo(Settings::EditorTabMode, {QStringLiteral("Use Spaces"), QStringLiteral("Use Tabs"),
                                                     QStringLiteral("Use Smart tab")}),
                4, 1);
  ed->addWidget(spin(Settings::EditorTabStops, 1, 32), 4, 2);
  ed->setColumnStretch(2, 1);
  v->addWidget(group(tr("SQL 편집기"), ed));

  auto *hl = new QGridLayout;
  hl->addWidget(check(Settings::SqlSyntaxHighlighting, tr("Syntax Highlighting")), 0, 0);
  hl->addWidget(new QLabel(tr("예약어")), 1, 0);
  hl->addWidget(colorButton(Settings::SqlReservedColor, tr("글자색")), 1, 1);
  hl->addWidget(textCombo(Settings::SqlReservedStyle, Settings::styleTexts()), 1, 2);
  hl->addWidget(new QLabel(tr("주석")), 2, 0);
  hl->addWidget(colorButton(Settings::SqlCommentColor, tr("글자색")), 2, 1);
  hl->addWidget(textCombo(Settings::SqlCommentStyle, Settings::styleTexts()), 2, 2);
  hl->setColumnStretch(3, 1);
  v->addWidget(group(tr("Syntax Highlighting"), hl));

  auto *cl = new QVBoxLayout;
  codes_ = new QTreeWidget;
  codes_->setObjectName(QStringLiteral("CodeList"));
  codes_->setRootIsDecorated(false);
  codes_->setHeaderLabels({tr("원본문자"), tr("변경문자")});
  codes_->setMinimumHeight(140);
  cl->addWidget(codes_);
  auto *cb = new QHBoxLayout;
  auto *add = new QPushButton(tr("추가"));
  add->setObjectName(QStringLiteral("CodeAdd"));
  auto *del = new QPushButton(tr("삭제"));
  del->setObjectName(QStringLiteral("CodeDelete"));
  auto *edit = new QPushButton(tr("편집"));
  edit->setObjectName(QStringLiteral("CodeEdit"));
  for (QPushButton *b : {add, del, edit}) {
    b->setAutoDefault(false);
    cb->addWidget(b);
  }
  codeCount_ = new QLabel;
  codeCount_->setObjectName(QStringLiteral("CodeCount"));
  cb->addWidget(codeCount_);
  cb->addStretch(1);
  cl->addLayout(cb);
  auto *how = new QLabel(tr("사용방법 : \"원본문자\"를 입력하고 Spacebar를 치면 \"변경문자\"로 자동으로 바뀐다."));
  how->setWordWrap(true);
  cl->addWidget(how);
  v->addWidget(group(tr("SQL문 자동완성 (코드 등록)"), cl));
  connect(add, &QPushButton::clicked, this, &SettingsDialog::addCode);
  connect(del, &QPushButton::clicked, this, &SettingsDialog::deleteCode);
  connect(edit, &QPushButton::clicked, this, &SettingsDialog::editCode);
  connect(codes_, &QTreeWidget::itemDoubleClicked, this, &SettingsDialog::editCode);

  auto *ex = new QGridLayout;
  ex->addWidget(check(Settings::SqlColumnComment, tr("칼럼 주석 생성")), 0, 0);
  ex->addWidget(check(Settings::SqlColumnArrange, tr("칼럼 한 줄씩 정렬")), 0, 1);
  ex->addWidget(check(Settings::SqlSearchEditMode, tr("수정 모드로 실행")), 1, 0);
  ex->addWidget(check(Settings::SqlExecWindow, tr("실행중 화면 보기")), 1, 1);
  ex->addWidget(check(Settings::SqlNumberComma, tr("숫자콤마")), 2, 0);
  ex->addWidget(check(Settings::SqlCountRows, tr("건수조회")), 2, 1);
  ex->addWidget(new QLabel(tr("Plan User")), 3, 0);
  ex->addWidget(line(Settings::SqlPlanUser), 3, 1);
  ex->addWidget(new QLabel(tr("Plan Table")), 4, 0);
  ex->addWidget(line(Settings::SqlPlanTable), 4, 1);
  ex->addWidget(new QLabel(tr("자동완성 지연시간")), 5, 0);
  ex->addWidget(spin(Settings::SqlAutoDelayTime, 0, 10000, QStringLiteral(" ms")), 5, 1);
  ex->addWidget(check(Settings::SqlTableComplete, tr("테이블 자동완성에 시노님 포함")), 6, 0, 1, 2);
  ex->addWidget(new QLabel(tr("프로그램 코드 변환")), 7, 0);
  ex->addWidget(textCombo(Settings::SqlDevTool, {QStringLiteral("JavaScript/C++"), QStringLiteral("Java"),
                                                  QStringLiteral("C#"), QStringLiteral("Delphi"),
                                                  QStringLiteral("Visual Basic")},
                          true),
                7, 1);
  v->addWidget(group(tr("SQL 생성 / 실행"), ex));
  v->addStretch(1);
  return w;
}

QWidget *SettingsDialog::sessionPage() {
  auto *w = new QWidget;
  auto *f = new QFormLayout(w);
  f->addRow(tr("자동 새로고침 간격 (초)"), spin(Settings::SessionPollingTime, 1, 3600));
  // The legend colours of the session manager's transaction ages.
  auto legend = [](const QString &color, const QString &text) {
    auto *l = new QLabel(QStringLiteral("<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span> %2").arg(color, text));
    return l;
  };
  f->addRow(legend(QStringLiteral("#fff2a8"), tr("트랜잭션 경과 1 (초)")), spin(Settings::SessionTransaction1, 0, 1000000));
  f->addRow(legend(QStringLiteral("#ffd27f"), tr("트랜잭션 경과 2 (초)")), spin(Settings::SessionTransaction2, 0, 1000000));
  f->addRow(legend(QStringLiteral("#ff9f7f"), tr("트랜잭션 경과 3 (초)")), spin(Settings::SessionTransaction3, 0, 1000000));
  f->addRow(legend(QStringLiteral("#ff6060"), tr("트랜잭션 경과 4 (배)")), realSpin(Settings::SessionTransaction4, 0, 1000));
  f->addRow(check(Settings::SessionAutoLogSave, tr("Lock 로그 자동 저장")));
  return w;
}

QWidget *SettingsDialog::gridPage() {
  auto *w = new QWidget;
  auto *v = new QVBoxLayout(w);
  auto *xl = new QFormLayout;
  xl->addRow(tr("시트당 행 수 (최대 60000)"), spin(Settings::ExcelDownSheetCount, 1, 10000000));
  xl->addRow(check(Settings::ExcelDownEnd, tr("완료 후 창 닫기")));
  v->addWidget(group(tr("Excel 다운로드"), xl));
  auto *gl = new QGridLayout;
  auto *focused = colorButton(Settings::CursorLineColor, QStringLiteral("Focused"));
  gl->addWidget(focused, 0, 0);
  auto *reset = new QPushButton(tr("기본색"));
  reset->setObjectName(QStringLiteral("CursorLineColorReset"));
  reset->setAutoDefault(false);
  gl->addWidget(reset, 0, 1);
  connect(reset, &QPushButton::clicked, this, [focused] {
    paintSwatch(focused, Settings::dialogDefault(Settings::CursorLineColor).toUInt());
  });
  gl->addWidget(colorButton(Settings::UnCursorLineColor, QStringLiteral("UnFocus")), 1, 0);
  gl->addWidget(colorButton(Settings::EvenLineColor, QStringLiteral("Even")), 2, 0);
  gl->addWidget(new QLabel(tr("데이터그리드의 칼럼 최대 길이")), 3, 0);
  gl->addWidget(spin(Settings::ColumnMaxLength, 1, 4000), 3, 1);
  gl->addWidget(check(Settings::ColumnAutoSize, tr("칼럼길이 자동맞춤")), 4, 0);
  gl->setColumnStretch(2, 1);
  v->addWidget(group(tr("그리드"), gl));
  v->addStretch(1);
  return w;
}

// ------------------------------------------------------------------ load/save

void SettingsDialog::load() {
  loading_ = true;
  for (const Binding &b : std::as_const(bindings_))
    b.set(settings_.dialogValue(b.key));
  endTransaction_->setEnabled(commitMode_->checkedId() == 0);
  const FontSetting base = fontSettingOf(QApplication::font());
  screenFont_ = settings_.font(FontRole::Screen, base);
  reportFont_ = settings_.font(FontRole::Report, base);
  FontSetting mono = base;
  mono.name = QStringLiteral("Monospace");
  mono.size = 10;
  editorFont_ = settings_.font(FontRole::Editor, mono);
  refreshFontLabels();
  setCodeList(loadCodeList(settings_.codeListPath()));
  loading_ = false;
}

bool SettingsDialog::save() {
  settings_.beginUpdate();
  for (const Binding &b : std::as_const(bindings_)) {
    QVariant v = b.get();
    // Exports through a spreadsheet driver hold at most 60000 rows a sheet.
    if (b.key == Settings::ExcelDownSheetCount && v.toInt() > 60000)
      v = 60000;
    settings_.setValue(b.key, v);
  }
  settings_.setFont(FontRole::Screen, screenFont_);
  settings_.setFont(FontRole::Report, reportFont_);
  settings_.setFont(FontRole::Editor, editorFont_);
  QString err;
  const QList<CodeReplacement> codes = codeList();
  if (codes != loadCodeList(settings_.codeListPath())) {
    QDir().mkpath(QFileInfo(settings_.codeListPath()).absolutePath());
    if (!saveCodeList(settings_.codeListPath(), codes, &err))
      prompter_->error(this, tr("환경설정"), tr("코드 목록을 저장하지 못했습니다: %1").arg(err));
    else
      settings_.noteFileChanged(QStringLiteral("acm"));
  }
  const bool ok = settings_.endUpdate();
  if (!ok)
    prompter_->error(this, tr("환경설정"), tr("설정 파일을 저장하지 못했습니다.\n%1").arg(settings_.errorString()));
  return ok;
}

void SettingsDialog::showPage(const QString &caption) {
  for (int i = 0; i < tabs_->count(); ++i)
    if (tabs_->tabText(i) == caption || tabs_->tabText(i).trimmed() == caption.trimmed())
      tabs_->setCurrentIndex(i);
}

void installConnectionAndSettingsUi(MainWindow &form) {
  static ConnectFormPrompt prompt;
  form.setConnectPrompt(&prompt);
  form.setSettingsDialog([&form](QWidget *parent, const QString &page) {
    Settings &s = Settings::instance();
    s.reload(); // the main window may have written the file meanwhile
    SettingsDialog d(s, parent);
    if (!page.isEmpty())
      d.showPage(page);
    if (d.exec() == QDialog::Accepted)
      form.loadSettings();
  });
  form.setCommandHandler(QStringLiteral("PrintPage"), [&form] {
    Settings &s = Settings::instance();
    s.reload();
    PageSetupDialog d(s, &form);
    d.exec();
  });
}

// ------------------------------------------------------------------ fonts, codes

void SettingsDialog::refreshFontLabels() {
  auto show = [](QLabel *l, const FontSetting &f, const QString &text) {
    l->setFont(toQFont(f));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, fontColor(f));
    l->setPalette(p);
    l->setText(text);
    l->setToolTip(fontCaption(f));
  };
  show(screenSample_, screenFont_, tr("화면 폰트예"));
  show(reportSample_, reportFont_, tr("출력 폰트예"));
  show(editorSample_, editorFont_, fontCaption(editorFont_));
}

void SettingsDialog::chooseFont(FontSetting *font, const QString &title) {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, toQFont(*font), this, title);
  if (!ok)
    return;
  *font = fromQFont(f, fontColor(*font));
  refreshFontLabels();
}

void SettingsDialog::setScreenFont(const FontSetting &f) { screenFont_ = f; refreshFontLabels(); }
void SettingsDialog::setEditorFont(const FontSetting &f) { editorFont_ = f; refreshFontLabels(); }
void SettingsDialog::setReportFont(const FontSetting &f) { reportFont_ = f; refreshFontLabels(); }

QList<CodeReplacement> SettingsDialog::codeList() const {
  QList<CodeReplacement> out;
  for (int i = 0; i < codes_->topLevelItemCount(); ++i)
    out.append({codes_->topLevelItem(i)->text(0), codes_->topLevelItem(i)->text(1)});
  return out;
}

void SettingsDialog::setCodeList(const QList<CodeReplacement> &list) {
  codes_->clear();
  for (const CodeReplacement &c : list)
    new QTreeWidgetItem(codes_, {c.original, c.replacement});
  refreshCodeCount();
}

void SettingsDialog::refreshCodeCount() { codeCount_->setText(QString::number(codes_->topLevelItemCount()) + tr("건")); }

void SettingsDialog::addCode() {
  bool ok = false;
  const QString o = QInputDialog::getText(this, QStringLiteral("Add..."), QStringLiteral("Original:"), QLineEdit::Normal, {}, &ok);
  if (!ok || o.trimmed().isEmpty())
    return;
  const QString r = QInputDialog::getText(this, QStringLiteral("Add..."), QStringLiteral("Correction:"), QLineEdit::Normal, {}, &ok);
  if (!ok)
    return;
  codes_->setCurrentItem(new QTreeWidgetItem(codes_, {o.trimmed(), r}));
  refreshCodeCount();
}

void SettingsDialog::editCode() {
  QTreeWidgetItem *it = codes_->currentItem();
  if (!it || !it->isSelected()) {
    prompter_->error(this, QStringLiteral("Error"), QStringLiteral("Please select an item before executing this command!"));
    return;
  }
  bool ok = false;
  const QString o = QInputDialog::getText(this, QStringLiteral("Edit..."), QStringLiteral("Original:"), QLineEdit::Normal, it->text(0), &ok);
  if (!ok || o.trimmed().isEmpty())
    return;
  const QString r = QInputDialog::getText(this, QStringLiteral("Edit..."), QStringLiteral("Correction:"), QLineEdit::Normal, it->text(1), &ok);
  if (!ok)
    return;
  it->setText(0, o.trimmed());
  it->setText(1, r);
}

void SettingsDialog::deleteCode() {
  QTreeWidgetItem *it = codes_->currentItem();
  if (!it || !it->isSelected()) {
    prompter_->error(this, QStringLiteral("Error"), QStringLiteral("Please select an item before executing this command!"));
    return;
  }
  delete it;
  refreshCodeCount();
}

} // namespace quarn
