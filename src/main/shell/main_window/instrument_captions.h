#pragma once

namespace korvian {

class GPSWindow;
class TemplateEnvironment;

// The captions of the instrument window that come from the language file: the GPS status while
// there is no connection and, in a language other than German, the clock, traffic-receiver and
// information labels (German shows the design's captions there). Set at the start and again after
// a switch of the language; a label that shows something else by then (a live value) keeps it.
void applyInstrumentCaptions(GPSWindow& window, const TemplateEnvironment& templates);

}  // namespace korvian
