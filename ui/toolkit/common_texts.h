#pragma once
// String-table ids that several windows use for the same words.

namespace tandrel::common_text {

inline constexpr int kAbout = 101;
inline constexpr int kName = 114;
inline constexpr int kProductName = 128;
inline constexpr int kOk = 189;
inline constexpr int kCancel = 190;
inline constexpr int kApply = 299;
inline constexpr int kAccount = 1335;
inline constexpr int kPassword = 1336;
inline constexpr int kBack = 9150;
inline constexpr int kNext = 9151;
inline constexpr int kFinish = 9152;

}  // namespace tandrel::common_text
