#pragma once

#include "garmin/server/garmin_img_api.h"
#include "platform/dbus/remote_members.h"
#include "platform/dbus/remote_object.h"

#include <QDBusConnection>

namespace korvian::garmin {

inline constexpr char kMapquarryService[] = "org.korvian.Mapquarry";
inline constexpr char kGarminImgInterface[] = "org.korvian.Mapquarry.Garmin_IMG";
inline constexpr char kSanitizedMapquarryService[] = "org.korvian.SanitizedMapquarry";  // tests only

// A Garmin_IMG object in the map reader process, reached over the session bus. Creating the
// proxy creates the object (starting mapquarry when needed); destroying it releases the object.
// When the server ends, the proxy reports GarminEvent 5 with the reason. Events arrive from the
// event loop, so a handler may delete the proxy.
class GarminImgProxy final : public GarminImgApi {
  Q_OBJECT

 public:
  explicit GarminImgProxy(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                          const QString& service = QString::fromLatin1(kMapquarryService), QObject* parent = nullptr);

  bool isValid() const { return remote_.isValid(); }
  const QString& lastError() const { return remote_.lastError(); }

  KORVIAN_REMOTE_PROPERTY(QString, AktDir)
  KORVIAN_REMOTE_GETTER(QString, StatusTxt)
  KORVIAN_REMOTE_PROPERTY(quint8, FileReady)
  KORVIAN_REMOTE_GETTER(QList<bool>, IMG_Levels)

  void OpenGarminFile(const QString& FileName) override;
  void SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) override;
  void Search(quint8 Modus) override;

 private slots:
  void relayGarminEvent(quint8 Ergebnis, const QString& Text);

 private:
  dbus::RemoteObject remote_;
};

}  // namespace korvian::garmin
