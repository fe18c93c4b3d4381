#include "plugin/readable_stream.h"

#include <JSExceptions.h>
#include <MethodWrappers.h>

#include <string>
#include <utility>

#include "common/ardel_exception.h"
#include "common/base64.h"

ReadableStream::ReadableStream(std::shared_ptr<FB::BrowserHost> host, std::shared_ptr<FB::JSObject> pageStream,
                               std::shared_ptr<sessionValue> session, bool detached)
    : FB::JSAPIAuto("<JSAPI-Auto Javascript Object>"),
      m_session(std::move(session)),
      m_host(std::move(host)),
      m_pageStream(std::move(pageStream)),
      m_detached(detached) {
  registerMethod("readSigned", FB::make_method(this, &ReadableStream::readSigned));
}

// Hands nothing back to the provider: an unfinished signature ends with the
// session's context.
ReadableStream::~ReadableStream() = default;

FB::Promise<FB::variant> ReadableStream::readSigned(unsigned int size) {
  // Finished or failed, the stream has nothing more to sign.
  if (m_ended) throw ArdelBadParamException();
  // The answer may come after the host let the stream go; the continuation
  // then has nothing to sign with and only fails.
  const std::weak_ptr<ReadableStream> stream = std::static_pointer_cast<ReadableStream>(shared_from_this());
  // The answer is made a variant here, so that the promise's value is not
  // copied again into one.
  return m_pageStream->Invoke("read", FB::VariantList{size}).then([stream](const FB::variant& answer) {
    const std::shared_ptr<ReadableStream> alive = stream.lock();
    if (!alive) throw FB::object_invalidated();
    return FB::variant(alive->onReadResult(answer));
  });
}

FB::VariantList ReadableStream::onReadResult(FB::variant answer) {
  bool done = false;
  FB::VariantList signedAnswer;
  try {
    signedAnswer = signAnswer(answer, done);
  } catch (...) {
    end();
    throw;
  }
  if (done) end();
  return signedAnswer;
}

FB::VariantList ReadableStream::signAnswer(const FB::variant& answer, bool& done) {
  // The piece is read where it lies: it is as large as the page makes it.
  const FB::VariantList* values = answer.list_if();
  if (values == nullptr || values->size() < 2) throw ArdelBadParamException();
  std::string converted;
  const std::string* piece = (*values)[0].text_if();
  if (piece == nullptr) {
    converted = (*values)[0].convert_cast<std::string>();
    piece = &converted;
  }
  done = (*values)[1].convert_cast<bool>();

  std::vector<uint8_t> bytes;
  if (!piece->empty()) {
    Base64Decode(*piece, bytes);
  } else if (!done) {
    throw ArdelBadParamException();
  }
  // A last piece that carries data is signed before the closing step.
  if (!piece->empty()) m_session->signStreamChunk(bytes, &m_providerStream, m_detached);
  if (done) {
    std::vector<uint8_t> closing;
    m_session->finishStreamSign(closing, &m_providerStream, m_detached);
    bytes.insert(bytes.end(), closing.begin(), closing.end());
  }

  std::string output;
  if (!bytes.empty()) Base64EncodeTo(bytes.data(), static_cast<uint32_t>(bytes.size()), &output);
  FB::VariantList signedAnswer;
  signedAnswer.reserve(2);
  signedAnswer.emplace_back(std::move(output));
  signedAnswer.emplace_back(done);
  return signedAnswer;
}

void ReadableStream::end() {
  m_ended = true;
  const std::shared_ptr<FB::BrowserHost> host = m_host;
  if (host) host->releaseJSAPIPtr(shared_from_this());
}
