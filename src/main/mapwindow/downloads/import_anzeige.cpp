#include "main/mapwindow/downloads/import_anzeige.h"

#include "common/geo/osm_map_descriptor.h"
#include "main/shell/languages/language_texts.h"
#include "mapserver/core/client/osm_data_api.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>

namespace korvian {
namespace {

constexpr int kRand = 4;  // pixels kept around the line when the page scrolls to it

// The server writes CR LF between the lines of its texts. A count stays on one line with the
// word it counts ("341(0) POIs"): the blank between them does not break.
QString alsZeilen(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  static const QRegularExpression zahlVorWort(QStringLiteral("(\\d(?:\\(\\d+\\))?) (?=[^\\s/-])"));
  text.replace(zahlVorWort, QStringLiteral("\\1\u00A0"));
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
  QTimer::singleShot(0, &zeile_, [this] { insBild(); });
  takt_.start();
}

void ImportAnzeige::ende(const QString& datei, const QString& status, const QString& fehler) {
  takt_.stop();
  datei_.clear();
  if (fehler.isEmpty()) {
    zeige(kTextFertig, datei, status, false);
  } else {
    zeige(kTextFehler, datei, fehler, true);
  }
  QTimer::singleShot(0, &zeile_, [this] { insBild(); });
}

void ImportAnzeige::fortschritt() {
  // The read waits for the server with events running: a tick meanwhile reads nothing more.
  if (liest_ || datei_.isEmpty()) return;
  OSMDataApi* osm = osm_();
  if (osm == nullptr) return;
  liest_ = true;
  const QString status = osm->StatusTxt();
  liest_ = false;
  if (datei_.isEmpty() || status.isEmpty()) return;
  zeige(kTextLaeuft, datei_, status, false);
  // Texts with more lines (the figures after "Clearing old OSM-Data..") make the line taller:
  // its new lines come into view.
  if (textHoehe() > hoeheImBild_) QTimer::singleShot(0, &zeile_, [this] { insBild(); });
}

int ImportAnzeige::textHoehe() const {
  return zeile_.hasHeightForWidth() ? zeile_.heightForWidth(zeile_.width()) : zeile_.sizeHint().height();
}

void ImportAnzeige::zeige(int text, const QString& datei, const QString& zweiteZeile, bool fehler) {
  QString zeilen = texte_.text(text, kTextColumn).replace(QLatin1String("#1"), kartenName(datei));
  if (!zweiteZeile.isEmpty()) zeilen += u'\n' + alsZeilen(zweiteZeile);
  zeile_.setText(zeilen);
  zeile_.setStyleSheet(fehler ? QStringLiteral("color: red") : QString());
  breiteBegrenzen();
  zeile_.show();
}

// A page wider than the screen (a wide frame beside it) scrolls sideways: the line wraps within
// the page's visible part, so that its end (the count of ways) reads without scrolling.
void ImportAnzeige::breiteBegrenzen() {
  for (QWidget* w = zeile_.parentWidget(); w != nullptr; w = w->parentWidget()) {
    auto* seite = qobject_cast<QScrollArea*>(w);
    if (seite == nullptr || seite->widget() == nullptr) continue;
    const int links = zeile_.parentWidget()->mapTo(seite->widget(), QPoint(0, 0)).x() + zeile_.geometry().left();
    const int sichtbar = seite->viewport()->width() - links - kRand;
    if (sichtbar > 0) zeile_.setMaximumWidth(sichtbar);
    return;
  }
}

// The line lies below the import row, on small screens below the page's visible part.
void ImportAnzeige::insBild() {
  // A new text's size reaches the page's layout through posted requests: lay it out first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  hoeheImBild_ = textHoehe();
  for (QWidget* w = zeile_.parentWidget(); w != nullptr; w = w->parentWidget()) {
    auto* seite = qobject_cast<QScrollArea*>(w);
    if (seite == nullptr || seite->widget() == nullptr) continue;
    // Its start and its last line; a line wider than the page is read from its start.
    const QPoint oben = zeile_.mapTo(seite->widget(), QPoint(0, 0));
    seite->ensureVisible(oben.x(), oben.y() + zeile_.height(), 0, kRand);
    seite->ensureVisible(oben.x(), oben.y(), 0, kRand);
    return;
  }
}

}  // namespace korvian
