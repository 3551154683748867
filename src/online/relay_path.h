#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ice/candidate.h"
#include "ice/check_list.h"
#include "ice/endpoint.h"
#include "ice/stun_probe.h"
#include "ice/turn_client.h"
#include "net/enet_link.h"
#include "net/relay_adapter.h"

// A host's way through the lobby's relay (TURN): an address there, the joiner's
// public addresses let through to it, the checks that come through it answered
// the same way, and once the joiner chose it, ENet's datagrams carried both
// ways. Everything leaves from the game's own socket, through the link.
//
// ENet sends straight to its peer's address and has no hook for what it sends:
// it is given a loopback socket (RelayAdapter) as the joiner's address, and
// whatever it sends there is framed for the relay as soon as ENet has sent it.
class RelayPath {
public:
    using ms = std::chrono::milliseconds;

    // The link is to go before the path does: it calls back into it.
    RelayPath(EnetLink& link, Endpoint server, std::string username, std::string password, ms now);
    ~RelayPath();
    RelayPath(const RelayPath&) = delete;
    RelayPath& operator=(const RelayPath&) = delete;

    // The relay's requests due now: the allocation, its refreshes, the permissions and the channel.
    void Step(ms now);
    bool Asking() const { return turn_.state() == TurnClient::State::Asking && error_.empty(); }
    // The address on the relay, once allocated.
    std::optional<Endpoint> Relayed() const;
    // Why there is no relay, naming it; empty while there may be one.
    const std::string& Error() const;

    // A new joiner, with the candidates it sent: its public addresses may write to the relayed address.
    void Expect(std::span<const Candidate> remotes, ms now);
    // The checks chose the relay: `joiner` is where the joiner writes to it from.
    void Choose(Endpoint joiner, ms now);
    // Where ENet sees the joiner once chosen: the adapter on loopback.
    Endpoint EnetSees() const;

    // A datagram from the link's socket: true when it came from the relay. A
    // check the joiner sent through it is left in `check` (a view into `data`),
    // with `sender` where it came from; the chosen joiner's game goes on to ENet.
    bool Receive(Endpoint from, const std::uint8_t* data, std::size_t size, ms now,
                 std::span<const std::uint8_t>& check, Endpoint& sender);
    // Sends a check or an answer from the game's socket: through the relay to
    // whoever was heard through it, straight to anyone else.
    void Send(const Datagram& d);
    // The session is over: the relay lets the address go.
    void Release(ms now);

    // Datagrams through the relay from anyone but the chosen joiner, thrown away.
    long Strangers() const { return strangers_; }
    int Refreshes() const { return turn_.Refreshes(); }

private:
    bool HeardThrough(Endpoint e) const;
    // ENet's datagrams for the joiner, framed for the relay.
    void Carry();

    EnetLink& link_;
    TurnClient turn_;
    std::unique_ptr<RelayAdapter> adapter_;
    std::string error_;  // the adapter's
    std::optional<Endpoint> chosen_;
    std::array<Endpoint, CheckList::kMaxLearned> heard_{};
    std::size_t heardCount_ = 0;
    std::vector<Datagram> out_;
    std::array<std::uint8_t, 1600> framed_{};  // ENet's largest datagram and the relay's framing
    long strangers_ = 0;
};
