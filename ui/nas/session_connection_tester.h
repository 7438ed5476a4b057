#pragma once
// The wizard's real connection tester: a temporary NasSession with the machine's settings.

#include <memory>

#include "ui/nas/connection_tester.h"

namespace tandrel {

class RequestWaiter;
class MessageSink;
struct SessionSettings;

class SessionConnectionTester : public NasConnectionTester {
  public:
    SessionConnectionTester(const SessionSettings& settings, MessageSink* sink,
                            RequestWaiter* waiter);
    ~SessionConnectionTester() override;

    ConnectionTrial Try(const NasConnection& connection, bool showMessages) override;

  private:
    std::unique_ptr<SessionSettings> settings_;
    MessageSink* sink_;
    RequestWaiter* waiter_;
};

}  // namespace tandrel
