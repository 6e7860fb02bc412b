#pragma once

#include "main/poi/import/adress_liste.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace korvian {

struct LanguageTexts;

// `ImportAdd`: the user says which column of an address list holds which part of the address.
// The mapping is kept per import name; OK ("Übernehmen") returns the name, cancel "Exit".
class ImportAddDialog : public QDialog {
 public:
  ImportAddDialog(const QString& pfad, const LanguageTexts& texte, QWidget* parent = nullptr);

  // What `DialogParameter` holds on return: the import name or "Exit".
  const QString& ergebnis() const { return ergebnis_; }
  // Runs before the dialog closes with OK (the start of a navigation program to geocode with).
  std::function<void()> vorUebernahme;

  // `ImportAdd.ReadRegistry`: the stored mapping of the name in `ImpText`, if any.
  void ReadRegistry();
  // `ImportAdd.ShowAdd`: the preview of line `zeile` (1-based) and the OK button.
  void ShowAdd(int zeile);

  AdressZuordnung zuordnung() const;
  QComboBox& combo(AdressZuordnung::Rolle rolle) const { return *combos_[static_cast<size_t>(rolle)]; }
  QLineEdit& ImpText() const { return *impText_; }
  QPushButton& ButOk() const { return *butOk_; }
  QPushButton& ButExit() const { return *butExit_; }
  QScrollBar& HScroll1() const { return *hScroll1_; }
  QLineEdit& vorschau(int i) const { return *vorschau_[static_cast<size_t>(i)]; }  // TName .. TText

 private:
  void laden(const QString& pfad);
  void uebernehmen();

  QStringList zeilen_;
  QChar trenner_ = u',';
  QString ergebnis_ = QStringLiteral("Exit");
  QLineEdit* impText_;
  std::array<QComboBox*, AdressZuordnung::kRollen> combos_{};
  std::array<QLineEdit*, 6> vorschau_{};
  std::array<QLabel*, 6> labels_{};  // LabName, LabStr, LabPlz, LabCity, LabLand, LabText
  QScrollBar* hScroll1_;
  QPushButton* butOk_;
  QPushButton* butExit_;
};

}  // namespace korvian
