#pragma once
// How tandrel-cli tells the user: messages on standard error, results as text or JSON on
// standard output.

#include <json/value.h>

#include <iosfwd>
#include <string>
#include <vector>

#include "api/session/session_hooks.h"

namespace tandrel::cli {

// Prints outcome messages to standard error (one line each, certificate details after) and
// keeps them for the JSON output.
class StderrMessageSink : public MessageSink {
  public:
    explicit StderrMessageSink(std::ostream& err) : err_(err) {}
    void ShowMessage(const OutcomeMessage& message) override;
    const std::vector<OutcomeMessage>& shown() const { return shown_; }

  private:
    std::ostream& err_;
    std::vector<OutcomeMessage> shown_;
};

// One JSON document per run, written compactly with a newline.
void WriteJson(std::ostream& out, const Json::Value& value);

}  // namespace tandrel::cli
