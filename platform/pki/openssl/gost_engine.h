// The gost engine, which brings GOST R 34.10-2012 keys and Streebog digests.
#pragma once

// LoadGostEngine loads the engine once per process and makes it OpenSSL's
// default for its algorithms. Throws PkiError(kPkiCryptoUnavailable).
void LoadGostEngine();
