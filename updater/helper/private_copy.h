#pragma once
// The install helper's own copy of an installer: made in a fresh folder that only the helper's
// user (root, when run through pkexec) can enter, and checked there. Whatever happens to the
// caller's file after the copy, the checked copy is what gets installed.

#include <string>

#include "updater/helper/install_request.h"

namespace tandrel::updater {

// A checked copy; removed with its folder when this goes.
class PrivateCopy {
  public:
    PrivateCopy() = default;
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    ~PrivateCopy();

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    void Remove();

  private:
    friend InstallExit CopyAndCheck(const InstallRequest&, const std::string&, PrivateCopy*,
                                    std::string*);
    std::string folder_;
    std::string path_;
};

// Copies `request.file` into a new folder (mode 0700) made in `parent`, and checks the copy's
// size and SHA-256 against the request's. `parent` must be a folder (not a link) owned by this
// process's user and writable by nobody else; the source must be a regular file, opened without
// following a link. kInstalled means `copy` holds the checked copy; any other result leaves
// nothing behind and `error` says why.
InstallExit CopyAndCheck(const InstallRequest& request, const std::string& parent,
                         PrivateCopy* copy, std::string* error = nullptr);

}  // namespace tandrel::updater
