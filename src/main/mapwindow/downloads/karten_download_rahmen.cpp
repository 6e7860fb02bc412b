/*
 * Runs the map page's download frame: one button starts either the vector download of the shown
 * area or an outside tile tool. The vector path hands the view to BoxDownload, which reports back
 * through the private BoxDownloadFenster overrides. The tool path finds the program, lets
 * KachelWerkzeugLauf do the work with this frame as its window, then has the map lists read again.
 * Most overrides pass the call on to the functions in d_, which the map window supplies. In this
 * code only osm is tested before its call; the others must be set, because calling an empty
 * std::function throws.
 */
#include "main/mapwindow/downloads/karten_download_rahmen.h"

#include "download/maker_addresses.h"
#include "main/mapwindow/downloads/box_download.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"
#include "mapserver/core/client/osm_data_api.h"
#include "platform/session/program_start.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvian {
namespace {

// Column and rows handed to d_.vorlage for the notice texts of the two tools.
constexpr int kMeldungsSpalte = 2;
constexpr int kHinweisMobileAtlas = 118;
constexpr int kHinweisMapCalibrator = 119;
// The tool's own download page; MapCalibrator has none known here, its file is chosen at once.
constexpr auto kMobileAtlasSeite = "https://mobac.sourceforge.io/";

}  // namespace

// The services are moved into d_, so the body must read d_ and not the emptied parameter.
KartenDownloadRahmen::KartenDownloadRahmen(KartenDownloadDienste dienste, QWidget* parent)
    : QGroupBox(QStringLiteral("Map Download "), parent), d_(std::move(dienste)), prefix_(wine::WinePrefix::ausEinstellungen()) {
  setObjectName(QStringLiteral("MapDownload"));
  auto* spalte = new QVBoxLayout(this);
  OptionOSMData = new QRadioButton(QStringLiteral("OSM - Vektorkarte"));
  // The tools' captions break before their sources: the map page is a narrow column.
  OptionOSM = new QRadioButton(QStringLiteral("MobileAtlas\n(Openstreetmap/Diverse)"));
  OptionMapC = new QRadioButton(QStringLiteral("MapCalibrator\n(Google/OSM/Expedia)"));
  BMapDownload = new QPushButton(QStringLiteral("Map Download"));
  // The order here is the order in the column. The widgets are created without a parent; addWidget
  // gives them to this frame, which then deletes them.
  const std::pair<QWidget*, const char*> namen[] = {
      {OptionOSMData, "OptionOSMData"}, {OptionOSM, "OptionOSM"}, {OptionMapC, "OptionMapC"}, {BMapDownload, "BMapDownload"}};
  for (const auto& [steuer, name] : namen) {
    steuer->setObjectName(QLatin1String(name));
    spalte->addWidget(steuer);
  }
  if (d_.transfers != nullptr) {
    // The cast has to stand here: BoxDownloadFenster is a private base, and make_unique could not
    // convert to it from outside the class. BoxDownload keeps working with this frame, which is
    // why the destructor cancels it first.
    box_ = std::make_unique<BoxDownload>(*d_.transfers, d_.werte.ProgrammPfad, static_cast<BoxDownloadFenster&>(*this),
                                         d_.notices, *d_.werte.clock, QLocale());
    OptionOSMData->setChecked(true);
  } else {
    // Without transfers box_ stays null, so the vector option is off and the first tool becomes
    // the preset choice.
    OptionOSMData->setEnabled(false);
    OptionOSM->setChecked(true);
  }
  connect(BMapDownload, &QPushButton::clicked, this, &KartenDownloadRahmen::BMapDownload_Click);
}

// A download still running must not reach this frame once it is gone.
KartenDownloadRahmen::~KartenDownloadRahmen() { abbrechen(); }

