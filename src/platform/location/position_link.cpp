#include "platform/location/position_link.h"

#include "common/files/atomic_file.h"
#include "common/text/text_encoding.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

namespace korvian::SystemAPI {
namespace {

// Link files keep the line ends outside programs read.
constexpr char kZeilenende[] = "\r\n";
// Below this many lines the link file holds only the newest URL.
constexpr int kMindestWerte = 3;

QString koordinatenText(double grad) {
  return QLocale::c().toString(grad, 'f', QLocale::FloatingPointShortest);
}

// The old lines of the link file, without the empty remainder after the last line end.
bool alteZeilenLesen(const QString& datei, QStringList& zeilen) {
  QFile file(datei);
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QString text = decodeText(file.readAll());
  if (file.error() != QFileDevice::NoError) {
    return false;
  }
  zeilen = text.split(QLatin1Char('\n'));
  for (QString& zeile : zeilen) {
    if (zeile.endsWith(QLatin1Char('\r'))) {
      zeile.chop(1);
    }
  }
  if (!zeilen.isEmpty() && zeilen.back().isEmpty()) {
    zeilen.removeLast();
  }
  return true;
}

void linkDateiSchreiben(const PositionsLink& link, const QString& url) {
  QStringList zeilen{url};
  if (link.werte >= kMindestWerte && QFile::exists(link.datei)) {
    QStringList alte;
    if (!alteZeilenLesen(link.datei, alte)) {
      QFile::remove(link.datei);
      return;
    }
    zeilen += alte.mid(0, link.werte - 1);
  }
  QByteArray inhalt;
  for (const QString& zeile : zeilen) {
    inhalt += zeile.toUtf8() + kZeilenende;
  }
  writeFileAtomically(link.datei, inhalt);  // a failed write leaves the old file whole
}

}  // namespace

QString PositionsURL(const PositionsLink& link, double breite, double laenge,
                     const QDateTime& zeit, const UrlVorlageFueller& fuellen, bool schreiben) {
  if (breite == 0.0 || laenge == 0.0) {
    return {};
  }
  const QString url = fuellen(link.url, koordinatenText(breite), koordinatenText(laenge),
                              zeit.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
  if (schreiben && !link.datei.isEmpty()) {
    linkDateiSchreiben(link, url);
  }
  return url;
}

}  // namespace korvian::SystemAPI
