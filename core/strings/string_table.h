#pragma once
// Texts the user sees, looked up by id in the compiled-in string tables.

#include <string>

namespace tandrel {

// Ids of the texts the Linux build adds to the table (the others keep their original numbers).
namespace text_id {
inline constexpr int kAppTitle = 57344;
inline constexpr int kCertificateUntrusted = 9001;
inline constexpr int kCertificateChanged = 9002;
inline constexpr int kCertificateFingerprint = 9003;
inline constexpr int kCannotOpenDeviceOrFile = 9010;  // the Windows system text for error 110
}  // namespace text_id

// The text of `id`; an id missing from the table gives an empty text.
std::u16string LoadText(int id);

}  // namespace tandrel
