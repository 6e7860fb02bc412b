/*
 * Runs the track page of the map window: it lists the stored days and their tracks, loads the
 * chosen one, moves the map to it and lets the user edit, delete, import or export it. A row
 * change in a list updates auswahl_, which the track layers draw from, then loads the points into
 * daten_ and asks the window to redraw. One track object serves both the own and the import
 * database, and the tab handlers switch it. While code fills the lists, fuellen_ keeps their
 * signals from starting a load. titelTag_ and infoTag_ record whether the text fields belong to a
 * day (empty) or to a track.
 */
#include "main/mapwindow/track_page/track_seite.h"

#include "common/files/path_functions.h"
#include "common/geo/distance.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/mapwindow/track_page/track_texte.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace korvian {
namespace {

constexpr int kTitelLaenge = 50;
constexpr int kBemerkungLaenge = 500;
// Positions in the program's numbered settings and texts: 157 and 212 index EinstCheck, 20 a
// colour in group 1, and 93 a row of the language texts. A changed number silently reads a
// different entry.
constexpr int kCheckGanzerTag = 157;
constexpr int kInfoVorlage = 93;
constexpr int kHinweisSekunden = 120;
constexpr int kTrackFarbe = 20;
constexpr int kCheckTastatur = 212;
constexpr int kPlainDrawing = 10;

// Stands between the track number and the rest of a track list entry. LTrackNr_Click() cuts the
// number off at its first occurrence, so the entries must keep this form.
const QString& trenner() {
  static const QString text = QStringLiteral(" - ");
  return text;
}

// The day as the lists and the layers name it: "YYYY-MM-DD" when the table is a date.
QString tagAusTabelle(const QString& tabelle) {
  const QDate tag = QDate::fromString(tabelle.left(10), QStringLiteral("yyyy-MM-dd"));
  // The length check keeps longer names whole: without it "2026-12-13x" would be shortened to the
  // plain day and name another table.
  return tag.isValid() && tabelle.size() == 10 ? tag.toString(QStringLiteral("yyyy-MM-dd")) : tabelle;
}

}  // namespace

TrackSeite::TrackSeite(ProgramValues& werte, TrackSeitenFenster& fenster, const TrackNachbarn& nachbarn,
                       NoticeSink& notices, const TemplateEnvironment& vorlagen, QWidget* parent)
    : QWidget(parent),
      werte_(werte),
      fenster_(fenster),
      nachbarn_(nachbarn),
      notices_(notices),
      vorlagen_(vorlagen),
      daten_(*werte.clock) {
  daten_.setAktDir(werte.ProgrammPfad);
  daten_.setReadOnly(true);
  // value() falls back to a default when the saved list is shorter. These are copies, so a later
  // change of the program's settings does not reach auswahl_ by itself.
  auswahl_.CTrackAll = werte.settings.EinstCheck.value(kCheckGanzerTag);
  auswahl_.GrafikModus = werte.GrafikModus;
  auswahl_.trackFarbe = werte.settings.EinstFarben[1].value(kTrackFarbe).toInt();
  baueSteuerelemente();
  // Only marks the tab. The lists stay empty until InitTrackList() runs.
  markiere(false);
}

QPushButton* TrackSeite::knopf(int index) const { return knoepfe_.at(index); }

