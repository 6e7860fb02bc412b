#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace korvian::dao::detail {

// Dates are stored as ISO text "YYYY-MM-DD HH:MM:SS" (wall-clock time, no zone).
QString storedDateText(const QDateTime& value);

// The local date and time of text in exactly the stored form; nullopt for any other text
// (other shapes, impossible dates, times the local clock skips).
std::optional<QDateTime> fixedFormDate(QByteArrayView utf8);
std::optional<QDateTime> fixedFormDate(QStringView text);

}  // namespace korvian::dao::detail
