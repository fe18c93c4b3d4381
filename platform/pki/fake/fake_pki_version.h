// The version of the fake provider library, as its version resource carries
// it (fake_pki.rc) and the tests expect to read it back. Preprocessor only:
// windres reads this file too.
#pragma once

#define FAKE_PKI_VERSION_NUMBERS 6, 1, 0, 21
#define FAKE_PKI_PRODUCT_VERSION "6.1.0.21"
