#pragma once

#include "common/run/clock.h"

#include <QDBusConnection>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvian {

class OSMDataProxy;

// What the window asks the user: the file to import, and the acknowledgement of an error.
class ImportToolDialoge {
 public:
  virtual ~ImportToolDialoge() = default;
  // The chosen OSM file, empty when the user cancelled.
  virtual QString osmDatei(QWidget* fenster, const QString& startOrdner) = 0;
  virtual void fehler(QWidget* fenster, const QString& text) = 0;
};

// File dialog and message box.
class StandardDialoge final : public ImportToolDialoge {
 public:
  QString osmDatei(QWidget* fenster, const QString& startOrdner) override;
  void fehler(QWidget* fenster, const QString& text) override;
};

// The import tool's window `ImportTool` ("Korvian - OpenStreetMap - Import"): the user picks an
// OSM file, the map server imports it while its status shows every few seconds, and an import
// that ends without error is recorded in Maps/OSM/<name>.dat, so the main program lists it.
class ImportTool final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStatusIntervallMs = 5000;
  // The job state after an import was started from this window.
  static constexpr int kImportGestartet = 3;

  // programmOrdner: the program folder; when it does not exist, it is reported and the import
  // stays disabled. The map server object is made on `bus`.
  ImportTool(QString programmOrdner, QDBusConnection bus, ImportToolDialoge& dialoge, const Clock& clock,
             int statusIntervallMs = kStatusIntervallMs, QWidget* parent = nullptr);
  ~ImportTool() override;

  // Whether the map server object answers (OSMOK).
  bool OSMOK() const;

  void CSearch_Click();
  void CImport_Click();
  // The map server's event: 1 an error report, 2 the import's end.
  void WorkEnde(quint8 ergebnis, const QString& text);

  QLineEdit* MapFileTxt = nullptr;
  QPushButton* CSearch = nullptr;
  QPushButton* CImport = nullptr;
  QLabel* LInfo = nullptr;
  QLabel* LOSM = nullptr;
  QLabel* Label1 = nullptr;
  QTimer TOSMInfo;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void baueSteuerelemente();
  void TOSMInfo_Timer();
  void serverVerloren();
  void entlade();

  QString programmOrdner_;
  bool ordnerDa_ = false;
  ImportToolDialoge& dialoge_;
  const Clock& clock_;
  QPointer<OSMDataProxy> EventOSMUpdater;
  int jobStatus_ = 0;
  bool statusLaeuft_ = false;
};

}  // namespace korvian
