// OpenSSL 3 deprecates the ENGINE interface, but Debian's GOST package offers
// signatures only as an engine (its provider has ciphers and digests alone),
// so this file alone is built with deprecation warnings off. Where the
// engine is linked in (the Windows build) it is added to OpenSSL's list
// first; elsewhere OpenSSL loads Debian's engine module by its id.
#include "platform/pki/openssl/gost_engine.h"

#include <openssl/engine.h>

#ifdef PKI_GOST_ENGINE_LINKED_IN
extern "C" {
#include <gost-engine.h>
}
#endif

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
#ifdef PKI_GOST_ENGINE_LINKED_IN
  ENGINE_load_gost();
#endif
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
