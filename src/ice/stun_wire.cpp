/*
 * Converts between Endpoint, which is IPv4 in host byte order, and the sockaddr form the STUN
 * library takes. Only IPv4 is accepted either way.
 */
#include "ice/stun_wire.h"

#include <netinet/in.h>

#include <cstring>

namespace stun_wire {

sockaddr_storage ToSockaddr(Endpoint e) {
    sockaddr_storage storage{};
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(e.ip);
    in.sin_port = htons(e.port);
    std::memcpy(&storage, &in, sizeof in);
    return storage;
}

std::optional<Endpoint> FromSockaddr(const sockaddr_storage& address, socklen_t length) {
    // Any other family, or a length too short for sockaddr_in, gives no endpoint.
    if (address.ss_family != AF_INET || length < socklen_t(sizeof(sockaddr_in))) return std::nullopt;
    sockaddr_in in;
    std::memcpy(&in, &address, sizeof in);
    return Endpoint{ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)};
}

}  // namespace stun_wire