void TrackSeite::baueSteuerelemente() {
  LabelSelTrack = new QPushButton(QStringLiteral("Meine"));
  LabelSelImport = new QPushButton(QStringLiteral("Import"));
  LTrackList = new QListWidget;
  LTrackNr = new QListWidget;
  LabelTTitel = new QLineEdit;
  LabelTTitel->setMaxLength(kTitelLaenge);
  LabelTInfo = new QPlainTextEdit;
  LabelTrackInfo = new QLabel;
  LabelTrackInfo->setWordWrap(true);
  // A QLabel has no clicked signal, so eventFilter() watches for the mouse release; the two text
  // fields are watched for getting the focus.
  LabelTrackInfo->installEventFilter(this);
  LabelTTitel->installEventFilter(this);
  LabelTInfo->installEventFilter(this);
  CTrackAll = new QCheckBox(QStringLiteral("Aktuellen Tag komplett anzeigen"));
  CTrackAll->setChecked(auswahl_.CTrackAll);
  LabelZeitZone = new QLabel(QStringLiteral("Zeitzone"));
  WertZeitZone = new QLineEdit(QStringLiteral("1"));
  WertZeitZone->setToolTip(QStringLiteral("from UTC time to local time zone"));
  // The numbers are those that CButton_Click() switches on and knopf() looks up. A button must be
  // listed here before knopf() may be asked for it.
  const std::pair<int, QString> knoepfe[] = {
      {3, QStringLiteral("Ziel")}, {14, QStringLiteral("\u25B2")}, {15, QStringLiteral("\u25BC")},
      {18, QStringLiteral("Export")}, {19, QStringLiteral("Import")}, {26, QStringLiteral("OK")},
      {27, QStringLiteral("L\u00F6schen")}};
  for (const auto& [index, text] : knoepfe) {
    auto* k = new QPushButton(text);
    k->setObjectName(QStringLiteral("CButton%1").arg(index));
    // The index is copied into the lambda, because the loop variable is gone by the time of a
    // click.
    connect(k, &QPushButton::clicked, this, [this, i = index] { CButton_Click(i); });
    knoepfe_[index] = k;
  }
  for (QPushButton* tab : {LabelSelTrack, LabelSelImport}) {
    tab->setFlat(true);
    tab->setCheckable(true);
  }

  auto* tabs = new QHBoxLayout;
  tabs->addWidget(LabelSelTrack);
  tabs->addWidget(LabelSelImport);
  tabs->addStretch();
  auto* pfeile = new QVBoxLayout;
  pfeile->addWidget(knopf(14));
  pfeile->addWidget(knopf(15));
  pfeile->addWidget(knopf(3));
  pfeile->addStretch();
  auto* listen = new QGridLayout;
  listen->addWidget(LTrackList, 0, 0);
  listen->addWidget(LTrackNr, 1, 0);
  listen->addLayout(pfeile, 0, 1, 2, 1);
  auto* titel = new QHBoxLayout;
  titel->addWidget(LabelTTitel, 1);
  titel->addWidget(knopf(26));
  auto* zone = new QHBoxLayout;
  zone->addWidget(LabelZeitZone);
  zone->addWidget(WertZeitZone);
  // The file buttons on a line of their own: beside the time zone the page's width cut them.
  auto* dateien = new QHBoxLayout;
  dateien->addWidget(knopf(19));
  dateien->addWidget(knopf(18));
  dateien->addWidget(knopf(27));
  // The controls were created without a parent. Adding the nested layouts to this one, which sits
  // on the page, makes the page their owner, so a new control has to be put into one of the
  // layouts.
  auto* seite = new QVBoxLayout(this);
  seite->addLayout(tabs);
  seite->addLayout(listen, 3);
  seite->addLayout(titel);
  seite->addWidget(LabelTInfo, 1);
  seite->addWidget(LabelTrackInfo);
  seite->addWidget(CTrackAll);
  seite->addLayout(zone);
  seite->addLayout(dateien);

  // currentRowChanged also fires when code clears or fills the list, hence the check of fuellen_.
  // The arrow buttons rely on the same signal to load the row they move to.
  connect(LTrackList, &QListWidget::currentRowChanged, this, [this] {
    if (!fuellen_) LTrackList_Click();
  });
  connect(LTrackNr, &QListWidget::currentRowChanged, this, [this] {
    if (!fuellen_) LTrackNr_Click();
  });
  connect(LabelSelTrack, &QPushButton::clicked, this, &TrackSeite::LabelSelTrack_Click);
  connect(LabelSelImport, &QPushButton::clicked, this, &TrackSeite::LabelSelImport_Click);
  // QPlainTextEdit has no length limit of its own. Setting the shortened text raises textChanged
  // again, but the text then has 500 characters at most and the second call does nothing.
  connect(LabelTInfo, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = LabelTInfo->toPlainText();
    if (text.size() > kBemerkungLaenge) LabelTInfo->setPlainText(text.left(kBemerkungLaenge));
  });
  // clicked reports only the user's action, not setChecked(). The choice goes to the layers'
  // settings in each case, but into the saved list only if that is long enough. No redraw is
  // requested here.
  connect(CTrackAll, &QCheckBox::clicked, this, [this](bool an) {
    auswahl_.CTrackAll = an;
    if (werte_.settings.EinstCheck.size() > kCheckGanzerTag) werte_.settings.EinstCheck[kCheckGanzerTag] = an;
  });
}

