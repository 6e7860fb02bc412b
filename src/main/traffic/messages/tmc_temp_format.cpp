/*
 * Turns an entry into its line and the bytes of a saved table back into entries. For reading,
 * Zerleger cuts the decoded text into typed fields, alsMeldung converts a record of them, and
 * TMCTempLesen appends the result to the table. A field that does not convert yields nullopt,
 * which rejects its whole record, and reading goes on with the next one. Writer and reader share
 * the field order by position only, so a change to one needs the same change in the other.
 */
#include "common/text/text_encoding.h"
#include "main/traffic/messages/tmc_temp_datei.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <vector>

namespace korvian {

namespace {

constexpr int kFelderJeZeile = 10;

// Up to 15 significant digits without trailing zeros: 6.81716 and 12345 come out just so,
// independent of the system's locale.
QByteArray zahl(double wert) { return QByteArray::number(wert, 'g', 15); }

// The inner quotes must be doubled before the outer ones are added, or those would be doubled too.
QByteArray text(const QString& wert) {
  QByteArray bytes = wert.toUtf8();
  bytes.replace('"', "\"\"");
  return '"' + bytes + '"';
}

QByteArray datum(const QDateTime& wert) {
  const QString form = wert.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
  return '#' + wert.toString(form).toLatin1() + '#';
}

enum class Art { Zahl, Text, Datum };

// The kind comes from the first character, a quote or #; anything else, even an empty field, is a
// Zahl until alsZahl checks it.
struct Feld {
  Art art = Art::Zahl;
  QString wert;
};

// Cuts the text into records of fields. A quoted field runs to its closing quote across line
// ends; "" inside it is one quote. A record ends at a line end outside quotes.
class Zerleger {
 public:
  explicit Zerleger(QString text) : text_(std::move(text)) {}

  bool amEnde() const { return pos_ >= text_.size(); }

  // A blank line gives a record with one empty field, which alsMeldung rejects by its count.
  std::vector<Feld> naechsteZeile() {
    std::vector<Feld> felder;
    while (!amEnde()) {
      felder.push_back(feld());
      if (amEnde()) {
        break;
      }
      // feld() stops only at the end of the text or at a separator, so this is a comma, CR or LF.
      // Stepping over it is what moves the loop on.
      const QChar trenner = text_[pos_++];
      if (trenner == u'\r' || trenner == u'\n') {
        // CR LF is one line end; without this the LF would yield an extra blank record.
        if (trenner == u'\r' && !amEnde() && text_[pos_] == u'\n') {
          ++pos_;
        }
        break;
      }
    }
    return felder;
  }

 private:
  // True at a comma as well: it marks the end of an unquoted value, not only of the line.
  bool zeilenEnde(QChar c) const { return c == u',' || c == u'\r' || c == u'\n'; }

  void leerzeichenUeberspringen() {
    while (!amEnde() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) {
      ++pos_;
    }
  }

  Feld feld() {
    leerzeichenUeberspringen();
    Feld f;
    if (!amEnde() && text_[pos_] == u'"') {
      f.art = Art::Text;
      ++pos_;
      while (!amEnde()) {
        const QChar c = text_[pos_++];
        if (c != u'"') {
          // Commas and line ends inside the quotes are ordinary characters here. With no closing
          // quote the field runs to the end of the text.
          f.wert += c;
        } else if (!amEnde() && text_[pos_] == u'"') {
          f.wert += c;
          ++pos_;
        } else {
          break;
        }
      }
      restUeberspringen();
      return f;
    }
    if (!amEnde() && text_[pos_] == u'#') {
      f.art = Art::Datum;
      ++pos_;
      // A date without its closing # ends at the next separator, so the following fields keep
      // their places.
      while (!amEnde() && text_[pos_] != u'#' && !zeilenEnde(text_[pos_])) {
        f.wert += text_[pos_++];
      }
      restUeberspringen();
      return f;
    }
    while (!amEnde() && !zeilenEnde(text_[pos_])) {
      f.wert += text_[pos_++];
    }
    f.wert = f.wert.trimmed();
    return f;
  }

