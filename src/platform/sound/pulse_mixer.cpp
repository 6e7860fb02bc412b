/*
 * Keeps a local copy of a PulseAudio server's sinks and answers volume reads from it. The
 * constructor connects, subscribes to changes and processes events until the first server info and
 * sink list are in; after that onEvent() asks again about whatever changed, and the answer
 * callbacks update the copy. Setters change the copy first and then send it, and a write count per
 * output lets late answers to older questions be dropped. The callbacks arrive through GLib's
 * default main context, so the copy follows the server only while the application's events are
 * processed.
 */
#include "platform/sound/pulse_mixer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvian {

namespace {

// Limits how long the destructor waits for the server to confirm the last writes.
constexpr int kDrainTimeoutMs = 2000;

struct Output {
  uint32_t index = PA_INVALID_INDEX;
  QString name;
  pa_cvolume volume{};
  // Counts own writes; a list answer asked for before the last write is stale.
  quint64 writes = 0;
};

// Linear, with PA_VOLUME_NORM (65536) as 100 percent: 35 gives 22937.6, rounded to 22938. Input
// outside 0..100 is clamped, so 140 becomes 65536.
pa_volume_t toServerVolume(double percent) {
  const double clamped = std::clamp(percent, 0.0, 100.0);
  return static_cast<pa_volume_t>(std::lround(clamped / 100.0 * PA_VOLUME_NORM));
}

}  // namespace

// The server callbacks get the address of this object as userdata, so it must stay in place until
// the context is disconnected.
struct PulseMixer::State {
  pa_glib_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  bool failed = false;
  // Start questions without an answer yet, one for the server info and one for the sink list; the
  // constructor waits for zero.
  int pendingStartAnswers = 0;
  QString defaultName;
  std::vector<Output> outputs;  // server order (by index)

  // The outputs as devices: the default first, then the others in server order.
  std::vector<const Output*> devices() const {
    // With outputs a, b, c and default b the list is b, a, c; when no name matches the default,
    // server order stands. The pointers hold only until `outputs` gains or loses an entry.
    std::vector<const Output*> list;
    for (const Output& output : outputs) {
      if (output.name == defaultName) list.insert(list.begin(), &output);
      else list.push_back(&output);
    }
    return list;
  }
  // The number is a position in devices(), not a server index, so it can mean another output once
  // the default changes or a sink comes or goes. Null when out of range.
  Output* device(int number) {
    const std::vector<const Output*> list = devices();
    if (number < 0 || number >= static_cast<int>(list.size())) return nullptr;
    return const_cast<Output*>(list[static_cast<size_t>(number)]);
  }
  Output* byIndex(uint32_t index) {
    auto it = std::find_if(outputs.begin(), outputs.end(),
                           [index](const Output& o) { return o.index == index; });
    return it == outputs.end() ? nullptr : &*it;
  }
  bool ready() const { return context != nullptr && !failed && pa_context_get_state(context) == PA_CONTEXT_READY; }
  // Expects the new values in output.volume already and sends every channel. Raising the count
  // marks answers to earlier questions as stale. Releasing the operation only drops a reference;
  // the request still goes out.
  void write(Output& output) {
    ++output.writes;
    pa_operation* operation = pa_context_set_sink_volume_by_index(context, output.index, &output.volume, nullptr, nullptr);
    if (operation != nullptr) pa_operation_unref(operation);
  }
  void askOutput(uint32_t index);
  void askServer();
};

namespace {

// An answer to one output query; userdata carries the state and the write count at asking.
struct OutputQuery {
  PulseMixer::State* state;
  uint32_t index;
  quint64 writesAtAsking;
};

// Called for the sink found and then a last time with eol set, which is negative on an error such
// as a sink that has vanished. The query is freed on that last call in either case.
void onOutputInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* query = static_cast<OutputQuery*>(userdata);
  if (eol != 0) {
    delete query;
    return;
  }
  if (info == nullptr) return;
  PulseMixer::State& state = *query->state;
  Output* output = state.byIndex(info->index);
  // A sink not in the copy yet goes in at its place by index, so 3 lands between 1 and 4 and
  // server order is kept.
  if (output == nullptr) {
    Output fresh;
    fresh.index = info->index;
    auto at = std::lower_bound(state.outputs.begin(), state.outputs.end(), info->index,
                               [](const Output& o, uint32_t i) { return o.index < i; });
    output = &*state.outputs.insert(at, fresh);
  } else if (output->writes != query->writesAtAsking) {
    return;  // stale: an own write came after the question
  }
  output->name = QString::fromUtf8(info->name);
  output->volume = info->volume;
}

