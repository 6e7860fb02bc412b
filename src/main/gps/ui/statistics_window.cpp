/*
 * Builds the statistics window in code, fills it from the stored values and the record table, and
 * draws its chart. Datenerzeugen is the hub: the minute timer, the options, a language switch and
 * Reset end there, and it runs StatLesen, Wertelesen and StatGrafik in that order. The steps share
 * tabelle_, spalten_ and the slots of EinstSWerte. After construction laden() must run once, since
 * it sets the captions and templates that the refresh builds on. Positions are reckoned in twips
 * and turned into pixels when a widget is placed.
 */
#include "main/gps/ui/statistics_window.h"

#include "common/files/ini_file.h"
#include "common/text/text_functions.h"
#include "common/vb/vb_dates.h"
#include "common/vb/vb_format.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/statistics/trip_statistics.h"
#include "main/gps/ui/dialog_font.h"
#include "main/shell/window_services/key_forwarder.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/languages/qt_translations.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>

#include <set>

namespace korvian {
namespace {

// 1440 twips to the inch at 96 pixels per inch. The smallest window, 9630 x 7035 twips, is thus
// 642 x 469 pixels.
constexpr double kTwipsProPixel = 15;
constexpr int kMindestBreite = 9630;  // inner twips of the smallest window
constexpr int kMindestHoehe = 7035;
constexpr int kStartBreite = 11250;  // room for the option strip in the program's fonts
constexpr int kLinkeSpalte = 3900;   // width of the frames on the left
constexpr int kRahmen3Breite = 6600;
constexpr int kUntereZone = 2600;
// The value of DialogParameter that makes laden() open the window in place of the main window and
// mark it as coming from the menu.
constexpr int kMenuDialog = 20;

int px(double twips) { return qRound(twips / kTwipsProPixel); }
double twips(int pixel) { return pixel * kTwipsProPixel; }

void platzieren(QWidget* widget, double left, double top, double width, double height) {
  widget->setGeometry(px(left), px(top), px(width), px(height));
}

// One line of a frame: its caption label and value labels (0: none) and its top in the frame.
struct Zeile {
  // `label` is also the caption's key in the language file, and `wert` and `datum` are also slots
  // of EinstSWerte, so renumbering a line changes which text and which stored value it shows.
  int rahmen;
  int label;
  const char* text;
  int wert;
  int datum;
  int top;
};

// Where a line has a date, its slot directly follows the value's slot (26 and 27, 49 and 50);
// WertLoeschen relies on this. In the last frame label and value numbers drift apart, because each
// value there takes two slots: Label42 belongs to Wert43.
constexpr Zeile kZeilen[] = {
    {0, 6, "täglich", 6, 0, 270},
    {0, 7, "monatlich", 7, 0, 510},
    {0, 8, "jährlich", 8, 0, 750},
    {1, 16, "täglich", 16, 0, 270},
    {1, 22, "Stillstand", 22, 0, 480},
    {1, 17, "monatlich", 17, 0, 750},
    {1, 23, "Stillstand", 23, 0, 960},
    {1, 18, "jährlich", 18, 0, 1230},
    {1, 24, "Stillstand", 24, 0, 1440},
    {2, 31, "maximal", 31, 0, 270},
    {2, 32, "mittel", 32, 0, 510},
    {2, 33, "tiefste", 33, 0, 750},
    {3, 26, "Höchstgeschwindigkeit", 26, 27, 270},
    {3, 25, "Durchschnittsgeschwindigkeit", 25, 0, 540},
    {3, 10, "längste Strecke ohne Stillstand", 10, 11, 810},
    {3, 12, "längste Fahrzeit ohne Stillstand", 12, 13, 1080},
    {3, 14, "längste Tagesstrecke", 14, 15, 1350},
    {4, 41, "0-50 kmh", 41, 42, 270},
    {4, 42, "0-100 kmh", 43, 44, 540},
    {4, 43, "50-100", 45, 46, 810},
    {4, 44, "80-120", 47, 48, 1080},
    {4, 45, "100-130", 49, 50, 1350},
};

// The position in this list is the frame's number, which kZeilen, resizeEvent and the language
// keys from 60 on refer to. The last frame starts without a caption because StatGrafik writes the
// shown period there.
constexpr const char* kRahmen[] = {"Kilometerleistung ", "Fahrdauer ", "Höhe ", "Auswertungen ",
                                   "Beschleunigung ", ""};

// Slots holding a duration or time of day as a number of days.
const std::set<int> kZeitInTagen{12, 16, 17, 18, 22, 23, 24};

bool leer(const QVariant& wert) { return Statistikwert::leer(wert); }

}  // namespace

// The settings, templates and prompts are held by reference and `laufend` as a plain pointer, so
// they must outlive the window. The constructor reads no statistics; the window stays without data
// until laden() or the first timer tick.
Statistik::Statistik(ProgramValues& values, const TemplateEnvironment& vorlagen, WindowPrompts& prompts,
                     Tagesstatistik* laufend, StatistikHauptfenster haupt, QWidget* parent)
    : QWidget(parent, Qt::Window),
      values_(values),
      vorlagen_(vorlagen),
      prompts_(prompts),
      laufend_(laufend),
      haupt_(std::move(haupt)) {
  setObjectName(QStringLiteral("Statistik"));
  setWindowTitle(QStringLiteral("Statistik"));
  aufbauen();
  if (haupt_.Form_KeyDown) new KeyForwarder(*this, haupt_.Form_KeyDown);
}

Statistik::~Statistik() = default;

// Creates the widgets first, then connects them, then sets the places that stay fixed inside the
// frames. The window size comes last, because resizeEvent reaches for the frames, value labels and
// chart created here.
void Statistik::aufbauen() {
  for (int i = 0; i < static_cast<int>(std::size(kRahmen)); ++i) {
    auto* frame = new QGroupBox(QString::fromUtf8(kRahmen[i]), this);
    frame->setObjectName(QStringLiteral("Frame%1").arg(i));
    frame_.add(i, frame);
  }
  const auto neuesLabel = [](QWidget* eltern, const QString& name) {
    auto* label = new QLabel(eltern);
    label->setObjectName(name);
    return label;
  };
  for (const Zeile& zeile : kZeilen) {
    QGroupBox* rahmen = frame_.at(zeile.rahmen);
    QLabel* label = neuesLabel(rahmen, QStringLiteral("Label%1").arg(zeile.label));
    label->setText(QString::fromUtf8(zeile.text));
    label_.add(zeile.label, label);
    for (const int index : {zeile.wert, zeile.datum}) {
      if (index == 0) continue;
      QLabel* wert = neuesLabel(rahmen, QStringLiteral("Wert%1").arg(index));
      // Lets eventFilter see the double click that clears a value.
      wert->installEventFilter(this);
      wert_.add(index, wert);
    }
  }
  QGroupBox* auswertungen = frame_.at(3);
  labNow_ = neuesLabel(auswertungen, QStringLiteral("LabNow"));
  labNow_->setText(QStringLiteral("Aktuell"));
  stkm_ = neuesLabel(auswertungen, QStringLiteral("Stkm"));
  stZeit_ = neuesLabel(auswertungen, QStringLiteral("StZeit"));
  stTag_ = neuesLabel(auswertungen, QStringLiteral("StTag"));

  QGroupBox* grafik = frame_.at(5);
  statPic_ = neuesLabel(grafik, QStringLiteral("StatPic"));
  // Without tracking, Qt reports mouse moves only while a button is held down, and the tool tip
  // would not follow the pointer.
  statPic_->setMouseTracking(true);
  statPic_->installEventFilter(this);
  picture1_ = new QWidget(grafik);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  auto* leiste = new QHBoxLayout(picture1_);
  leiste->setContentsMargins(0, 0, 0, 0);
  leiste->setSpacing(2);
  opt7_ = new QRadioButton(QStringLiteral("7 Tage"), picture1_);
  opt14_ = new QRadioButton(QStringLiteral("14 Tage"), picture1_);
  optMon_ = new QRadioButton(QStringLiteral("30 Tage"), picture1_);
  optJahr_ = new QRadioButton(QStringLiteral("12 Monate"), picture1_);
  sBalken_ = new QCheckBox(QStringLiteral("Balkengrafik"), picture1_);
  opt7_->setChecked(true);
  sBalken_->setChecked(true);
  for (QWidget* knopf : std::initializer_list<QWidget*>{opt7_, opt14_, optMon_, optJahr_, sBalken_}) {
    leiste->addWidget(knopf);
  }
  leiste->addStretch();

  sCheck_ = new QCheckBox(QStringLiteral("Statistik auf die Gesamtzeit berechnen"), this);
  sCheck_->setChecked(true);
  command2_ = new QPushButton(QStringLiteral("Reset"), this);
  command1_ = new QPushButton(QStringLiteral("&Schliessen"), this);
  timer1_ = new QTimer(this);
  timer1_->setInterval(60000);

  // `clicked` reports the user's action and is not raised by setChecked, so setting the defaults
  // above or changing a button from code does not start a refresh.
  for (QRadioButton* option : {opt7_, opt14_, optMon_, optJahr_}) {
    connect(option, &QRadioButton::clicked, this, &Statistik::Datenerzeugen);
  }
  connect(sBalken_, &QCheckBox::clicked, this, &Statistik::Datenerzeugen);
  connect(sCheck_, &QCheckBox::clicked, this, &Statistik::Datenerzeugen);
  connect(timer1_, &QTimer::timeout, this, &Statistik::Datenerzeugen);
  connect(command1_, &QPushButton::clicked, this, &QWidget::close);
  connect(command2_, &QPushButton::clicked, this, &Statistik::Reset);

  // Fixed places inside the frames.
  // In the records' frame the date ends before the column of the running values begins, so a
  // long date ("14 Dec 2026") does not run into them.
  struct Spalten {
    // `label` is a right-hand limit, not a width: the caption starts at 120 and is label - 150
    // wide. In the records' frame it therefore ends at 3220, just before the value at 3300; the
    // value ends at 4300 and the date runs from 4350 to 5600.
    int label, wert, wertBreite, datum, datumBreite;
  };
  const auto spalten = [](int rahmen) {
    if (rahmen == 3) return Spalten{3250, 3300, 1000, 4350, 1250};
    if (rahmen == 4) return Spalten{1650, 1700, 700, 2450, 1300};
    return Spalten{1550, 1700, 2100, 0, 0};
  };
  for (const Zeile& zeile : kZeilen) {
    const Spalten s = spalten(zeile.rahmen);
    platzieren(label_.at(zeile.label), 120, zeile.top, s.label - 150, 240);
    platzieren(wert_.at(zeile.wert), s.wert, zeile.top, s.wertBreite, 240);
    if (zeile.datum != 0) platzieren(wert_.at(zeile.datum), s.datum, zeile.top, s.datumBreite, 240);
  }
  constexpr int kAktuell = 5650;
  platzieren(labNow_, kAktuell, 540, 900, 240);
  platzieren(stkm_, kAktuell, 810, 900, 240);
  platzieren(stZeit_, kAktuell, 1080, 900, 240);
  platzieren(stTag_, kAktuell, 1350, 900, 240);
  timer1_->start();
  setMinimumSize(px(kMindestBreite), px(kMindestHoehe));
  resize(px(kStartBreite), px(kMindestHoehe));
}

// Looks a text up in the section `Statistic` of the language file, with `vorgabe` passed as the
// default. Most callers pass the text the widget already shows.
QString Statistik::sprache(const QString& key, const QString& vorgabe) const {
  return SystemAPI::INILesen(values_.ProgrammPfad + QStringLiteral("/Data/Language/Standard.lng"),
                             QStringLiteral("Statistic"), key, vorgabe);
}

// Places the window, then fills it. Beschriftung has to come before Datenerzeugen, because
// StatLesen builds the window caption from statTitel_ and StatGrafik the chart caption from the
// templates set there.
void Statistik::laden() {
  QWidget* haupt = haupt_.fenster;
  if (values_.DialogParameter.toInt() == kMenuDialog) {
    setProperty("Tag", QStringLiteral("Menu"));
    if (haupt) setGeometry(haupt->geometry());
  } else if (property("Tag").toString().isEmpty() && haupt) {
    // Puts centre on centre. With the main window's centre at (640, 400) and this window at 750 x
    // 469 pixels, the top left corner goes to (266, 166).
    move(haupt->geometry().center() - rect().center());
  }
  knopfTexte();
  Beschriftung();
  Datenerzeugen();
}

// Opened from the touch menu the close button leads back to it (text 81).
void Statistik::knopfTexte() {
  const LanguageTexts& texte = values_.texts;
  const bool ausMenu = property("Tag").toString() == QLatin1String("Menu");
  command1_->setText(ausMenu ? texte.text(81, kTextColumn) : texte.ButtonTexte[4]);
  command2_->setText(texte.ButtonTexte[13]);
}

// Same order as in laden(), but without the placement, so the window stays where the user has put
// it.
void Statistik::customEvent(QEvent* event) {
  if (event->type() == languageSwitchedEvent()) {
    knopfTexte();
    Beschriftung();
    Datenerzeugen();
  }
  QWidget::customEvent(event);
}

// Applies font and texts to the whole window. Frame titles are set here too, so a refresh has to
// follow for the chart's frame to show its period again.
void Statistik::Beschriftung() {
  const SettingsArrays& einst = values_.settings;
  const QFont schrift = dialogSchrift(font(), einst.EinstWerte[1].value(5), einst.EinstWerte[1].value(6));
  for (QWidget* kind : findChildren<QWidget*>()) {
    // The chart label shows an image, so it keeps its own font.
    if (kind != statPic_) kind->setFont(schrift);
  }
  for (const int i : label_.indexes()) label_.at(i)->setText(sprache(QString::number(i), label_.at(i)->text()));
  // With miles switched on, the acceleration lines take their captions from keys ten higher:
  // Label41 reads key 51, Label45 key 55. This runs after the general loop because it replaces
  // what that loop has set.
  if (isSet(einst.EinstCheck, 204)) {
    for (int i = 41; i <= 45; ++i) label_.at(i)->setText(sprache(QString::number(i + 10), label_.at(i)->text()));
  }
  for (const int i : frame_.indexes()) frame_.at(i)->setTitle(sprache(QString::number(60 + i), frame_.at(i)->title()));
  const std::pair<QAbstractButton*, const char*> knoepfe[] = {
      {opt7_, "70"}, {opt14_, "71"}, {optMon_, "72"}, {optJahr_, "73"}, {sBalken_, "75"}, {sCheck_, "2"}};
  for (const auto& [knopf, key] : knoepfe) knopf->setText(sprache(QLatin1String(key), knopf->text()));
  labNow_->setText(sprache(QStringLiteral("3"), labNow_->text()));
  setWindowTitle(sprache(QStringLiteral("1"), windowTitle()));
  // The bare title is kept apart because StatLesen appends the date span to the window caption.
  // Building on the caption itself would add another span at every refresh.
  statTitel_ = windowTitle();
  vorlageMonate_ = sprache(QStringLiteral("80"), QStringLiteral("#1 - #2 / #3 Monate - #4"));
  vorlageTage_ = sprache(QStringLiteral("81"), QStringLiteral("#1 - #2 / #4 Tage"));
}

// StatLesen goes first: it renews tabelle_, which StatGrafik draws from, and hands the value list
// to the calculation of the averages before Wertelesen shows the slots.
void Statistik::Datenerzeugen() {
  StatLesen();
  Wertelesen();
  StatGrafik();
}

void Statistik::StatLesen() {
  StatistikWerteListe werte(values_.settings.EinstSWerte);
  // The shifted clock, where there is one, goes before the plain clock, so the day handed to the
  // reader follows the shift.
  const QDateTime jetzt = values_.clockShift ? values_.clockShift->ZeitJetzt() : values_.clock->now();
  tabelle_ = statistikLesen(values_.ProgrammPfad, jetzt.date(), sCheck_->isChecked(), werte);
  // An error text takes the place of the records' frame title. It does not end the refresh; that
  // depends on the number of days alone.
  if (!tabelle_.fehler.isEmpty()) frame_.at(3)->setTitle(tabelle_.fehler);
  // With no days in the period there is no first and last date to name, so the caption stays as it
  // is and statistikMittelSchreiben is not called.
  if (tabelle_.tageImZeitraum <= 0) return;
  if (values_.EmbeddedModus) {
    setWindowTitle(values_.ProgrammName);
  } else {
    const auto kurz = [this](const QDate& datum) {
      return Format(QDateTime(datum, QTime(0, 0)), QStringLiteral("Short Date"), interfaceLocale(values_.texts.SprachName));
    };
    // Day records start at index 1 and the newest is at StatTageAnzahl, so these two give the
    // span. The number after the slash is tageImZeitraum, a count of its own that is not derived
    // from the two dates.
    setWindowTitle(statTitel_ + QLatin1Char(' ') + kurz(tabelle_.StatTabelle[1].Datum) + QStringLiteral(" - ") +
                   kurz(tabelle_.StatTabelle[static_cast<std::size_t>(tabelle_.StatTageAnzahl)].Datum) +
                   QStringLiteral(" / ") +
                   SystemAPI::TextVorlage(vorlagen_, tageVorlage(), QString::number(tabelle_.tageImZeitraum)));
  }
  statistikMittelSchreiben(tabelle_, werte);
}

// The day-count phrase of the caption; one day has a phrase of its own ("1 Tag").
QString Statistik::tageVorlage() const {
  return einzahl(QStringLiteral("82"), values_.texts.text(16, kSpokenColumn), tabelle_.tageImZeitraum);
}

// A text that counts: for a count of one the singular under `key`, else `mehrzahl`.
QString Statistik::einzahl(const QString& key, const QString& mehrzahl, qint64 anzahl) const {
  return anzahl == 1 ? sprache(key, mehrzahl) : mehrzahl;
}

// The format of a value; a time with a day count names no day under one day and one day in the
// singular, where the language file gives these formats.
QString Statistik::wertFormat(int key, const QString& tageszahl) const {
  // The format under the value's own key is the default for the special cases: a count of "0" asks
  // for key 85, a count of "1" for key 86. An empty count, as values without days have, converts
  // to 0 but is not the text "0", so it keeps the value's own format.
  const QString format = sprache(QString::number(key), {});
  if (tageszahl == QLatin1String("0")) return sprache(QStringLiteral("85"), format);
  return einzahl(QStringLiteral("86"), format, tageszahl.toLongLong());
}

// Turns a stored value into text according to the type it has in the variant; an empty slot gives
// an empty text. Dates and times without a format get a general one, while plain numbers go to
// Format with whatever format there is.
QString Statistik::wertText(const QVariant& wert, const QString& format) const {
  if (leer(wert)) return {};
  const QLocale locale = interfaceLocale(values_.texts.SprachName);
  switch (wert.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
      return Format(wert.toDateTime(), format.isEmpty() ? QStringLiteral("General Date") : format, locale);
    case QMetaType::QTime:
      // 30 December 1899 is day zero of the date serials, so the time gets no date part of its
      // own.
      return Format(QDateTime(QDate(1899, 12, 30), wert.toTime()), format.isEmpty() ? QStringLiteral("Long Time") : format,
                    locale);
    case QMetaType::QString: {
      if (format.isEmpty()) return wert.toString();
      // A record's date read back from the store is a text, not a number.
      bool zahl = false;
      // Settles whether the text is a number before it may be read as a date. "12,5" becomes 12.5
      // and is formatted as a number; a text such as "14.05.2026" is no number and goes on as a
      // date if zeitpunkt can read it.
      QLocale::c().toDouble(wert.toString().trimmed().replace(u',', u'.'), &zahl);
      if (const auto moment = Statistikwert::zeitpunkt(wert); moment && !zahl) return Format(*moment, format, locale);
      return Format(Statistikwert::zahl(wert), format, locale);
    }
    default:
      return Format(wert.toDouble(), format, locale);
  }
}

// Writes each slot into the value label of the same number, with the format under key 100 + slot:
// Wert26 uses key 126. Unit words and day count are passed along for the placeholders in the
// result.
void Statistik::Wertelesen() {
  const bool meilen = isSet(values_.settings.EinstCheck, 204);
  const LanguageTexts& texte = values_.texts;
  const QString strecke = texte.text(meilen ? 38 : 39, kTextColumn);
  const QString tempo = texte.text(meilen ? 8 : 9, kTextColumn);
  const QList<QVariant>& swerte = values_.settings.EinstSWerte;
  const auto beschriften = [&](QLabel* label, QVariant wert, int key, const QString& tageszahl) {
    const QString format = wertFormat(key, tageszahl);
    label->setText(SystemAPI::TextVorlage(vorlagen_, wertText(wert, format), strecke, tempo, {}, tageszahl));
  };
  for (const int i : wert_.indexes()) {
    QVariant wert = swerte.value(i);
    QString tageszahl;
    if (kZeitInTagen.contains(i) && !leer(wert)) {
      // A duration held as a number of days becomes a point in time so that a time format can show
      // it: 0.5 turns into 12:00. A value that is already a date and time is used as it is.
      const QDateTime zeit = wert.typeId() == QMetaType::QDateTime ? wert.toDateTime()
                                                                    : fromDateSerial(Statistikwert::tage(wert));
      wert = zeit;
      // Monthly and yearly driving and standstill times carry a day count as well. A date still in
      // 1899 gives "0", for which wertFormat takes key 85.
      if (i == 17 || i == 18 || i == 23 || i == 24) {
        tageszahl = zeit.date().year() > 1899 ? QString::number(30 * (zeit.date().month() - 1) + zeit.date().day())
                                              : QStringLiteral("0");
      }
    }
    beschriften(wert_.at(i), wert, 100 + i, tageszahl);
  }
  // Without running statistics the three labels of the current column stay empty.
  if (laufend_ == nullptr) return;
  // Keys 102 to 104 are free for the running values, since the lowest slot in kZeilen is 6 and its
  // key is 106.
  beschriften(stkm_, laufend_->StatKmOhneHalt, 102, {});
  beschriften(stZeit_, fromDateSerial(laufend_->StatZeitOhneHalt), 103, {});
  beschriften(stTag_, laufend_->StatTagesKm, 104, {});
}

// Seven days is the answer whenever none of the other three buttons is checked.
StatZeitraum Statistik::zeitraum() const {
  if (optJahr_->isChecked()) return StatZeitraum::Monate12;
  if (optMon_->isChecked()) return StatZeitraum::Tage30;
  if (opt14_->isChecked()) return StatZeitraum::Tage14;
  return StatZeitraum::Tage7;
}

StatTexte Statistik::statTexte() const {
  // The same switch and text numbers as in Wertelesen, so that chart, tool tip and values name the
  // same units.
  const bool meilen = isSet(values_.settings.EinstCheck, 204);
  return {values_.texts.text(meilen ? 38 : 39, kTextColumn), values_.texts.text(meilen ? 8 : 9, kTextColumn),
          interfaceLocale(values_.texts.SprachName)};
}

// Chooses the columns and draws them at the label's present size. The choice is kept in spalten_
// because the tool tip must find its column in the same layout that is on the screen.
void Statistik::StatGrafik() {
  spalten_ = statSpalten(tabelle_, zeitraum());
  const QImage bild = statGrafik(tabelle_, spalten_, zeitraum(), sBalken_->isChecked(),
                                 static_cast<int>(twips(statPic_->width())),
                                 static_cast<int>(twips(statPic_->height())), statTexte());
  statPic_->setPixmap(QPixmap::fromImage(bild));
  // With nothing to show, the new image is already in place, but there are no dates to name and
  // the frame keeps its title.
  if (spalten_.anzahl <= 0) return;
  const auto kurz = [&](int index) {
    return Format(QDateTime(tabelle_.StatTabelle[static_cast<std::size_t>(index)].Datum, QTime(0, 0)),
                  QStringLiteral("Short Date"), interfaceLocale(values_.texts.SprachName));
  };
  const QString von = kurz(spalten_.erster());
  const QString bis = kurz(spalten_.letzter);
  // One day or month is counted in the singular.
  const int monate = tabelle_.StatMonatswerte;
  // The columns really shown are counted, not the length of the period: three records under the
  // 30-day option read as 3 days.
  const int tage = spalten_.anzahl;
  frame_.at(5)->setTitle(zeitraum() == StatZeitraum::Monate12
                             ? SystemAPI::TextVorlage(vorlagen_, einzahl(QStringLiteral("84"), vorlageMonate_, monate),
                                                      von, bis, QString::number(monate), label_.at(6)->text())
                             : SystemAPI::TextVorlage(vorlagen_, einzahl(QStringLiteral("83"), vorlageTage_, tage), von,
                                                      bis, QString::number(tage)));
}

// Nothing happens unless the question is answered with yes. The values are emptied and the month
// files moved aside before the refresh at the end, which would otherwise read the old files again.
void Statistik::Reset() {
  if (!prompts_.askYesNo(windowTitle(), SystemAPI::OhneAmpersand(command2_->text()))) return;
  allocateStatisticValues(values_.settings);
  QDir ordner(values_.ProgrammPfad + QStringLiteral("/LOG/Statistic"));
  for (const QString& name : ordner.entryList({QStringLiteral("Stat_*.txt")}, QDir::Files)) {
    // The prefix takes the file out of the pattern Stat_*.txt while keeping its contents. If the
    // name is taken by an earlier reset, another prefix is added: A_Stat_x.txt is followed by
    // A_A_Stat_x.txt.
    QString ziel = QStringLiteral("A_") + name;
    while (ordner.exists(ziel)) ziel.prepend(QStringLiteral("A_"));
    ordner.rename(name, ziel);
  }
  if (laufend_) laufend_->zaehllaufBeenden();
  Datenerzeugen();
}

// Clears a value in the settings and on the screen. A record's date lies in the slot after it, so
// clearing 26 clears 27 too, while the average speed in 25 has no date and goes alone.
void Statistik::WertLoeschen(int index) {
  QList<QVariant>& swerte = values_.settings.EinstSWerte;
  // Slot and label are emptied together, so the display does not wait for the next refresh. An
  // index outside the list or without a label is passed over.
  const auto loeschen = [&](int i) {
    if (i >= 0 && i < swerte.size()) swerte[i] = QVariant();
    if (QLabel* label = wert_.at(i)) label->clear();
  };
  loeschen(index);
  if (index > 40 || index == 26 || (index >= 10 && index <= 14)) loeschen(index + 1);
}

// Uses the columns of the last drawing. Where statZeigerText has nothing to say, the empty text
// switches the tool tip off.
void Statistik::StatPicMausBewegung(double x, double y) {
  if (tabelle_.StatTageAnzahl <= 0) return;
  statPic_->setToolTip(statZeigerText(tabelle_, spalten_, x, y, static_cast<int>(twips(statPic_->width())),
                                      static_cast<int>(twips(statPic_->height())), statTexte()));
}

// The left frames keep their size, the chart takes the remaining width and height, and the lower
// frames and buttons hang on the bottom edge. At the starting size of 11250 x 7035 the chart's
// frame is 11250 - 4140 - 50 = 7060 wide and 7035 - 60 - 2600 = 4375 high, and the lower frames
// begin at 4435.
void Statistik::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double w = twips(width());
  const double h = twips(height());
  platzieren(frame_.at(0), 120, 60, kLinkeSpalte, 1050);
  platzieren(frame_.at(1), 120, 1170, kLinkeSpalte, 1750);
  platzieren(frame_.at(2), 120, 2980, kLinkeSpalte, 1050);
  constexpr double kRechts = 120 + kLinkeSpalte + 120;
  const double f5Breite = w - kRechts - 50;
  const double f5Hoehe = h - 60 - kUntereZone;
  platzieren(frame_.at(5), kRechts, 60, f5Breite, f5Hoehe);
  platzieren(statPic_, 135, 240, f5Breite - 270, f5Hoehe - 700);
  platzieren(picture1_, 135, f5Hoehe - 380, f5Breite - 270, 330);
  const double unten = h - kUntereZone;
  platzieren(frame_.at(3), 120, unten, kRahmen3Breite, 1700);
  constexpr double kRahmen4Links = 120 + kRahmen3Breite + 120;
  const double f4Breite = w - kRahmen4Links - 50;
  platzieren(frame_.at(4), kRahmen4Links, unten, f4Breite, 1700);
  // These are the date labels of the acceleration frame. Left and top are read back and kept; only
  // the width follows the frame, 2560 at the starting size. A new line with a date in that frame
  // needs its number here.
  for (const int i : {42, 44, 46, 48, 50}) {
    QLabel* datum = wert_.at(i);
    platzieren(datum, twips(datum->x()), twips(datum->y()), f4Breite - 1800, 240);
  }
  platzieren(sCheck_, 120, h - 620, 4500, 400);
  platzieren(command2_, w - 3400, h - 620, 1500, 400);
  platzieren(command1_, w - 1700, h - 620, 1500, 400);
  // The image is made for one exact size and has to be drawn anew. The table is unchanged, so the
  // month files need not be read for it.
  StatGrafik();
}

void Statistik::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A window opened from the menu returns there however it is closed, by its button or by the
  // title bar.
  if (property("Tag").toString() == QLatin1String("Menu") && haupt_.StarteMenu) haupt_.StarteMenu();
}

bool Statistik::eventFilter(QObject* watched, QEvent* event) {
  if (watched == statPic_ && event->type() == QEvent::MouseMove) {
    // The position is rounded to whole pixels and converted, since the chart reckons in twips:
    // pixel 220 becomes 3300.
    const QPointF punkt = static_cast<QMouseEvent*>(event)->position();
    StatPicMausBewegung(twips(qRound(punkt.x())), twips(qRound(punkt.y())));
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // The index is found by comparing the label itself; a double click on the chart matches none
    // and clears nothing.
    for (const int i : wert_.indexes()) {
      if (wert_.at(i) == watched) WertLoeschen(i);
    }
  }
  // The event is passed on after handling, so the labels still receive their mouse events.
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvian
