// How certificates are written as the caller's texts.
//
// Names (issuer, subject) follow RFC 2253: the name's attributes in reverse
// order (CN before C), short attribute names, values escaped as RFC 2253
// says except that non-ASCII characters stay themselves; attributes are
// joined by ", " and the values of one multi-valued attribute by " + ", e.g.
// "CN=Иванов Иван Иванович, O=ООО Демо, C=RU", in Windows-1251.
//
// Serial numbers are upper-case hexadecimal without separators, two digits
// a byte and no leading zero bytes (as `openssl x509 -serial` shows them),
// with a leading "-" for the negative numbers some old certificates carry.
#pragma once

#include <cstdint>
#include <string>

#include <openssl/x509.h>

std::string NameText(const X509_NAME& name);
std::string SerialText(const ASN1_INTEGER& serial);

// The start of the certificate's validity, in seconds since 1970.
uint32_t KeyDate(const X509& certificate);
