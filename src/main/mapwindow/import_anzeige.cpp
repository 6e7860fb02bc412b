/*
 * Shows the state of a map import in a label. laeuft shows the file and starts a timer, whose
 * ticks fetch the server's status through fortschritt until ende stops it and leaves the result or
 * the error standing. The file name in datei_ marks a running import: it is set at the start and
 * emptied at the end.
 */
#include "main/mapwindow/import_anzeige.h"

#include "common/osm_map_descriptor.h"
#include "main/shell/language_texts.h"
#include "mapserver/core/osm_data_api.h"

#include <QLabel>

namespace korvian {
namespace {

// The server writes CR LF between the lines of its texts.
QString alsZeilen(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.trimmed();
}

}  // namespace

ImportAnzeige::ImportAnzeige(QLabel& zeile, const LanguageTexts& texte, std::function<OSMDataApi*()> osm)
    : zeile_(zeile), texte_(texte), osm_(std::move(osm)) {
  zeile_.setWordWrap(true);
  zeile_.hide();
  takt_.setInterval(kTaktMs);
  QObject::connect(&takt_, &QTimer::timeout, &zeile_, [this] { fortschritt(); });
}

void ImportAnzeige::laeuft(const QString& datei) {
  datei_ = datei;
  zeige(kTextLaeuft, datei, QString(), false);
  takt_.start();
}

void ImportAnzeige::ende(const QString& datei, const QString& status, const QString& fehler) {
  takt_.stop();
  // Emptying the name also tells a status read still waiting in fortschritt that its answer is out
  // of date.
  datei_.clear();
  if (fehler.isEmpty()) {
    zeige(kTextFertig, datei, status, false);
  } else {
    zeige(kTextFehler, datei, fehler, true);
  }
}

void ImportAnzeige::fortschritt() {
  // The read waits for the server with events running: a tick meanwhile reads nothing more.
  if (liest_ || datei_.isEmpty()) return;
  OSMDataApi* osm = osm_();
  if (osm == nullptr) return;
  liest_ = true;
  const QString status = osm->StatusTxt();
  liest_ = false;
  // ende may have run during the read, so the name is checked again; otherwise an old status would
  // replace the final text.
  if (!datei_.isEmpty() && !status.isEmpty()) zeige(kTextLaeuft, datei_, status, false);
}

void ImportAnzeige::zeige(int text, const QString& datei, const QString& zweiteZeile, bool fehler) {
  QString zeilen = texte_.text(text, kTextColumn).replace(QLatin1String("#1"), kartenName(datei));
  if (!zweiteZeile.isEmpty()) zeilen += u'\n' + alsZeilen(zweiteZeile);
  zeile_.setText(zeilen);
  zeile_.setStyleSheet(fehler ? QStringLiteral("color: red") : QString());
  zeile_.show();
}

}  // namespace korvian
