#pragma once

// Members of a proxy class that forward to its RemoteObject remote_, named and typed by the
// interface class it derives from: override makes the compiler check every member against the
// interface, so a proxy has no member names in strings and no type of its own to get wrong.
//   class FooProxy final : public FooApi {
//     KORVIAN_REMOTE_PROPERTY(QString, Name)       // Name() and setName(const QString&)
//     KORVIAN_REMOTE_SETTER(int, Size)             // one half, the other written by hand
//     bool Open(const QString& file) override {
//       return remote_.invoke(&FooApi::Open, __func__, file);
//     }
//     dbus::RemoteObject remote_;
//   };

#include <type_traits>

namespace korvian::dbus {

// How an interface class takes a property's value in its setter.
template <class T>
using SetterArgument = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;

}  // namespace korvian::dbus

#define KORVIAN_REMOTE_GETTER(Type, Name) \
  Type Name() const override { return remote_.get<Type>(#Name); }

#define KORVIAN_REMOTE_SETTER(Type, Name)                                  \
  void set##Name(::korvian::dbus::SetterArgument<Type> value) override {  \
    remote_.set(#Name, value);                                             \
  }

#define KORVIAN_REMOTE_PROPERTY(Type, Name) \
  KORVIAN_REMOTE_GETTER(Type, Name)         \
  KORVIAN_REMOTE_SETTER(Type, Name)
