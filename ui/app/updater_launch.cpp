/*
 * Builds the updater's command line and starts it as a separate process. StartUpdater looks for
 * the program first, then gathers the name and version and hands them over through
 * UpdaterArguments. Both failures end in a trace line and false, with nothing shown to the user.
 */
#include "ui/app/updater_launch.h"

#include <cstdio>

#include "core/strings/languages.h"
#include "core/strings/string_table.h"
#include "core/strings/text_tables.h"
#include "core/text/text_codec.h"
#include "platform/process/detached_start.h"
#include "platform/process/program_location.h"
#include "ui/toolkit/trace.h"

namespace tandrel {

std::string FileVersionText() {
    // Four 32-bit numbers of up to 10 digits, three dots and the terminator need 44 bytes at most,
    // so 64 cannot truncate.
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", TANDREL_VERSION_MAJOR, TANDREL_VERSION_MINOR,
                  TANDREL_VERSION_PATCH, TANDREL_VERSION_TWEAK);
    return text;
}

std::vector<std::string> UpdaterArguments(const std::string& productName,
                                          const std::string& version, bool active) {
    // Flag and value are separate elements, so a name with spaces needs no quoting.
    std::vector<std::string> args = {"-name", productName, "-ver", version};
    if (active) args.emplace_back("-active");
    return args;
}

bool StartUpdater(bool active) {
    std::string program = platform::FindSiblingProgram("skyren");
    if (program.empty()) {
        qCDebug(lcTrace, "[Updater] skyren is not installed");
        return false;
    }
    // The product name in the neutral language, as the updater matches it against its own.
    int neutral = NeutralLanguageId(DesktopLanguages());
    std::string name = ToUtf8(LookUpText(TextCatalog::kTandrel, neutral, text_id::kAppTitle));
    std::string error;
    if (!platform::StartDetached(program, UpdaterArguments(name, FileVersionText(), active),
                                 &error)) {
        qCDebug(lcTrace, "[Updater] %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace tandrel
