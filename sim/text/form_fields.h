#pragma once
// Reading "name=value&name=value" texts (form bodies and query strings) the way a CGI does.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandrel::sim {

// "%XX" becomes the byte XX and '+' a space; a '%' without two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

// The pairs of a form text, decoded, in order of appearance. A part without '=' is a name with
// an empty value; empty parts ("a=1&&b=2") are skipped.
class FormFields {
  public:
    FormFields() = default;
    static FormFields Parse(std::string_view text);

    // The first value given for `name`; nullopt when the name is absent.
    std::optional<std::string> Find(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace tandrel::sim