// Collects the first full list, one call per sink. The closing call also comes after an error, so
// the constructor's wait ends either way.
void onOutputList(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* state = static_cast<PulseMixer::State*>(userdata);
  if (eol != 0) {
    --state->pendingStartAnswers;
    return;
  }
  if (info == nullptr) return;
  Output output;
  output.index = info->index;
  output.name = QString::fromUtf8(info->name);
  output.volume = info->volume;
  // An entry with the same index is replaced, so an index is never in the copy twice.
  auto at = std::lower_bound(state->outputs.begin(), state->outputs.end(), info->index,
                             [](const Output& o, uint32_t i) { return o.index < i; });
  if (at != state->outputs.end() && at->index == info->index) *at = output;
  else state->outputs.insert(at, output);
}

// A null info reports a failed query; the last known default then stays.
void onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
  auto* state = static_cast<PulseMixer::State*>(userdata);
  if (info != nullptr) state->defaultName = QString::fromUtf8(info->default_sink_name);
}

// Counts the answer even when it failed, or the constructor would wait until its deadline.
void onStartServerInfo(pa_context* context, const pa_server_info* info, void* userdata) {
  onServerInfo(context, info, userdata);
  --static_cast<PulseMixer::State*>(userdata)->pendingStartAnswers;
}

// An event says only which object changed, not its new values, so a new or changed sink is asked
// about. A removal needs no answer and takes effect at once.
void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* userdata) {
  auto* state = static_cast<PulseMixer::State*>(userdata);
  const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
    state->askServer();
  } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
      std::erase_if(state->outputs, [index](const Output& o) { return o.index == index; });
    } else {
      state->askOutput(index);
    }
  }
}

// A lost connection is final for this mixer, as nothing here connects again: ready() turns false
// and the setters and getters report no device.
void onStateChange(pa_context* context, void* userdata) {
  auto* state = static_cast<PulseMixer::State*>(userdata);
  const pa_context_state_t now = pa_context_get_state(context);
  if (now == PA_CONTEXT_FAILED || now == PA_CONTEXT_TERMINATED) {
    state->failed = true;
    state->outputs.clear();
  }
}

}  // namespace

// Notes the write count at asking. If it is 2 now and an own write makes it 3 before the answer
// comes, onOutputInfo() drops the answer and the newer volume stays. An unknown output is noted as
// 0, the count a new entry starts with.
void PulseMixer::State::askOutput(uint32_t index) {
  Output* known = byIndex(index);
  auto* query = new OutputQuery{this, index, known != nullptr ? known->writes : 0};
  pa_operation* operation = pa_context_get_sink_info_by_index(context, index, onOutputInfo, query);
  // Without an operation no callback will come to free the query.
  if (operation == nullptr) {
    delete query;
    return;
  }
  pa_operation_unref(operation);
}

void PulseMixer::State::askServer() {
  pa_operation* operation = pa_context_get_server_info(context, onServerInfo, this);
  if (operation != nullptr) pa_operation_unref(operation);
}

// An early return leaves ready() false, and the destructor releases whatever had been made by
// then.
PulseMixer::PulseMixer(int connectTimeoutMs) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.loop = pa_glib_mainloop_new(nullptr);
  if (state.loop == nullptr) return;
  state.context = pa_context_new(pa_glib_mainloop_get_api(state.loop), "Korvian");
  if (state.context == nullptr) return;
  pa_context_set_state_callback(state.context, onStateChange, &state);
  if (pa_context_connect(state.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    state.failed = true;
    return;
  }
  // One deadline covers both waits: of 3000 ms, 1000 spent on connecting leave 2000 for the first
  // answers.
  const QDeadlineTimer deadline(connectTimeoutMs);
  const auto waitFor = [&](const auto& done) {
    // The callbacks that change the state run inside processEvents(), and so may other handlers of
    // the program. The condition is checked once more after the loop, so success in the last round
    // counts even if the deadline has passed.
    while (!done() && !state.failed && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::msleep(1);
    }
    return done() && !state.failed;
  };
  if (!waitFor([&] { return pa_context_get_state(state.context) == PA_CONTEXT_READY; })) {
    state.failed = true;
    return;
  }
  // Subscribing comes before the questions, so a change made while the list is on its way still
  // brings an event.
  pa_context_set_subscribe_callback(state.context, onEvent, &state);
  pa_operation* operation = pa_context_subscribe(
      state.context,
      static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
      nullptr, nullptr);
  if (operation != nullptr) pa_operation_unref(operation);
  // Set before asking, since each answer lowers it; a question that could not be sent is taken off
  // by hand.
  state.pendingStartAnswers = 2;
  operation = pa_context_get_server_info(state.context, onStartServerInfo, &state);
  if (operation != nullptr) pa_operation_unref(operation);
  else --state.pendingStartAnswers;
  operation = pa_context_get_sink_info_list(state.context, onOutputList, &state);
  if (operation != nullptr) pa_operation_unref(operation);
  else --state.pendingStartAnswers;
  if (!waitFor([&] { return state.pendingStartAnswers <= 0; })) state.failed = true;
}

