#include "app/PageSetupDialog.h"

#include "app/Prompter.h"
#include "app/SettingsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarn {

namespace {

constexpr FontRole kFonts[] = {FontRole::ReportTitle, FontRole::ReportPageNumber, FontRole::ReportHeader,
                               FontRole::ReportFooter};

QButtonGroup *radioGroup(QObject *owner, QBoxLayout *into, const QStringList &captions, int firstId,
                         const QString &name) {
  auto *g = new QButtonGroup(owner);
  for (int i = 0; i < captions.size(); ++i) {
    auto *b = new QRadioButton(captions[i]);
    b->setObjectName(name + QString::number(firstId + i));
    g->addButton(b, firstId + i);
    into->addWidget(b);
  }
  return g;
}

void check(QButtonGroup *g, int id) {
  if (QAbstractButton *b = g->button(id))
    b->setChecked(true);
  else if (!g->buttons().isEmpty())
    g->buttons().front()->setChecked(true);
}

} // namespace

PageSetupDialog::PageSetupDialog(Settings &settings, QWidget *parent, Prompter *prompter)
    : QDialog(parent), settings_(settings), prompter_(prompter) {
  if (!prompter_) {
    ownPrompter_ = std::make_unique<Prompter>();
    prompter_ = ownPrompter_.get();
  }
  setObjectName(QStringLiteral("PageSetup"));
  setWindowTitle(tr("출력 쪽 설정"));
  setModal(true);
  auto *root = new QVBoxLayout(this);
  auto *banner = new QLabel(QStringLiteral("Print Page Setup"));
  QFont bf = banner->font();
  bf.setPointSize(bf.pointSize() + 4);
  bf.setBold(true);
  banner->setFont(bf);
  root->addWidget(banner);

  auto *top = new QHBoxLayout;
  // Margins and their unit.
  auto *mg = new QGridLayout;
  const QStringList sides{tr("왼쪽(&L)"), tr("오른쪽(&R)"), tr("위쪽(&T)"), tr("아래쪽(&B)")};
  for (int i = 0; i < 4; ++i) {
    margins_[i] = new QDoubleSpinBox;
    margins_[i]->setObjectName(QStringLiteral("Margin%1").arg(i));
    margins_[i]->setDecimals(3);
    margins_[i]->setRange(0, 1000);
    margins_[i]->setGroupSeparatorShown(true);
    auto *l = new QLabel(sides[i]);
    l->setBuddy(margins_[i]);
    mg->addWidget(l, i, 0);
    mg->addWidget(margins_[i], i, 1);
  }
  auto *unitRow = new QHBoxLayout;
  units_ = radioGroup(this, unitRow, {tr("&Inches"), tr("&Millimeters")}, 0, QStringLiteral("Units"));
  mg->addLayout(unitRow, 4, 0, 1, 2);
  auto *marginBox = new QGroupBox(tr("여백"));
  marginBox->setLayout(mg);
  top->addWidget(marginBox);
  connect(units_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on)
      setUnits(id);
  });

  auto *orient = new QVBoxLayout;
  orientation_ = radioGroup(this, orient, {tr("세로방향(&P)"), tr("가로방향(&S)")}, 0, QStringLiteral("Orientation"));
  auto *orientBox = new QGroupBox(tr("용지 방향"));
  orientBox->setLayout(orient);
  top->addWidget(orientBox);

  auto *titleRow = new QHBoxLayout;
  title_ = new QCheckBox(tr("출력"));
  title_->setObjectName(QStringLiteral("Title"));
  titleRow->addWidget(title_);
  titleRow->addWidget(alignRow(&titleAlign_, QStringLiteral("TitleAlign")));
  titleRow->addWidget(fontButton(FontRole::ReportTitle));
  auto *titleBox = new QGroupBox(tr("제목"));
  titleBox->setLayout(titleRow);
  auto *right = new QVBoxLayout;
  right->addWidget(titleBox);

  auto *pn = new QHBoxLayout;
  pageNumber_ = radioGroup(this, pn, {tr("아래쪽"), tr("위쪽"), tr("없음")}, 1, QStringLiteral("PageNumber"));
  pn->addWidget(alignRow(&pageNumAlign_, QStringLiteral("PageNumAlign")));
  pn->addWidget(fontButton(FontRole::ReportPageNumber));
  auto *pnBox = new QGroupBox(tr("페이지 번호"));
  pnBox->setLayout(pn);
  right->addWidget(pnBox);
  top->addLayout(right, 1);
  root->addLayout(top);

  auto lines = [this](const QString &title, Line *one, Line *two, FontRole role, const QString &name) {
    auto *g = new QGridLayout;
    int row = 0;
    for (auto [l, caption, n] : {std::tuple{one, tr("문장 I"), QStringLiteral("1")},
                                 std::tuple{two, tr("문장II"), QStringLiteral("2")}}) {
      l->on = new QCheckBox(caption);
      l->on->setObjectName(name + n);
      l->text = new QLineEdit;
      l->text->setObjectName(name + n + QStringLiteral("_Text"));
      g->addWidget(l->on, row, 0);
      g->addWidget(l->text, row, 1);
      g->addWidget(alignRow(&l->align, name + n + QStringLiteral("_Align")), row, 2);
      ++row;
    }
    g->addWidget(fontButton(role), 0, 3, 2, 1);
    g->setColumnStretch(1, 1);
    auto *box = new QGroupBox(title);
    box->setLayout(g);
    return box;
  };
  root->addWidget(lines(tr("머리말"), &header1_, &header2_, FontRole::ReportHeader, QStringLiteral("Header")));
  root->addWidget(lines(tr("꼬리말"), &footer1_, &footer2_, FontRole::ReportFooter, QStringLiteral("Footer")));

  auto *buttons = new QHBoxLayout;
  auto *defaults = new QPushButton(tr("기본값으로 설정(&D)"));
  defaults->setObjectName(QStringLiteral("Defaults"));
  auto *printer = new QPushButton(tr("프린터 설정(&S)..."));
  printer->setObjectName(QStringLiteral("PrinterSetup"));
  auto *saveButton = new QPushButton(tr("저장"));
  saveButton->setObjectName(QStringLiteral("SaveButton"));
  auto *cancel = new QPushButton(tr("취소"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton *b : {defaults, printer, cancel})
    b->setAutoDefault(false);
  buttons->addWidget(defaults);
  buttons->addWidget(printer);
  buttons->addStretch(1);
  buttons->addWidget(saveButton);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(defaults, &QPushButton::clicked, this, &PageSetupDialog::askDefaults);
  connect(printer, &QPushButton::clicked, this, [this] {
    QPrinter p;
    QPageSetupDialog d(&p, this);
    d.exec();
  });
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save())
      accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  load();
  adjustSize();
  setFixedSize(sizeHint());
}

