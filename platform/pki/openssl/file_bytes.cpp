#include "platform/pki/openssl/file_bytes.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/pki/openssl/pki_error.h"

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file, uint32_t code) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw PkiError(code);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) throw PkiError(code);
  return bytes;
}

void WriteFileReplacing(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, bool privateFile) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path scratch = file;
  scratch += ".new";
  bool written = false;
  {
    std::ofstream stream(scratch, std::ios::binary | std::ios::trunc);
    if (stream && privateFile) {
      std::filesystem::permissions(scratch, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   error);
    }
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    written = static_cast<bool>(stream.flush());
  }
  if (written) std::filesystem::rename(scratch, file, error);
  if (!written || error) {
    std::filesystem::remove(scratch, error);
    throw PkiError(kPkiStorageFailure);
  }
}
