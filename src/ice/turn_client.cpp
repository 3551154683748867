/*
 * Keeps one TURN allocation on a relay, reached from the game's socket, and carries game datagrams
 * through it. Ask builds a request and queues it in pending_. Step sends and resends what is
 * queued, refreshes the allocation, channel and permissions before they lapse, and fails when the
 * relay goes quiet. Receive hands back relayed payloads and matches answers to pending requests by
 * transaction id. Answer then moves the state from the first Allocate to Allocated, or to Failed.
 * Permit and Bind name the other player; before Allocated their requests wait, and the Allocate
 * answer sends them. Wrap frames outgoing data, and Release ends the allocation.
 */
#include "ice/turn_client.h"

#include <stun/stunagent.h>

#include <algorithm>
#include <cstring>

#include "ice/stun_wire.h"

namespace {

// Every comprehension-required attribute a relay's answer may carry: an answer
// with any other is refused whole by the agent.
constexpr std::uint16_t kTurnAttributes[] = {STUN_ATTRIBUTE_MAPPED_ADDRESS,
                                             STUN_ATTRIBUTE_USERNAME,
                                             STUN_ATTRIBUTE_MESSAGE_INTEGRITY,
                                             STUN_ATTRIBUTE_ERROR_CODE,
                                             STUN_ATTRIBUTE_UNKNOWN_ATTRIBUTES,
                                             STUN_ATTRIBUTE_CHANNEL_NUMBER,
                                             STUN_ATTRIBUTE_LIFETIME,
                                             STUN_ATTRIBUTE_XOR_PEER_ADDRESS,
                                             STUN_ATTRIBUTE_DATA,
                                             STUN_ATTRIBUTE_REALM,
                                             STUN_ATTRIBUTE_NONCE,
                                             STUN_ATTRIBUTE_XOR_RELAYED_ADDRESS,
                                             STUN_ATTRIBUTE_REQUESTED_TRANSPORT,
                                             STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS,
                                             0};

constexpr std::uint32_t kUdp = 17u << 24;  // REQUESTED-TRANSPORT's protocol, in its first byte

// An absent attribute gives an empty string, which callers read as not offered.
std::string Text(const StunMessage& msg, StunAttribute type) {
    std::uint16_t length = 0;
    const void* at = stun_message_find(&msg, type, &length);
    return at ? std::string(static_cast<const char*>(at), length) : std::string();
}

// The reason phrase of an ERROR-CODE, after its class and number; cut, and only printable bytes, since it is the
// relay's text.
std::string Reason(const StunMessage& msg) {
    std::uint16_t length = 0;
    const auto* at = static_cast<const char*>(stun_message_find(&msg, STUN_ATTRIBUTE_ERROR_CODE, &length));
    std::string reason;
    // The first four bytes hold the reserved bits, class and number. At most 80 characters are
    // kept.
    for (std::uint16_t i = 4; at && i < length && reason.size() < 80; ++i)
        if (at[i] >= 0x20 && at[i] < 0x7f) reason += at[i];
    return reason;
}

std::string Where(Endpoint e) { return EndpointText(e); }

}  // namespace

// Queues an unsigned Allocate and sends nothing: the first Step sends it.
TurnClient::TurnClient(Endpoint server, std::string username, std::string password, ms now)
    : agent_(std::make_unique<stun_agent_t>()),
      server_(server),
      username_(std::move(username)),
      password_(std::move(password)) {
    stun_agent_init(agent_.get(), kTurnAttributes, STUN_COMPATIBILITY_RFC5389,
                    StunAgentUsageFlags(STUN_AGENT_USAGE_LONG_TERM_CREDENTIALS | STUN_AGENT_USAGE_USE_FINGERPRINT |
                                        STUN_AGENT_USAGE_NO_INDICATION_AUTH));
    Ask(Kind::Allocate, now);
}

TurnClient::~TurnClient() = default;
TurnClient::TurnClient(TurnClient&&) noexcept = default;
TurnClient& TurnClient::operator=(TurnClient&&) noexcept = default;

