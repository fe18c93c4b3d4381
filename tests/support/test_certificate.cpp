/*
 * Assembles a DER certificate from the inside out. Each helper returns a complete encoded element,
 * which the next one wraps, so every length is computed from content that is already final.
 * CertificateWithKey puts the pieces in the order X.509 fixes; only the key algorithm and key bits
 * vary.
 */
#include "support/test_certificate.h"

#include <initializer_list>
#include <sstream>

namespace test_support {

namespace {

using Bytes = std::vector<uint8_t>;

// Lengths below 128 take one byte. Longer ones take a count byte with the high bit set, then the
// length in big-endian order: 300 becomes 82 01 2C.
Bytes Tlv(uint8_t tag, const Bytes& content) {
  Bytes out{tag};
  const size_t length = content.size();
  if (length < 0x80) {
    out.push_back(static_cast<uint8_t>(length));
  } else {
    Bytes digits;
    for (size_t rest = length; rest != 0; rest >>= 8) digits.insert(digits.begin(), static_cast<uint8_t>(rest));
    out.push_back(static_cast<uint8_t>(0x80 | digits.size()));
    out.insert(out.end(), digits.begin(), digits.end());
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Sequence(std::initializer_list<Bytes> parts) { return Tlv(0x30, Joined(parts)); }

Bytes Text(uint8_t tag, const std::string& text) { return Tlv(tag, Bytes(text.begin(), text.end())); }

// The first two arcs share one number; each number is written in base 128.
Bytes ObjectIdentifier(const std::string& dotted) {
  std::vector<unsigned long> arcs;
  std::istringstream in(dotted);
  for (std::string arc; std::getline(in, arc, '.');) arcs.push_back(std::stoul(arc));
  // Needs at least two arcs. For 1.2.840 the first number is 1 * 40 + 2 = 42, byte 2A.
  arcs[1] += arcs[0] * 40;
  Bytes content;
  for (size_t i = 1; i < arcs.size(); ++i) {
    Bytes base128{static_cast<uint8_t>(arcs[i] & 0x7F)};
    for (unsigned long rest = arcs[i] >> 7; rest != 0; rest >>= 7) {
      // The high bit marks every byte but the last: 840 is 6 * 128 + 72, giving 86 48.
      base128.insert(base128.begin(), static_cast<uint8_t>(0x80 | (rest & 0x7F)));
    }
    content.insert(content.end(), base128.begin(), base128.end());
  }
  return Tlv(0x06, content);
}

Bytes Algorithm(const std::string& dotted) { return Sequence({ObjectIdentifier(dotted), Bytes{0x05, 0x00}}); }

// The leading zero says that no bits of the last byte are unused.
Bytes BitString(const Bytes& bits) { return Tlv(0x03, Joined({Bytes{0x00}, bits})); }

Bytes Name(const std::string& commonName) {
  return Sequence({Tlv(0x31, Sequence({ObjectIdentifier("2.5.4.3"), Text(0x0C, commonName)}))});
}

}  // namespace

std::vector<uint8_t> CertificateWithKey(const std::string& keyAlgorithm, const std::vector<uint8_t>& publicKey) {
  const char signatureAlgorithm[] = "1.2.840.113549.1.1.11";
  // Version is written as 2 because numbering starts at zero, and the signature algorithm here
  // must equal the outer one.
  const Bytes toBeSigned = Sequence({
      Tlv(0xA0, Tlv(0x02, Bytes{0x02})),
      Tlv(0x02, Bytes{0x01}),
      Algorithm(signatureAlgorithm),
      Name("Test Issuer"),
      Sequence({Text(0x17, "200101000000Z"), Text(0x17, "300101000000Z")}),
      Name("Test Subject"),
      Sequence({Algorithm(keyAlgorithm), BitString(publicKey)}),
  });
  return Sequence({toBeSigned, Algorithm(signatureAlgorithm), BitString(Bytes(16, 0x5A))});
}

}  // namespace test_support
