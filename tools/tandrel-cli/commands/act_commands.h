#pragma once
// Commands over the NAS's download application: tasks, adding, preferences, search, RSS and
// folders. Each logs in, runs its acts and logs out.

namespace tandrel::cli {

class CliContext;

int RunListCommand(CliContext& context);
int RunInfoCommand(CliContext& context);
int RunStartCommand(CliContext& context);
int RunPauseCommand(CliContext& context);
int RunRemoveCommand(CliContext& context);
int RunQueueCommand(CliContext& context);
int RunStatsCommand(CliContext& context);

int RunAddCommand(CliContext& context);
int RunLinksCommand(CliContext& context);

int RunPrefsCommand(CliContext& context);
int RunScheduleCommand(CliContext& context);

int RunSearchCommand(CliContext& context);
int RunRssCommand(CliContext& context);
int RunFoldersCommand(CliContext& context);

}  // namespace tandrel::cli