// The first allocation goes unsigned: the relay's refusal names the realm and
// the nonce that every later request is signed with.
bool TurnClient::Build(Kind kind, std::uint32_t lifetime, Datagram& out) {
    // Indexed by Kind, so this order must follow the enum's.
    static constexpr StunMethod kMethods[] = {STUN_ALLOCATE, STUN_REFRESH, STUN_CHANNELBIND, STUN_CREATEPERMISSION};
    StunMessage msg;
    if (!stun_agent_init_request(agent_.get(), &msg, out.bytes.data(), out.bytes.size(),
                                 kMethods[static_cast<int>(kind)]))
        return false;
    bool fits = true;
    // Collects whether every append succeeded, so one check after all appends refuses a message
    // that overflowed the datagram.
    const auto fit = [&](StunMessageReturn r) { fits = fits && r == STUN_MESSAGE_RETURN_SUCCESS; };
    switch (kind) {
    case Kind::Allocate:
        fit(stun_message_append32(&msg, STUN_ATTRIBUTE_REQUESTED_TRANSPORT, kUdp));
        break;
    case Kind::Refresh:
        fit(stun_message_append32(&msg, STUN_ATTRIBUTE_LIFETIME, lifetime));
        break;
    case Kind::ChannelBind: {
        // The channel number goes in the top 16 bits, and the low 16 stay zero.
        fit(stun_message_append32(&msg, STUN_ATTRIBUTE_CHANNEL_NUMBER, std::uint32_t(kChannel) << 16));
        const sockaddr_storage peer = stun_wire::ToSockaddr(*peer_);
        fit(stun_message_append_xor_addr(&msg, STUN_ATTRIBUTE_XOR_PEER_ADDRESS, &peer, sizeof(sockaddr_in)));
        break;
    }
    case Kind::CreatePermission:
        // A permission is for an address: the port the relay ignores.
        for (std::size_t i = 0; i < permittedCount_; ++i) {
            const sockaddr_storage peer = stun_wire::ToSockaddr(Endpoint{permitted_[i], 0});
            fit(stun_message_append_xor_addr(&msg, STUN_ATTRIBUTE_XOR_PEER_ADDRESS, &peer, sizeof(sockaddr_in)));
        }
        break;
    }
    // The realm is empty until a 401 or 438 answer supplied one, so only the first Allocate goes
    // out unsigned.
    const bool sign = !realm_.empty();
    if (sign) {
        fit(stun_message_append_bytes(&msg, STUN_ATTRIBUTE_USERNAME, username_.data(), username_.size()));
        fit(stun_message_append_bytes(&msg, STUN_ATTRIBUTE_REALM, realm_.data(), realm_.size()));
        fit(stun_message_append_bytes(&msg, STUN_ATTRIBUTE_NONCE, nonce_.data(), nonce_.size()));
    }
    if (!fits) return false;
    const auto* key = reinterpret_cast<const std::uint8_t*>(password_.data());
    // The password is the key only when signing. A size of zero means the message could not be
    // finished.
    out.size = stun_agent_finish_message(agent_.get(), &msg, sign ? key : nullptr, sign ? password_.size() : 0);
    out.to = server_;
    return out.size > 0;
}

void TurnClient::Ask(Kind kind, ms now, std::uint32_t lifetime) {
    // A request of a kind already on its way gives way to the new one.
    std::erase_if(pending_, [&](const Pending& p) { return p.kind == kind; });
    Pending p{kind, {}, now, now, false};
    // A request that cannot be built ends the whole client, because Fail clears every pending
    // request.
    if (!Build(kind, lifetime, p.request)) {
        Fail("cannot ask the relay " + Where(server_) + ": the request does not fit a datagram");
        return;
    }
    pending_.push_back(p);
}

void TurnClient::Fail(std::string why) {
    // The first reason is kept, and later failures change nothing.
    if (state_ == State::Failed) return;
    state_ = State::Failed;
    error_ = std::move(why);
    pending_.clear();
    bound_ = false;
}