bool TrackSeite::eventFilter(QObject* objekt, QEvent* ereignis) {
  if (objekt == LabelTrackInfo && ereignis->type() == QEvent::MouseButtonRelease) {
    LabelTrackInfo_Click();
    return true;
  }
  // Focus events are passed on after the touch pad was requested, so the field still receives its
  // cursor. The label's click above ends here instead.
  if (ereignis->type() == QEvent::FocusIn && isSet(werte_.settings.EinstCheck, kCheckTastatur)) {
    if (objekt == LabelTTitel) fenster_.ShowTouchPad(QStringLiteral("Titel"));
    if (objekt == LabelTInfo) fenster_.ShowTouchPad(QStringLiteral("Bemerkung"));
  }
  return QWidget::eventFilter(objekt, ereignis);
}

void TrackSeite::beschrifte() {
  const LanguageTexts& t = werte_.texts;
  // An empty language text leaves the built-in caption in place. For the same reason the dots are
  // added only to a text that exists; otherwise a bare "..." would replace "Import".
  const auto setze = [](auto* steuer, const QString& text) {
    if (!text.isEmpty()) steuer->setText(text);
  };
  setze(knopf(27), t.ButtonTexte[27]);
  setze(knopf(19), t.text(67, kTextColumn).isEmpty() ? QString() : t.text(67, kTextColumn) + QStringLiteral("..."));
  setze(knopf(18), t.text(68, kTextColumn).isEmpty() ? QString() : t.text(68, kTextColumn) + QStringLiteral("..."));
  setze(LabelSelTrack, t.text(66, kTextColumn));
  setze(LabelSelImport, t.text(67, kTextColumn));
  setze(CTrackAll, t.text(98, kTextColumn));
  setze(LabelZeitZone, t.text(99, kTextColumn));
  // The program's time-zone hours, as whole hours (the track store's ZeitZone is whole).
  if (werte_.auswertung != nullptr) {
    WertZeitZone->setText(QString::number(CInt(werte_.auswertung->einstellungen.zeitzoneStunden)));
  }
  // When drawing is switched off and tracking is off as well, the first message wins. If neither
  // applies, the label keeps its text.
  if (werte_.GrafikModus == kPlainDrawing) {
    LabelTrackInfo->setText(QStringLiteral("Tracking display is disabled / Set graphic quality higher"));
  } else if (!nachbarn_.tracking.trackingAktiv()) {
    LabelTrackInfo->setText(QStringLiteral("Tracking is OFF / Click to turn ON"));
  }
}

// Changes the tab marks and the way tabelle() reads, but not the database behind daten_; the two
// tab handlers do that.
void TrackSeite::markiere(bool import) {
  importSeite_ = import;
  LabelSelTrack->setChecked(!import);
  LabelSelImport->setChecked(import);
}

