/*
 * Turns one day's statistics into a line of quoted fields and back, and appends such lines to a
 * monthly text file. statistikZeile and statistikZeileLesen mirror each other: six fields in a
 * fixed order, with durations held as fractions of a day. A change to one needs the same change in
 * the other. An append that does not write the whole line tries to cut the file back to its old
 * length.
 */
#include "main/gps/statistics/statistics_file.h"

#include "common/text/number_text.h"
#include "common/vb/vb_format.h"
#include "platform/settings/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <limits>

namespace korvian {

namespace {

constexpr double kMillisekundenProTag = 86400000.0;
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");
const QString kZeitFormat = QStringLiteral("HH:mm:ss");

// Rounded to the whole second first, so 0.999999 already becomes 24:00:00. QTime ends before
// midnight of the next day and cannot hold that value, hence the fixed text.
QString zeitText(double tage) {
  const auto ms = std::llround(std::clamp(tage, 0.0, 1.0) * kMillisekundenProTag / 1000) * 1000;
  return ms >= 86400000 ? QStringLiteral("24:00:00")
                        : QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString(kZeitFormat);
}

std::optional<double> tageAusText(const QString& text) {
  // The text zeitText writes for a full day; QTime would reject hour 24.
  if (text == QLatin1String("24:00:00")) {
    return 1.0;
  }
  const QTime zeit = QTime::fromString(text, kZeitFormat);
  if (!zeit.isValid()) {
    return std::nullopt;
  }
  return zeit.msecsSinceStartOfDay() / kMillisekundenProTag;
}

}  // namespace

QString statistikZeile(const StatistikTag& tag) {
  const QStringList felder = {tag.datum.toString(kDatumFormat),
                              zeitText(tag.fahrzeit),
                              zeitText(tag.stillstand),
                              Format(tag.strecke, QStringLiteral("0.00")),
                              QString::number(tag.hoeheMittel, 'g', 7),
                              QString::number(tag.hoeheAnzahl)};
  return QLatin1Char('"') + felder.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

std::optional<StatistikTag> statistikZeileLesen(const QString& zeile) {
  const QString rumpf = zeile.trimmed();
  if (!rumpf.startsWith(QLatin1Char('"')) || !rumpf.endsWith(QLatin1Char('"'))) {
    return std::nullopt;
  }
  // Splitting at quote, comma, quote leaves a comma inside a field alone.
  const QStringList felder = rumpf.mid(1, rumpf.size() - 2).split(QStringLiteral("\",\""));
  if (felder.size() != 6) {
    return std::nullopt;
  }
  StatistikTag tag;
  tag.datum = QDate::fromString(felder[0], kDatumFormat);
  const auto fahrzeit = tageAusText(felder[1]);
  const auto stillstand = tageAusText(felder[2]);
  if (!tag.datum.isValid() || !fahrzeit || !stillstand) {
    return std::nullopt;
  }
  tag.fahrzeit = *fahrzeit;
  tag.stillstand = *stillstand;
  tag.strecke = SystemAPI::ZahlAusText(felder[3]);
  tag.hoeheMittel = SystemAPI::ZahlAusText(felder[4]);
  const double anzahl = SystemAPI::ZahlAusText(felder[5]);
  // Compared as a double, because casting one outside the int range is undefined.
  if (anzahl < std::numeric_limits<qint32>::min() || anzahl > std::numeric_limits<qint32>::max()) {
    return std::nullopt;
  }
  tag.hoeheAnzahl = static_cast<qint32>(anzahl);
  return tag;
}

QString statistikDatei(const QString& programmPfad, const QDate& tag) {
  // One file per month: a day in May 2026 goes to Stat_0526.txt.
  return programPath(programmPfad, QStringLiteral("LOG\\Statistic")) + QStringLiteral("/Stat_") +
         tag.toString(QStringLiteral("MMyy")) + QStringLiteral(".txt");
}

bool statistikTagAnhaengen(const QString& programmPfad, const StatistikTag& tag) {
  const QString pfad = statistikDatei(programmPfad, tag.datum);
  // mkpath also succeeds for a folder that already exists.
  if (!QDir().mkpath(QFileInfo(pfad).path())) {
    return false;
  }
  // Unbuffered, so that what failed to be written can be cut off again.
  QFile datei(pfad);
  if (!datei.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    return false;
  }
  const qint64 vorher = datei.size();
  // The file is opened without text mode, so the line end is written as it stands, and Latin-1
  // gives one byte per character.
  const QByteArray zeile = statistikZeile(tag).toLatin1() + "\r\n";
  if (datei.write(zeile) == zeile.size()) {
    return true;
  }
  // A line written in part would spoil the file once the record is written again.
  datei.resize(vorher);
  return false;
}

}  // namespace korvian
