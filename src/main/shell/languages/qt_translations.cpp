/*
 * Exchanges the application's Qt translator to match the interface's language name. The installed
 * translator is remembered across calls, and each call with an application removes it before
 * looking for the new one. Every failure after that point therefore leaves no translator from here
 * installed.
 */
#include "main/shell/languages/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <memory>
#include <optional>

namespace korvian {
namespace {

// The translator installed for the application; it is the application's child.
QPointer<QTranslator>& installedTranslator() {
  // The QPointer turns null when the application deletes its child, so a later call does not touch
  // a dead translator.
  static QPointer<QTranslator> translator;
  return translator;
}

// "german" -> German: the language whose English name it is, in any case.
std::optional<QLocale> localeOfLanguage(const QString& languageName) {
  // Starts after AnyLanguage, which stands for no particular language.
  for (int language = QLocale::AnyLanguage + 1; language <= QLocale::LastLanguage; ++language) {
    const auto named = static_cast<QLocale::Language>(language);
    if (QLocale::languageToString(named).compare(languageName.trimmed(), Qt::CaseInsensitive) == 0) {
      return QLocale(named);
    }
  }
  return std::nullopt;
}

}  // namespace

QLocale interfaceLocale(const QString& languageName) { return localeOfLanguage(languageName).value_or(QLocale()); }

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool useQtTranslations(const QString& languageName, const QString& folder) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  if (QPointer<QTranslator>& previous = installedTranslator(); previous) {
    QCoreApplication::removeTranslator(previous);
    delete previous.data();
  }
  const std::optional<QLocale> locale = localeOfLanguage(languageName);
  if (!locale) return false;
  auto translator = std::make_unique<QTranslator>(application);
  // On failure the unique_ptr deletes the translator, which also takes it off the application's
  // children.
  if (!translator->load(*locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) return false;
  QCoreApplication::installTranslator(translator.get());
  // Released only once installed; from here the application, its parent, deletes it.
  installedTranslator() = translator.release();
  return true;
}

}  // namespace korvian
