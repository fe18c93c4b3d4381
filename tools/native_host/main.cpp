// velk_native_host: the browser's native-messaging host for the plug-in. The
// page's messages arrive framed on stdin and go one at a time to the plug-in
// library beside this executable; the library's leave framed on stdout. The
// first message names the page's site, which must be one the plug-in may
// serve. It ends at the end of stdin, after ending the library's binding.
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "host_platform.h"
#include "inbox.h"
#include "message_frames.h"
#include "message_parts.h"
#include "plugin_library.h"
#include "site_gate.h"
#include "size_limits.h"

namespace {

using native_host::Frame;

struct Host {
  native_host::FrameWriter toPage{native_host::platform::kStandardOutput, native_host::kMaxFrameToPage};
  native_host::Inbox inbox{native_host::kMaxWaiting};
};

// The binding's send function.
void SendToPage(void* context, const char* message, size_t length) {
  static_cast<Host*>(context)->toPage.write(std::string_view(message, length));
}

// A message of the page's joined from its parts, or refused.
void TakePart(Host& host, native_host::PartJoiner& joiner, native_host::Part part, std::size_t bound) {
  using Kind = native_host::PartJoiner::Outcome::Kind;
  auto outcome = joiner.take(std::move(part));
  switch (outcome.kind) {
    case Kind::incomplete:
      return;
    case Kind::whole:
      host.inbox.push(std::move(outcome.message));
      return;
    case Kind::refused:
      std::cerr << "velk_native_host: refused a message of " << outcome.size << " bytes or more\n";
      if (outcome.reply) {
        host.inbox.push(native_host::RefuseAnswer(*outcome.reply, outcome.size, bound));
      } else {
        host.toPage.write(native_host::RefuseMessage(outcome.id, outcome.size, bound));
      }
      return;
    case Kind::outOfOrder:
      std::cerr << "velk_native_host: dropped a part out of order\n";
      return;
  }
}

void ReadPage(Host& host, std::size_t bound) {
  try {
    native_host::PartJoiner joiner(bound);
    for (;;) {
      Frame frame = native_host::ReadFrame(native_host::platform::kStandardInput, native_host::kMaxFrameFromPage);
      if (frame.kind == Frame::Kind::end) break;
      if (frame.kind == Frame::Kind::oversized) {
        std::cerr << "velk_native_host: refused a frame of " << frame.size << " bytes\n";
        host.toPage.write(native_host::RefuseMessage(std::nullopt, frame.size, native_host::kMaxFrameFromPage));
      } else if (auto part = native_host::ReadPart(frame.text)) {
        frame.text = std::string();
        TakePart(host, joiner, std::move(*part), bound);
      } else {
        host.inbox.push(std::move(frame.text));
      }
    }
  } catch (const std::exception& failure) {
    std::cerr << "velk_native_host: reading the page's messages failed: " << failure.what() << '\n';
  }
  host.inbox.close();
}

// The binding has read the message: its text goes at once.
void FreeText(void* text) { static_cast<native_host::MessageText*>(text)->release(); }

void Serve(Host& host, const native_host::PluginLibrary& library, FireWyrmDeliverFunction deliver) {
  while (auto message = host.inbox.pop()) {
    const std::size_t size = message->size();
    const std::int32_t delivered = deliver(message->data(), size, &FreeText, &*message);
    if (delivered != FIREWYRM_OK) {
      std::cerr << "velk_native_host: the plug-in library could not take a message of " << size << " bytes ("
                << delivered << ")\n";
    }
  }
  library.finit()();
}

// Every request of a page the plug-in may not serve fails with `refusal`.
void Refuse(Host& host, std::optional<native_host::MessageText> first, const std::string& refusal) {
  std::cerr << "velk_native_host: " << refusal << '\n';
  const auto answer = [&](std::string_view message) {
    if (auto reply = native_host::RefuseRequest(message, refusal)) host.toPage.write(*reply);
  };
  if (first) answer(*first);
  while (auto message = host.inbox.pop()) answer(*message);
}

void Run(const native_host::PluginLibrary& library, std::size_t bound) {
  Host host;
  std::thread reader(ReadPage, std::ref(host), bound);
  // The reader ends on every path, at the end of the page's input.
  struct Joiner {
    std::thread& thread;
    ~Joiner() { thread.join(); }
  } joiner{reader};
  std::optional<native_host::MessageText> first = host.inbox.pop();
  if (!first) return;
  const std::optional<std::string> origin = native_host::OriginOf(*first);
  if (const std::optional<std::string> refusal = native_host::SiteRefusal(origin)) {
    // A first message that names no origin is the page's own, and is answered.
    Refuse(host, origin ? std::nullopt : std::move(first), *refusal);
    return;
  }
  FireWyrmDeliverFunction deliver = nullptr;
  if (library.init()(&SendToPage, &host, &deliver) != FIREWYRM_OK) {
    Refuse(host, std::nullopt, "The plug-in library did not start its FireWyrm binding");
    return;
  }
  Serve(host, library, deliver);
}

}  // namespace

int main() {
  native_host::platform::PrepareProcess();
  try {
    const std::size_t bound = native_host::MessageBound();
    const native_host::PluginLibrary library(native_host::platform::OwnFolder() / native_host::platform::kPluginLibraryFile);
    Run(library, bound);
  } catch (const std::exception& failure) {
    std::cerr << "velk_native_host: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
