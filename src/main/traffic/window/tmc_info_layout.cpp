// Layout of the traffic window: the resize rule and the splitter between the left bar and the
// message tree, all in twips.
#include "main/traffic/window/tmc_info.h"

#include "common/drawing/schrift_einpassen.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/main_window/window_control.h"

#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace korvian {
namespace {
constexpr int kMindestLinks = 750;
constexpr int kRechterAbstand = 2000;
constexpr int kMindestBreite = 2500;
constexpr int kMindestHoehe = 2000;
constexpr double kKleinsteSchrift = 6;
}  // namespace

int TMCInfo::Width() const { return frameGeometry().width() * kTwipsPerPixel; }
int TMCInfo::Height() const { return frameGeometry().height() * kTwipsPerPixel; }
int TMCInfo::FrameWidth() const { return (frameGeometry().width() - width()) / 2 * kTwipsPerPixel; }
int TMCInfo::CaptionHoehe() const {
  return (frameGeometry().height() - height()) * kTwipsPerPixel - FrameWidth();
}

void TMCInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void TMCInfo::Form_Resize() {
  const int breite = Width();
  const int hoehe = Height();
  if (breite > kMindestBreite && hoehe > kMindestHoehe) {
    const int unten = 170 + FrameWidth() + CaptionHoehe();
    twips_.setWidth(*tmcAnzeige_, breite - twips_.left(*tmcAnzeige_) - (FrameWidth() + 150));
    twips_.setHeight(*tmcAnzeige_, hoehe - twips_.top(*tmcAnzeige_) - unten);
    if (radioPic_->Tag().isEmpty()) {
      twips_.setTop(*radioPic_, twips_.bottom(*filter_) + 100);
      twips_.setTop(*comboPOI_, twips_.bottom(*radioPic_) + 100);
    } else {
      twips_.setTop(*comboPOI_, twips_.bottom(*filter_) + 100);
    }
    twips_.setTop(*poiList_, twips_.bottom(*comboPOI_));
    twips_.setHeight(*poiList_, hoehe - twips_.top(*poiList_) - unten);
    twips_.setHeight(*moveControls_, hoehe - twips_.top(*tmcAnzeige_) - unten);
  }
  if (twips_.left(*moveControls_) > breite - kRechterAbstand && breite - kRechterAbstand > kSplitterDesign) {
    twips_.setLeft(*moveControls_, kSplitterDesign);
    MoveControls_MouseMove(0);
  }
}

void TMCInfo::MoveControls_MouseMove(int x) {
  const int links = twips_.left(*moveControls_) + x;
  if (links > kMindestLinks && links < Width() - kRechterAbstand) splitterLegen(links);
}

void TMCInfo::splitterLegen(int l) {
  twips_.setLeft(*moveControls_, l);
  for (QWidget* c : std::initializer_list<QWidget*>{geschwindigkeit_, poiList_, button(QStringLiteral("Command8")),
                                                    button(QStringLiteral("Command6")), button(QStringLiteral("Command4")),
                                                    filter_, comboPOI_}) {
    twips_.setWidth(*c, l - 120);
  }
  twips_.setzen(*tmcAnzeige_, l + 100, 630, Width() - (l + 100) - (FrameWidth() + 150), twips_.height(*tmcAnzeige_));
  if (l > 1600) {
    twips_.setWidth(*radioPic_, 1500);
    twips_.setLeft(*radioPic_, 90 + (l - 120 - 1500) / 2);
  } else {
    twips_.setWidth(*radioPic_, l - 120);
  }
  const std::pair<const char*, int> reihe[] = {{"Speak", 1710},      {"Command5", 2610},  {"Command1", 4000},
                                              {"Command2", 5390},   {"BShowKarte", 6780}, {"BNaviZiel", 8170}};
  for (const auto& [name, links] : reihe) twips_.setLeft(*button(QString::fromLatin1(name)), l - kSplitterDesign + links);
  twips_.setLeft(*speakPic_, l - kSplitterDesign + 1710);
  geschwindigkeitEinpassen();
}

void TMCInfo::zeigeGeschwindigkeit(const QString& text) {
  geschwindigkeit_->setText(text);
  geschwindigkeitEinpassen();
}

// The box keeps its designed width: a long text ("Keine GPS-Verbindung") takes two lines and a
// smaller font instead.
void TMCInfo::geschwindigkeitEinpassen() {
  geschwindigkeit_->setFont(schriftFuerPlatz(geschwindigkeit_->font(), geschwindigkeit_->FontSize(), kKleinsteSchrift,
                                             geschwindigkeit_->text(), geschwindigkeit_->contentsRect().size()));
}

}  // namespace korvian
