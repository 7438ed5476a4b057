#pragma once
// "KEY=VALUE" changes of the weekly download schedule, checked before anything is sent:
//   enable_scheduler=true|false, enable_max_download_speed=..., enable_max_upload_speed=...,
//   max_download_speed=N, max_upload_speed=N (KB/s, 0 to 999999),
//   DAY=MODE (the whole day), DAY=M,M,...,M (24 modes), DAY:H=MODE, DAY:H-H=MODE,
// where DAY is sun ... sat or "all", and MODE is 1 default speed, 2 limited speed, 3 stop all,
// 4 seeding only.

#include <string>

#include "api/families/pref_records.h"

namespace tandrel::cli {

// Applies one setting to `schedule`; returns what is wrong with it, or nothing.
std::string ApplyScheduleSetting(ScheduleRecord& schedule, const std::string& assignment);

}  // namespace tandrel::cli
