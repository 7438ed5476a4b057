// hl-link-client: a discovery client for tests. It links to the service with CNasKernel, prints
// every event as one line on standard output and takes commands on standard input:
//   search        a search (the list is emptied first)
//   rows          "row NAME ADDRESS MODEL" per list row of every listed NAS, then "rows end"
//   disconnect    unregisters and stops the link
//   quit          ends the program (after disconnecting)
// Options: --no-launch (never start the service), --attempt-ms N (pause between attempts),
// --as-uid N (only: connect the notice socket as that user and report what happens).

#include <grp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "discovery/kernel/nas_kernel.h"
#include "discovery/pipe/local_socket.h"
#include "discovery/pipe/pipe_names.h"
#include "platform/runtime/runtime_dir.h"

namespace {

std::mutex outputMutex;

void Say(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line << std::endl;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(static_cast<char>(c));
    return out;
}

const char* StateName(tandrel::LinkState state) {
    switch (state) {
        case tandrel::LinkState::kRunning:
            return "running";
        case tandrel::LinkState::kFailed:
            return "failed";
        case tandrel::LinkState::kEnded:
            return "ended";
        case tandrel::LinkState::kStopped:
            return "stopped";
        default:
            return "connecting";
    }
}

// Connects the notice socket as another user and says whether the service spoke to it.
int ConnectAs(uid_t uid) {
    const std::string dir = tandrel::platform::ResolveRuntimeDirPath();
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) {
        Say("cannot change user");
        return 2;
    }
    const int fd = tandrel::ConnectLocal(dir + "/" + tandrel::kServiceWriteSocket,
                                         std::chrono::milliseconds(1000));
    if (fd < 0) {
        Say("refused");
        return 0;
    }
    uint8_t buf[tandrel::kNoticeSize];
    const ssize_t n = tandrel::ReceiveOne(fd, buf, sizeof buf);
    Say(n > 0 ? "answered" : "closed");
    close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tandrel::LinkSettings settings;
    settings.servicePath = tandrel::DefaultServicePath();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-launch") {
            settings.servicePath.clear();
        } else if (a == "--attempt-ms" && i + 1 < argc) {
            settings.attemptPause = std::chrono::milliseconds(std::stol(argv[++i]));
        } else if (a == "--as-uid" && i + 1 < argc) {
            return ConnectAs(static_cast<uid_t>(std::stol(argv[++i])));
        } else {
            std::fprintf(stderr, "hl-link-client: unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    tandrel::CNasKernel kernel(settings);
    static const char* const kEvents[] = {"changed", "added", "removed", "reach", "failed", "done"};
    kernel.SetNasCallback([](int event, const std::u16string& key) {
        const std::string name = event >= 0 && event <= 5 ? kEvents[event] : "event";
        Say(event == 5 ? name : name + " " + Narrow(key));
    });
    kernel.SetResultCallback([](int code, const std::u16string& key, const std::u16string& p9,
                                const std::u16string& p10) {
        Say("result " + std::to_string(code) + " " + Narrow(key) + " " + Narrow(p9) + " " +
            Narrow(p10));
    });
    kernel.SetProgressCallback([](int code, int step) {
        Say("progress " + std::to_string(code) + " " + std::to_string(step));
    });
    kernel.Initialize();
    kernel.link().WaitUntilRunning(std::chrono::seconds(60));
    Say(std::string("state ") + StateName(kernel.link().state()));
    Say("pid " + std::to_string(getpid()));

    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "search") {
            kernel.Search();
        } else if (command == "rows") {
            for (int i = 0; i < kernel.GetNasCount(); ++i) {
                for (const tandrel::NasListRow& row : kernel.ListRows(kernel.GetNasText(i, 5))) {
                    Say("row " + row.name + " " + row.address + " " + row.model);
                }
            }
            Say("rows end");
        } else if (command == "disconnect") {
            kernel.Shutdown();
            Say(std::string("state ") + StateName(kernel.link().state()));
        } else if (command == "quit") {
            break;
        }
    }
    kernel.Shutdown();
    return 0;
}
