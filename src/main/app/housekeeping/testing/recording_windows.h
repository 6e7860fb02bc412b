/*
 * Turns each notice into one text line so that tests can compare whole sequences; the sound flag
 * appears as 1 or 0.
 */
#pragma once

#include "main/shell/notices/notice_sink.h"

#include <QStringList>

namespace korvian::testing {

// Notices as "text|category|sound|seconds", in order.
class HinweisProtokoll final : public NoticeSink {
 public:
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override {
    zeilen.append(QStringLiteral("%1|%2|%3|%4").arg(text).arg(category).arg(withSound).arg(seconds));
  }
  QStringList zeilen;
};

}  // namespace korvian::testing
