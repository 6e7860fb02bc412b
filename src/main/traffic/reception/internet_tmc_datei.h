#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QLocale>

#include <optional>

namespace korvian {

// The internet traffic file TMCInternet.dat: the data time on the first line, then one RDS group
// per line as 12 hex digits (blocks B, C and D); the first data line may carry a two-digit
// decimal number in characters 13-14 whose character is the forwarding flag.
struct InternetTmcDatei {
  static constexpr int kHoechsteZeilen = 32767 - 7;  // the queue's index is a 16-bit integer

  QDateTime zeit;              // invalid when the first line is no date-time text
  QList<QByteArray> saetze;    // receiver records of PI D111, in file order
  bool datenZeile = false;     // the file held a data line
  std::optional<char> flagge;  // forwarding flag of the first data line; none when unreadable
};

// Reads the file's text. The first line is read in `locale`'s short and long forms and also as
// "yyyy-MM-dd hh:mm:ss" and "dd.MM.yyyy hh:mm:ss". Lines that are not 12 hex digits are skipped.
InternetTmcDatei internetTmcDateiLesen(QByteArrayView inhalt, const QLocale& locale);

// Records 1 to 6 of the queue: a station named INTERNET with a TMC service of table 1.
QList<QByteArray> internetTmcKopf();

}  // namespace korvian
