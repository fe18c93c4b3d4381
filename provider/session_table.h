// SessionTable: the sessions of one page-script object, in creation order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "provider/session_value.h"

class SessionTable {
 public:
  using Sessions = std::vector<std::shared_ptr<sessionValue>>;

  // initSession makes a session of `cryptoType` on `profile` (converted to
  // Windows-1251 first) and answers its id. The profile is not checked here:
  // the first operation that opens the session's context finds out.
  std::string initSession(const std::string& cryptoType, const std::wstring& profile);
  // closeSession drops the session; it lives on while a stream still holds it.
  bool closeSession(const std::string& sessionId);
  // findSession answers the entry whose id is exactly `sessionId`, or throws
  // ArdelException "Session ID is not found".
  Sessions::iterator findSession(const std::string& sessionId);

  const Sessions& sessions() const { return m_sessions; }

 private:
  Sessions m_sessions;
};
