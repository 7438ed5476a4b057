#pragma once

namespace tandrel::cli {

class CliContext;

// `discover`: one search through harborlink (started when none runs); prints the rows the
// add-NAS list shows.
int RunDiscoverCommand(CliContext& context);

}  // namespace tandrel::cli
