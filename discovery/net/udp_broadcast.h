#pragma once
// UDP sockets of the discovery protocol: a listener on every address that also says on which
// interface a datagram arrived, and a one-shot broadcast from one local address. Shared by the
// discovery service and the simulated NAS.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace tandrel {

// Binds 0.0.0.0:`port` with broadcasts allowed and the address shared with other listeners of
// the port (each of them hears every broadcast). -1 with `error` on failure.
int OpenDiscoveryListener(uint16_t port, std::string* error);

// Receives one datagram (at most `capacity` bytes kept); stores the index of the interface it
// came in on and, when `source` is given, the sender's IPv4 address (s_addr). Returns the bytes
// kept, or -1 on error.
ssize_t ReceiveDatagram(int fd, uint8_t* buffer, size_t capacity, unsigned* ifindex,
                        uint32_t* source = nullptr);

// Sends `size` bytes once to 255.255.255.255:`port` from the local address `local` (s_addr).
// The kernel takes a limited broadcast out of the interface that owns the source address, so a
// loopback source never reaches a network. 0, or a negative errno.
int SendBroadcastFrom(uint32_t local, const uint8_t* data, size_t size, uint16_t port,
                      std::chrono::milliseconds timeout);

}  // namespace tandrel
