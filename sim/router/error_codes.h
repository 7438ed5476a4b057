#pragma once
// The "error_code" values this NAS answers with. 5000 is the one the client acts on; the others
// only have to be failures the client can tell apart in a log.

namespace tandrel::sim::error_code {

inline constexpr int kSessionInvalid = 5000;    // missing, unknown, logged-out or expired sid
inline constexpr int kUnknownAct = 5001;        // the script has no such act (yet)
inline constexpr int kBadRequest = 5002;        // wrong method for the act
inline constexpr int kLoginRefused = 5100;      // unknown account or wrong password
inline constexpr int kAppNotInstalled = 5300;   // the named package is not installed
inline constexpr int kAppNotAccessible = 5301;  // the account has no right to the application

}  // namespace tandrel::sim::error_code
