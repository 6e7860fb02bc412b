#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;

namespace korvian {

struct ProgramValues;

// "RC-Win": the user picks the RC-Win POI category of a POI group for the export. The list comes
// from `Data/Other/RCWin_POI.dat` ("name;number" lines); OK leaves the chosen number in
// `DialogParameter` (0 when none is chosen), Cancel leaves 0.
class RCWinKategorieDialog : public QDialog {
 public:
  RCWinKategorieDialog(ProgramValues& values, const QString& programmOrdner, QWidget* parent = nullptr);

  // Callers say which group is meant ("Export-Settings for: " and its name).
  QLabel& POIGroupTxt() const { return *gruppe_; }
  QListWidget& List1() const { return *liste_; }

 private:
  void fertig(int nummer);

  ProgramValues& values_;
  QLabel* gruppe_;
  QListWidget* liste_;
  QList<int> nummern_;
};

}  // namespace korvian
