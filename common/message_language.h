// The language of the plug-in's own messages: Russian or English, from the
// user's locale at the moment a message is built.
#pragma once

// IsRussianLocale sets the process's C runtime locale (all categories) to the
// user's default, and answers whether the character-type locale's name holds
// "ru", "RU" or "1251". The locale change stays in force; nothing is cached.
bool IsRussianLocale();

// LocalizedText returns `russian` when IsRussianLocale() answers true, else
// `english`.
const wchar_t* LocalizedText(const wchar_t* russian, const wchar_t* english);
