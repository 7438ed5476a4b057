/*
 * Runs the service from taking the single-instance lock to closing the last connection. Client
 * threads in the listener register clients in the map and push other requests to the work queue,
 * whose handler calls the engine; the engine's notices go back out through the same map. Run's own
 * thread only does the housekeeping, and then takes the parts down in a fixed order.
 */
#include "service/harborlink_service.h"

#include "discovery/pipe/pipe_names.h"
#include "platform/runtime/named_lock.h"
#include "service/engine/discovery_engine.h"
#include "service/pipe/client_map.h"
#include "service/pipe/pipe_listener.h"
#include "service/pipe/registry_mirror.h"
#include "service/pipe/work_queue.h"

namespace tandrel::service {

HarborlinkService::HarborlinkService(ServiceSettings settings) : settings_(std::move(settings)) {}

// Blocks until the service ends. `error` is written only for kFailed.
ServiceOutcome HarborlinkService::Run(std::string* error) {
    auto trace = [&](const std::string& text) {
        if (settings_.trace) settings_.trace(text);
    };
    platform::NamedLock lock(kServiceLockName, settings_.runtimeDir);
    std::string lockError;
    // A failure with no error text means that the lock is held elsewhere, which is a normal
    // outcome.
    if (!lock.TryAcquire(&lockError)) {
        if (!lockError.empty()) {
            if (error) *error = lockError;
            return ServiceOutcome::kFailed;
        }
        trace("another service runs");
        return ServiceOutcome::kAnotherRuns;
    }

    RegistryMirror mirror(settings_.registryPath);
    // Only after the lock is held, so the registry of a service already running is left alone.
    mirror.Reset();
    ClientMap clients(mirror, settings_.trace);
    DiscoveryEngine engine(settings_.engine, clients);
    // Registering and unregistering do not come this way: the listener handles them on the
    // client's own thread. The parts are declared so that each outlives those that hold a
    // reference to it.
    WorkQueue queue([&engine](const ClientMessage& message) {
        switch (message.type) {
            case REQ_SEARCH:
                engine.StartSearch(message.clientId);
                break;
            case REQ_WAKE:
                engine.WakeOnLan(KeyText(message.nasKey));
                break;
            case REQ_ASK:
            case REQ_CHANGE:
            case REQ_SEND:
            case REQ_TASK:
            case REQ_SEND5:
                engine.Forward(message);
                break;
            default:
                break;  // not a request anyone carries out
        }
    });
    ListenerSettings listenerSettings{settings_.runtimeDir, settings_.pairingTimeout,
                                      settings_.sendTimeout, settings_.maxClients, settings_.trace};
    PipeListener listener(listenerSettings, clients, queue);

    queue.Start();
    std::string problem;
    // Neither failure ends Run here. Without a listener no client is ever counted, so the first
    // housekeeping check ends the service.
    if (!listener.Start(&problem)) trace("no client can connect: " + problem);
    if (!engine.Start(&problem)) trace("discovery hears nothing: " + problem);
    trace("serving");

    while (!close_.WaitFor(settings_.housekeeping)) {
        // Before the count is read, so that clients found dead by this ping no longer keep the
        // service alive.
        clients.Ping();
        if (clients.count() <= 0) {
            trace("no client left");
            break;
        }
    }

    // First, so that a client that comes now finds no service and starts a new one, rather than
    // being linked and then closed while the engine stops.
    listener.StopAccepting();
    engine.BeginStop();
    // The queue's handler calls into the engine, so it stops before the engine does. The client
    // connections close last, as the engine may send notices until it has stopped.
    queue.Stop();
    engine.Stop();
    listener.Stop();
    clients.CloseAll();
    trace("ended");
    return ServiceOutcome::kServed;
}

}  // namespace tandrel::service
