#pragma once
// What the room's STUN users share: the agent set up one way, and addresses as the STUN library wants them.
#include <stun/stunagent.h>
#include <sys/socket.h>

#include <optional>

#include "ice/endpoint.h"

namespace stun_wire {

// The comprehension-required attributes a check or a server's answer may carry.
inline constexpr std::uint16_t kKnownAttributes[] = {STUN_ATTRIBUTE_MAPPED_ADDRESS,     STUN_ATTRIBUTE_USERNAME,
                                                     STUN_ATTRIBUTE_MESSAGE_INTEGRITY,  STUN_ATTRIBUTE_ERROR_CODE,
                                                     STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS, STUN_ATTRIBUTE_PRIORITY,
                                                     STUN_ATTRIBUTE_USE_CANDIDATE,      0};

sockaddr_storage ToSockaddr(Endpoint e);
std::optional<Endpoint> FromSockaddr(const sockaddr_storage& address, socklen_t length);

}  // namespace stun_wire
