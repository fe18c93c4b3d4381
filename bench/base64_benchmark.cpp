// The base64 codec of common/base64.h on the whole of one file, for
// bench/base64_codec.mjs to set beside coreutils' base64 on the same bytes:
//
//   base64_benchmark encode|decode IN OUT [PIECE]
//
// Reads IN and times Base64Encode or Base64Decode of all of it: in one call,
// or in calls of PIECE bytes of data each, as streamed signing makes them.
// Writes what it made to OUT (outside the timing) and prints {"seconds": S}.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/base64.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::filesystem::file_size(file), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) throw std::runtime_error("cannot read " + file);
  return bytes;
}

class Output {
 public:
  explicit Output(const std::string& file) : m_file(file), m_out(file, std::ios::binary) {}

  void write(const void* data, size_t size) {
    if (!m_out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size))) {
      throw std::runtime_error("cannot write " + m_file);
    }
  }

 private:
  std::string m_file;
  std::ofstream m_out;
};

// The codec counts in int32_t.
int32_t CodecLength(size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::runtime_error("more than the codec takes at once");
  }
  return static_cast<int32_t>(size);
}

// Encodes `input` in pieces of `piece` bytes; answers the seconds the calls took.
double Encode(const std::string& input, size_t piece, Output& out) {
  Clock::duration spent{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  for (size_t offset = 0; offset < input.size(); offset += piece) {
    const size_t size = std::min(piece, input.size() - offset);
    const Clock::time_point start = Clock::now();
    const std::string text = Base64Encode(bytes + offset, CodecLength(size));
    spent += Clock::now() - start;
    out.write(text.data(), text.size());
  }
  return std::chrono::duration<double>(spent).count();
}

// Decodes `input` in pieces of the text of `piece` bytes each.
double Decode(const std::string& input, size_t piece, Output& out) {
  Clock::duration spent{};
  const size_t textPiece = piece / 3 * 4;
  std::vector<uint8_t> bytes;
  for (size_t offset = 0; offset < input.size(); offset += textPiece) {
    const std::string text = textPiece >= input.size() ? input : input.substr(offset, textPiece);
    const Clock::time_point start = Clock::now();
    Base64Decode(text, bytes);
    spent += Clock::now() - start;
    out.write(bytes.data(), bytes.size());
  }
  return std::chrono::duration<double>(spent).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((argc != 4 && argc != 5) || (mode != "encode" && mode != "decode")) {
    std::cerr << "usage: base64_benchmark encode|decode IN OUT [PIECE]\n";
    return 2;
  }
  try {
    const std::string input = ReadWhole(argv[2]);
    // Whole groups in each piece, so that the pieces join into one text.
    const size_t piece = argc == 5 ? std::strtoull(argv[4], nullptr, 10) / 3 * 3 : input.size();
    if (piece == 0) throw std::runtime_error("a piece must hold three bytes at least");
    Output out(argv[3]);
    const double seconds = mode == "encode" ? Encode(input, piece, out) : Decode(input, piece, out);
    std::cout << "{\"seconds\": " << seconds << "}\n";
  } catch (const std::exception& failure) {
    std::cerr << "base64_benchmark: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
