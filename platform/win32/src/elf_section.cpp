/*
 * Finds a section by name in a 64-bit little-endian ELF file. ElfSection checks the identity bytes
 * first, then the file header, then loads the section name table and walks the section headers
 * until a name matches. ImageReader does the reading and bounds each range by the file's size, so
 * damaged offsets end in a Win32Error.
 */
#include "elf_section.h"

#include <elf.h>

#include <cstring>

#include "win32_error.h"

namespace win32_standin {

const char kResourceSectionName[] = ".winres";

namespace {

[[noreturn]] void NotAnImage(const char* why) { throw Win32Error(ERROR_BAD_EXE_FORMAT, why); }

class ImageReader {
 public:
  explicit ImageReader(std::istream& image) : m_image(image) {
    m_image.seekg(0, std::ios::end);
    m_size = static_cast<uint64_t>(m_image.tellg());
  }

  // The bytes [offset, offset + size), checked to lie within the file.
  std::vector<uint8_t> bytes(uint64_t offset, uint64_t size) {
    // Written without offset + size, which could wrap around. In a 100-byte file, offset 90 with
    // size 20 fails because 20 exceeds the 10 bytes left; the check also comes before the vector
    // is allocated.
    if (offset > m_size || size > m_size - offset) NotAnImage("ELF table past the end of the file");
    std::vector<uint8_t> bytes(size);
    m_image.seekg(static_cast<std::streamoff>(offset));
    m_image.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!m_image) NotAnImage("ELF file cannot be read");
    return bytes;
  }

  // Host-order reads: the stand-in runs on little-endian hosts only.
  template <typename Record>
  Record read(uint64_t offset) {
    const std::vector<uint8_t> raw = bytes(offset, sizeof(Record));
    Record record;
    // Copied rather than cast, since the byte buffer need not be aligned for Record.
    std::memcpy(&record, raw.data(), sizeof record);
    return record;
  }

 private:
  std::istream& m_image;
  uint64_t m_size = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> ElfSection(std::istream& image, std::string_view name) {
  ImageReader reader(image);
  const std::vector<uint8_t> identity = reader.bytes(0, EI_NIDENT);
  if (std::memcmp(identity.data(), ELFMAG, SELFMAG) != 0) NotAnImage("not an ELF file");
  if (identity[EI_CLASS] != ELFCLASS64 || identity[EI_DATA] != ELFDATA2LSB) {
    NotAnImage("not a 64-bit little-endian ELF file");
  }
  const auto header = reader.read<Elf64_Ehdr>(0);
  if (header.e_shoff == 0 || header.e_shnum == 0) return std::nullopt;
  // The index arithmetic below assumes entries of exactly this size, and the name table's index
  // must fall inside the section table.
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) {
    NotAnImage("unexpected ELF section table");
  }

  const auto sectionHeader = [&](uint64_t index) {
    return reader.read<Elf64_Shdr>(header.e_shoff + index * sizeof(Elf64_Shdr));
  };
  const Elf64_Shdr names = sectionHeader(header.e_shstrndx);
  const std::vector<uint8_t> nameTable = reader.bytes(names.sh_offset, names.sh_size);
  for (uint64_t index = 0; index < header.e_shnum; ++index) {
    const Elf64_Shdr section = sectionHeader(index);
    if (section.sh_name >= nameTable.size()) NotAnImage("ELF section name past its table");
    const auto* sectionName = reinterpret_cast<const char*>(nameTable.data() + section.sh_name);
    const size_t nameRoom = nameTable.size() - section.sh_name;
    // strnlen stops at the table's end if a name lacks its NUL. Lengths must agree first, so
    // ".winres2" (8) does not pass for ".winres" (7).
    if (strnlen(sectionName, nameRoom) != name.size() || name.compare(0, name.size(), sectionName, name.size()) != 0) {
      continue;
    }
    // Such a section takes up no bytes in the file, so its offset and size must not be read. The
    // caller gets an empty vector, which differs from nullopt for a missing section.
    if (section.sh_type == SHT_NOBITS) return std::vector<uint8_t>();
    return reader.bytes(section.sh_offset, section.sh_size);
  }
  return std::nullopt;
}

}  // namespace win32_standin
