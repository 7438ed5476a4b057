#pragma once
// The wizard's real connection tester: a temporary NasSession with the machine's settings.

#include <memory>

#include "ui/nas/connection_tester.h"

namespace tandrel {

class BusyIndicator;
class MessageSink;
struct SessionSettings;

class SessionConnectionTester : public NasConnectionTester {
  public:
    SessionConnectionTester(const SessionSettings& settings, MessageSink* sink,
                            BusyIndicator* busy);
    ~SessionConnectionTester() override;

    ConnectionTrial Try(const NasConnection& connection, bool showMessages) override;

  private:
    std::unique_ptr<SessionSettings> settings_;
    MessageSink* sink_;
    BusyIndicator* busy_;
};

}  // namespace tandrel
