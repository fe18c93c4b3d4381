// Owning handles for the OpenSSL objects this library makes, each type
// beside the function that frees it.
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

// OpenSslFree<F> frees with F; one instance per type below.
template <auto Free>
struct OpenSslFree {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

inline void FreeOpenSslText(char* text) { OPENSSL_free(text); }

// A BIO handle frees the whole chain beneath it.
using BioHandle = std::unique_ptr<BIO, OpenSslFree<BIO_free_all>>;
using BignumHandle = std::unique_ptr<BIGNUM, OpenSslFree<BN_free>>;
using CmsHandle = std::unique_ptr<CMS_ContentInfo, OpenSslFree<CMS_ContentInfo_free>>;
using PkeyHandle = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using PkeyContextHandle = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX_free>>;
using X509Handle = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using X509CrlHandle = std::unique_ptr<X509_CRL, OpenSslFree<X509_CRL_free>>;
using X509RequestHandle = std::unique_ptr<X509_REQ, OpenSslFree<X509_REQ_free>>;
using OpenSslTextHandle = std::unique_ptr<char, OpenSslFree<FreeOpenSslText>>;
