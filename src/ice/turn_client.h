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

#include "ice/endpoint.h"
#include "ice/stun_probe.h"

struct stun_agent_t;
typedef struct _StunMessage StunMessage;

// An allocation on a TURN relay from the game's own socket: the relayed address
// the other player reaches us at, permissions for that player's addresses
// alone, one channel once the player's exact address is known, each refreshed
// before it lapses, and released at the end.
// Decisions only: the caller sends what Step gives and hands back what arrives.
//
//   Asking --401, asked again signed--> Asking --success--> Allocated --Release--> Released
//   Asking --refused, or no answer in kLimit--> Failed   Allocated --a refresh refused or unanswered--> Failed
class TurnClient {
public:
    using ms = std::chrono::milliseconds;
    static constexpr ms kResend{250};
    static constexpr ms kLimit{5000};  // for any request to be answered
    // Permissions, and the channel, are asked again before they lapse (5 minutes).
    static constexpr ms kPermissionRefresh{240000};
    static constexpr std::size_t kMaxPermitted = 4;
    static constexpr std::uint16_t kChannel = 0x4000;

    enum class State { Asking, Allocated, Failed, Released };

    // `username` and `password`: the lobby's time-limited credentials for the relay.
    TurnClient(Endpoint server, std::string username, std::string password, ms now);
    ~TurnClient();
    TurnClient(TurnClient&&) noexcept;
    TurnClient& operator=(TurnClient&&) noexcept;

    // The requests due now: first sends, resends, and refreshes at half their lifetimes.
    void Step(ms now, std::vector<Datagram>& out);
    // A datagram from `from`: true when it was the relay's. What the paired
    // player sent through the relay is left in `payload` (a view into `data`),
    // and where they sent it from in `sender`.
    bool Receive(Endpoint from, const std::uint8_t* data, std::size_t size, ms now,
                 std::span<const std::uint8_t>& payload, Endpoint& sender);
    // The addresses (host byte order) the paired player may write from, whatever
    // port their router picks: at most kMaxPermitted, the rest left out.
    void Permit(std::span<const std::uint32_t> ips, ms now);
    // The player's exact address once known: a channel to it frames datagrams in 4 bytes instead of 36.
    void Bind(Endpoint peer, ms now);
    // `size` bytes for `to`, framed for the relay into `out`: on the channel when
    // it goes to the bound player, else as a Send indication to a permitted
    // address. The framed size, or 0 when the relay would not pass it or it does not fit.
    std::size_t Wrap(Endpoint to, const std::uint8_t* data, std::size_t size, std::span<std::uint8_t> out);
    // Asks the relay to let the allocation go (a refresh with no lifetime), once.
    void Release(ms now, std::vector<Datagram>& out);

    State state() const { return state_; }
    bool ChannelBound() const { return bound_; }
    Endpoint Server() const { return server_; }
    Endpoint Relayed() const { return relayed_; }  // once Allocated
    Endpoint Mapped() const { return mapped_; }    // where the relay saw us, once Allocated
    // Why it failed, naming the relay.
    const std::string& Error() const { return error_; }
    // Refreshes of the allocation the relay answered, for the tests and the figures.
    int Refreshes() const { return refreshes_; }

private:
    enum class Kind { Allocate, Refresh, ChannelBind, CreatePermission };
    struct Pending {
        Kind kind;
        Datagram request;
        ms firstSent{}, lastSent{};
        bool sent = false;
    };
    bool Build(Kind kind, std::uint32_t lifetime, Datagram& out);
    void Ask(Kind kind, ms now, std::uint32_t lifetime = 600);
    void Answer(Kind kind, const StunMessage& msg, ms now);
    void Fail(std::string why);
    bool Permitted(Endpoint e) const;

    std::unique_ptr<stun_agent_t> agent_;
    Endpoint server_;
    std::string username_, password_, realm_, nonce_;
    State state_ = State::Asking;
    std::string error_;
    std::vector<Pending> pending_;
    Endpoint relayed_, mapped_;
    ms lifetime_{600000};
    ms allocatedAt_{}, boundAt_{}, permittedAt_{};
    std::optional<Endpoint> peer_;
    std::array<std::uint32_t, kMaxPermitted> permitted_{};
    std::size_t permittedCount_ = 0;
    bool permissionAsked_ = false;
    bool bound_ = false;
    bool signedOnce_ = false;  // the relay asked for credentials and got them
    int refreshes_ = 0;
};