void TurnClient::Step(ms now, std::vector<Datagram>& out) {
    if (state_ == State::Failed) return;
    if (state_ == State::Allocated) {
        const bool refreshing =
            std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.kind == Kind::Refresh; });
        // The allocation is refreshed at half its lifetime. For example, 600 s granted at time T
        // are refreshed from T plus 300 s.
        if (!refreshing && now - allocatedAt_ >= lifetime_ / 2) Ask(Kind::Refresh, now);
        const bool binding =
            std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.kind == Kind::ChannelBind; });
        // The channel is bound again only after a first bind was answered and kPermissionRefresh
        // has passed since then.
        if (peer_ && bound_ && !binding && now - boundAt_ >= kPermissionRefresh) Ask(Kind::ChannelBind, now);
        const bool permitting = std::any_of(pending_.begin(), pending_.end(),
                                            [](const Pending& p) { return p.kind == Kind::CreatePermission; });
        // Permissions are renewed only after they were asked for on an allocated relay, which is
        // what permissionAsked_ records.
        if (permittedCount_ > 0 && permissionAsked_ && !permitting && now - permittedAt_ >= kPermissionRefresh)
            Ask(Kind::CreatePermission, now);
    }
    for (Pending& p : pending_) {
        // A request unanswered for kLimit since its first send fails the client. Fail clears
        // pending_ while this loop walks it, so the loop must return at once.
        if (p.sent && now - p.firstSent >= kLimit) {
            Fail(p.kind == Kind::Allocate ? "UDP to the relay " + Where(server_) + " is blocked: it never answered"
                                          : "the relay " + Where(server_) + " stopped answering");
            return;
        }
        if (p.sent && now - p.lastSent < kResend) continue;
        // firstSent is set only on the first send, so resends do not move the deadline.
        if (!p.sent) p.firstSent = now;
        p.sent = true;
        p.lastSent = now;
        out.push_back(p.request);
    }
    // A release asks once: nobody waits for its answer.
    if (state_ == State::Released) pending_.clear();
}

bool TurnClient::Receive(Endpoint from, const std::uint8_t* data, std::size_t size, ms now,
                         std::span<const std::uint8_t>& payload, Endpoint& sender) {
    payload = {};
    // Only datagrams from this relay are looked at. Four bytes is the smallest channel-data
    // header.
    if (from != server_ || !data || size < 4) return false;
    // Channel data: two bytes of channel number (0x4000 to 0x7FFF), two of length, then the payload.
    if ((data[0] & 0xc0) == 0x40) {
        const std::uint16_t channel = std::uint16_t(data[0] << 8 | data[1]);
        const std::size_t length = std::size_t(data[2]) << 8 | data[3];
        // A frame for another channel, for an unbound channel, or one whose length runs past the
        // datagram is still taken, but with an empty payload.
        if (channel == kChannel && bound_ && length <= size - 4) {
            payload = {data + 4, length};
            sender = *peer_;
        }
        return true;
    }
    if (!LooksLikeStun(data, size)) return false;
    StunMessage msg;
    // A message from the relay that fails validation is taken and dropped, so it is never passed
    // on as game data.
    if (stun_agent_validate(agent_.get(), &msg, data, size, nullptr, nullptr) != STUN_VALIDATION_SUCCESS) return true;
    if (stun_message_get_class(&msg) == STUN_INDICATION) {
        // What the paired player sent before the channel was bound comes as a Data indication.
        if (stun_message_get_method(&msg) != STUN_IND_DATA) return true;
        sockaddr_storage address{};
        socklen_t addressLength = sizeof address;
        if (stun_message_find_xor_addr(&msg, STUN_ATTRIBUTE_XOR_PEER_ADDRESS, &address, &addressLength) !=
            STUN_MESSAGE_RETURN_SUCCESS)
            return true;
        const auto peer = stun_wire::FromSockaddr(address, addressLength);
        // Data from an address without a permission or the bound peer is dropped.
        if (!peer || !Permitted(*peer)) return true;
        std::uint16_t length = 0;
        if (const void* at = stun_message_find(&msg, STUN_ATTRIBUTE_DATA, &length)) {
            payload = {static_cast<const std::uint8_t*>(at), length};
            sender = *peer;
        }
        return true;
    }
    // The agent took the answer only if it names one of our requests; which one is its kind.
    const auto p = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& q) {
        return q.sent && std::memcmp(data + 4, q.request.bytes.data() + 4, STUN_MESSAGE_TRANS_ID_LEN) == 0;
    });
    if (p == pending_.end()) return true;
    // The kind is copied and the entry erased before Answer runs, because Answer may queue
    // requests and move pending_.
    const Kind kind = p->kind;
    pending_.erase(p);
    Answer(kind, msg, now);
    return true;
}

