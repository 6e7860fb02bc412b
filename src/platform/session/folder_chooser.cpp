/*
 * Wraps Qt's folder dialogue, whose empty result on cancelling is turned back into the path that
 * was passed in.
 */
#include "platform/session/folder_chooser.h"

#include <QFileDialog>

namespace korvian::SystemAPI {

QString OrdnerWaehlen(QWidget* besitzer, const QString& titel, const QString& pfad) {
  const QString gewaehlt =
      QFileDialog::getExistingDirectory(besitzer, titel, pfad, QFileDialog::ShowDirsOnly);
  return gewaehlt.isEmpty() ? pfad : gewaehlt;
}

}  // namespace korvian::SystemAPI
