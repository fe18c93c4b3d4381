// ReadableStream: the page's view of one streamed signature. Each
// readSigned(size) asks the page's stream object for its next piece with
// read(size); the page answers [base64 piece, done], and readSigned answers
// [base64 of what the provider produced for that piece, done]. The answers'
// bytes, joined in order, are the whole attached message or detached
// signature.
//
// The stream releases itself from the host when it finishes or fails; a
// failed read of the page changes nothing, so the page may read again.
#pragma once

#include <BrowserHost.h>
#include <JSAPIAuto.h>
#include <JSObject.h>
#include <Promise.h>
#include <variant.h>

#include <memory>
#include <vector>

#include "provider/session_value.h"

class ReadableStream : public FB::JSAPIAuto {
 public:
  ReadableStream(std::shared_ptr<FB::BrowserHost> host, std::shared_ptr<FB::JSObject> pageStream,
                 std::shared_ptr<sessionValue> session, bool detached);
  ~ReadableStream() override;

  // Passes `size` to the page's read unchanged. After the stream finished or
  // failed it throws ArdelBadParamException and asks neither page nor provider.
  FB::Promise<FB::variant> readSigned(unsigned int size);
  // Signs the page's answer to read; a failure ends the stream. The stream
  // must be owned by a shared pointer.
  FB::VariantList onReadResult(FB::variant answer);

 private:
  // Signs one answer; `done` tells whether it was the last.
  FB::VariantList signAnswer(const FB::variant& answer, bool& done);
  // Gives up the host's reference, which may destroy this object: nothing
  // of it is touched after.
  void end();

  std::shared_ptr<sessionValue> m_session;
  std::shared_ptr<FB::BrowserHost> m_host;
  std::shared_ptr<FB::JSObject> m_pageStream;
  void* m_providerStream = nullptr;
  bool m_detached;
  bool m_ended = false;
};
