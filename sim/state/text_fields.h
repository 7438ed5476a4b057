#pragma once
// Name and value pairs of a request, already decoded to UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandrel::sim {

class TextFields {
  public:
    TextFields() = default;
    explicit TextFields(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs_(std::move(pairs)) {}

    // The first value of `name`; nullopt when absent.
    std::optional<std::string> Find(std::string_view name) const {
        for (const auto& [key, value] : pairs_) {
            if (key == name) {
                return value;
            }
        }
        return std::nullopt;
    }
    std::string Get(std::string_view name) const { return Find(name).value_or(""); }
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Strict readings of form values: "true"/"false" and plain decimal numbers only.
std::optional<bool> ReadBoolText(std::string_view text);
std::optional<long long> ReadIntText(std::string_view text);

}  // namespace tandrel::sim
