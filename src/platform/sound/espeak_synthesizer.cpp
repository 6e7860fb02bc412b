/*
 * Turns text into 16-bit audio with espeak-ng, whose state is global to the process. create()
 * hands out at most one EspeakSynthesizer at a time and starts the engine on first use; the engine
 * then outlives each synthesizer and keeps its first data path. synthesize() blocks while the
 * engine calls onPcm with one piece after the other, and onPcm passes them to the caller's sink
 * through a SynthesisCall. A sink ends the speech early by returning false.
 */
#include "platform/sound/espeak_synthesizer.h"

#include <espeak-ng/espeak_ng.h>

#include <atomic>

namespace korvian {
namespace {

// Milliseconds of audio per callback: small pieces let the first sound start early.
constexpr int kPieceMs = 40;

std::atomic<bool> synthesizerExists{false};

// libespeak-ng cannot be started again once terminated, so the engine stays up until the process
// ends once it has started; it remembers the voice data it was started with.
struct Engine {
  std::mutex mutex;
  bool started = false;
  QString dataPath;
  int sampleRate = 0;
};

Engine& engine() {
  static Engine instance;
  return instance;
}

QString statusText(espeak_ng_STATUS status) {
  char text[512] = {};
  espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
  return QString::fromLocal8Bit(text);
}

struct SynthesisCall {
  const EspeakSynthesizer::PcmSink* sink;
  bool aborted = false;
};

int onPcm(short* samples, int count, espeak_EVENT* events) {
  auto* call = static_cast<SynthesisCall*>(events->user_data);
  // The engine marks the end of a text with null samples; there is nothing to pass on then.
  if (call == nullptr || samples == nullptr || count <= 0) return 0;
  // The view only points into the engine's buffer, so a sink has to copy what it keeps. 400
  // samples of two bytes give a view of 800 bytes.
  const QByteArrayView pcm(reinterpret_cast<const char*>(samples),
                           static_cast<qsizetype>(count) * static_cast<qsizetype>(sizeof(short)));
  if (!(*call->sink)(pcm)) {
    // Returning 1 stops the engine; the flag lets synthesize() tell this stop from a failure.
    call->aborted = true;
    return 1;
  }
  return 0;
}

}  // namespace

// Starts the engine unless it runs; *error set when it cannot start.
static bool startEngine(const QString& dataPath, QString* error) {
  Engine& state = engine();
  const std::scoped_lock lock(state.mutex);
  if (state.started) {
    if (state.dataPath == dataPath) return true;
    *error = QStringLiteral("The speech engine runs with other voice data.");
    return false;
  }
  const QByteArray path = dataPath.toLocal8Bit();
  espeak_ng_InitializePath(dataPath.isEmpty() ? nullptr : path.constData());
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  espeak_ng_ClearErrorContext(&context);
  // Synchronous mode hands the samples to the callback within espeak_ng_Synthesize and plays
  // nothing itself.
  if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kPieceMs, nullptr);
  if (status != ENS_OK) {
    *error = statusText(status);
    return false;
  }
  espeak_SetSynthCallback(onPcm);
  // Set only after the steps above have worked, so a failed start can be tried again.
  state.started = true;
  state.dataPath = dataPath;
  state.sampleRate = espeak_ng_GetSampleRate();
  return true;
}

std::unique_ptr<EspeakSynthesizer> EspeakSynthesizer::create(const QString& dataPath, QString* error) {
  error->clear();
  // exchange() sets the flag and reads its old value in one step, so of two threads calling at
  // once only one goes on.
  if (synthesizerExists.exchange(true)) {
    *error = QStringLiteral("The speech engine is in use.");
    return nullptr;
  }
  if (!startEngine(dataPath, error) || espeak_ng_SetVoiceByName("en") != ENS_OK) {
    // startEngine has put its own text into *error if it failed, so an empty one here points to
    // the voice.
    if (error->isEmpty()) *error = QStringLiteral("The speech engine has no English voice.");
    synthesizerExists = false;
    return nullptr;
  }
  return std::unique_ptr<EspeakSynthesizer>(new EspeakSynthesizer(engine().sampleRate));
}

EspeakSynthesizer::~EspeakSynthesizer() { synthesizerExists = false; }

QList<SpeechVoiceInfo> EspeakSynthesizer::voices() const {
  const std::scoped_lock lock(mutex_);
  QList<SpeechVoiceInfo> list;
  for (const espeak_VOICE* const* voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
    // languages: pairs of a priority byte and a zero-terminated name; the first is the main one.
    const char* languages = (*voice)->languages;
    list.append({QString::fromUtf8((*voice)->name), QString::fromUtf8((*voice)->identifier),
                 languages && *languages ? QString::fromUtf8(languages + 1) : QString()});
  }
  return list;
}

bool EspeakSynthesizer::selectVoice(const QString& identifierOrLanguage) {
  const std::scoped_lock lock(mutex_);
  return espeak_ng_SetVoiceByName(identifierOrLanguage.toUtf8().constData()) == ENS_OK;
}

bool EspeakSynthesizer::synthesize(const QString& text, const PcmSink& sink) {
  const std::scoped_lock lock(mutex_);
  const QByteArray utf8 = text.toUtf8();
  SynthesisCall call{&sink};
  // The size counts the terminating zero. The address of call comes back in the events' user_data,
  // and the local object lives long enough because the function returns only after the last
  // callback.
  const espeak_ng_STATUS status = espeak_ng_Synthesize(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                                                       POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &call);
  // Stopping on the sink's wish counts as success.
  return status == ENS_OK || call.aborted;
}

QByteArray EspeakSynthesizer::synthesize(const QString& text) {
  QByteArray pcm;
  const bool ok = synthesize(text, [&pcm](QByteArrayView piece) {
    pcm.append(piece);
    return true;
  });
  // Pieces collected before a failure are thrown away.
  return ok ? pcm : QByteArray();
}

// Any name but German, in whatever letter case, gets the English voice.
QString espeakVoiceFor(const QString& sprachName) {
  return sprachName.compare(QLatin1String("german"), Qt::CaseInsensitive) == 0 ? QStringLiteral("de")
                                                                               : QStringLiteral("en");
}

}  // namespace korvian
