/*
 * Keeps the sessions in a vector and finds them by a linear scan over their ids; closing uses the
 * same lookup, so an unknown id makes closeSession throw, not return false.
 */
#include "provider/session_table.h"

#include <algorithm>

#include "common/ardel_exception.h"
#include "common/message_language.h"
#include "common/text_conversion.h"

std::string SessionTable::initSession(const std::string& cryptoType, const std::wstring& profile) {
  const std::string profileCp1251 = WideToCp1251(profile);
  auto session = std::make_shared<sessionValue>(cryptoType, profileCp1251);
  // Read before the push, because moving `session` into the vector leaves the local pointer null.
  std::string id = session->id();
  m_sessions.push_back(std::move(session));
  return id;
}

bool SessionTable::closeSession(const std::string& sessionId) {
  m_sessions.erase(findSession(sessionId));
  return true;
}

SessionTable::Sessions::iterator SessionTable::findSession(const std::string& sessionId) {
  const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                  [&](const std::shared_ptr<sessionValue>& s) { return s->id() == sessionId; });
  if (found == m_sessions.end()) {
    throw ArdelException(LocalizedText(L"ID сессии не найдено ", L"Session ID is not found"));
  }
  return found;
}
