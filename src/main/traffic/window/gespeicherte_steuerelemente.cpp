#include "main/traffic/window/gespeicherte_steuerelemente.h"

#include "main/shell/window_control.h"

#include <QTreeWidget>

namespace korvian {

QString GespeichertesSteuerelement::storedName() const { return control_.objectName(); }
ControlValues GespeichertesSteuerelement::storedValues() const { return controlValuesOf(control_); }
void GespeichertesSteuerelement::applyStoredValues(const ControlValues& values) {
  applyControlValues(control_, values);
}

QString GespeicherterBaum::storedName() const { return tree_.objectName(); }

ControlValues GespeicherterBaum::storedValues() const {
  ControlValues values;
  const QFont font = tree_.font();
  values.FontName = font.family();
  values.FontSize = font.pointSizeF();
  values.FontBold = font.bold();
  values.FontItalic = font.italic();
  values.BackColor = farbe_();
  return values;
}

void GespeicherterBaum::applyStoredValues(const ControlValues& values) {
  QFont font = tree_.font();
  if (!values.FontName.isEmpty()) font.setFamily(values.FontName);
  if (values.FontSize > 0) font.setPointSizeF(values.FontSize);
  font.setBold(values.FontBold);
  font.setItalic(values.FontItalic);
  tree_.setFont(font);
  farbeSetzen_(values.BackColor);
}

}  // namespace korvian