void KartenDownloadRahmen::BMapDownload_Click() {
  // The option can be disabled while still checked, for example during an import, so both states
  // are asked along with box_.
  if (box_ && OptionOSMData->isEnabled() && OptionOSMData->isChecked()) {
    // The server object is fetched anew for this start; null is passed on when there is none.
    box_->setzeServer(d_.osm ? d_.osm() : nullptr);
    box_->starten(d_.ansicht.SichtBox, xapiServer());
    return;
  }
  // The timer is off while the tool runs. The early returns lie inside werkzeugLauf, so the timer
  // is switched on again after a cancelled run too.
  d_.redrawTimer(false);
  werkzeugLauf();
  d_.redrawTimer(true);
}

// A request to enable has no effect without box_, so importEndet can pass true without checking.
void KartenDownloadRahmen::vektorOptionFrei(bool frei) { OptionOSMData->setEnabled(frei && box_ != nullptr); }

void KartenDownloadRahmen::abbrechen() {
  if (box_) box_->abbrechen();
}

// Tries the stored path first and then asks the user. An empty result means cancelled, and
// werkzeugLauf stops on it.
QString KartenDownloadRahmen::werkzeugFinden(KachelWerkzeug werkzeug, const KachelWerkzeugLauf& lauf) {
  QString pfad = lauf.werkzeugPfad(werkzeug);
  if (!pfad.isEmpty()) return pfad;
  const bool mobac = werkzeug == KachelWerkzeug::MobileAtlas;
  // The answer decides only whether the page opens; the file dialog follows either way, since the
  // tool may already be installed.
  if (mobac && d_.prompts.askYesNo(QStringLiteral("Download"),
                                    QStringLiteral("Will you go to Download the MobileAtlas Creator?\n"
                                                   "Not necessary when you have already install the file."))) {
    SystemAPI::ProgrammStarten(QString::fromLatin1(kMobileAtlasSeite));
  }
  // The suggestion is just the label of the file filter, whose pattern accepts any file.
  const QString vorschlag = mobac ? QStringLiteral("Mobile Atlas Creator") : QStringLiteral("MapCalibrator.exe");
  const std::optional<QString> gewaehlt =
      d_.prompts.openFileName(vorschlag + QStringLiteral(" (*.*)|*.*"), d_.werte.ProgrammPfad);
  if (!gewaehlt || gewaehlt->isEmpty()) {
    // Cancelled: the other tool is offered next.
    (mobac ? OptionMapC : OptionOSM)->setChecked(true);
    return {};
  }
  // Remembered before it is returned, so that a later werkzeugPfad can supply it without asking.
  KachelWerkzeugLauf::werkzeugMerken(werkzeug, *gewaehlt);
  return *gewaehlt;
}

// Carries one tool run from the choice of program to the new window title. The tools differ in
// what they are given: the first gets screen size and time, the second the zoom value and the
// current map's name.
void KartenDownloadRahmen::werkzeugLauf() {
  const KachelWerkzeug werkzeug = OptionOSM->isChecked() ? KachelWerkzeug::MobileAtlas : KachelWerkzeug::MapCalibrator;
  const KachelWerkzeugLauf lauf(d_.werte.ProgrammPfad, *this, d_.import, prefix_);
  const QString pfad = werkzeugFinden(werkzeug, lauf);
  if (pfad.isEmpty()) return;
  KartenAnsicht& a = d_.ansicht;
  // AktKarte is an index and may point to another map once the lists are read again, so the file
  // name is noted before the run. It stays empty when no valid map is current.
  const QString aktuell = a.KartenListe.gueltig(a.AktKarte) ? a.aktuelleKarte().Datei : QString();
  QString titel;
  if (werkzeug == KachelWerkzeug::MobileAtlas) {
    const QScreen* schirm = QGuiApplication::primaryScreen();
    // Without a primary screen a size of 1024 x 768 is assumed, because the size goes into the
    // tool's window settings.
    const QSize groesse = schirm != nullptr ? schirm->size() : QSize(1024, 768);
    titel = lauf.mobileAtlas(pfad, a.SichtBox, groesse, d_.werte.clock->now(), d_.vorlage(kHinweisMobileAtlas, kMeldungsSpalte),
                             a.KartenListe);
  } else {
    const QString name = a.KartenListe.gueltig(a.AktKarte) ? a.aktuelleKarte().Name : QString();
    titel = lauf.mapCalibrator(pfad, a.SichtBox, a.ZoomWert, d_.vorlage(kHinweisMapCalibrator, kMeldungsSpalte), name,
                               a.KartenListe);
  }
  // An empty title means the run brought no map: the lists, the current map and the window title
  // stay as they are.
  if (titel.isEmpty()) return;
  d_.MapsLesen();
  // The map shown before stays the current one.
  for (int i = 1; i <= a.KartenListe.anzahl(); ++i) {
    if (a.KartenListe[i].Datei == aktuell) a.AktKarte = i;
  }
  d_.titel(titel);
}