PulseMixer::~PulseMixer() {
  if (state_->ready()) {
    // Writes still on their way (a program that sets a volume and ends) reach the server first.
    bool drained = false;
    if (pa_operation* operation = pa_context_drain(
            state_->context, [](pa_context*, void* done) { *static_cast<bool*>(done) = true; }, &drained)) {
      const QDeadlineTimer deadline(kDrainTimeoutMs);
      while (!drained && state_->ready() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
      }
      if (!drained) pa_operation_cancel(operation);  // its callback must not outlive `drained`
      pa_operation_unref(operation);
    }
  }
  if (state_->context != nullptr) {
    // Disconnecting changes the context's state, so the callbacks are taken off first and no
    // longer reach this State.
    pa_context_set_state_callback(state_->context, nullptr, nullptr);
    pa_context_set_subscribe_callback(state_->context, nullptr, nullptr);
    pa_context_disconnect(state_->context);
    pa_context_unref(state_->context);
  }
  // Freed last, because the context works through this loop's API.
  if (state_->loop != nullptr) pa_glib_mainloop_free(state_->loop);
}

bool PulseMixer::available() const { return state_->ready(); }

int PulseMixer::deviceCount() const {
  return available() ? static_cast<int>(state_->outputs.size()) : 0;
}

int PulseMixer::channelCount(int device) const {
  const Output* output = available() ? state_->device(device) : nullptr;
  return output == nullptr ? 0 : output->volume.channels;
}

// The reverse of toServerVolume(): 32768 reads as 50. The result can exceed 100 when another
// program has raised the volume, as the server's values are kept unclamped.
std::optional<double> PulseMixer::volume(int device, int channel) const {
  const Output* output = available() ? state_->device(device) : nullptr;
  if (output == nullptr || channel < 0 || channel >= output->volume.channels) return std::nullopt;
  return output->volume.values[channel] * 100.0 / PA_VOLUME_NORM;
}

// Gives all channels the same level, so a difference between them is lost. True means the output
// exists and its copy was changed, not that the server has confirmed the write.
bool PulseMixer::setVolume(int device, double percent) {
  Output* output = available() ? state_->device(device) : nullptr;
  if (output == nullptr) return false;
  pa_cvolume_set(&output->volume, output->volume.channels, toServerVolume(percent));
  state_->write(*output);
  return true;
}

// The other channels are sent with the values the copy holds for them.
bool PulseMixer::setChannelVolume(int device, int channel, double percent) {
  Output* output = available() ? state_->device(device) : nullptr;
  if (output == nullptr || channel < 0 || channel >= output->volume.channels) return false;
  output->volume.values[channel] = toServerVolume(percent);
  state_->write(*output);
  return true;
}

std::optional<std::uint32_t> PulseMixer::rawVolume(int device, int channel) const {
  const Output* output = available() ? state_->device(device) : nullptr;
  if (output == nullptr || channel < 0 || channel >= output->volume.channels) return std::nullopt;
  return output->volume.values[channel];
}

// Takes the server's own units without a detour through percent, so a value from rawVolume() is
// restored exactly unless it lies above kRawNormal, which caps it.
bool PulseMixer::setRawChannelVolume(int device, int channel, std::uint32_t raw) {
  Output* output = available() ? state_->device(device) : nullptr;
  if (output == nullptr || channel < 0 || channel >= output->volume.channels) return false;
  output->volume.values[channel] = std::min<std::uint32_t>(raw, kRawNormal);
  state_->write(*output);
  return true;
}

QString PulseMixer::deviceName(int device) const {
  const Output* output = available() ? state_->device(device) : nullptr;
  return output == nullptr ? QString() : output->name;
}

}  // namespace korvian
