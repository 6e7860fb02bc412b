/*
 * Lists the objects whose look a design stores, each with one function that reads its values and
 * one that applies them, so saving and loading can treat windows, controls and registered objects
 * alike. The functions hold references and pointers to the live objects and read them only when
 * called; a list must not be used after the window or its controls are gone.
 */
#include "main/designs/instrument/design_objects.h"

#include "main/shell/main_window/gps_window.h"

namespace korvian {
namespace {

constexpr const char* kTrafficObjects[] = {"TMCInfo", "TMCGeschwindigkeit", "TMCAnzeige"};

DesignObjectKind trafficKind(const QString& name) {
  if (name == QLatin1String("TMCInfo")) return DesignObjectKind::Form;
  if (name == QLatin1String("TMCAnzeige")) return DesignObjectKind::Tree;
  return DesignObjectKind::Label;
}

}  // namespace

QList<DesignObject> designObjects(GPSWindow& window) {
  QList<DesignObject> objects;
  objects.append({window.objectName(), DesignObjectKind::Form, [&window] { return window.windowValues(); },
                  [&window](const ControlValues& values) { window.applyWindowValues(values); }});
  for (WindowControl* control : window.controls()) {
    const bool box = control->kind() == WindowControl::Kind::PictureBox;
    // Labels always pass; other controls pass only as picture boxes without the tag "X".
    if (!control->isLabel() && !(box && control->Tag() != QLatin1String("X"))) continue;
    // A picture box's AutoSize is stored in designs, not in its per-control key.
    objects.append({control->objectName(), box ? DesignObjectKind::PictureBox : DesignObjectKind::Label,
                    [control, box] {
                      ControlValues values = controlValuesOf(*control);
                      if (box) values.AutoSize = control->AutoSize();
                      return values;
                    },
                    [control](const ControlValues& values) { applyControlValues(*control, values); }});
  }
  // The outer loop runs over the names, so the file's order stays fixed whatever the order of
  // registration, and an unregistered object is simply left out.
  for (const char* name : kTrafficObjects) {
    for (StoredControlObject* object : window.storedObjects()) {
      if (object->storedName() != QLatin1String(name)) continue;
      objects.append({object->storedName(), trafficKind(object->storedName()),
                      [object] { return object->storedValues(); },
                      [object](const ControlValues& values) { object->applyStoredValues(values); }});
    }
  }
  return objects;
}

}  // namespace korvian
