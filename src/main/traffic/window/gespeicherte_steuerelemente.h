#pragma once

#include "main/shell/main_window/control_values.h"

#include <QString>

#include <functional>

class QTreeWidget;
class QWidget;

namespace korvian {

class WindowControl;

// A label or picture box of the traffic window under its own per-control key.
class GespeichertesSteuerelement : public StoredControlObject {
 public:
  explicit GespeichertesSteuerelement(WindowControl& control) : control_(control) {}
  QString storedName() const override;
  ControlValues storedValues() const override;
  void applyStoredValues(const ControlValues& values) override;

 private:
  WindowControl& control_;
};

// The traffic window itself: font, text and background colour, place and outer size in twips
// (a size of 0 is not set and keeps the window's).
class GespeichertesFenster : public StoredControlObject {
 public:
  explicit GespeichertesFenster(QWidget& fenster) : fenster_(fenster) {}
  QString storedName() const override;
  ControlValues storedValues() const override;
  void applyStoredValues(const ControlValues& values) override;

 private:
  QWidget& fenster_;
};

// The message tree: its font and its node colour (kept in the tree's tag) only.
class GespeicherterBaum : public StoredControlObject {
 public:
  using Farbe = std::function<qint32()>;
  using FarbeSetzen = std::function<void(qint32)>;

  GespeicherterBaum(QTreeWidget& tree, Farbe farbe, FarbeSetzen farbeSetzen)
      : tree_(tree), farbe_(std::move(farbe)), farbeSetzen_(std::move(farbeSetzen)) {}
  QString storedName() const override;
  ControlValues storedValues() const override;
  void applyStoredValues(const ControlValues& values) override;

 private:
  QTreeWidget& tree_;
  Farbe farbe_;
  FarbeSetzen farbeSetzen_;
};

}  // namespace korvian
