#pragma once

#include "main/shell/notices/notice_sink.h"

#include <QList>
#include <QStringList>

namespace korvian::testing {

// Keeps every notice the map window gives, with its category.
class AufgezeichneteHinweise final : public NoticeSink {
 public:
  void Hinweis(const QString& text, int category, bool, int) override {
    texte.append(text);
    kategorien.append(category);
  }
  QStringList texte;
  QList<int> kategorien;
};

}  // namespace korvian::testing
