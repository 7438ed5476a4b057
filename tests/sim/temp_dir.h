#pragma once
// A private temporary folder that removes itself.

#include <filesystem>
#include <string>

namespace tandrel::sim::testing {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace tandrel::sim::testing
