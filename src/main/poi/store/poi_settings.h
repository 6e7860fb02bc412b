#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace korvian {

class PoiPfade;

// The values of a group the POI management window edits (one section of POI_Settings.ini).
struct PoiFormWerte {
  QString displayName;      // POIName
  int category = 0;         // ComboCat position
  QString categoryText;     // ComboCat text
  bool voice = true;        // Check1
  QString speakPOI;         // SpeakPOI
  bool sayPOIText = false;  // Check2
  QString sound;            // SoundPOI
  QString time = QStringLiteral("30");
  QString angle = QStringLiteral("70");
  QString radius = QStringLiteral("1500");
  int gruppenIndex = 0;     // GruppenIndex
  QString bildDatei;        // group picture
  QString warnBildDatei;    // warning picture
  bool delAfter = false;    // DelAfter
  bool navSync = false;     // SyncNavi
};

// Bounds applied while the user types; an empty text stays empty. Time: 0, no number or above
// 3600 becomes "30"; Angle: 0 or above 180 "10"; Radius: 0 or above 100000 "1000".
QString boundedTime(const QString& text);
QString boundedAngle(const QString& text);
QString boundedRadius(const QString& text);

// `Import.SavePOISetting`: writes the group's section (and the category, picture copies).
// Nothing for an empty key. A failed picture copy raises VbError and ends the save there.
void SavePOISetting(const PoiPfade& pfade, const QString& key, const PoiFormWerte& werte, const QDate& today);

// Fills the values from the group's section (the keys the evaluation and the settings display
// read); pictures expanded with the program folder. Missing keys keep the values' defaults
// given here: DisplayName the key, Category 0, Voice/SayPOIText 0, Index 0, NavSync 0.
void loadPoiSection(const PoiPfade& pfade, const QString& key, PoiFormWerte& werte);

// `Import.POICateinlesen`: the categories of section Category, entry 0 the language's own text.
QStringList readPoiCategories(const QString& settingsPath, const QString& firstEntry);

// `Import.POICatsortieren`: the position of the typed text in the list (exact case), appended
// when missing; -1 for an empty text.
int sortPoiCategory(QStringList& entries, const QString& typed);

}  // namespace korvian
