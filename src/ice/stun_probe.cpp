/*
 * Finds out, through up to two public STUN servers, which outside address the game's socket is
 * seen at. The constructor builds one unsigned binding request per server. Step sends them all at
 * once and then resends the unanswered ones every kResend, until kLimit has passed. Receive
 * matches each answer to its server by sender and transaction id and keeps the address it reports.
 * Done, Reflexive and PortVariesPerDestination read what was learned. LooksLikeStun is the shared
 * test that sorts STUN traffic from the game's other datagrams on the same socket.
 */
#include "ice/stun_probe.h"

#include <stun/usages/bind.h>

#include <algorithm>
#include <cstring>

#include "ice/stun_wire.h"

bool LooksLikeStun(const std::uint8_t* data, std::size_t size) {
    // The header is 20 bytes. The top two bits of a STUN message are zero, which sets it apart
    // from channel data starting 0x40.
    if (!data || size < 20 || (data[0] & 0xc0) != 0) return false;
    const std::size_t length = (std::size_t(data[2]) << 8) | data[3];
    // The length field counts only what follows the header and must fill the datagram exactly. For
    // example, 32 bytes with a length of 12 pass.
    return length % 4 == 0 && size == 20 + length && data[4] == 0x21 && data[5] == 0x12 && data[6] == 0xa4 &&
           data[7] == 0x42;
}

StunProbe::StunProbe(std::span<const Endpoint> servers, std::chrono::milliseconds now)
    : agent_(std::make_unique<stun_agent_t>()), start_(now) {
    // No credentials: a public STUN server answers anyone.
    stun_agent_init(agent_.get(), stun_wire::kKnownAttributes, STUN_COMPATIBILITY_RFC5389, StunAgentUsageFlags(0));
    // Servers past kMaxServers are ignored. A server whose request cannot be built leaves count_
    // where it was, so the next server takes its slot and servers_[0] is the first that built.
    for (const Endpoint& address : servers.first(std::min(servers.size(), kMaxServers))) {
        Server& s = servers_[count_];
        StunMessage msg;
        s.request.size = stun_usage_bind_create(agent_.get(), &msg, s.request.bytes.data(), s.request.bytes.size());
        if (s.request.size == 0) continue;
        s.address = s.request.to = address;
        ++count_;
    }
}

StunProbe::~StunProbe() = default;
StunProbe::StunProbe(StunProbe&&) noexcept = default;
StunProbe& StunProbe::operator=(StunProbe&&) noexcept = default;

void StunProbe::Step(std::chrono::milliseconds now, std::vector<Datagram>& out) {
    if (Done()) return;
    if (now - start_ >= kLimit) {
        timedOut_ = true;
        return;
    }
    // The first call sends at once. Later calls send only when kResend has passed since the last
    // send.
    if (sentOnce_ && now - lastSent_ < kResend) return;
    sentOnce_ = true;
    lastSent_ = now;
    // Servers that have already answered are not asked again.
    for (std::size_t n = 0; n < count_; ++n)
        if (!servers_[n].saw) out.push_back(servers_[n].request);
}

bool StunProbe::Receive(Endpoint from, const std::uint8_t* data, std::size_t size) {
    if (!LooksLikeStun(data, size)) return false;
    Server* server = nullptr;
    for (std::size_t n = 0; n < count_; ++n)
        if (servers_[n].address == from && !servers_[n].saw) server = &servers_[n];
    if (!server) return false;
    // The answer must name our request to this very server, or anyone could tell us where we are.
    if (std::memcmp(data + 4, server->request.bytes.data() + 4, STUN_MESSAGE_TRANS_ID_LEN) != 0) return false;
    StunMessage msg;
    if (stun_agent_validate(agent_.get(), &msg, data, size, nullptr, nullptr) != STUN_VALIDATION_SUCCESS ||
        stun_message_get_class(&msg) != STUN_RESPONSE)
        return false;
    sockaddr_storage seen{}, alternate{};
    socklen_t seenLength = sizeof seen, alternateLength = sizeof alternate;
    if (stun_usage_bind_process(&msg, reinterpret_cast<sockaddr*>(&seen), &seenLength,
                                reinterpret_cast<sockaddr*>(&alternate),
                                &alternateLength) != STUN_USAGE_BIND_RETURN_SUCCESS)
        return false;
    // An answer that names a non-IPv4 address leaves saw empty and counts as not taken.
    server->saw = stun_wire::FromSockaddr(seen, seenLength);
    return server->saw.has_value();
}

bool StunProbe::Done() const {
    // With no usable server there is nothing to wait for.
    if (timedOut_ || count_ == 0) return true;
    return std::all_of(servers_.begin(), servers_.begin() + count_, [](const Server& s) { return s.saw.has_value(); });
}

// Only the first slot counts, even when only the second server answered.
std::optional<Endpoint> StunProbe::Reflexive() const { return count_ > 0 ? servers_[0].saw : std::nullopt; }

bool StunProbe::Heard(Endpoint server) const {
    return std::any_of(servers_.begin(), servers_.begin() + count_,
                       [&](const Server& s) { return s.address == server && s.saw.has_value(); });
}

bool StunProbe::PortVariesPerDestination() const {
    // False unless both servers answered, so a single server can never report a varying port.
    return count_ == 2 && servers_[0].saw && servers_[1].saw && servers_[0].saw->port != servers_[1].saw->port;
}
