// The page method that starts a streamed signature.
#include "plugin/readable_stream.h"
#include "plugin/velk_browser_plugin_api.h"

std::shared_ptr<ReadableStream> VelkBrowserPluginAPI::SignStreamFile(const std::string& sessionId,
                                                                     const std::shared_ptr<FB::JSObject>& pageStream,
                                                                     bool detached) {
  // The stream shares the session, so closing the session does not stop it.
  std::shared_ptr<sessionValue> session = *findSession(sessionId);
  return std::make_shared<ReadableStream>(m_host, pageStream, std::move(session), detached);
}
