// A key request as XML: a new key pair of the crypto system, kept in the
// pending folder under its key name until a certificate is issued for it.
#pragma once

#include <cstdint>
#include <vector>

// NewXmlKeyRequest generates the key, stores it as
// <pending folder>/<key name>/key.pem and answers the Windows-1251 XML
//   <?xml version="1.0" encoding="windows-1251"?>
//   <pkiUser><CSPId>..</CSPId><KeyName>..</KeyName><PublicKey>..</PublicKey></pkiUser>
// whose PublicKey is the base64 of the SubjectPublicKeyInfo DER.
std::vector<uint8_t> NewXmlKeyRequest();