void KartenDownloadRahmen::redrawTimerSchalten(bool an) { d_.redrawTimer(an); }

void KartenDownloadRahmen::setzeOSMStatus(const QString& text) { d_.osmStatus(text); }

void KartenDownloadRahmen::downloadKnopf(bool an) { BMapDownload->setEnabled(an); }

// Blocks the vector option for the length of an import; importEndet must follow to release it.
void KartenDownloadRahmen::importBeginnt() {
  vektorOptionFrei(false);
  d_.importLaeuft(true);
}

void KartenDownloadRahmen::importEndet() {
  vektorOptionFrei(true);
  d_.importLaeuft(false);
}

void KartenDownloadRahmen::einmalZeichnen() { d_.einmalZeichnen(); }

// The reported line is not used: the whole list of installed maps is read again instead.
void KartenDownloadRahmen::installierteKarte(const QString& /*zeile*/) { d_.OSMMapsRead(); }

// Called when the view is too large for the vector download. With a page of ready-made maps the
// user may open it; without one, the plain message is shown.
void KartenDownloadRahmen::zuGross() {
  const bool deutsch = d_.werte.texts.german();
  const QString seite = readMakerAddresses().MapDownloadURL;
  const QString zeile1 = deutsch ? QStringLiteral("Bitte w\u00E4hlen sie einen kleineren Kartenausschnitt.")
                                 : QStringLiteral("Please select a smaller map for OSM-Download.");
  // Without a page of ready-made maps there is nothing to offer.
  if (seite.isEmpty()) {
    d_.prompts.message(WindowPrompts::Icon::Information, QStringLiteral("Map Download"), zeile1);
    return;
  }
  const QString frage = deutsch ? QStringLiteral("\u00B5Wollen sie alternativ zum Internet-Karten-Download")
                                : QStringLiteral("\u00B5Would you go to Internet-Map-Download?");
  // Only the joined text passes through Zeilenumbrueche; the first sentence, shown alone above,
  // has no mark at its start.
  if (d_.prompts.askYesNo(QStringLiteral("Map Download"), SystemAPI::Zeilenumbrueche(zeile1 + frage))) {
    SystemAPI::ProgrammStarten(seite);
  }
}

// The map window is minimised before the question, so it does not cover the tool, and restored
// after either answer. The answer goes back to the caller.
bool KartenDownloadRahmen::hinweis(const QString& titel, const QString& text) {
  d_.minimieren(true);
  const bool weiter = d_.prompts.askYesNo(titel, text);
  d_.minimieren(false);
  return weiter;
}

void KartenDownloadRahmen::meldung(const QString& text) {
  d_.prompts.message(WindowPrompts::Icon::Critical, QStringLiteral("Hold"), text);
}

// The dialog opens in the folder of the suggested file. Cancelling gives an empty string, so the
// caller has one value to test.
QString KartenDownloadRahmen::mapDateiWaehlen(const QString& vorschlag) {
  return d_.prompts.openFileName(QStringLiteral("Map-Files (*.map)|*.map"), QFileInfo(vorschlag).path())
      .value_or(QString());
}

void KartenDownloadRahmen::zwischenablage(const QString& text) {
  if (QClipboard* ablage = QGuiApplication::clipboard()) ablage->setText(text);
}

void KartenDownloadRahmen::bildFreigeben(const QString& name) { d_.bildFreigeben(name); }

}  // namespace korvian
