#pragma once

#include <QString>

class QWidget;

namespace korvian {

// The message boxes of the receiver dialog; tests answer them with a fake.
class EmpfaengerFragen {
 public:
  virtual ~EmpfaengerFragen() = default;
  // A box with the critical icon and OK.
  virtual void fehler(const QString& titel, const QString& text) = 0;
  // A box with the critical icon, OK and Cancel; true for OK.
  virtual bool okAbbrechen(const QString& titel, const QString& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool jaNein(const QString& titel, const QString& text) = 0;
};

// The real boxes over `parent`.
class WidgetEmpfaengerFragen final : public EmpfaengerFragen {
 public:
  explicit WidgetEmpfaengerFragen(QWidget* parent) : parent_(parent) {}
  void fehler(const QString& titel, const QString& text) override;
  bool okAbbrechen(const QString& titel, const QString& text) override;
  bool jaNein(const QString& titel, const QString& text) override;

 private:
  QWidget* parent_;
};

}  // namespace korvian