PageSetupDialog::~PageSetupDialog() = default;

QWidget *PageSetupDialog::alignRow(QButtonGroup **group, const QString &name) {
  auto *w = new QWidget;
  auto *h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  *group = radioGroup(this, h, {tr("왼쪽"), tr("중앙"), tr("오른쪽")}, 1, name);
  return w;
}

QPushButton *PageSetupDialog::fontButton(FontRole role) {
  auto *b = new QPushButton(tr("글꼴(&F)..."));
  b->setObjectName(Settings::fontPrefix(role));
  b->setAutoDefault(false);
  fontButtons_.insert(int(role), b);
  connect(b, &QPushButton::clicked, this, [this, role] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, toQFont(fonts_.value(int(role))), this, tr("글꼴"));
    if (ok) {
      fonts_[int(role)] = fromQFont(f, fontColor(fonts_.value(int(role))));
      showFont(role);
    }
  });
  return b;
}

void PageSetupDialog::showFont(FontRole role) {
  const FontSetting f = fonts_.value(int(role));
  QPushButton *b = fontButtons_.value(int(role));
  b->setText(QString::asprintf("%s %d pt", f.name.toUtf8().constData(), f.size));
}

int PageSetupDialog::units() const { return units_->checkedId() == 0 ? 0 : 1; }

void PageSetupDialog::setUnits(int u) {
  u = u == 0 ? 0 : 1;
  if (units_->checkedId() != u)
    check(units_, u);
  // Convert only on a real change of unit, so that choosing the same unit
  // twice does not drift the values.
  if (u == shownUnits_)
    return;
  for (QDoubleSpinBox *m : margins_)
    m->setValue(u == 0 ? m->value() / 25.4 : m->value() * 25.4);
  shownUnits_ = u;
}

double PageSetupDialog::margin(int side) const { return margins_[side]->value(); }
void PageSetupDialog::setMargin(int side, double v) { margins_[side]->setValue(v); }