// Row 0 carries the count, so list row i belongs to table row i + 1. The click handler reads the
// table again, and that match holds only while the store is unchanged since the list was filled.
QList<QStringList> TrackSeite::tabelle() {
  return importSeite_ ? daten_.GiveDBTable(QStringLiteral("Titel")) : daten_.GiveDBTable();
}

// Clears the error after showing it, so that the next action does not report it again. Without an
// error the label is left alone.
void TrackSeite::zeigeFehler(bool alsHinweis) {
  const QString fehler = daten_.LastError();
  if (fehler.isEmpty()) return;
  LabelTrackInfo->setText(fehler);
  if (alsHinweis) notices_.Hinweis(fehler, 0, true, kHinweisSekunden);
  daten_.setLastError(QString());
}

void TrackSeite::InitTrackList() {
  const QList<QStringList> zeilen = tabelle();
  fuellen_ = true;
  LTrackList->clear();
  LTrackNr->clear();
  fuellen_ = false;
  LabelTTitel->clear();
  LabelTInfo->clear();
  titelTag_.clear();
  infoTag_.clear();
  if (!daten_.LastError().isEmpty()) {
    notices_.Hinweis(daten_.LastError(), 3, true, kHinweisSekunden);
    LabelTrackInfo->setText(daten_.LastError());
  }
  const int anzahl = zeilen.isEmpty() ? 0 : zeilen.front().value(0).toInt();
  // A count needs one row more than itself because of row 0: count 3 with only 3 rows is reported
  // and the list stays empty. An empty result gives 0 >= 0 and returns without a message.
  if (anzahl >= zeilen.size()) {
    if (anzahl > 0) LabelTrackInfo->setText(QStringLiteral("Load TrackList: ") + QStringLiteral("Subscript out of range"));
    return;
  }
  fuellen_ = true;
  for (int i = 1; i <= anzahl; ++i) {
    LTrackList->addItem(TageslistenEintrag(zeilen[i], importSeite_, QLocale::system()));
  }
  // With no current row, a click on the first entry counts as a change and loads it.
  LTrackList->setCurrentRow(-1);
  fuellen_ = false;
}

bool TrackSeite::ladePunkte() {
  daten_.Clear();
  if (!daten_.LoadTrackPoints(auswahl_.TrackTabelle, auswahl_.TrackNummer, kTrackPunkteGrenze)) return false;
  const float links = daten_.KLeftLon();
  const float oben = daten_.KTopLat();
  const float rechts = daten_.KRightLon();
  const float unten = daten_.KBotLat();
  // The added 1 keeps the divisor above zero when all points share one place. The scale falls with
  // the square of the distance between the corners: distance 0 gives 40 / 2 = 20, distance 1 gives
  // 5 and distance 9 gives 0.2.
  const double d = SystemAPI::EbenerAbstand(links, oben, rechts, unten) + 1;
  fenster_.zeigeBereich((links + rechts) / 2.0, (oben + unten) / 2.0, 40 / (2 * d * d));
  return true;
}

