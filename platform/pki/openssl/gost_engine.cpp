// OpenSSL 3 deprecates the ENGINE interface, but Debian's GOST package offers
// signatures only as an engine (its provider has ciphers and digests alone),
// so this file alone is built with deprecation warnings off.
#include "platform/pki/openssl/gost_engine.h"

#include <openssl/engine.h>

#include <memory>

#include "platform/pki/openssl/openssl_handles.h"
#include "platform/pki/openssl/pki_error.h"

namespace {

// A functional reference: finished, then its structural reference freed.
struct EngineRelease {
  void operator()(ENGINE* engine) const {
    ENGINE_finish(engine);
    ENGINE_free(engine);
  }
};
using EngineHandle = std::unique_ptr<ENGINE, EngineRelease>;
using EngineReferenceHandle = std::unique_ptr<ENGINE, OpenSslFree<ENGINE_free>>;

EngineHandle InitializedGostEngine() {
  EngineReferenceHandle found(Require(ENGINE_by_id("gost"), kPkiCryptoUnavailable));
  RequireSuccess(ENGINE_init(found.get()), kPkiCryptoUnavailable);
  EngineHandle engine(found.release());
  RequireSuccess(ENGINE_set_default(engine.get(), ENGINE_METHOD_ALL), kPkiCryptoUnavailable);
  return engine;
}

}  // namespace

void LoadGostEngine() {
  // Kept while the library is loaded; a failed attempt is retried next time.
  static const EngineHandle engine = InitializedGostEngine();
}
