/*
 * Finds a result code's text by walking a fixed table, and composes a text with the number for a
 * code that has no row.
 */
#include "platform/pki/openssl/error_text.h"

#include <cstdio>

#include "platform/pki/openssl/error_codes.h"

namespace {

struct CodeText {
  vcert_result code;
  const char* text;
};

// The first matching row wins, so each code should appear once; the order does not matter
// otherwise. A new result code needs a row here, or it is reported as unknown. The last two rows
// are codes the plug-in reads as answers.
constexpr CodeText kTexts[] = {
    {kPkiSuccess, "Операция выполнена успешно"},
    {kPkiInvalidArgument, "Неверный параметр вызова"},
    {kPkiUnknownContext, "Неизвестный или уже закрытый контекст"},
    {kPkiBadProfileName, "Недопустимое имя профиля"},
    {kPkiProfileNotFound, "Профиль не найден"},
    {kPkiProfileDamaged, "Профиль повреждён: ключ или сертификат не читается"},
    {kPkiNoProfile, "Контекст открыт без профиля"},
    {kPkiCertificateMismatch, "Указанный сертификат не принадлежит профилю"},
    {kPkiMalformedData, "Данные повреждены или имеют неверный формат"},
    {kPkiUnsupportedType, "Неподдерживаемый тип объекта"},
    {kPkiKeyMismatch, "Сертификат выдан для другого ключа"},
    {kPkiSignatureInvalid, "Подпись неверна"},
    {kPkiSignerCertificateMissing, "Сертификат подписанта не найден в сообщении"},
    {kPkiUnknownStream, "Неизвестный поток подписи"},
    {kPkiBufferTooSmall, "Недостаточный размер буфера"},
    {kPkiCryptoFailure, "Ошибка криптографической операции"},
    {kPkiStorageFailure, "Ошибка записи в хранилище"},
    {kPkiOutOfMemory, "Недостаточно памяти"},
    {kPkiInternalError, "Внутренняя ошибка библиотеки"},
    {kPkiCryptoUnavailable, "Криптографические алгоритмы недоступны"},
    {kVcertNoMoreProfiles, "Профилей больше нет"},
    {kVcertSignerStatusDeferred, "Подпись не прошла проверку: см. состояние подписанта"},
};

}  // namespace

std::string ErrorText(vcert_result code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  char text[64];
  // Cyrillic letters take two bytes each in UTF-8: 34 for the 17 letters, 2 for the spaces, 10 for
  // the number and 1 for the terminator make 47, which fits the 64. Short codes are padded, so 5
  // is shown as 0x00000005.
  std::snprintf(text, sizeof text, "Неизвестная ошибка 0x%08X", static_cast<unsigned>(code));
  return text;
}
