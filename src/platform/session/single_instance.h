#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvian {

// The program's place on the session bus. The first instance owns "org.korvian.Korvian" and
// exports "/org/korvian/Korvian" with the method Activate; every instance also owns
// "org.korvian.Korvian.Instance.p<pid>", so any instance can tell whether another one runs.
// Without a bus the program runs alone: nothing is owned and no other instance counts. The other
// instances are listed once when the names are claimed and then followed by the bus's
// NameOwnerChanged, so that asking never waits for the bus.
class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Korvian")

 public:
  static inline const QString kServiceName = QStringLiteral("org.korvian.Korvian");
  static inline const QString kObjectPath = QStringLiteral("/org/korvian/Korvian");
  static inline const QString kInstancePrefix = QStringLiteral("org.korvian.Korvian.Instance.p");

  enum class Claim {
    First,         // owns the program's name
    Additional,    // runs beside another instance ("/New")
    OtherRunning,  // another instance owns the name; this one should end
    NoBus,         // no session bus: runs alone
  };

  explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the instance name and, unless `besideOthers`, the program's name. With OtherRunning
  // nothing stays owned.
  Claim claim(bool besideOthers);

  // Whether this instance owns the program's name.
  bool ownsProgramName() const { return ownsServiceName_; }

  // Whether an instance other than this one owns its instance name (as last heard from the bus).
  bool otherInstanceRunning() const;

  // Asks the instance that owns the program's name to come forward; false when none answered.
  bool activateFirst() const;

  // Takes what this instance owned again on a new connection (the old one was closed): its
  // names without waiting for the bus, and the Activate object. A name another process took
  // meanwhile stays with it.
  void moveTo(QDBusConnection bus);

  // What the bus's instance names are for this process.
  static QString instanceName(qint64 pid);

 public Q_SLOTS:
  // Called by a second start: the window comes forward (through `activated`).
  Q_SCRIPTABLE void Activate();

 private Q_SLOTS:
  void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 Q_SIGNALS:
  void activated();

 private:
  void release();
  void takeNameBack(const QString& name, bool& owned);
  // Follows the owners of instance names on bus_ (true) or stops (false).
  void followOthers(bool follow);
  void noteOthers(const QStringList& names);

  QDBusConnection bus_;
  QString instanceName_;
  bool ownsInstanceName_ = false;
  bool ownsServiceName_ = false;
  QSet<QString> others_;  // instance names of other instances
};

}  // namespace korvian
