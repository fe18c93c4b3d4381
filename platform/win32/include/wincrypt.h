// The subset of the Windows cryptography API that the plug-in calls, for
// builds on POSIX systems.
#pragma once

#include <windows.h>

#define X509_ASN_ENCODING 0x00000001
#define PKCS_7_ASN_ENCODING 0x00010000

// Last-error codes of the certificate functions.
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define CRYPT_E_ASN1_EOD ((HRESULT)0x80093102L)
#define CRYPT_E_ASN1_BADTAG ((HRESULT)0x8009310BL)

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} CRYPT_INTEGER_BLOB, CRYPT_OBJID_BLOB, CERT_NAME_BLOB;

typedef struct _CRYPT_BIT_BLOB {
  DWORD cbData;
  BYTE* pbData;
  DWORD cUnusedBits;
} CRYPT_BIT_BLOB;

typedef struct _CRYPT_ALGORITHM_IDENTIFIER {
  LPSTR pszObjId;
  CRYPT_OBJID_BLOB Parameters;
} CRYPT_ALGORITHM_IDENTIFIER;

typedef struct _CERT_PUBLIC_KEY_INFO {
  CRYPT_ALGORITHM_IDENTIFIER Algorithm;
  CRYPT_BIT_BLOB PublicKey;
} CERT_PUBLIC_KEY_INFO;

typedef struct _CERT_EXTENSION {
  LPSTR pszObjId;
  BOOL fCritical;
  CRYPT_OBJID_BLOB Value;
} CERT_EXTENSION, *PCERT_EXTENSION;

typedef struct _CERT_INFO {
  DWORD dwVersion;
  CRYPT_INTEGER_BLOB SerialNumber;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  CERT_NAME_BLOB Issuer;
  FILETIME NotBefore;
  FILETIME NotAfter;
  CERT_NAME_BLOB Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
  CRYPT_BIT_BLOB IssuerUniqueId;
  CRYPT_BIT_BLOB SubjectUniqueId;
  DWORD cExtension;
  PCERT_EXTENSION rgExtension;
} CERT_INFO, *PCERT_INFO;

typedef ULONG_PTR HCRYPTPROV;

#define CRYPT_VERIFYCONTEXT 0xF0000000

typedef void* HCERTSTORE;

typedef struct _CERT_CONTEXT {
  DWORD dwCertEncodingType;
  BYTE* pbCertEncoded;
  DWORD cbCertEncoded;
  PCERT_INFO pCertInfo;
  HCERTSTORE hCertStore;
} CERT_CONTEXT, *PCERT_CONTEXT;
typedef const CERT_CONTEXT* PCCERT_CONTEXT;

extern "C" {

// CryptEnumProvidersW answers the name and type of the index-th provider
// installed, in the order of the registry's subkeys; reserved must be null
// and flags 0.
//
// *nameSize is the size of the name buffer in bytes as Windows counts them,
// two per UTF-16 unit, whatever sizeof(WCHAR) is on the host: a caller passes
// `WCHAR buffer[256]; DWORD size = 256 * 2;` on every platform, never
// sizeof(buffer), which is twice that where WCHAR has 4 bytes. On success
// *nameSize is the size used, NUL included; a null name asks for the size
// alone. A buffer too small fails with ERROR_MORE_DATA and *nameSize the size
// needed; past the last provider the call fails with ERROR_NO_MORE_ITEMS.
BOOL WINAPI CryptEnumProvidersW(DWORD index, DWORD* reserved, DWORD flags, DWORD* providerType, LPWSTR name,
                                DWORD* nameSize);

// CryptAcquireContextW opens a context on the installed provider of that
// name and type. Only the key-less contexts exist: flags must be
// CRYPT_VERIFYCONTEXT (else NTE_BAD_FLAGS) and the container null (else
// NTE_BAD_KEYSET_PARAM). A null name asks for the type's default provider,
// which the stand-in does not keep (NTE_PROV_TYPE_NOT_DEF); an unknown name
// fails with NTE_KEYSET_NOT_DEF, another type with NTE_PROV_TYPE_NO_MATCH.
BOOL WINAPI CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR container, LPCWSTR providerName, DWORD providerType,
                                 DWORD flags);

// CryptGetProvParam answers the provider's parameter as it was registered
// when the context was acquired. A null `data` asks for the size alone; a
// buffer too small fails with ERROR_MORE_DATA and *dataSize the size needed;
// a parameter the provider lacks fails with NTE_BAD_TYPE, an unknown context
// with NTE_BAD_UID, flags other than 0 with NTE_BAD_FLAGS.
BOOL WINAPI CryptGetProvParam(HCRYPTPROV provider, DWORD parameter, BYTE* data, DWORD* dataSize, DWORD flags);

// CryptReleaseContext closes the context. As on Windows, flags other than 0
// still close it but fail with NTE_BAD_FLAGS.
BOOL WINAPI CryptReleaseContext(HCRYPTPROV provider, DWORD flags);

// CertCreateCertificateContext decodes a DER certificate into a context of
// its own copy of the bytes. The stand-in fills dwVersion and
// SubjectPublicKeyInfo of the CERT_INFO and leaves its other fields zero.
// An encoding type without X509_ASN_ENCODING fails with E_INVALIDARG, bytes
// that end too soon with CRYPT_E_ASN1_EOD, any other malformed certificate
// with CRYPT_E_ASN1_BADTAG; a failure answers null.
PCCERT_CONTEXT WINAPI CertCreateCertificateContext(DWORD certEncodingType, const BYTE* certEncoded,
                                                   DWORD certEncodedSize);
// CertFreeCertificateContext frees a context CertCreateCertificateContext
// made; null is accepted and frees nothing.
BOOL WINAPI CertFreeCertificateContext(PCCERT_CONTEXT context);

}  // extern "C"
