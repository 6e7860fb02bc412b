#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvian::testing {

// The password the tests give their place databases.
inline const QString kPasswort = QStringLiteral("Probe");

// A line of GeoNames' cities file: 19 tab-separated fields, the others empty.
inline QByteArray geoNamesZeile(const QByteArray& name, const QByteArray& ascii, double lat, double lon, int pop,
                                const QByteArray& fc = "P", const QByteArray& dsg = "PPL",
                                const QByteArray& hoehe = {}) {
  QList<QByteArray> f(19);
  f[0] = "1";
  f[1] = name;
  f[2] = ascii;
  f[4] = QByteArray::number(lat, 'f', 5);
  f[5] = QByteArray::number(lon, 'f', 5);
  f[6] = fc;
  f[7] = dsg;
  f[14] = QByteArray::number(pop);
  f[15] = hoehe;
  return f.join('\t') + '\n';
}

}  // namespace korvian::testing