void PageSetupDialog::load() {
  auto &s = settings_;
  shownUnits_ = s.intValue(Settings::ReportUnits) == 0 ? 0 : 1;
  check(units_, shownUnits_);
  const double def = shownUnits_ == 0 ? 0.5 : 12.7;
  const Settings::Key keys[4] = {Settings::ReportLeftMargin, Settings::ReportRightMargin, Settings::ReportTopMargin,
                                 Settings::ReportBottomMargin};
  for (int i = 0; i < 4; ++i)
    margins_[i]->setValue(s.isStored(keys[i]) ? s.realValue(keys[i]) : def);
  check(orientation_, s.intValue(Settings::ReportOrientation));
  title_->setChecked(s.boolValue(Settings::ReportTitle));
  check(titleAlign_, s.intValue(Settings::ReportTitleAlign));
  check(pageNumber_, s.intValue(Settings::ReportPageNumber));
  check(pageNumAlign_, s.intValue(Settings::ReportPageNumAlign));
  auto line = [&](Line &l, Settings::Key on, Settings::Key text, Settings::Key align) {
    l.on->setChecked(s.boolValue(on));
    l.text->setText(s.text(text));
    check(l.align, s.intValue(align));
  };
  line(header1_, Settings::ReportHeader1, Settings::ReportHeader1Text, Settings::ReportHeader1Align);
  line(header2_, Settings::ReportHeader2, Settings::ReportHeader2Text, Settings::ReportHeader2Align);
  line(footer1_, Settings::ReportFooter1, Settings::ReportFooter1Text, Settings::ReportFooter1Align);
  line(footer2_, Settings::ReportFooter2, Settings::ReportFooter2Text, Settings::ReportFooter2Align);
  const FontSetting base = fontSettingOf(font());
  for (FontRole r : kFonts) {
    fonts_[int(r)] = s.font(r, base);
    showFont(r);
  }
}

void PageSetupDialog::askDefaults() {
  if (prompter_->ask(this, tr("출력 쪽 설정"), tr("기본값으로 설정 하시겠습니까 ? ")))
    applyDefaults();
}

void PageSetupDialog::applyDefaults() {
  check(units_, 1);
  shownUnits_ = 1;
  for (QDoubleSpinBox *m : margins_)
    m->setValue(12.7);
  check(orientation_, 0);
  title_->setChecked(true);
  check(titleAlign_, 2);
  check(pageNumber_, 2);
  check(pageNumAlign_, 2);
  const QString product = QStringLiteral("Quarn / 2010");
  const QString company = tr("회사명");
  for (auto [l, text, align] : {std::tuple{&header1_, product, 1}, std::tuple{&header2_, company, 3},
                                std::tuple{&footer1_, product, 1}, std::tuple{&footer2_, company, 3}}) {
    l->on->setChecked(true);
    l->text->setText(text);
    check(l->align, align);
  }
  const FontSetting base = fontSettingOf(font());
  for (FontRole r : kFonts) {
    fonts_[int(r)] = base;
    showFont(r);
  }
}

bool PageSetupDialog::save() {
  auto &s = settings_;
  s.beginUpdate();
  s.setValue(Settings::ReportUnits, units());
  s.setValue(Settings::ReportLeftMargin, margins_[0]->value());
  s.setValue(Settings::ReportRightMargin, margins_[1]->value());
  s.setValue(Settings::ReportTopMargin, margins_[2]->value());
  s.setValue(Settings::ReportBottomMargin, margins_[3]->value());
  s.setValue(Settings::ReportOrientation, qMax(0, orientation_->checkedId()));
  s.setValue(Settings::ReportTitle, title_->isChecked());
  s.setValue(Settings::ReportTitleAlign, titleAlign_->checkedId());
  s.setValue(Settings::ReportPageNumber, pageNumber_->checkedId());
  s.setValue(Settings::ReportPageNumAlign, pageNumAlign_->checkedId());
  auto line = [&](const Line &l, Settings::Key on, Settings::Key text, Settings::Key align) {
    s.setValue(on, l.on->isChecked());
    s.setValue(text, l.text->text());
    s.setValue(align, l.align->checkedId());
  };
  line(header1_, Settings::ReportHeader1, Settings::ReportHeader1Text, Settings::ReportHeader1Align);
  line(header2_, Settings::ReportHeader2, Settings::ReportHeader2Text, Settings::ReportHeader2Align);
  line(footer1_, Settings::ReportFooter1, Settings::ReportFooter1Text, Settings::ReportFooter1Align);
  line(footer2_, Settings::ReportFooter2, Settings::ReportFooter2Text, Settings::ReportFooter2Align);
  for (FontRole r : kFonts)
    s.setFont(r, fonts_.value(int(r)));
  const bool ok = s.endUpdate();
  if (!ok)
    prompter_->error(this, tr("출력 쪽 설정"), tr("설정 파일을 저장하지 못했습니다.\n%1").arg(s.errorString()));
  return ok;
}

} // namespace quarn
