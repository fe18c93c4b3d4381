// The texts of the probes' version resources, for the .rc files and for the
// tests that read them back. Preprocessor only: windres reads this file too.
#pragma once

// Beyond Windows-1251, and beyond the Basic Multilingual Plane, to show the
// text arrives whole in the host's wide characters.
#define PROBE_RUSSIAN_PRODUCT_VERSION "7.1 «тест» 𝄞"
#define PROBE_ENGLISH_PRODUCT_VERSION "7.1 en"
