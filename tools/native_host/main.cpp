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
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "inbox.h"
#include "message_frames.h"
#include "plugin_library.h"
#include "size_limits.h"

namespace {

using native_host::Frame;

constexpr const char* kLibraryFile = "npVelkBrowserPlugin.so";

struct Host {
  native_host::FrameWriter toPage{STDOUT_FILENO};
  native_host::Inbox inbox;
};

// The binding's send function.
void SendToPage(void* context, const char* message, size_t length) {
  Host& host = *static_cast<Host*>(context);
  const std::string_view text(message, length);
  if (text.size() <= native_host::kMaxMessageToPage) {
    host.toPage.write(text);
    return;
  }
  std::cerr << "velk_native_host: refused a message of " << text.size() << " bytes for the page\n";
  const native_host::Refusal refusal = native_host::RefuseMessageToPage(text);
  if (refusal.toPage) host.toPage.write(*refusal.toPage);
  // Delivered after the message in hand: the binding must not be re-entered.
  if (refusal.toPlugin) host.inbox.push(*refusal.toPlugin);
}

void ReadPage(Host& host) {
  try {
    for (;;) {
      Frame frame = native_host::ReadFrame(STDIN_FILENO, native_host::kMaxMessageFromPage);
      if (frame.kind == Frame::Kind::end) break;
      if (frame.kind == Frame::Kind::oversized) {
        host.toPage.write(native_host::RefuseMessageFromPage(frame.size));
      } else {
        host.inbox.push(std::move(frame.text));
      }
    }
  } catch (const std::exception& failure) {
    std::cerr << "velk_native_host: reading the page's messages failed: " << failure.what() << '\n';
  }
  host.inbox.close();
}

void Run(const native_host::PluginLibrary& library) {
  Host host;
  FireWyrmDeliverFunction deliver = nullptr;
  if (library.init()(&SendToPage, &host, &deliver) != FIREWYRM_OK) {
    throw std::runtime_error("the plug-in library did not start its FireWyrm binding");
  }
  std::thread reader(ReadPage, std::ref(host));
  while (const auto message = host.inbox.pop()) deliver(message->data(), message->size());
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
    const native_host::PluginLibrary library(native_host::OwnFolder() / kLibraryFile);
    Run(library);
  } catch (const std::exception& failure) {
    std::cerr << "velk_native_host: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
