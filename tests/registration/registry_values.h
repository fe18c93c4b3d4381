// The registry as registration left it, read with the registry functions.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

bool KeyExists(HKEY root, const std::wstring& path);

// A value's text (`name` nullptr: the default value), "(missing)" or
// "(type n)" for a value of another type.
std::wstring TextValue(HKEY root, const std::wstring& path, const wchar_t* name);

std::optional<DWORD> DwordValue(HKEY root, const std::wstring& path, const wchar_t* name);

std::vector<std::wstring> SubkeyNames(HKEY root, const std::wstring& path);

// In name order: Windows' own enumeration order is not promised.
std::vector<std::wstring> SortedSubkeyNames(HKEY root, const std::wstring& path);

// Creates the key, for a neighbour that registration must leave alone;
// false when it cannot.
bool CreateKey(HKEY root, const std::wstring& path);