void TurnClient::Answer(Kind kind, const StunMessage& msg, ms now) {
    if (stun_message_get_class(&msg) == STUN_ERROR) {
        int code = 0;
        stun_message_find_error(&msg, &code);
        // Only a 401 answered for the first time, or any 438, is retried, and only when the relay
        // named both a realm and a nonce.
        const std::string realm = Text(msg, STUN_ATTRIBUTE_REALM), nonce = Text(msg, STUN_ATTRIBUTE_NONCE);
        // 401 asks for credentials, once; 438 says the nonce went stale: ask again with the new one.
        const bool askAgain = ((code == STUN_ERROR_UNAUTHORIZED && !signedOnce_) || code == STUN_ERROR_STALE_NONCE) &&
                              !realm.empty() && !nonce.empty();
        if (askAgain) {
            // Records the first 401, so a second one after signing ends in Fail instead of a loop.
            signedOnce_ = signedOnce_ || code == STUN_ERROR_UNAUTHORIZED;
            realm_ = realm;
            nonce_ = nonce;
            // A retried Refresh asks again for the current lifetime in whole seconds; for example,
            // 600000 ms gives 600.
            Ask(kind, now, kind == Kind::Refresh ? std::uint32_t(lifetime_.count() / 1000) : 600);
            return;
        }
        // Once released, refusals are ignored.
        if (state_ == State::Released) return;
        Fail(code == STUN_ERROR_UNAUTHORIZED
                 ? "the relay " + Where(server_) + " refused the lobby's credentials"
                 : "the relay " + Where(server_) + " refused: error " + std::to_string(code) + " " + Reason(msg));
        return;
    }
    if (stun_message_get_class(&msg) != STUN_RESPONSE) return;
    std::uint32_t seconds = 0;
    switch (kind) {
    case Kind::Allocate: {
        sockaddr_storage relayed{}, mapped{};
        socklen_t relayedLength = sizeof relayed, mappedLength = sizeof mapped;
        // An Allocate success without a usable IPv4 relayed address fails the client.
        if (stun_message_find_xor_addr(&msg, STUN_ATTRIBUTE_XOR_RELAYED_ADDRESS, &relayed, &relayedLength) !=
                STUN_MESSAGE_RETURN_SUCCESS ||
            !stun_wire::FromSockaddr(relayed, relayedLength)) {
            Fail("the relay " + Where(server_) + " allocated no address");
            return;
        }
        relayed_ = *stun_wire::FromSockaddr(relayed, relayedLength);
        // The mapped address is optional. A non-IPv4 one is stored as an all-zero endpoint.
        if (stun_message_find_xor_addr(&msg, STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS, &mapped, &mappedLength) ==
            STUN_MESSAGE_RETURN_SUCCESS)
            mapped_ = stun_wire::FromSockaddr(mapped, mappedLength).value_or(Endpoint{});
        // When the relay grants a lifetime, it replaces the current one. For example, 600 s
        // becomes 600000 ms, and a missing or zero value keeps the current lifetime.
        if (stun_message_find32(&msg, STUN_ATTRIBUTE_LIFETIME, &seconds) == STUN_MESSAGE_RETURN_SUCCESS && seconds > 0)
            lifetime_ = ms(std::int64_t(seconds) * 1000);
        allocatedAt_ = now;
        state_ = State::Allocated;
        // Permissions and a channel named before the allocation existed are asked for now.
        if (permittedCount_ > 0) {
            Ask(Kind::CreatePermission, now);
            permissionAsked_ = true;
        }
        if (peer_) Ask(Kind::ChannelBind, now);
        break;
    }
    case Kind::Refresh:
        // A Refresh answered after Release must not reset allocatedAt_ or the refresh count.
        if (state_ == State::Released) return;
        if (stun_message_find32(&msg, STUN_ATTRIBUTE_LIFETIME, &seconds) == STUN_MESSAGE_RETURN_SUCCESS && seconds > 0)
            lifetime_ = ms(std::int64_t(seconds) * 1000);
        allocatedAt_ = now;
        ++refreshes_;
        break;
    case Kind::ChannelBind:
        // Until this answer arrives, Wrap sends Send indications instead of channel data.
        bound_ = true;
        boundAt_ = now;
        break;
    case Kind::CreatePermission:
        permittedAt_ = now;
        break;
    }
}

