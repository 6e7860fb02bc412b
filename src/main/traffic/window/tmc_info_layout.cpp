// Layout of the traffic window: the resize rule and the splitter between the left bar and the
// message tree, all in twips.
#include "main/traffic/window/tmc_info.h"

#include "common/drawing/schrift_einpassen.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/window_control.h"

#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace korvian {
namespace {
constexpr int kMindestLinks = 750;
constexpr int kRechterAbstand = 2000;
constexpr int kMindestBreite = 2500;
constexpr int kMindestHoehe = 2000;
constexpr double kKleinsteSchrift = 6;
constexpr int kLeistenRand = 120;  // the left bar's controls are the splitter's left less this
constexpr int kTextRand = 2;       // pixels a box's text field keeps either side of its text
constexpr int kBaumRand = 150;     // the message tree's gap to the window's right edge

// The width in pixels at which the box shows `text` whole in its text field.
int boxBreiteFuer(const QComboBox& box, const QString& text) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  const QRect feld = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
  return box.width() - feld.width() + box.fontMetrics().horizontalAdvance(text) + 2 * kTextRand;
}

// The least width in pixels at which the button shows its caption whole: the text, the style's
// margins and frame (without the least width the style gives every captioned button).
int knopfBreiteFuer(const QPushButton& knopf) {
  QStyleOptionButton option;
  option.initFrom(&knopf);
  const QStyle& stil = *knopf.style();
  const int rand = stil.pixelMetric(QStyle::PM_ButtonMargin, &option, &knopf) +
                   2 * stil.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &knopf);
  return knopf.fontMetrics().size(Qt::TextShowMnemonic, knopf.text()).width() + rand;
}

// The top row, from the left: name, left edge at the design splitter (1620) and design width.
struct ReihenKnopf {
  const char* name;
  int links;
  int breite;
};
const ReihenKnopf kReihe[] = {{"Command5", 2610, 1300},   {"Command1", 4000, 1300}, {"Command2", 5390, 1300},
                              {"BShowKarte", 6780, 1300}, {"BNaviZiel", 8170, 1350}};
constexpr int kSpeakLinks = 1710;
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
    twips_.setWidth(*c, l - kLeistenRand);
  }
  twips_.setzen(*tmcAnzeige_, l + 100, 630, Width() - (l + 100) - (FrameWidth() + 150), twips_.height(*tmcAnzeige_));
  if (l > 1600) {
    twips_.setWidth(*radioPic_, 1500);
    twips_.setLeft(*radioPic_, 90 + (l - kLeistenRand - 1500) / 2);
  } else {
    twips_.setWidth(*radioPic_, l - kLeistenRand);
  }
  twips_.setLeft(*button(QStringLiteral("Speak")), l - kSplitterDesign + kSpeakLinks);
  twips_.setLeft(*speakPic_, l - kSplitterDesign + kSpeakLinks);
  for (const ReihenKnopf& knopf : kReihe) {
    QPushButton& b = *button(QString::fromLatin1(knopf.name));
    twips_.setzen(b, l - kSplitterDesign + knopf.links, twips_.top(b), knopf.breite, twips_.height(b));
  }
  reiheEinpassen();
  geschwindigkeitEinpassen();
}

// The top row's buttons widen to their captions where these ask for more than the design gives
// them; where the row then ends beyond the message tree's right edge, the buttons give up width
// down to their captions' (not to the style's least width of a button), from the left. Each
// button moves by what those before it gained or gave up. A row that would not end on the window
// even so (a bar dragged far right) stays as designed.
void TMCInfo::reiheEinpassen() {
  struct Platz {
    QPushButton* knopf;
    QRect ort;
    int mindestens;
  };
  std::vector<Platz> reihe;
  int zuViel = -(Width() - (FrameWidth() + kBaumRand));
  int spielraum = 0;
  for (const ReihenKnopf& k : kReihe) {
    QPushButton* knopf = button(QString::fromLatin1(k.name));
    const Platz p{knopf, twips_.von(*knopf), knopfBreiteFuer(*knopf) * kTwipsPerPixel};
    zuViel += std::max(p.ort.width(), p.mindestens) - p.ort.width();
    spielraum += std::max(0, p.ort.width() - p.mindestens);
    reihe.push_back(p);
  }
  zuViel += reihe.back().ort.x() + reihe.back().ort.width();
  if (zuViel > spielraum) return;
  int verschoben = 0;
  for (const Platz& p : reihe) {
    int breite = std::max(p.ort.width(), p.mindestens);
    const int abgeben = std::clamp(zuViel, 0, breite - p.mindestens);
    breite -= abgeben;
    zuViel -= abgeben;
    twips_.setzen(*p.knopf, p.ort.x() + verschoben, p.ort.y(), breite, p.ort.height());
    verschoben += breite - p.ort.width();
  }
}

void TMCInfo::beschriftungAuslegen() { splitterLegen(splitterFuerTexte(twips_.left(*moveControls_))); }

// The splitter's place for a new layout: `links`, or further right where the left bar is too
// narrow for its boxes' texts (the filter's hint, the category choice's "all categories"), as
// long as the message tree keeps its 2000 at the right.
int TMCInfo::splitterFuerTexte(int links) const {
  const int box = std::max(boxBreiteFuer(*filter_, text(187, kTextColumn)), boxBreiteFuer(*comboPOI_, text(185, kTextColumn)));
  const int mindestens = box * kTwipsPerPixel + kLeistenRand;
  return mindestens > links && mindestens < Width() - kRechterAbstand ? mindestens : links;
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
