#include "sim/acts/act_catalogue.h"

#include "sim/acts/cgi_paths.h"
#include "sim/acts/session_acts.h"

namespace tandrel::sim {

void AddAllActs(ActRouter& router, NasState& state) {
    AddSessionActs(router, state);
    // Scripts whose acts are not served yet: they exist, so their acts answer "unknown act"
    // rather than a 404 page.
    for (const char* path : {cgi::kDownloads, cgi::kSearch, cgi::kUpload, cgi::kFileExplorer}) {
        router.AddScript(path);
    }
}

}  // namespace tandrel::sim
