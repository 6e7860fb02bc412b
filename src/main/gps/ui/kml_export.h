#pragma once

#include "main/gps/logs/log_evaluation.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace korvian {

class TemplateEnvironment;

// The head of the document: its title, the evaluation text and the maker's web server (the
// link and the logo overlay; none when empty).
struct KmlKopf {
  QString programmName;
  QString beschreibung;
  QString makerServer;
  QDate logDatum;
};

// The KML document of an evaluated log: a folder of placemarks, one per change of position,
// and the track as one line through them.
class KmlDokument {
 public:
  // `transparenzAus`: the track line is extruded, the points are not (else the other way).
  KmlDokument(const TemplateEnvironment& vorlagen, const KmlKopf& kopf, bool transparenzAus,
              QString tempoEinheit);

  void platzmarke(const Platzmarke& marke);
  // The whole document, with the track titled by `spurTitel`.
  QByteArray abschliessen(const QString& spurTitel) const;

 private:
  void zeile(const QString& text) { text_ += text + QLatin1Char('\n'); }

  const TemplateEnvironment& vorlagen_;
  bool transparenzAus_;
  QString tempoEinheit_;
  QString text_;
  QStringList koordinaten_;
};

// The KML file of a log: its path with the extension replaced by ".kml".
QString kmlPfad(const QString& logPfad);

// The evaluation's text for `InfoLabel` from the summary templates.
QString auswertungsText(const TemplateEnvironment& vorlagen, const LogZusammenfassung& z, bool meilen);

}  // namespace korvian
