#pragma once

#include <QString>
#include <QTimer>

#include <functional>

class QLabel;

namespace korvian {

class OSMDataApi;
struct LanguageTexts;

// The status line under the import row of the map page: while the map server imports a file it
// shows the map's name and the server's progress text (read four times a second), at the end what the
// import wrote or its error.
class ImportAnzeige {
 public:
  // Language texts ([Text]) of the three states; "#1" is the map's name.
  static constexpr int kTextLaeuft = 115;
  static constexpr int kTextFertig = 116;
  static constexpr int kTextFehler = 117;
  // The error of a chosen file that is neither an extract nor a picture map.
  static constexpr int kTextKeinAuszug = 118;
  static constexpr int kTaktMs = 250;

  ImportAnzeige(QLabel& zeile, const LanguageTexts& texte, std::function<OSMDataApi*()> osm);
  ImportAnzeige(const ImportAnzeige&) = delete;
  ImportAnzeige& operator=(const ImportAnzeige&) = delete;

  // An import of the file started.
  void laeuft(const QString& datei);
  // It ended: the server's status text, or its error when there is one.
  void ende(const QString& datei, const QString& status, const QString& fehler);

 private:
  void fortschritt();
  // Scrolls the map page so that the line shows (at the start, whenever its text needs more
  // lines than it had in view, and at the end, not at each figure, so that the user may scroll
  // away meanwhile).
  void insBild();
  // The height the line's text needs at its width.
  int textHoehe() const;
  void zeige(int text, const QString& datei, const QString& zweiteZeile, bool fehler);
  void breiteBegrenzen();

  QLabel& zeile_;
  const LanguageTexts& texte_;
  std::function<OSMDataApi*()> osm_;
  QTimer takt_;
  QString datei_;
  bool liest_ = false;
  int hoeheImBild_ = 0;  // the line's text height when it was last brought into view
};

}  // namespace korvian
