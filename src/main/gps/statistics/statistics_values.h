#pragma once

#include <QDateTime>
#include <QList>
#include <QVariant>

#include <optional>

namespace korvian {

// The statistics slots of `EinstSWerte`. The shell owns the array; the statistics reach it
// through this interface so that they do not depend on the shell.
class StatistikWerte {
 public:
  virtual ~StatistikWerte() = default;
  // An invalid QVariant for an empty slot.
  virtual QVariant wert(int slot) const = 0;
  virtual void setzen(int slot, const QVariant& wert) = 0;
};

// The slots held in a list such as the shell's `EinstSWerte` (grown when a slot lies beyond).
class StatistikWerteListe final : public StatistikWerte {
 public:
  explicit StatistikWerteListe(QList<QVariant>& werte) : werte_(werte) {}
  QVariant wert(int slot) const override;
  void setzen(int slot, const QVariant& wert) override;

 private:
  QList<QVariant>& werte_;
};

namespace Statistikwert {

// An empty value: invalid, null or an empty text.
bool leer(const QVariant& wert);
// A number whatever its decimal mark; 0 for an empty or other value.
double zahl(const QVariant& wert);
// A time of day or duration in days: a QTime, a number of days, or a text "h:mm:ss"; 0 else.
double tage(const QVariant& wert);
// A moment: a QDateTime or QDate, or a text as the settings store writes them (short date of
// the locale, optionally followed by "HH:mm:ss", or ISO 8601); none when empty or unreadable.
std::optional<QDateTime> zeitpunkt(const QVariant& wert);

}  // namespace Statistikwert

}  // namespace korvian