bool TurnClient::Permitted(Endpoint e) const {
    // The bound peer matches by address and port. The permitted list matches by address only.
    return (peer_ && *peer_ == e) || std::find(permitted_.begin(), permitted_.begin() + permittedCount_, e.ip) !=
                                         permitted_.begin() + permittedCount_;
}

void TurnClient::Permit(std::span<const std::uint32_t> ips, ms now) {
    if (state_ == State::Failed || state_ == State::Released) return;
    // Each call replaces the list: zero addresses and duplicates are dropped, and the list is
    // capped at kMaxPermitted.
    permittedCount_ = 0;
    for (const std::uint32_t ip : ips)
        if (permittedCount_ < kMaxPermitted && ip != 0 &&
            std::find(permitted_.begin(), permitted_.begin() + permittedCount_, ip) ==
                permitted_.begin() + permittedCount_)
            permitted_[permittedCount_++] = ip;
    // An empty list asks for nothing and keeps the earlier timestamps.
    if (permittedCount_ == 0) return;
    permittedAt_ = now;
    // Before Allocated no request is sent here. The Allocate answer sends it, and permissionAsked_
    // stays false until then so Step does not renew a permission never asked for.
    permissionAsked_ = state_ == State::Allocated;
    if (permissionAsked_) Ask(Kind::CreatePermission, now);
}

void TurnClient::Bind(Endpoint peer, ms now) {
    // Binding the same peer again does nothing, so an answered bind is not thrown away.
    if (peer_ == peer || state_ == State::Failed || state_ == State::Released) return;
    peer_ = peer;
    bound_ = false;
    // A new peer loses the old channel until this bind is answered.
    if (state_ == State::Allocated) Ask(Kind::ChannelBind, now);
}

std::size_t TurnClient::Wrap(Endpoint to, const std::uint8_t* data, std::size_t size, std::span<std::uint8_t> out) {
    // The channel-data length field holds two bytes, so larger payloads cannot be framed.
    if (state_ != State::Allocated || size > 0xffff) return 0;
    // Until the channel to this peer is bound, data goes as a Send indication, and only to
    // permitted addresses.
    if (!bound_ || to != *peer_) {
        if (!Permitted(to)) return 0;
        StunMessage msg;
        const sockaddr_storage peer = stun_wire::ToSockaddr(to);
        if (!stun_agent_init_indication(agent_.get(), &msg, out.data(), out.size(), STUN_IND_SEND) ||
            stun_message_append_xor_addr(&msg, STUN_ATTRIBUTE_XOR_PEER_ADDRESS, &peer, sizeof(sockaddr_in)) !=
                STUN_MESSAGE_RETURN_SUCCESS ||
            stun_message_append_bytes(&msg, STUN_ATTRIBUTE_DATA, data, size) != STUN_MESSAGE_RETURN_SUCCESS)
            return 0;
        // Indications are left unsigned, as the agent was set up with NO_INDICATION_AUTH.
        return stun_agent_finish_message(agent_.get(), &msg, nullptr, 0);
    }
    // Padded to four bytes, as a relay that reads channel data over TCP would want it.
    const std::size_t framed = 4 + ((size + 3) & ~std::size_t(3));
    // For example, 5 bytes of payload take 4 + 8 = 12 bytes, the last 3 of them zero.
    if (framed > out.size()) return 0;
    out[0] = std::uint8_t(kChannel >> 8);
    out[1] = std::uint8_t(kChannel & 0xff);
    out[2] = std::uint8_t(size >> 8);
    out[3] = std::uint8_t(size & 0xff);
    std::memcpy(out.data() + 4, data, size);
    std::memset(out.data() + 4 + size, 0, framed - 4 - size);
    return framed;
}

void TurnClient::Release(ms now, std::vector<Datagram>& out) {
    // Only a live allocation is released. A Refresh with lifetime 0 asks the relay to drop it.
    if (state_ != State::Allocated) return;
    Ask(Kind::Refresh, now, 0);
    state_ = State::Released;
    bound_ = false;
    // The zero-lifetime Refresh is sent here, once. pending_ is then cleared, so any answer finds
    // no request and is ignored.
    for (Pending& p : pending_)
        if (p.kind == Kind::Refresh) {
            p.sent = true;
            p.firstSent = p.lastSent = now;
            out.push_back(p.request);
        }
    pending_.clear();
}
