// Version information of libraries, from the version resource the build adds
// to their ELF files.
//
// GetFileVersionInfoW's buffer holds the resource as it lies in the file,
// then, from the next 8-byte boundary, a shadow in which each 2-byte unit of
// the resource has one WCHAR of room. The text values are written into the
// shadow as the host's wide characters, so VerQueryValueW can answer a text
// in place, as Windows does, where WCHAR is not UTF-16.
#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "elf_section.h"
#include "failure.h"
#include "machine.h"
#include "resource_file.h"
#include "version_block.h"
#include "win32_error.h"

using win32_standin::FailWith;
using win32_standin::VersionNode;
using win32_standin::Win32Error;

namespace {

// The resources the build added to the library at `file`, or nullopt.
std::optional<std::vector<uint8_t>> LibraryResources(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) throw Win32Error(ERROR_FILE_NOT_FOUND, "no such file");
  std::ifstream image(file, std::ios::binary);
  if (!image) throw Win32Error(ERROR_FILE_NOT_FOUND, "cannot be read");
  return win32_standin::ElfSection(image, win32_standin::kResourceSectionName);
}

// The file's VS_VERSIONINFO, as long as its root node says. Throws Win32Error.
std::vector<uint8_t> VersionResource(LPCWSTR fileName) {
  if (fileName == nullptr) throw Win32Error(ERROR_INVALID_PARAMETER, "no file name");
  const auto file = win32_standin::HostPath(fileName);
  if (!file) throw Win32Error(ERROR_FILE_NOT_FOUND, "no such path");
  const std::optional<std::vector<uint8_t>> resources = LibraryResources(*file);
  if (!resources) throw Win32Error(ERROR_RESOURCE_DATA_NOT_FOUND, "no resources");
  std::optional<std::vector<uint8_t>> version =
      win32_standin::ResourceData(*resources, win32_standin::kVersionResourceType);
  if (!version) throw Win32Error(ERROR_RESOURCE_TYPE_NOT_FOUND, "no version resource");
  const std::optional<VersionNode> root = win32_standin::ReadVersionNode(version->data(), 0, version->size());
  if (!root) throw Win32Error(ERROR_BAD_EXE_FORMAT, "damaged version resource");
  version->resize(root->end);
  return *version;
}

// Where the shadow of a resource of `resourceSize` bytes starts, and where
// the shadow of the unit at `offset` lies.
size_t ShadowStart(size_t resourceSize) { return (resourceSize + 7) & ~size_t{7}; }
size_t ShadowOf(size_t resourceSize, size_t offset) { return ShadowStart(resourceSize) + offset / 2 * sizeof(WCHAR); }
size_t BufferSize(size_t resourceSize) { return ShadowOf(resourceSize, resourceSize + 1); }

// Writes the text of `node` and of every node beneath it into the shadow.
void ShadowTexts(uint8_t* buffer, size_t resourceSize, const VersionNode& node) {
  if (node.isText) {
    const std::wstring text = win32_standin::TextValue(buffer, node);
    std::copy(text.begin(), text.end(), reinterpret_cast<WCHAR*>(buffer + ShadowOf(resourceSize, node.valueOffset)));
  }
  for (const VersionNode& child : win32_standin::ChildNodes(buffer, node)) ShadowTexts(buffer, resourceSize, child);
}

}  // namespace

extern "C" DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  try {
    return static_cast<DWORD>(BufferSize(VersionResource(fileName).size()));
  } catch (const Win32Error& error) {
    SetLastError(error.code());
    return 0;
  }
}

extern "C" BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
  if (data == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  std::vector<uint8_t> resource;
  try {
    resource = VersionResource(fileName);
  } catch (const Win32Error& error) {
    return FailWith(error.code());
  }
  if (size < BufferSize(resource.size())) return FailWith(ERROR_INSUFFICIENT_BUFFER);

  auto* buffer = static_cast<uint8_t*>(data);
  std::fill(buffer, buffer + BufferSize(resource.size()), uint8_t{0});
  std::copy(resource.begin(), resource.end(), buffer);
  ShadowTexts(buffer, resource.size(), *win32_standin::ReadVersionNode(buffer, 0, resource.size()));
  return TRUE;
}

extern "C" BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  // The root node's length is the resource's size.
  const auto* bytes = static_cast<const uint8_t*>(block);
  uint16_t resourceSize;
  std::memcpy(&resourceSize, bytes, sizeof resourceSize);
  const std::optional<VersionNode> node = win32_standin::FindVersionNode(bytes, resourceSize, subBlock);
  if (!node) return FailWith(ERROR_RESOURCE_TYPE_NOT_FOUND);

  if (node->isText) {
    *buffer = const_cast<uint8_t*>(bytes + ShadowOf(resourceSize, node->valueOffset));
    *length = static_cast<UINT>(win32_standin::TextValue(bytes, *node).size());
  } else {
    *buffer = const_cast<uint8_t*>(bytes + node->valueOffset);
    *length = static_cast<UINT>(node->valueSize);
  }
  return TRUE;
}