void TrackSeite::LTrackList_Click() {
  fenster_.folgenAnhalten();
  // Makes the arrow buttons move through the days; a click in the track list turns them to the
  // tracks.
  tagesListe_ = true;
  fuellen_ = true;
  LTrackNr->clear();
  fuellen_ = false;
  const int index = LTrackList->currentRow();
  if (index < 0) return;
  const QList<QStringList> zeilen = tabelle();
  if (index + 1 >= zeilen.size()) return;
  const QStringList& zeile = zeilen[index + 1];
  auswahl_.TrackTabelle = tagAusTabelle(zeile.value(0));
  LabelTTitel->setText(zeile.value(1));
  LabelTInfo->setPlainText(zeile.value(2));
  titelTag_.clear();
  infoTag_.clear();
  wegpunkte_ = zeile.value(3).toInt();
  // Has to be reset before the waypoints and the points are loaded, as both read it; a number left
  // from the previous day would load just one track.
  auswahl_.TrackNummer = 0;
  if (wegpunkte_ > 0) LoadWPasPOI();
  if (ladePunkte()) {
    fuellen_ = true;
    QSet<QString> gelistet;
    // Here i is the position among the loaded tracks, not a track number. The number comes back in
    // column 0 and is remembered, so the next loop does not list the track twice.
    for (int i = 1; i <= daten_.TrackAnzahl(); ++i) {
      const QStringList info = daten_.TrackInfo(auswahl_.TrackTabelle, QStringLiteral("A") + QString::number(i));
      LTrackNr->addItem(TracklistenEintrag(info, QLocale::system()));
      gelistet.insert(info.value(0));
    }
    // The tracks that the load's point limit did not reach, from their rows in the details.
    for (const QString& nummer : daten_.StoredTrackNumbers(auswahl_.TrackTabelle)) {
      if (gelistet.contains(nummer)) continue;
      LTrackNr->addItem(TracklistenEintrag(daten_.TrackInfo(auswahl_.TrackTabelle, nummer), QLocale::system()));
    }
    fuellen_ = false;
    zeigeFehler(false);
  } else {
    zeigeFehler(false);
  }
  // Redraws after a failed load too, because the choice has already changed.
  fenster_.neuZeichnen();
}

void TrackSeite::LTrackNr_Click() {
  tagesListe_ = false;
  const QListWidgetItem* eintrag = LTrackNr->currentItem();
  if (eintrag == nullptr) return;
  // Takes the part before the first separator: "3 - 08:15" gives 3. Text without a number gives 0,
  // which stands for the whole day.
  auswahl_.TrackNummer = static_cast<qint16>(eintrag->text().section(trenner(), 0, 0).trimmed().toInt());
  if (wegpunkte_ > 0) LoadWPasPOI();
  if (ladePunkte()) {
    const QString nummer = QString::number(auswahl_.TrackNummer);
    const QStringList info = daten_.TrackInfo(auswahl_.TrackTabelle, nummer);
    LabelTTitel->setText(info.value(3).trimmed());
    LabelTInfo->setPlainText(info.value(6).trimmed());
    // From now on the OK button stores title and remark for this track instead of the day.
    titelTag_ = infoTag_ = nummer;
  }
  zeigeFehler(false);
  fenster_.neuZeichnen();
}

// The tab handlers compare this path with DBFile() to tell which database is in use, so it has to
// be built the same way each time.
QString TrackSeite::importDatenbank() const {
  return QDir(werte_.ProgrammPfad).filePath(QStringLiteral("Log/Tracking/Track_Import.res"));
}

void TrackSeite::LabelSelTrack_Click() {
  // A click toggles a checkable button by itself. Marking the tabs before the early return sets
  // the active tab again when it was clicked twice.
  markiere(false);
  // The own database is named once it was opened.
  if (daten_.DBFile() != importDatenbank()) return;
  daten_.Clear();
  daten_.TrackDatabase(false);
  daten_.setDBFile(QString());
  // The chosen day belongs to the database being left and would otherwise be looked up in the
  // other one.
  auswahl_.TrackTabelle.clear();
  auswahl_.TrackNummer = 0;
  InitTrackList();
}

void TrackSeite::LabelSelImport_Click() {
  markiere(true);
  const QString datei = importDatenbank();
  // ImportTrack() calls this handler without asking which tab is active; this check then keeps the
  // open database and its list.
  if (daten_.DBFile() == datei) return;
  daten_.Clear();
  daten_.TrackDatabase(false);
  daten_.setDBFile(datei);
  auswahl_.TrackTabelle.clear();
  auswahl_.TrackNummer = 0;
  if (QCoreApplication::arguments().join(QLatin1Char(' ')).toLower().contains(QStringLiteral("/tdbreset"))) {
    daten_.TrackDatabase(true);
    daten_.UpdateDataBase(0);
  }
  InitTrackList();
}

