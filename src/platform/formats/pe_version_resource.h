#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace korvian {

// One string table of a version resource: its key (language and code page as 8 hex digits)
// and its name/value pairs.
struct VersionsTexte {
  QString schluessel;
  QList<std::pair<QString, QString>> werte;
};

// The version resource of a Windows program file (PE format), as far as the program reads it.
struct VersionsRessource {
  // The fixed block's file version: major and minor in the high word pair, build and revision
  // in the low one.
  quint32 dateiVersionMS = 0;
  quint32 dateiVersionLS = 0;
  bool hatFestenBlock = false;
  // Translations as (language, code page).
  QList<std::pair<quint16, quint16>> uebersetzungen;
  QList<VersionsTexte> texte;
};

// The version resource of a PE image; nothing when the bytes are no PE image or hold none.
// Every offset is checked against the buffer, so damaged files give nothing.
std::optional<VersionsRessource> versionsRessourceAusPE(QByteArrayView bild);

// The version resource of the file at pfad (mapped, not read whole).
std::optional<VersionsRessource> versionsRessourceLesen(const QString& pfad);

}  // namespace korvian
