#pragma once
// Window message numbers of the toolkit and the two instances. Inside one process they become Qt
// signals (posted ones emitted through the event loop, sent ones emitted at once); the numbers
// stay so that traces and the instance socket speak the same language as the original.

namespace tandrel::msg {

inline constexpr int kUser = 0x0400;

// Context commands forwarded by CMenuCmdHandleListCtrl (posted to the parent).
inline constexpr int kListCmdStart = kUser + 10016;
inline constexpr int kListCmdStop = kUser + 10017;
inline constexpr int kListCmdRemove = kUser + 10018;
inline constexpr int kListCmdDown = kUser + 10020;
inline constexpr int kListCmdOpen = kUser + 10021;
inline constexpr int kListCmdDownload = kUser + 10022;
inline constexpr int kListCmdEdit = kUser + 10023;
inline constexpr int kListCmdAdd = kUser + 10024;
inline constexpr int kListCmdDelete = kUser + 10025;
inline constexpr int kListCmdUp = kUser + 10029;
inline constexpr int kEditEnter = kUser + 10030;             // posted by CEditExt
inline constexpr int kListSelectionChanged = kUser + 10035;  // sent by CListCtrlExt

// Between two instances of tandrel.
inline constexpr int kInstanceProbe = kUser + 10031;  // 11055: the answer of the main window
inline constexpr int kHandOffPoll = kUser + 10039;    // 11063: take one hand-off item
inline constexpr int kResumeHandOff = kUser + 10040;  // 11064: new items were pushed

}  // namespace tandrel::msg

namespace tandrel::cmd {

// Context-menu command ids of the lists.
inline constexpr int kStart = 32814;
inline constexpr int kStop = 32818;
inline constexpr int kRemove = 32819;
inline constexpr int kUp = 32820;
inline constexpr int kDown = 32821;
inline constexpr int kOpen = 32823;
inline constexpr int kDownload = 32825;
inline constexpr int kDelete = 32826;
inline constexpr int kAdd = 32831;
inline constexpr int kEdit = 32832;
inline constexpr int kRemoveDownload = 32833;

}  // namespace tandrel::cmd
