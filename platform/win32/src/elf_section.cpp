#include "elf_section.h"

#include <elf.h>

#include <cstring>

#include "win32_error.h"

namespace win32_standin {

const char kResourceSectionName[] = ".winres";

namespace {

[[noreturn]] void NotAnImage(const char* why) { throw Win32Error(ERROR_BAD_EXE_FORMAT, why); }

// The bytes [offset, offset + size) of `image`, checked to lie within it.
const uint8_t* Within(const std::vector<uint8_t>& image, uint64_t offset, uint64_t size) {
  if (offset > image.size() || size > image.size() - offset) NotAnImage("ELF table past the end of the file");
  return image.data() + offset;
}

// Host-order reads: the stand-in runs on little-endian hosts only.
template <typename Record>
Record Read(const std::vector<uint8_t>& image, uint64_t offset) {
  Record record;
  std::memcpy(&record, Within(image, offset, sizeof record), sizeof record);
  return record;
}

}  // namespace

std::optional<std::vector<uint8_t>> ElfSection(const std::vector<uint8_t>& image, std::string_view name) {
  if (image.size() < EI_NIDENT || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0) NotAnImage("not an ELF file");
  if (image[EI_CLASS] != ELFCLASS64 || image[EI_DATA] != ELFDATA2LSB) NotAnImage("not a 64-bit little-endian ELF file");
  const auto header = Read<Elf64_Ehdr>(image, 0);
  if (header.e_shoff == 0 || header.e_shnum == 0) return std::nullopt;
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) {
    NotAnImage("unexpected ELF section table");
  }

  const auto sectionHeader = [&](uint64_t index) {
    return Read<Elf64_Shdr>(image, header.e_shoff + index * sizeof(Elf64_Shdr));
  };
  const Elf64_Shdr names = sectionHeader(header.e_shstrndx);
  const auto* nameTable = reinterpret_cast<const char*>(Within(image, names.sh_offset, names.sh_size));
  for (uint64_t index = 0; index < header.e_shnum; ++index) {
    const Elf64_Shdr section = sectionHeader(index);
    if (section.sh_name >= names.sh_size) NotAnImage("ELF section name past its table");
    const char* sectionName = nameTable + section.sh_name;
    const size_t nameRoom = names.sh_size - section.sh_name;
    if (strnlen(sectionName, nameRoom) != name.size() || name.compare(0, name.size(), sectionName, name.size()) != 0) {
      continue;
    }
    if (section.sh_type == SHT_NOBITS) return std::vector<uint8_t>();
    const uint8_t* bytes = Within(image, section.sh_offset, section.sh_size);
    return std::vector<uint8_t>(bytes, bytes + section.sh_size);
  }
  return std::nullopt;
}

}  // namespace win32_standin
