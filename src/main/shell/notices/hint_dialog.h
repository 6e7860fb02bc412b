#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace korvian {

struct LanguageTexts;
struct ProgramValues;

// The shared hint dialog `Form3`. With a hint number in `DialogParameter` when it shows it asks
// the user to accept a notice: "Ja" ticks the check setting of that number when "Nicht mehr
// anzeigen" is ticked. Without one it is a small message window whose "Nein" leaves 1 in
// `DialogParameter`. On the first start (no "LastDate" program value) a "Ja" or "Nein" pressed
// on a touch screen, or by a mouse that never moved over the dialog, switches touch operation
// (check 201) on.
class HintDialog : public QDialog {
  Q_OBJECT

 public:
  // Hint numbers in use.
  static constexpr int kSpeedCameraHint = 250;
  static constexpr int kTrafficTermsHint = 257;

  explicit HintDialog(ProgramValues& values, QWidget* parent = nullptr);

  // Callers prepare these before showing the dialog.
  QLabel& Label1() const { return *label1_; }
  QLabel& Label2() const { return *label2_; }
  QCheckBox& Check1() const { return *check1_; }
  QPushButton& Command1() const { return *command1_; }
  QPushButton& Command2() const { return *command2_; }

  // Shows the question part below the message (the box, its line and the two buttons); a
  // message window keeps it hidden.
  void showQuestion();

 protected:
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class PressSource { Keyboard, Mouse, Touch };

  int hintNumber() const;
  void answerYes();
  void answerNo();
  // Touch operation on when a first start's answer came from a touch or an unmoved mouse.
  void detectTouchScreen();

  ProgramValues& values_;
  QLabel* label1_;
  QLabel* label2_;
  QCheckBox* check1_;
  QPushButton* command1_;
  QPushButton* command2_;
  QWidget* question_;
  // `DialogParameter` as the dialog showed: a dialog that does not hold up its caller keeps its
  // number while the caller goes on. Before it shows, the number is read at once.
  std::optional<int> shownHintNumber_;
  bool MausUnbewegt_ = true;
  PressSource lastPress_ = PressSource::Keyboard;
};



// Prepares the dialog to ask for a notice: the box ([Messages] 164), its line ([Messages] 168),
// "Ja" and "Nein" from the button texts, the message in the given size, not bold.
void prepareNotice(HintDialog& dialog, const LanguageTexts& texts, const QString& message,
                   int messagePointSize, const QString& title);

}  // namespace korvian
