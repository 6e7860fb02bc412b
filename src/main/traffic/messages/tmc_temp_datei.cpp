/*
 * Keeps the message table across program runs in one file below the program folder. Saving filters
 * the entries by their remaining time and joins their lines in memory before writing; loading
 * hands the whole file to TMCTempLesen. A file that cannot be opened counts as no entries.
 */
#include "main/traffic/messages/tmc_temp_datei.h"

#include "common/files/atomic_file.h"
#include "platform/settings/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian {

namespace {

constexpr int kMindestRestSekunden = 15 * 60;

QString dateiPfad(const QString& programmOrdner) {
  return programPath(programmOrdner, QStringLiteral("\\Data\\TMC\\TMCTemp.res"));
}

}  // namespace

bool TMCTempSpeichern(MeldungsListe& liste, const QString& programmOrdner, const QDateTime& jetzt,
                      double hinweisRadiusKm) {
  const QString pfad = dateiPfad(programmOrdner);
  if (liste.MeldungsAnzahl() == 0) {
    return !QFile::exists(pfad) || QFile::remove(pfad);
  }
  const QDateTime grenze = jetzt.addSecs(kMindestRestSekunden);
  QByteArray inhalt;
  for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) {
    Meldung& m = liste[i];
    // With jetzt at 14:00 the limit is 14:15, and an entry ending at exactly 14:15 is left out.
    if (!m.EndTime.isValid() || m.EndTime <= grenze) {
      continue;
    }
    // A radius of 50 km gives a limit of 10 km. This must come before the line is built, so that
    // the file holds the new value.
    if (m.Announced == 1 && m.Distance < hinweisRadiusKm / 5) {
      m.Announced = 0;
    }
    inhalt += TMCTempZeile(m);
  }
  QDir().mkpath(QFileInfo(pfad).path());
  // When no entry passed the time test, this writes an empty file instead of deleting it.
  return writeFileAtomically(pfad, inhalt);
}

int TMCTempLaden(MeldungsListe& liste, const QString& programmOrdner, const QDateTime& jetzt) {
  QFile datei(dateiPfad(programmOrdner));
  if (!datei.open(QIODevice::ReadOnly)) {
    return 0;
  }
  return TMCTempLesen(datei.readAll(), liste, jetzt);
}

}  // namespace korvian
