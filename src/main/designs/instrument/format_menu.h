#pragma once

#include <QPointer>

class QWidget;

namespace korvian {

class DesignEditingHost;
class GPSWindow;
class InstrumentDesign;
class WindowControl;

// The format popup "Labelformat" (`MFormat` with the entries `MTMaus`) on `EditControl`: font,
// text colour, background, transparency, the speedometer's scale editing and the station
// entries of the radio label.
class FormatMenu {
 public:
  enum Entry {
    kScale = 1,
    kFont = 2,
    kTextColour = 3,
    kBackground = 4,
    kTransparent = 5,
    kStationSeparator = 6,
    kHoldStation = 7,
    kNextStation = 8,
    kStationMemory = 9,
  };

  FormatMenu(GPSWindow& window, InstrumentDesign& design, DesignEditingHost& host, QPointer<QWidget>& editControl);

  // Makes the entries reach MTMaus_Click.
  void connect();

  // `GPSWindow.PopFormat`: prepares the entries for `EditControl` and shows the popup, or in
  // touch operation with the touch menu the touch menu's format page.
  void PopFormat();
  // Shows the popup as it is prepared (or the touch menu's format page).
  void show();
  // Shows or hides the station entries 6 to 9.
  void showStationEntries(bool shown);
  void setEntryVisible(int entry, bool visible);
  void setEntryEnabled(int entry, bool enabled);

  void MTMaus_Click(int Index);

 private:
  void chooseFont(WindowControl& control);
  void chooseColour(WindowControl& control, bool text);
  // After a font or text colour change of an instrument box: the displays are drawn again.
  void refreshBox(const WindowControl& control);
  void switchHold();
  void nextStation();
  void stationMemory();
  void announce(int message, int station = 0);
  bool touchMenuInstead() const;

  GPSWindow& window_;
  InstrumentDesign& design_;
  DesignEditingHost& host_;
  QPointer<QWidget>& EditControl;
};

}  // namespace korvian
