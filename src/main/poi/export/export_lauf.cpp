/*
 * Runs the steps of a POI export under one error rule and reads the rows to export from the POI
 * store. zeilen() opens the store through storeOeffnen(), and both do their database work inside
 * schritt(), which turns exceptions into a text on the shared info line and a false result.
 * schrittText links these methods: it names the step in error texts and also decides whether a
 * failure may be repeated, so a caller sets it before a new step.
 */
#include "main/poi/export/export_lauf.h"

#include "common/files/ini_file.h"
#include "common/run/pause.h"
#include "common/text/number_text.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_format.h"
#include "main/shell/languages/text_templates.h"

#include <QFileInfo>

namespace korvian {

namespace {
constexpr int kZugriffVerweigert = 70;
constexpr qint64 kWiederholungMs = 3000;
constexpr int kFortschrittAlle = 1000;
}  // namespace

void PoiExportInfo::setzen(const QString& neu) {
  text = neu;
  // The text is stored first so that a listener reading it sees the new value; an empty
  // std::function would throw when called.
  if (geaendert) geaendert();
}

QString koordinatenText(double wert) { return CStr(wert); }

PoiExportLauf::PoiExportLauf(const PoiExportDienste& d, PoiExportInfo& i)
    : info(i), dienste(d), pfade(d.programmPfad) {}

PoiExportLauf::~PoiExportLauf() {
  if (!store_) return;
  // An exception that leaves a destructor ends the program, so a VbError from closing stops here.
  try {
    store_->close();
  } catch (const VbError&) {
  }
}

void PoiExportLauf::fehlerZeigen(int nummer, const QString& beschreibung) {
  info.setzen(QStringLiteral("Error while Export. Error: ") + beschreibung + u'/' + QString::number(nummer) +
              QStringLiteral(" - ") + schrittText);
}

bool PoiExportLauf::schritt(const std::function<void()>& arbeit) {
  while (true) {
    try {
      arbeit();
      return true;
    } catch (const VbError& fehler) {
      // Shown before schrittText changes, so the first failure still carries the real step name,
      // e.g. "Permission denied/70 - Copy".
      fehlerZeigen(fehler.number(), fehler.description());
      if (fehler.number() != kZugriffVerweigert || schrittText == QLatin1String("Error")) return false;
    } catch (const std::exception& fehler) {
      fehlerZeigen(5, QString::fromLocal8Bit(fehler.what()));
      return false;
    }
    // Marks the repeat as used: a second 70 now returns false. The text stays "Error" after a
    // successful repeat, so the next step can be repeated only if the caller has set a new text.
    schrittText = QStringLiteral("Error");
    pause(kWiederholungMs);
  }
}

bool PoiExportLauf::storeOeffnen() {
  if (store_) return true;
  if (!QFileInfo::exists(pfade.store())) {
    info.setzen(QStringLiteral("Please import POIs over POI Import.."));
    return false;
  }
  return schritt([this] { store_ = std::make_unique<PoiStoreHandle>(pfade); });
}

std::optional<std::vector<PoiExportZeile>> PoiExportLauf::zeilen(const QString& gruppe) {
  if (!storeOeffnen()) return std::nullopt;
  std::vector<PoiExportZeile> gelesen;
  const bool ok = schritt([&] {
    // A repeat runs the whole lambda again, so rows from a broken first pass must go.
    gelesen.clear();
    dao::Database& db = store_->database();
    const int spalten = db.TableDefs(gruppe).Fields().Count();
    // The column count tells the table kinds apart. Either Text or Speed is read, and the other
    // value stays null.
    const bool mitText = spalten != static_cast<int>(PoiTabellenArt::Blitzer);
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(gruppe), dao::dbOpenForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
      PoiExportZeile zeile;
      zeile.longitude = rs.Fields(QStringLiteral("Longitude")).toDouble();
      zeile.latitude = rs.Fields(QStringLiteral("Latitude")).toDouble();
      if (mitText) {
        zeile.text = rs.Fields(QStringLiteral("Text")).Value();
      } else {
        zeile.speed = rs.Fields(QStringLiteral("Speed")).Value();
      }
      gelesen.push_back(std::move(zeile));
    }
    rs.Close();
  });
  if (!ok) return std::nullopt;
  if (gelesen.empty()) {
    info.setzen(info.text + u'\n' + QStringLiteral("Export - no datas - ") + displayName(gruppe));
    return std::nullopt;
  }
  return gelesen;
}

std::vector<std::pair<int, QString>> PoiExportLauf::exportGruppen(const QStringList& gruppenListe) const {
  std::vector<std::pair<int, QString>> gewaehlt;
  for (int i = 0; i < gruppenListe.size(); ++i) {
    // Groups without the setting read as "0" and are left out, but they still count in the
    // positions.
    if (SystemAPI::ZahlAusText(einstellung(gruppenListe[i], QStringLiteral("NavSync"), QStringLiteral("0"))) == 1)
      gewaehlt.emplace_back(i + 1, gruppenListe[i]);
  }
  return gewaehlt;
}

QString PoiExportLauf::einstellung(const QString& gruppe, const QString& schluessel, const QString& vorgabe) const {
  return SystemAPI::INILesen(pfade.settings(), gruppe, schluessel, vorgabe);
}

QString PoiExportLauf::bild(const QString& gruppe) const {
  const QString vorlage = einstellung(gruppe, QStringLiteral("Picture"));
  return dienste.templates ? SystemAPI::TextVorlage(*dienste.templates, vorlage, pfade.programmPfad()) : vorlage;
}

void PoiExportLauf::gezaehlt() {
  ++anzahl;
  if (anzahl % kFortschrittAlle != 0) return;
  pumpen();
  info.anhaengen(QStringLiteral("."));
}

void PoiExportLauf::pause(qint64 ms) const { Pause(ms, dienste.clock ? *dienste.clock : systemClock()); }

void PoiExportLauf::pumpen() const {
  if (dienste.pumpEvents) dienste.pumpEvents();
}

void PoiExportLauf::hinweis(const QString& text) const {
  if (dienste.hinweis) dienste.hinweis(text, 0, true, 120);
}

}  // namespace korvian
