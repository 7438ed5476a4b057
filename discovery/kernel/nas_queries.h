#pragma once
// The property queries of the client's NAS list, on one record. Texts are the NAS's single-byte
// texts as they came in the packet; a window converts them for display.

#include <string>
#include <string_view>

#include "discovery/kernel/client_nas_record.h"

namespace tandrel {

// Text properties: 0 param9, 1 param10, 3 hostName, 4 text6, 5 nasKey, 6 text7, 7 text8,
// 8 model, 9 ipv4A and 10 ipv4B dotted, 11 text12, 12 text4, 13 text16, 14 text18, 16 text19,
// 17 text21, 18 text22; any other gives "".
std::string NasText(const ClientNasRecord& record, int property);

// Number properties: 15 value10, 19 aggregationMode, 21/22 pair8, 23/24 pair7, 25 value11,
// 28 webPort, 29 webHttps, 30 value23; any other gives -1.
int NasValue(const ClientNasRecord& record, int property);

// Kind 0: interfaceCount. NETIF_LAN, NETIF_LAGG, NETIF_EXTRA: how many of the first
// interfaceCount interfaces have that kind and a MAC text. 0 for any other kind.
int InterfaceCount(const ClientNasRecord& record, int kind);

// The slot of an interface: kind 0 takes `number` as the slot (below interfaceCount); a
// NETIF_* kind takes the first interface of that kind whose number field equals `number`.
// -1 when none matches.
int InterfaceSlot(const ClientNasRecord& record, int number, int kind);

// 0..4 address2..address6 dotted (3: the interface's own address), 5 mac, 6 name, 7 the display
// label; "" for other properties or when no interface matches.
std::string InterfaceText(const ClientNasRecord& record, int number, int property, int kind);

// 8 mode8, 9 kind, 10 number, 11 value26, 12 the slot's ReachState; -1 for other properties or
// when no interface matches.
int InterfaceValue(const ClientNasRecord& record, int number, int property, int kind);

// "lan1" -> "LAN 1", "lagg2" -> "LAN 3 + LAN 4", anything else upper-cased.
std::string InterfaceLabel(std::string_view name);

std::string DottedIpv4(DiscIpv4 address);

}  // namespace tandrel
