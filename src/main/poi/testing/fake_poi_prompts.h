#pragma once

// Answers the POI window's boxes and file dialogs in tests, and records the questions.

#include "main/poi/store/poi_prompts.h"

#include <QStringList>

namespace korvian::testing {

class FakePoiPrompts : public PoiPrompts {
 public:
  bool askOkCancel(const QString& title, const QString&) override {
    asked.append(title);
    return ok;
  }
  bool askYesNo(const QString& title, const QString&) override {
    asked.append(title);
    return ok;
  }
  QStringList chooseFiles(const QString&, const QString&, bool) override { return files; }

  QStringList asked;  // titles of the boxes shown
  QStringList files;  // what the file dialog answers
  bool ok = true;     // OK / Yes
};

}  // namespace korvian::testing
