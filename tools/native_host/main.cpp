// velk_native_host: the browser's native-messaging host for the plug-in. The
// page's messages arrive framed on stdin and go one at a time to the plug-in
// library beside this executable; the library's leave framed on stdout. It
// ends at the end of stdin, after ending the library's binding.
#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "inbox.h"
#include "message_frames.h"
#include "message_parts.h"
#include "plugin_library.h"
#include "size_limits.h"

namespace {

using native_host::Frame;

constexpr const char* kLibraryFile = "npVelkBrowserPlugin.so";

struct Host {
  native_host::FrameWriter toPage{STDOUT_FILENO, native_host::kMaxFrameToPage};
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
      Frame frame = native_host::ReadFrame(STDIN_FILENO, native_host::kMaxFrameFromPage);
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

void Run(const native_host::PluginLibrary& library, std::size_t bound) {
  Host host;
  FireWyrmDeliverFunction deliver = nullptr;
  if (library.init()(&SendToPage, &host, &deliver) != FIREWYRM_OK) {
    throw std::runtime_error("the plug-in library did not start its FireWyrm binding");
  }
  std::thread reader(ReadPage, std::ref(host), bound);
  while (auto message = host.inbox.pop()) {
    const std::size_t size = message->size();
    const int32_t delivered = deliver(message->data(), size, &FreeText, &*message);
    if (delivered != FIREWYRM_OK) {
      std::cerr << "velk_native_host: the plug-in library could not take a message of " << size << " bytes ("
                << delivered << ")\n";
    }
  }
  library.finit()();
  reader.join();
}

// Every message of a streamed signature takes a few blocks of a megabyte or
// more. Left to itself, the allocator hands such blocks back to the system
// as they are freed, and the next message faults the same pages in afresh at
// a cost above that of signing it; kept, they hold a few megabytes.
void KeepFreedBlocks() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace

int main() {
  // A page gone away makes writes fail, which the writer notes.
  std::signal(SIGPIPE, SIG_IGN);
  KeepFreedBlocks();
  try {
    const std::size_t bound = native_host::MessageBound();
    const native_host::PluginLibrary library(native_host::OwnFolder() / kLibraryFile);
    Run(library, bound);
  } catch (const std::exception& failure) {
    std::cerr << "velk_native_host: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
