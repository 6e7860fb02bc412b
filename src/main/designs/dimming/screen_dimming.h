#pragma once

#include "main/designs/dimming/dimming_host.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace korvian {

class DisplayGamma;
struct SettingsArrays;

// A frameless, stay-on-top tool window (no taskbar entry) shown without taking the focus.
class OverlayWindow : public QWidget {
 public:
  OverlayWindow();
  // What the window shows; a null picture shows the background colour.
  void setPicture(QImage picture);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// Night dimming and large warnings over everything (`Abdunklung` with its canvas `WarnBild`).
// With a compositing manager the dark layer is a black window of partial opacity; without one
// the display's gamma ramp is dimmed instead and warnings show without a dark layer.
class Abdunklung : public QObject {
 public:
  // `gamma` may be null (no dimming without a compositing manager then).
  Abdunklung(DimmingHost& host, const SettingsArrays& settings, DisplayGamma* gamma);
  ~Abdunklung() override;

  // One dimming step.
  void Dunkel_Timer();
  // A warning picture and text over the whole screen for value setting 150 seconds.
  void WarnShow(const QString& BildFile, const QString& MeldText);
  // One or two large texts (and a picture) over the instrument window for `WaitZeit` ms.
  void ShowBigMessage(int MsgIndex, const QString& BildFile, QString MeldText1, QString MeldText2,
                      int WaitZeit, bool& Trennlinie, int TransWert);
  // End of a warning or message.
  void WarnTimer_Timer();
  void Form_KeyDown(int KeyCode, int Shift);
  void Form_MouseMove(QPoint screenPosition);
  // Switches the `Dunkel` timer on (dimming watches the pointer from now on).
  void startDimming();
  // Switches `Dunkel` off, ends a dimming and takes both windows away.
  void Unload();

  QTimer& Dunkel() { return dunkel_; }
  QTimer& WarnTimer() { return warnTimer_; }
  QString warnTag() const { return warnTag_; }
  bool Dimmed() const { return dimmed_; }
  // Whether the display is darkened (dark window shown, or the gamma factor below 1).
  bool dark() const;
  OverlayWindow& window() { return dark_; }
  // The warning canvas while it is loaded, else null.
  OverlayWindow* WarnBild() const { return warnBild_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Area { Screen, InstrumentWindow };
  struct Message {
    QString picture;
    QString text1;
    QString text2;
    int fontDivisor = 22;
    bool line = false;
  };

  int settingValue(int number, int fallback) const;
  qint32 settingColour(int number, qint32 fallback) const;
  void setDimmingFactor(double factor);
  void lightUp();
  void beginWarning();
  void showLayers(Area area, int alpha, qint32 colourKey, const QImage& canvas);
  // Shows an overlay, kept out of the taskbar from its first showing on.
  void showOverlay(OverlayWindow& window);
  OverlayWindow& loadWarnBild();
  void unloadWarnBild();
  QImage drawWarning(QSize size, const QString& picture, const QString& text) const;
  QImage drawMessage(QSize size, const Message& message) const;
  void drawPicture(QImage& canvas, const QString& file) const;
  void drawShadowedText(QImage& canvas, const QString& text, QRect box, int fontDivisor,
                        int shadow) const;

  DimmingHost& host_;
  const SettingsArrays& settings_;
  DisplayGamma* gamma_;
  OverlayWindow dark_;
  std::unique_ptr<OverlayWindow> warnBild_;
  QTimer dunkel_;
  QTimer warnTimer_;
  QString warnTag_;
  QPoint lastCursor_;
  bool dimmed_ = false;
  bool gammaDimmed_ = false;
  QString gammaBeforeDimming_;
};

}  // namespace korvian
