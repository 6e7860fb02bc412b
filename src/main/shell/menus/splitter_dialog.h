#pragma once

#include "main/shell/menus/splitter_setup.h"

#include <QDialog>

#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace korvian {

// The splitter set-up of the settings menu: the splitter's input and up to eight outputs among
// the virtual ports COM17 to COM30. OK is offered only for a choice that can serve.
class SplitterDialog : public QDialog {
  Q_OBJECT

 public:
  SplitterDialog(const SplitterWahl& current, bool german, QWidget* parent = nullptr);

  // Shows the dialog modally; the choice, none when cancelled.
  static std::optional<SplitterWahl> fragen(const SplitterWahl& current, bool german, QWidget* parent);

  SplitterWahl wahl() const;

  QComboBox& eingang() const { return *eingang_; }
  QCheckBox* ausgang(int portNr) const;
  QPushButton& ok() const { return *ok_; }

 private:
  void pruefen();

  QComboBox* eingang_;
  std::map<int, QCheckBox*> ausgaenge_;
  QPushButton* ok_;
};

}  // namespace korvian
