// The POI-guide database of a group, converted from the provider's data by the import: the
// detail sheet reads the rows of POI 7 from it and lays them out on the sheet bitmap.
#include "common/drawing/bitmap.h"
#include "common/drawing/font.h"
#include "common/drawing/gdip.h"
#include "common/drawing/graphics.h"
#include "common/drawing/pixel_formats.h"
#include "fuzz/support/fuzz_input.h"
#include "main/poi/warning/vezez_daten.h"
#include "main/poi/warning/vezez_zeichnung.h"
#include "main/shell/languages/language_texts.h"

#include <QGuiApplication>

namespace {

// Text layout needs a GUI application; the offscreen platform needs no display.
void guiApplication() {
  static int argc = 1;
  static char name[] = "poi_guide_sheet";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    guiApplication();
    const QString path = fuzz::scratchFile(QStringLiteral("VEZEZ.res"), input.rest());
    VezezBlatt blatt;
    ReadTxtPOI(path, 7, blatt);
    cGDIP gdip;
    cBitmap blattBild;
    cGraphics graphics;
    cFont text;
    cFont kopf;
    for (GdiObject* o : std::initializer_list<GdiObject*>{&blattBild, &graphics, &text, &kopf}) o->gdip = &gdip;
    blattBild.CreateFromScan0(600, 1024, 0, PixelFormat32bppRGB);
    graphics.GetGraphicsContext(blattBild.handle());
    text.CreateFont(QStringLiteral("Arial"), 9);
    kopf.CreateFont(QStringLiteral("Arial"), 10, true, false, true);
    static const LanguageTexts texte;
    BlattZeichnen(graphics, gdip, text, kopf, blatt, texte, fuzz::scratchFolder().filePath(QStringLiteral("7")), 580);
    graphics.Dispose();
  });
}