void TrackSeite::LabelTrackInfo_Click() {
  if (nachbarn_.tracking.trackingAktiv()) return;
  nachbarn_.tracking.trackingEinschalten();
  LabelTrackInfo->setText(QStringLiteral("Tracking turn ON"));
}

void TrackSeite::LoadWPasPOI() {
  if (auswahl_.importLaeuft) return;
  WegpunktQuelle quelle;
  quelle.programmPfad = werte_.ProgrammPfad;
  quelle.dbFile = daten_.DBFile();
  quelle.TrackTabelle = auswahl_.TrackTabelle;
  quelle.TrackNummer = auswahl_.TrackNummer;
  quelle.jetzt = werte_.clock->now();
  quelle.fensterOffen = window()->isVisible();
  // The qualifier is needed, since the member function of the same name hides the free one.
  const WegpunktErgebnis ergebnis = korvian::LoadWPasPOI(quelle, nachbarn_.wegpunkte, vorlagen_);
  if (quelle.TrackTabelle.isEmpty()) return;
  if (!ergebnis.fehler.isEmpty()) {
    LabelTrackInfo->setText(ergebnis.fehler);
  } else if (!werte_.EmbeddedModus) {
    window()->setWindowTitle(ergebnis.anzahl == 0 ? QStringLiteral("No WayPoints found")
                                                  : QStringLiteral("Load ") + QString::number(ergebnis.anzahl) +
                                                        QStringLiteral(" WayPoints as POI for 90sec..."));
  }
}

void TrackSeite::ExportTrack() {
  const std::optional<QString> datei =
      nachbarn_.prompts.saveFileName(QString(), QStringLiteral("GPX-File (*.gpx)|*.gpx"), QString());
  if (!datei || datei->isEmpty()) return;
  daten_.ExportGPX(*datei, auswahl_.TrackTabelle, auswahl_.TrackNummer);
  zeigeFehler(true);
}

void TrackSeite::ImportTrack() {
  // Checked before the file dialog, so a wrong time zone changes neither the tab nor the loaded
  // points.
  const std::optional<qint16> zone = ZeitZoneAusText(WertZeitZone->text());
  if (!zone) {
    LabelTrackInfo->setText(QStringLiteral("Import cancelled: the time zone must be a whole number of hours "
                                           "from -12 to 14."));
    return;
  }
  const std::optional<QString> datei =
      nachbarn_.prompts.openFileName(QStringLiteral("GPX-File (*.gpx,*.xml)|*.gpx;*.xml"), QString());
  if (!datei || datei->isEmpty()) return;
  LabelSelImport_Click();
  daten_.Clear();
  daten_.setReadOnly(true);
  daten_.setZeitZone(*zone);
  daten_.setTr_K(-1);
  {
    // While the import runs the page shows it and takes no input, and the map draws no stored
    // track: nothing reloads or writes the store it writes.
    const ImportLaeuft laeuft(*this, NurDateiname(*datei));
    daten_.ImportGPX(*datei);
  }
  zeigeFehler(true);
  InitTrackList();
}

TrackSeite::ImportLaeuft::ImportLaeuft(TrackSeite& seite, const QString& datei) : seite_(seite) {
  seite_.auswahl_.importLaeuft = true;
  seite_.setEnabled(false);
  seite_.setCursor(Qt::WaitCursor);
  seite_.LabelTrackInfo->setText(seite_.knopf(19)->text() + QLatin1Char(' ') + datei);
}

// Runs as well when the import leaves the block by an exception, so the page cannot stay disabled.
TrackSeite::ImportLaeuft::~ImportLaeuft() {
  seite_.unsetCursor();
  seite_.setEnabled(true);
  seite_.auswahl_.importLaeuft = false;
}

