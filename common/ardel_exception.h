// The exception family of the plug-in. Every failure the plug-in detects
// itself is one of these, thrown by value. Each carries its message twice:
// as UTF-8, returned by what() and delivered to the page, and as wide text,
// returned by wideWhat() for callers that keep a failure as data.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// ArdelException holds a ready-made message. Constructing it from wide text
// that is not valid Unicode (a lone surrogate) throws std::range_error
// "bad conversion" instead.
class ArdelException : public std::exception {
 public:
  explicit ArdelException(const std::wstring& message);
  ~ArdelException() override;

  const char* what() const noexcept override;
  virtual const wchar_t* wideWhat() const noexcept;

 protected:
  void setUtf8Message(std::string message) { m_message = std::move(message); }
  void appendToUtf8Message(const std::string& text) { m_message += text; }

 private:
  std::string m_message;
  std::wstring m_wideMessage;
};

// A failure of libxml2 at a numbered place of ours. The UTF-8 message ends
// with the library's own last error, when it recorded one; the wide message
// is the localized prefix alone.
class ArdelLibXml2Exception : public ArdelException {
 public:
  ArdelLibXml2Exception(int line, const char* function);
};

// A failure of a Windows call, built at once after the call so that
// GetLastError() still holds its code. The wide message is empty.
class ArdelGetLastErrorException : public ArdelException {
 public:
  ArdelGetLastErrorException(int line, const wchar_t* function);
};

// A failed text conversion; detail names the failing call ("iconv").
class ArdelExceptionEncode : public ArdelException {
 public:
  explicit ArdelExceptionEncode(const std::wstring& detail);
};

// A signature the provider rejected, with the provider's result code.
class ArdelExceptionSignVerify : public ArdelException {
 public:
  ArdelExceptionSignVerify(const std::wstring& message, uint32_t code);

  uint32_t errorCode() const { return m_code; }

 private:
  uint32_t m_code;
};

// A parameter the plug-in cannot use.
class ArdelBadParamException : public ArdelException {
 public:
  ArdelBadParamException();
};
