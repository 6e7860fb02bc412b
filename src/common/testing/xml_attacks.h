#pragma once

// Hostile XML for the robustness tests of the XML readers. `prefix` and `suffix` are the
// document around the place where the attack's text goes; `root` names its document element.

#include <QByteArray>

namespace korvian::testing {

// Nesting depth far beyond any stack a recursive reader could afford.
inline constexpr int kDeepNesting = 200000;

// Text `depth` elements deep.
inline QByteArray deeplyNested(int depth) {
  return QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
}

// A document whose text refers to an external entity at entityUrl and whose document
// type is loaded from dtdUrl: neither may be fetched nor expanded.
inline QByteArray externalEntityDocument(const QByteArray& root, const QByteArray& prefix,
                                         const QByteArray& suffix, const QByteArray& entityUrl,
                                         const QByteArray& dtdUrl) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " SYSTEM \"" + dtdUrl + "\" [\n" +
         "  <!ENTITY geheim SYSTEM \"" + entityUrl + "\">\n" +
         "  <!ENTITY % fern SYSTEM \"" + dtdUrl + "\">\n  %fern;\n]>\n" + prefix + "&geheim;" + suffix +
         "\n";
}

// Ten levels of entities each ten times the one before: expanded, the text would be
// 10^10 bytes.
inline QByteArray billionLaughsDocument(const QByteArray& root, const QByteArray& prefix,
                                        const QByteArray& suffix) {
  QByteArray entities = "  <!ENTITY lol0 \"lol\">\n";
  for (int level = 1; level <= 10; ++level) {
    const QByteArray previous = "&lol" + QByteArray::number(level - 1) + ";";
    entities += "  <!ENTITY lol" + QByteArray::number(level) + " \"" + previous.repeated(10) + "\">\n";
  }
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n" + entities + "]>\n" + prefix + "&lol10;" +
         suffix + "\n";
}

}  // namespace korvian::testing