  // Whatever follows a closed quote or date up to the next separator is not part of the value.
  void restUeberspringen() {
    while (!amEnde() && !zeilenEnde(text_[pos_])) {
      ++pos_;
    }
  }

  QString text_;
  qsizetype pos_ = 0;
};

std::optional<double> alsZahl(const Feld& f) {
  if (f.art != Art::Zahl) {
    return std::nullopt;
  }
  bool ok = false;
  const double wert = QLocale::c().toDouble(f.wert, &ok);
  // The conversion accepts "nan" and "inf" as numbers; the finite test keeps them out of the
  // coordinates.
  return ok && std::isfinite(wert) ? std::optional<double>(wert) : std::nullopt;
}

std::optional<std::uint8_t> alsByte(const Feld& f) {
  const auto wert = alsZahl(f);
  // The range is tested before the cast to int, which is undefined for values an int cannot hold.
  // The last comparison rejects fractions: 3.5 becomes 3 and differs.
  if (!wert || *wert < 0 || *wert > 255 || *wert != static_cast<int>(*wert)) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*wert);
}

std::optional<QDateTime> alsDatum(const Feld& f) {
  if (f.art != Art::Datum) {
    return std::nullopt;
  }
  const QString wert = f.wert.trimmed();
  // Each form must match the whole text, so a full date fails the short form; a date alone gives
  // midnight, as datum() wrote it.
  for (const char* form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
    const QDateTime d = QDateTime::fromString(wert, QString::fromLatin1(form));
    if (d.isValid()) {
      return d;
    }
  }
  return std::nullopt;
}

std::optional<Meldung> alsMeldung(const std::vector<Feld>& felder) {
  // Checked first, since the fixed indexes below rely on ten fields.
  if (felder.size() != kFelderJeZeile) {
    return std::nullopt;
  }
  const auto location = alsZahl(felder[0]);
  const auto direction = alsByte(felder[1]);
  const auto updateClass = alsByte(felder[2]);
  const auto endTime = alsDatum(felder[3]);
  const auto lon = alsZahl(felder[6]);
  const auto lat = alsZahl(felder[7]);
  const auto announced = alsByte(felder[9]);
  if (!location || !direction || !updateClass || !endTime || !lon || !lat || !announced) {
    return std::nullopt;
  }
  Meldung m;
  m.Location = *location;
  m.Direction = *direction;
  m.UpdateClass = *updateClass;
  m.EndTime = *endTime;
  // Title, Text and Icon are taken whatever the kind of their field, so an unquoted text is
  // accepted too.
  m.Title = felder[4].wert;
  m.Text = felder[5].wert;
  m.Lon1 = *lon;
  m.Lat1 = *lat;
  m.Icon = felder[8].wert;
  m.Announced = *announced;
  return m;
}

}  // namespace

QByteArray TMCTempZeile(const Meldung& m) {
  const QList<QByteArray> felder{zahl(m.Location), zahl(m.Direction), zahl(m.UpdateClass), datum(m.EndTime),
                                 text(m.Title),    text(m.Text),      zahl(m.Lon1),        zahl(m.Lat1),
                                 text(m.Icon),     zahl(m.Announced)};
  return felder.join(',') + "\r\n";
}

int TMCTempLesen(const QByteArray& bytes, MeldungsListe& liste, const QDateTime& jetzt) {
  Zerleger zerleger(decodeText(bytes));
  int gelesen = 0;
  // The limit counts the entries in the table, not the lines read, so skipped lines use up no
  // place.
  while (!zerleger.amEnde() && liste.MeldungsAnzahl() < MeldungsListe::kEintragGrenze) {
    const std::optional<Meldung> meldung = alsMeldung(zerleger.naechsteZeile());
    // An entry ending exactly at jetzt is kept.
    if (!meldung || meldung->EndTime < jetzt) {
      continue;
    }
    liste[liste.eintragAnhaengen()] = *meldung;
    ++gelesen;
  }
  return gelesen;
}

}  // namespace korvian