void TrackSeite::zeigeTrackInfo(const TrackInfoWerte& werte) {
  const QString vorlage = werte_.texts.text(kInfoVorlage, kTextColumn);
  // The limit is written out in this text, so it has to change together with kTrackPunkteGrenze.
  const QString distanz = werte.grenzeErreicht ? QStringLiteral("over limit of 25000 points")
                                               : Format(werte.distanzKm, QStringLiteral("0.00")) + QStringLiteral(" km");
  LabelTrackInfo->setText(SystemAPI::Zeilenumbrueche(SystemAPI::TextVorlage(
      vorlagen_, vorlage, werte.start.toString(QStringLiteral("HH:mm")), werte.ende.toString(QStringLiteral("HH:mm")),
      TrackDauerText(werte.fahrMinuten), StandzeitText(werte.standMinuten) + QStringLiteral(" min"), distanz)));
}

void TrackSeite::bewegeAuswahl(int schritt) {
  QListWidget* liste = tagesListe_ ? LTrackList : LTrackNr;
  // An empty list must return here, because std::clamp is undefined when its upper bound (-1) is
  // below the lower one (0).
  if (liste->count() == 0) return;
  const int jetzt = liste->currentRow();
  if (!tagesListe_ && schritt > 0 && jetzt < 0) return;
  // Clamping stops at both ends: in five rows, 4 + 1 becomes 4 again and nothing is loaded. With
  // no row chosen, a step down in the day list gives 0, the first day.
  const int neu = std::clamp(jetzt + schritt, 0, liste->count() - 1);
  if (neu == jetzt) return;
  liste->setCurrentRow(neu);
}

void TrackSeite::CButton_Click(int index) {
  switch (index) {
    case 3: {
      if (daten_.Count() == 0) return;
      // With a whole day chosen the destination is named after the day's entry, otherwise after
      // the track's. Without a current entry only the prefix remains. Item() counts from 1.
      const QListWidgetItem* eintrag = auswahl_.TrackNummer < 1 ? LTrackList->currentItem() : LTrackNr->currentItem();
      const TrackPointRecord erster = daten_.Item(1);
      fenster_.zielSetzen(QStringLiteral("Track: ") + (eintrag ? eintrag->text() : QString()), erster->X(), erster->Y());
      break;
    }
    case 14: bewegeAuswahl(-1); break;
    case 15: bewegeAuswahl(1); break;
    case 18: ExportTrack(); break;
    case 19: ImportTrack(); break;
    case 26: {
      if (auswahl_.TrackTabelle.isEmpty()) return;
      daten_.SetTrackInfo(auswahl_.TrackTabelle, titelTag_, QStringLiteral("Titel"), LabelTTitel->text());
      daten_.SetTrackInfo(auswahl_.TrackTabelle, infoTag_, QStringLiteral("Bemerkung"), LabelTInfo->toPlainText());
      // The error is taken out before the lists are refreshed and shown last, because the refresh
      // writes to the same label.
      const QString fehler = daten_.LastError();
      daten_.setLastError(QString());
      if (!titelTag_.isEmpty()) {
        // Reloads the day, so the track list shows the new title; the choice returns to the whole
        // day. For a day's title the list of days is rebuilt instead.
        LTrackList_Click();
      } else {
        InitTrackList();
      }
      if (!fehler.isEmpty()) LabelTrackInfo->setText(fehler);
      break;
    }
    case 27: {
      // Remembered because InitTrackList() drops the selection. After row 2 of five is deleted,
      // row 2 holds the following day and is loaded; after the last row, 4 < 4 fails and nothing
      // is selected.
      const int alt = LTrackList->currentRow();
      if (alt < 0) return;
      daten_.DeleteDB(auswahl_.TrackTabelle, auswahl_.TrackNummer);
      zeigeFehler(false);
      auswahl_.TrackTabelle.clear();
      auswahl_.TrackNummer = 0;
      daten_.Clear();
      InitTrackList();
      if (alt < LTrackList->count()) LTrackList->setCurrentRow(alt);
      break;
    }
    default: break;
  }
}

}  // namespace korvian
