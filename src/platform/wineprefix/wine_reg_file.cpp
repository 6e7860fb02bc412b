/*
 * Reads and edits Wine's registry text files while leaving untouched lines as they are. The file
 * is held as a list of lines, and parsing builds an index over it: sections sorted by case-folded
 * path, each with its line range and values. Lookups use the index; an edit replaces a range of
 * lines and parses everything again. Pointers to sections, entries and values therefore hold until
 * the next edit and must not be used after it.
 */
#include "platform/wineprefix/wine_reg_file.h"

#include <QSet>

#include <algorithm>

namespace korvian::wine {
namespace {

// The path without empty parts ("\\" at either end or doubled); as it is when it has none.
QString normiert(const QString& pfad) {
  const bool sauber = !pfad.startsWith(u'\\') && !pfad.endsWith(u'\\') && !pfad.contains(QLatin1String("\\\\"));
  return sauber ? pfad : pfad.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

// Case-folded; plain ASCII, by far the most common, without the general tables.
QString gefaltet(QString text) {
  for (QChar& c : text) {
    const char16_t z = c.unicode();
    // Outside ASCII the whole text goes through Qt's folding; the letters already lowered stay the
    // same under it.
    if (z >= 0x80) return text.toCaseFolded();
    if (z >= u'A' && z <= u'Z') c = QChar(z + (u'a' - u'A'));
  }
  return text;
}

QString gefaltetePfad(const QString& pfad) { return gefaltet(normiert(pfad)); }

// Windows FILETIME (100 ns since 1601) of Unix seconds, as Wine writes it after "#time=".
QByteArray fileTime(qint64 unixSekunden) {
  // The seconds between 1601 and 1970: Unix time 0 becomes 116444736000000000 ticks, written as
  // 19db1ded53e8000.
  constexpr qint64 kSekundenBis1970 = 11644473600;
  constexpr qint64 kTicksJeSekunde = 10000000;
  return QByteArray::number((unixSekunden + kSekundenBis1970) * kTicksJeSekunde, 16);
}

QByteArray wertZeile(const QString& name, const RegWert& wert) {
  const QByteArray kopf = name.isEmpty() ? QByteArray("@=") : '"' + wineTextSchreiben(name, "\"\"") + "\"=";
  return kopf + wineWertSchreiben(wert, kopf.size());
}

}  // namespace

QByteArray wineSchluesselText(const QString& pfad) {
  QList<QByteArray> teile;
  for (const QString& teil : pfad.split(u'\\', Qt::SkipEmptyParts)) {
    teile.append(wineTextSchreiben(teil, "[]"));
  }
  // The file doubles the backslash between keys: Software\Wine is written Software\\Wine. The
  // parts are written one by one so that the separator is not escaped a second time.
  return teile.join("\\\\");
}

RegDatei RegDatei::ausBytes(const QByteArray& bytes) {
  RegDatei datei;
  datei.zeilen_ = bytes.split('\n');
  datei.endetMitZeilenende_ = bytes.endsWith('\n');
  // A final line break leaves an empty last part: "a\nb\n" splits into "a", "b" and "". It is
  // dropped and remembered in the flag, so that bytes() gives back the same content.
  if (datei.endetMitZeilenende_) datei.zeilen_.removeLast();
  datei.parsen();
  return datei;
}

QByteArray RegDatei::bytes() const {
  QByteArray text = zeilen_.join('\n');
  if (endetMitZeilenende_ && !zeilen_.isEmpty()) text += '\n';
  return text;
}

void RegDatei::parsen() {
  abschnitte_.clear();
  win64_ = false;
  // The section that lines belong to; while it is null, as before the first header or after an
  // unusable one, lines are kept in the file but not indexed.
  Abschnitt* aktuell = nullptr;
  for (qsizetype i = 0; i < zeilen_.size(); ++i) {
    const QByteArray& zeile = zeilen_.at(i);
    if (aktuell == nullptr && QByteArrayView(zeile).trimmed() == "#arch=win64") win64_ = true;
    if (zeile.startsWith('[')) {
      qsizetype pos = 1;
      const std::optional<QString> pfad = wineTextLesen(zeile, pos, ']');
      aktuell = nullptr;
      const QString pfadNormiert = pfad ? normiert(*pfad) : QString();
      if (!pfadNormiert.isEmpty()) {
        // The end starts just after the header and moves down as content is found.
        auto [eintrag, neu] =
            abschnitte_.try_emplace(gefaltet(pfadNormiert), Abschnitt{pfadNormiert, i, i + 1, {}});
        aktuell = neu ? &eintrag->second : nullptr;  // a repeated section is ignored
      }
      continue;
    }
    if (aktuell == nullptr) continue;
    // Blank lines do not move the end, so a value inserted there lands before the gap that
    // separates the next section.
    if (!QByteArrayView(zeile).trimmed().isEmpty()) aktuell->ende = i + 1;
    if (!zeile.startsWith('"') && !zeile.startsWith('@')) continue;
    // A value, joined with the lines that continue it (only hex data goes on over lines).
    QByteArray ganz = zeile;
    qsizetype letzte = i;
    // A text value may also end in a backslash, so the line must hold "=hex" as well.
    // `"a"=hex:01,\` followed by `  02` is read as `"a"=hex:01,02` and counts as two lines.
    if (ganz.endsWith('\\') && ganz.contains("=hex")) {
      while (ganz.endsWith('\\') && letzte + 1 < zeilen_.size()) {
        ganz.chop(1);
        ganz += QByteArrayView(zeilen_.at(++letzte)).trimmed();
      }
    }
    // For "@" this is already the place of the "="; for a quoted name it is the first character
    // after the opening quote.
    qsizetype pos = 1;
    std::optional<QString> name = QString();
    if (zeile.startsWith('"')) {
      name = wineTextLesen(ganz, pos, '"');
    }
    if (name && pos < ganz.size() && ganz.at(pos) == '=') {
      // A value that cannot be read is left out of the index, but its lines stay and are written
      // back.
      if (std::optional<RegWert> wert = wineWertLesen(QByteArrayView(ganz).sliced(pos + 1))) {
        aktuell->werte.append(WertEintrag{*name, i, letzte - i + 1, *wert});
      }
    }
    aktuell->ende = letzte + 1;
    // Goes on after the continuation lines, which would otherwise be looked at as lines of their
    // own.
    i = letzte;
  }
}

const RegDatei::Abschnitt* RegDatei::abschnitt(const QString& pfad) const {
  const auto it = abschnitte_.find(gefaltetePfad(pfad));
  return it == abschnitte_.end() ? nullptr : &it->second;
}

const RegDatei::WertEintrag* RegDatei::eintrag(const QString& pfad, const QString& name) const {
  const Abschnitt* a = abschnitt(pfad);
  if (a == nullptr) return nullptr;
  const QString gesucht = gefaltet(name);
  const auto it = std::find_if(a->werte.begin(), a->werte.end(),
                               [&](const WertEintrag& e) { return gefaltet(e.name) == gesucht; });
  return it == a->werte.end() ? nullptr : &*it;
}

bool RegDatei::hatSchluessel(const QString& pfad) const {
  const QString gesucht = gefaltetePfad(pfad);
  if (gesucht.isEmpty()) return true;
  // A key may exist just as the parent of others: a section Software\Wine\X is enough for
  // Software\Wine. The backslash at the end of the prefix keeps Software\Wine2 from matching.
  if (abschnitte_.contains(gesucht)) return true;
  // Keys sharing a prefix sort together: the first one at or after "path\" tells.
  const QString praefix = gesucht + u'\\';
  const auto it = abschnitte_.lower_bound(praefix);
  return it != abschnitte_.end() && it->first.startsWith(praefix);
}

const RegWert* RegDatei::wert(const QString& pfad, const QString& name) const {
  const WertEintrag* e = eintrag(pfad, name);
  return e == nullptr ? nullptr : &e->wert;
}

QStringList RegDatei::unterschluessel(const QString& pfad) const {
  const QString basis = gefaltetePfad(pfad);
  const QString praefix = basis.isEmpty() ? QString() : basis + u'\\';
  QStringList namen;
  QSet<QString> gesehen;
  for (auto it = abschnitte_.lower_bound(praefix); it != abschnitte_.end() && it->first.startsWith(praefix);
       ++it) {
    // Takes the first part below the key in its original spelling: for "software", the section
    // Software\Wine\Drives gives "Wine". Deeper sections repeat the name, so it is collected once.
    // An empty path has an empty prefix and lists the top-level keys.
    const QString name = it->second.pfad.mid(praefix.size()).section(u'\\', 0, 0);
    if (!name.isEmpty() && !gesehen.contains(name.toCaseFolded())) {
      gesehen.insert(name.toCaseFolded());
      namen.append(name);
    }
  }
  // The index sorts whole paths, where a blank comes before a backslash: "A B\x" precedes "A\x"
  // although "A" is the smaller name.
  std::sort(namen.begin(), namen.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  return namen;
}

QList<Registry::ValueInfo> RegDatei::werte(const QString& pfad) const {
  QList<Registry::ValueInfo> infos;
  if (const Abschnitt* a = abschnitt(pfad)) {
    for (const WertEintrag& e : a->werte) infos.append(Registry::ValueInfo{e.name, e.wert.typ});
  }
  return infos;
}

void RegDatei::zeilenErsetzen(qsizetype ab, qsizetype anzahl, const QByteArray& neu) {
  // A null array removes the lines without replacement; an empty one that is not null would leave
  // one blank line.
  const QList<QByteArray> neueZeilen = neu.isNull() ? QList<QByteArray>() : neu.split('\n');
  QList<QByteArray> zeilen;
  zeilen.reserve(zeilen_.size() - anzahl + neueZeilen.size());
  zeilen.append(zeilen_.constBegin(), zeilen_.constBegin() + ab);
  zeilen.append(neueZeilen);
  zeilen.append(zeilen_.constBegin() + ab + anzahl, zeilen_.constEnd());
  zeilen_ = std::move(zeilen);
  // An edit can shift the line numbers of everything after it, so the index is rebuilt as a whole.
  parsen();
}

QByteArray RegDatei::neuerAbschnitt(const QString& pfad, qint64 zeit) const {
  QByteArray neu = "[" + wineSchluesselText(pfad) + "] " + QByteArray::number(zeit) + "\n#time=" + fileTime(zeit);
  // Separates the new section with a blank line, unless the file is empty or already ends in one.
  if (!zeilen_.isEmpty() && !zeilen_.last().trimmed().isEmpty()) neu.prepend('\n');
  return neu;
}

void RegDatei::schluesselAnlegen(const QString& pfad, qint64 zeit) {
  // An existing section keeps its time. A key known just through its subkeys has no section yet
  // and gets one here.
  if (normiert(pfad).isEmpty() || abschnitt(pfad) != nullptr) return;
  endetMitZeilenende_ = true;
  zeilenErsetzen(zeilen_.size(), 0, neuerAbschnitt(pfad, zeit));
}

void RegDatei::setzen(const QString& pfad, const QString& name, const RegWert& wert, qint64 zeit) {
  if (normiert(pfad).isEmpty()) return;
  const Abschnitt* a = abschnitt(pfad);
  if (a == nullptr) {
    // The new section with its value in one step.
    endetMitZeilenende_ = true;
    zeilenErsetzen(zeilen_.size(), 0, neuerAbschnitt(pfad, zeit) + '\n' + wertZeile(name, wert));
    return;
  }
  if (const WertEintrag* e = eintrag(pfad, name)) {
    // Replaces all lines of the old value, so a hex value spread over three lines leaves no
    // remains.
    zeilenErsetzen(e->zeile, e->anzahl, wertZeile(e->name, wert));  // the name keeps its spelling
  } else {
    zeilenErsetzen(a->ende, 0, wertZeile(name, wert));
  }
}

bool RegDatei::wertLoeschen(const QString& pfad, const QString& name) {
  const WertEintrag* e = eintrag(pfad, name);
  if (e == nullptr) return false;
  zeilenErsetzen(e->zeile, e->anzahl, QByteArray());
  return true;
}

bool RegDatei::schluesselLoeschen(const QString& pfad) {
  const Abschnitt* a = abschnitt(pfad);
  // False as well for a key without a section of its own, and for one that still has subkeys.
  if (a == nullptr || !unterschluessel(pfad).isEmpty()) return false;
  // The section with the empty line that separates it from the next.
  qsizetype ende = a->ende;
  // With the header at index 10, the end at 13 and a blank line there, four lines go, and the gap
  // before the section remains for its neighbours.
  if (ende < zeilen_.size() && zeilen_.at(ende).trimmed().isEmpty()) ++ende;
  zeilenErsetzen(a->kopf, ende - a->kopf, QByteArray());
  return true;
}

}  // namespace korvian::wine
