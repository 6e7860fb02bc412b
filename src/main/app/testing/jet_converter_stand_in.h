#pragma once

// The program tests find korvian-jetconvert beside them as the program finds it beside itself;
// there it is a stand-in (jet_converter_stand_in.cpp) that takes the converter's arguments and
// copies its source, a database-layer file a row prepared, into the target. While a row holds
// a ConverterTakesLong, the stand-in's runs take long instead.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace korvian::testing {

// Names the file in which a stand-in that takes long writes its process id, once it has placed
// its partial work and the target.
inline constexpr char kConverterTakesLong[] = "KORVIAN_STAND_IN_CONVERTER_TAKES_LONG";

// The stand-in's runs started while it lives take long and write their process id to `idFile`
// (the converter inherits the program's environment).
class ConverterTakesLong {
 public:
  explicit ConverterTakesLong(const QString& idFile) { qputenv(kConverterTakesLong, idFile.toLocal8Bit()); }
  ~ConverterTakesLong() { qunsetenv(kConverterTakesLong); }
  ConverterTakesLong(const ConverterTakesLong&) = delete;
  ConverterTakesLong& operator=(const ConverterTakesLong&) = delete;
};

}  // namespace korvian::testing
