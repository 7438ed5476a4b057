/*
 * Asks a running product to close over its instance socket, then polls its single-instance lock
 * until that is free or the wait has passed. FindProductInstance() supplies the names, and the
 * lock alone decides whether the product counts as running. Start() sends the request and hands
 * over to Poll(), which repeats on a timer and ends with closed().
 */
#include "ui/skyren/product_close.h"

#include "platform/process/program_location.h"
#include "platform/runtime/named_lock.h"
#include "platform/runtime/runtime_dir.h"
#include "ui/app/instance_channel.h"
#include "ui/app/instance_locks.h"
#include "ui/toolkit/trace.h"

namespace tandrel::skyren {
namespace {

constexpr int kPollMillis = 100;
constexpr int kConnectMillis = 500;

}  // namespace

ProductInstance FindProductInstance(const std::string& product) {
    ProductInstance instance;
    // Only tandrel is known: its lock and socket names are fixed by its single-instance code.
    if (QString::fromStdString(product).compare(QStringLiteral("Tandrel"), Qt::CaseInsensitive) !=
        0) {
        return instance;
    }
    // Set before the runtime folder is looked up, so the product can still be started again when
    // there is no folder and its lock cannot be checked.
    instance.program = platform::FindSiblingProgram("tandrel");
    instance.runtimeDir = platform::RuntimeDir();
    if (instance.runtimeDir.empty()) return instance;
    instance.lockName = InstanceLocks::kLocalName;
    instance.socketPath =
        QString::fromStdString(instance.runtimeDir + "/" + InstanceLocks::kLocalName + ".sock");
    return instance;
}

ProductCloser::ProductCloser(ProductInstance instance, std::chrono::milliseconds wait,
                             QObject* parent)
    : QObject(parent), instance_(std::move(instance)), wait_(wait) {
    poll_.setInterval(kPollMillis);
    connect(&poll_, &QTimer::timeout, this, &ProductCloser::Poll);
}

bool ProductCloser::ProductRunning() const {
    // No lock name means an unknown product or no runtime folder; it counts as not running, so
    // closed() follows at once.
    if (instance_.lockName.empty()) return false;
    return platform::NamedLock::IsHeldByOther(instance_.lockName, instance_.runtimeDir);
}

void ProductCloser::Start() {
    if (ProductRunning()) {
        InstanceClient client;
        // A failed request only leaves asked_ false; the wait for the lock goes on regardless.
        asked_ = client.Connect(instance_.socketPath, kConnectMillis) && client.SendClose();
        qCDebug(lcTrace, "[Skyren] close request %s", asked_ ? "sent" : "not delivered");
    }
    deadline_ = std::chrono::steady_clock::now() + wait_;
    // The first poll is a direct call, so closed() can be emitted before Start() returns: connect
    // to it first.
    Poll();
}

void ProductCloser::Poll() {
    // With 100 ms between polls, a wait of 10000 ms allows about 100 of them.
    if (ProductRunning() && std::chrono::steady_clock::now() < deadline_) {
        if (!poll_.isActive()) poll_.start();
        return;
    }
    poll_.stop();
    emit closed(asked_);
}

}  // namespace tandrel::skyren
