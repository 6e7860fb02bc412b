/*
 * Places the two traffic layers in the map's layer set and passes them the shared sources; before
 * each redraw it refreshes their settings.
 */
#include "main/mapwindow/traffic_layer/verkehrs_ebenen.h"

#include "main/mapwindow/view/kompositor.h"
#include "main/traffic/messages/meldungs_liste.h"

namespace korvian {

void VerkehrsEbenen::einsetzen(KartenEbenen& ebenen) {
  ebenen.setze(EbenenPlatz::Meldungen, &meldungen_);
  ebenen.setze(EbenenPlatz::Intern, &intern_);
}

void VerkehrsEbenen::setzeQuellen(VerkehrsQuellen* quellen) {
  quellen_ = quellen;
  meldungen_.setzeQuellen(quellen);
  intern_.setzeQuellen(quellen);
}

void VerkehrsEbenen::vorZeichnen(const VerkehrsZeichenLage& lage, KompositorLage& kompositor) {
  // Overwritten in place because both layers hold references to this member.
  lage_ = lage;
  kompositor.MeldungsAnzahl = quellen_ != nullptr ? quellen_->meldungen().MeldungsAnzahl() : 0;
  kompositor.WarnMeldung = quellen_ != nullptr ? quellen_->WarnMeldung() : 0;
}

}  // namespace korvian
