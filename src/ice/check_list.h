#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ice/candidate.h"
#include "ice/endpoint.h"
#include "ice/stun_probe.h"

// What each player tells the other through the lobby to sign its checks with.
struct Credentials {
    std::string ufrag, password;
};
// Random, of the sizes ICE asks for: an 8-character ufrag and a 24-character password.
Credentials NewCredentials();

// The connectivity checks of one pairing, as decisions only: every remote
// candidate is checked at once from the game's socket, with signed STUN
// binding requests; the joiner (controlling) nominates the best pair that
// answered, the host (controlled) takes what it nominates. Nothing here
// touches a socket or a clock.
//
// All local candidates share one socket, so a check to a remote address leaves
// the same way whichever local candidate names it: there is one check a remote
// address, and the answer says which of our addresses the other side saw.
class CheckList {
public:
    using ms = std::chrono::milliseconds;
    static constexpr ms kPace{20};     // between two new checks
    static constexpr ms kResend{250};  // between two sends of a check not answered
    static constexpr ms kSettle{300};  // after a first success, for better pairs still on their way
    static constexpr ms kRelayAfter{5000};
    static constexpr ms kGiveUp{15000};
    // The host waits longer than the joiner gives itself, so a nomination sent at the last moment still lands.
    static constexpr ms kGiveUpControlled{17000};
    static constexpr std::size_t kMaxLearned = 8;

    // The joiner controls (it nominates), the host is controlled.
    CheckList(bool controlling, Credentials local, Credentials remote, std::vector<Candidate> locals,
              std::vector<Candidate> remotes, ms now);
    ~CheckList();
    CheckList(CheckList&&) noexcept;
    CheckList& operator=(CheckList&&) noexcept;

    enum class Outcome { Going, Chosen, Failed };
    Outcome Step(ms now, std::vector<Datagram>& out);
    // A datagram from `from`: answers a check signed with our password for our
    // username, learns where the other player's checks come from, takes the
    // answers to our own checks. True when it was a STUN datagram of ours.
    bool Receive(Endpoint from, const std::uint8_t* data, std::size_t size, ms now, std::vector<Datagram>& out);

    Outcome State() const { return outcome_; }
    Endpoint Remote() const { return remote_; }  // once Chosen: where the other side is reached
    Path ChosenPath() const { return path_; }    // once Chosen

private:
    struct Check {
        Candidate remote;
        Path best;  // the best path a pair with this remote can be: the order of the checks
        Datagram request;
        bool started = false;
        bool succeeded = false;
        ms sentAt{};
        Endpoint sawUs;  // where the other side saw our check come from
    };
    struct Signing;

    bool Eligible(const Check& c, ms now) const;
    bool Build(Endpoint to, bool nominate, Datagram& out);
    void Answer(Endpoint from, const void* request, std::vector<Datagram>& out);
    Check* Learn(Endpoint from, std::uint32_t priority);
    Candidate LocalAt(Endpoint address) const;
    Path PairPath(const Candidate& local, const Candidate& remote) const;
    void Nominate(const Check& best, ms now, std::vector<Datagram>& out);

    bool controlling_;
    std::unique_ptr<Signing> signing_;
    std::vector<Candidate> locals_;
    std::vector<Check> checks_;
    std::size_t learned_ = 0;
    ms start_, lastPaced_{};
    bool pacedOnce_ = false;
    bool anySuccess_ = false;
    ms firstSuccess_{};
    bool nominating_ = false;
    Datagram nomination_;
    Candidate nominated_;
    ms nominationSent_{};
    Outcome outcome_ = Outcome::Going;
    Endpoint remote_;
    Path path_ = Path::Relay;
};
