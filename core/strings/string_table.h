#pragma once
// Texts the user sees, looked up by id in the compiled-in string tables, in the language chosen
// at start-up (core/strings/languages.h) with English for any text that language lacks.

#include <string>

#include "core/strings/text_format.h"

namespace tandrel {

// Ids of the texts the Linux build adds to the table (the others keep their original numbers).
namespace text_id {
inline constexpr int kAppTitle = 57344;
inline constexpr int kCertificateUntrusted = 9001;
inline constexpr int kCertificateChanged = 9002;
inline constexpr int kCertificateFingerprint = 9003;
inline constexpr int kCertificateStoreUnreadable = 9004;
inline constexpr int kCannotOpenDeviceOrFile = 9010;  // the Windows system text for error 110
inline constexpr int kRuntimeFolderUnsafe = 9020;     // the single-instance folder is not ours
// What a NAS answered instead of a usable reply (connection statuses 11 to 14).
inline constexpr int kReplyUnreadable = 9060;
inline constexpr int kReplyTooLarge = 9061;
inline constexpr int kReplyErrorPage = 9062;
inline constexpr int kNasTooSlow = 9063;
}  // namespace text_id

// The text of `id` as stored; an id missing from every table gives an empty text.
std::u16string LoadText(int id);

// The text of `id` with its placeholders filled (text_format.h). A translation whose
// placeholders do not fit the arguments shows them as written instead of reading past them.
template <typename First, typename... Rest>
std::u16string LoadText(int id, const First& first, const Rest&... rest) {
    return FormatText(LoadText(id), {TextArg(first), TextArg(rest)...});
}

// The updater's own table (its ids overlap tandrel's).
std::u16string LoadUpdaterText(int id);
template <typename First, typename... Rest>
std::u16string LoadUpdaterText(int id, const First& first, const Rest&... rest) {
    return FormatText(LoadUpdaterText(id), {TextArg(first), TextArg(rest)...});
}

}  // namespace tandrel
