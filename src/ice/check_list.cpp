/*
 * Runs ICE-style connectivity checks between this player's candidates and the other's, exchanging
 * STUN Binding messages signed and validated with short-term credentials by a STUN agent. The
 * constructor pairs each tidied remote candidate with the best path any local candidate gives it
 * and sorts the checks by that path. Step, called repeatedly, paces new checks, resends unanswered
 * ones and, on the controlling side, nominates a succeeded pair. Receive answers the other side's
 * checks, learns addresses it did not list, and records responses. The outcome moves from Going to
 * Chosen, with path_ and remote_ set, or to Failed after the role's time limit, and after that no
 * method changes it.
 */
#include "ice/check_list.h"

#include <stun/stunagent.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "ice/stun_wire.h"

namespace {

// Where the joiner sent a check, signed with the rest: the host cannot tell from
// its one socket which of its addresses was used, and both sides must name the pair alike.
constexpr auto kSentTo = StunAttribute(0xC4A7);

// Each character is drawn from the 64-symbol table with std::random_device. The range stops at
// sizeof - 2 so the string's terminating null is never picked.
std::string RandomText(std::size_t length) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string text(length, ' ');
    for (char& c : text) c = kChars[pick(random)];
    return text;
}

// The same address twice (a router's mapping that is also what the STUN server saw) is kept once, as its best kind.
std::vector<Candidate> Tidy(std::vector<Candidate> list) {
    // Candidates with a zero address or port are dropped before sorting.
    std::erase_if(list, [](const Candidate& c) { return c.address.ip == 0 || c.address.port == 0; });
    // The stable sort by kind puts the best kind first while keeping the given order within a
    // kind. The first copy of a duplicated address is then its best kind, and at most
    // kMaxCandidates survive.
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.kind < b.kind; });
    std::vector<Candidate> kept;
    for (const Candidate& c : list)
        if (kept.size() < kMaxCandidates &&
            std::none_of(kept.begin(), kept.end(), [&](const Candidate& k) { return k.address == c.address; }))
            kept.push_back(c);
    return kept;
}

}  // namespace

// The ufrag is 8 random characters and the password 24.
Credentials NewCredentials() { return {RandomText(8), RandomText(24)}; }

// Held through a unique_ptr, so moving a CheckList moves only the pointer. The agent and the
// password strings keep their addresses.
struct CheckList::Signing {
    StunAgent agent;
    std::string username;          // on our checks: theirs, then ours
    std::string expectedUsername;  // on theirs: ours, then theirs
    std::string localPassword, remotePassword;
    // Sent as the value of the ICE-CONTROLLING or ICE-CONTROLLED attribute on every check.
    std::uint64_t tieBreaker = 0;
};

CheckList::CheckList(bool controlling, Credentials local, Credentials remote, std::vector<Candidate> locals,
                     std::vector<Candidate> remotes, ms now)
    : controlling_(controlling), signing_(std::make_unique<Signing>()), locals_(Tidy(std::move(locals))), start_(now) {
    Signing& s = *signing_;
    // Set up for RFC 5389 messages with short-term credentials and a FINGERPRINT on each message,
    // recognising the attributes in stun_wire's list.
    stun_agent_init(&s.agent, stun_wire::kKnownAttributes, STUN_COMPATIBILITY_RFC5389,
                    StunAgentUsageFlags(STUN_AGENT_USAGE_SHORT_TERM_CREDENTIALS | STUN_AGENT_USAGE_USE_FINGERPRINT));
    s.username = remote.ufrag + ':' + local.ufrag;
    s.expectedUsername = local.ufrag + ':' + remote.ufrag;
    s.localPassword = std::move(local.password);
    s.remotePassword = std::move(remote.password);
    // The 64-bit value joins two 32-bit draws, one in the high half and one in the low half.
    s.tieBreaker = (std::uint64_t(std::random_device{}()) << 32) | std::random_device{}();

    // Tidy keeps at most kMaxCandidates remotes and Learn adds at most kMaxLearned, so push_back
    // never reallocates. A Check pointer, such as the one Learn returns, therefore stays valid.
    checks_.reserve(kMaxCandidates + kMaxLearned);
    for (const Candidate& r : Tidy(std::move(remotes))) {
        Check c;
        c.remote = r;
        c.best = Path::Relay;
        // best is the lowest Path, in enum order from Lan to Relay, that any local candidate gives
        // this remote. With no locals, the pair is judged from LocalAt({}), a peer-reflexive
        // candidate at the default endpoint.
        for (const Candidate& l : locals_) c.best = std::min(c.best, PairPath(l, r));
        if (locals_.empty()) c.best = PairPath(LocalAt({}), r);
        // A remote whose request cannot be built gets no check.
        if (Build(r.address, false, c.request)) checks_.push_back(c);
    }
    // Checks are ordered by best path, then by higher remote priority; equal ones keep Tidy's
    // order.
    std::stable_sort(checks_.begin(), checks_.end(), [](const Check& a, const Check& b) {
        return a.best != b.best ? a.best < b.best : a.remote.priority > b.remote.priority;
    });
}

CheckList::~CheckList() = default;
CheckList::CheckList(CheckList&&) noexcept = default;
CheckList& CheckList::operator=(CheckList&&) noexcept = default;

// PathOf takes the hosting side first. The controlling side passes the remote first, so it plays
// the joiner and both sides name a pair alike.
Path CheckList::PairPath(const Candidate& local, const Candidate& remote) const {
    return controlling_ ? PathOf(remote, local) : PathOf(local, remote);
}

// Returns the listed local candidate with exactly this address, or else a peer-reflexive one for
// it, e.g. an address a router gave us that was never listed.
Candidate CheckList::LocalAt(Endpoint address) const {
    for (const Candidate& l : locals_)
        if (l.address == address) return l;
    Candidate seen;
    seen.kind = CandidateKind::PeerReflexive;
    seen.address = address;
    return seen;
}

// The request carries USERNAME, PRIORITY as a peer-reflexive candidate at top local preference,
// the role attribute with the tie-breaker, USE-CANDIDATE when nominating, and kSentTo with the
// target, signed with the remote password. On any failure out.size stays 0, which Receive's
// transaction match treats as never sent.
bool CheckList::Build(Endpoint to, bool nominate, Datagram& out) {
    Signing& s = *signing_;
    StunMessage msg;
    out.to = to;
    out.size = 0;
    const sockaddr_storage target = stun_wire::ToSockaddr(to);
    if (!stun_agent_init_request(&s.agent, &msg, out.bytes.data(), out.bytes.size(), STUN_BINDING) ||
        stun_message_append_string(&msg, STUN_ATTRIBUTE_USERNAME, s.username.c_str()) != STUN_MESSAGE_RETURN_SUCCESS ||
        stun_message_append32(&msg, STUN_ATTRIBUTE_PRIORITY, CandidatePriority(CandidateKind::PeerReflexive, 65535)) !=
            STUN_MESSAGE_RETURN_SUCCESS ||
        stun_message_append64(&msg, controlling_ ? STUN_ATTRIBUTE_ICE_CONTROLLING : STUN_ATTRIBUTE_ICE_CONTROLLED,
                              s.tieBreaker) != STUN_MESSAGE_RETURN_SUCCESS ||
        (nominate && stun_message_append_flag(&msg, STUN_ATTRIBUTE_USE_CANDIDATE) != STUN_MESSAGE_RETURN_SUCCESS) ||
        stun_message_append_xor_addr(&msg, kSentTo, &target, sizeof(sockaddr_in)) != STUN_MESSAGE_RETURN_SUCCESS)
        return false;
    // The agent keeps the key's address to check the answer with: the password lives as long as the agent.
    out.size = stun_agent_finish_message(&s.agent, &msg, reinterpret_cast<const std::uint8_t*>(s.remotePassword.data()),
                                         s.remotePassword.size());
    // A zero size from finishing the message also counts as failure.
    return out.size != 0;
}

// A check whose best path is Relay waits until kRelayAfter has passed since the start; all others
// may go at once.
bool CheckList::Eligible(const Check& c, ms now) const { return c.best != Path::Relay || now - start_ >= kRelayAfter; }

// The order of steps: give up past the role's time limit; once nominating, only resend the
// nomination; on the controlling side maybe nominate; otherwise resend stale checks and start at
// most one new check per kPace.
CheckList::Outcome CheckList::Step(ms now, std::vector<Datagram>& out) {
    if (outcome_ != Outcome::Going) return outcome_;
    // Failed is stored, so every later call returns at the first line.
    if (now - start_ >= (controlling_ ? kGiveUp : kGiveUpControlled)) return outcome_ = Outcome::Failed;
    if (nominating_) {
        if (now - nominationSent_ >= kResend) {
            out.push_back(nomination_);
            nominationSent_ = now;
        }
        return outcome_;
    }
    // Only the controlling side nominates. A succeeded check is judged by the local address the
    // other side saw us at, which can differ from the path it was planned with.
    if (controlling_ && anySuccess_) {
        const Check* best = nullptr;
        Path bestPath = Path::Relay;
        for (const Check& c : checks_) {
            if (!c.succeeded) continue;
            const Path p = PairPath(LocalAt(c.sawUs), c.remote);
            if (!best || p < bestPath) best = &c, bestPath = p;
        }
        // Nomination waits while any eligible, unanswered check could give a strictly better path.
        // For example, a Direct success waits on a pending Lan check, but only until kSettle has
        // passed since the first success.
        const bool betterOnItsWay = std::any_of(checks_.begin(), checks_.end(), [&](const Check& c) {
            return !c.succeeded && c.best < bestPath && Eligible(c, now);
        });
        if (best && (!betterOnItsWay || now - firstSuccess_ >= kSettle)) {
            Nominate(*best, now, out);
            return outcome_;
        }
    }
    // A started check with no answer is resent every kResend until it succeeds, the outcome
    // settles or nomination begins.
    for (Check& c : checks_)
        if (c.started && !c.succeeded && now - c.sentAt >= kResend) {
            out.push_back(c.request);
            c.sentAt = now;
        }
    // The first new check goes on the first call, then one per kPace, in sorted order, skipping
    // Relay checks until they are eligible.
    if (!pacedOnce_ || now - lastPaced_ >= kPace) {
        for (Check& c : checks_) {
            if (c.started || !Eligible(c, now)) continue;
            out.push_back(c.request);
            c.started = true;
            c.sentAt = now;
            pacedOnce_ = true;
            lastPaced_ = now;
            break;
        }
    }
    return outcome_;
}

void CheckList::Nominate(const Check& best, ms now, std::vector<Datagram>& out) {
    // If the request cannot be built, nothing changes and the next Step picks a best check and
    // tries again.
    if (!Build(best.remote.address, true, nomination_)) return;
    nominating_ = true;
    nominated_ = best.remote;
    nominationSent_ = now;
    out.push_back(nomination_);
}

// Returns the existing check for the address, or adds a peer-reflexive one carrying the priority
// the other side's request named. Additions stop at kMaxLearned and once the outcome is settled;
// the reserve keeps the returned pointer valid.
CheckList::Check* CheckList::Learn(Endpoint from, std::uint32_t priority) {
    for (Check& c : checks_)
        if (c.remote.address == from) return &c;
    if (learned_ >= kMaxLearned || outcome_ != Outcome::Going) return nullptr;
    Check c;
    c.remote.kind = CandidateKind::PeerReflexive;
    c.remote.address = from;
    c.remote.priority = priority;
    c.best = Path::Relay;
    for (const Candidate& l : locals_) c.best = std::min(c.best, PairPath(l, c.remote));
    if (!Build(from, false, c.request)) return nullptr;
    ++learned_;
    checks_.push_back(c);
    return &checks_.back();
}

// A success response to the request's transaction, with XOR-MAPPED-ADDRESS set to where the
// request came from, signed with our own password, since that is the key the other side's checks
// use.
void CheckList::Answer(Endpoint from, const void* request, std::vector<Datagram>& out) {
    Signing& s = *signing_;
    Datagram reply;
    reply.to = from;
    StunMessage msg;
    const sockaddr_storage seen = stun_wire::ToSockaddr(from);
    if (!stun_agent_init_response(&s.agent, &msg, reply.bytes.data(), reply.bytes.size(),
                                  static_cast<const StunMessage*>(request)) ||
        stun_message_append_xor_addr(&msg, STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS, &seen, sizeof(sockaddr_in)) !=
            STUN_MESSAGE_RETURN_SUCCESS)
        return;
    reply.size = stun_agent_finish_message(
        &s.agent, &msg, reinterpret_cast<const std::uint8_t*>(s.localPassword.data()), s.localPassword.size());
    if (reply.size != 0) out.push_back(reply);
}

namespace {

// data holds the expected username and our password. Only an exact match in length and bytes is
// accepted, and the password is then handed back for the integrity check.
bool ValidUsername(StunAgent*, StunMessage*, std::uint8_t* username, std::uint16_t length, std::uint8_t** password,
                   std::size_t* passwordLength, void* data) {
    auto* s = static_cast<std::pair<const std::string*, std::string*>*>(data);
    if (length != s->first->size() || std::memcmp(username, s->first->data(), length) != 0) return false;
    *password = reinterpret_cast<std::uint8_t*>(s->second->data());
    *passwordLength = s->second->size();
    return true;
}

}  // namespace

// Returns false for anything that is not a STUN message meant for this list, and true once it has
// been handled as one, even when nothing changes.
bool CheckList::Receive(Endpoint from, const std::uint8_t* data, std::size_t size, ms now, std::vector<Datagram>& out) {
    if (!LooksLikeStun(data, size)) return false;
    Signing& s = *signing_;
    // The STUN class bits sit in bit 0 of the first byte and bit 4 of the second: 00 is a request
    // and 10 a success response. Indications and error responses fall to the final false.
    const bool request = (data[0] & 0x01) == 0 && (data[1] & 0x10) == 0;
    const bool response = (data[0] & 0x01) == 1 && (data[1] & 0x10) == 0;
    if (request) {
        std::pair<const std::string*, std::string*> names{&s.expectedUsername, &s.localPassword};
        StunMessage msg;
        // The request must carry our expected username and validate against our password, and it
        // must be a Binding request.
        if (stun_agent_validate(&s.agent, &msg, data, size, ValidUsername, &names) != STUN_VALIDATION_SUCCESS ||
            stun_message_get_class(&msg) != STUN_REQUEST || stun_message_get_method(&msg) != STUN_BINDING)
            return false;
        // The answer goes out before anything else, so the other side's check can succeed even
        // when this side learns nothing new.
        Answer(from, &msg, out);
        std::uint32_t priority = 0;
        // When PRIORITY is absent the priority stays 0.
        stun_message_find32(&msg, STUN_ATTRIBUTE_PRIORITY, &priority);
        Check* c = Learn(from, priority);
        // A check that reached us opens the way back: ours to where it came from goes at once.
        if (c && outcome_ == Outcome::Going && !c->succeeded) {
            // A triggered check: sent at once and marked started, so Step's resends take over from
            // here.
            out.push_back(c->request);
            c->started = true;
            c->sentAt = now;
        }
        // On the controlled side, a valid request with USE-CANDIDATE settles the outcome. The path
        // is judged from the local address the other side says it sent to, since one socket cannot
        // tell which address was used.
        if (!controlling_ && outcome_ == Outcome::Going &&
            stun_message_find_flag(&msg, STUN_ATTRIBUTE_USE_CANDIDATE) == STUN_MESSAGE_RETURN_SUCCESS) {
            sockaddr_storage target{};
            socklen_t length = sizeof target;
            // Without a readable kSentTo, the request is still answered and handled, but nothing
            // is chosen.
            if (stun_message_find_xor_addr(&msg, kSentTo, &target, &length) != STUN_MESSAGE_RETURN_SUCCESS) return true;
            const auto sentTo = stun_wire::FromSockaddr(target, length);
            if (!sentTo) return true;
            Candidate remote;
            remote.kind = CandidateKind::PeerReflexive;
            remote.address = from;
            // A known check's candidate, with its kind and priority, replaces the bare
            // peer-reflexive one built above.
            if (c) remote = c->remote;
            path_ = PairPath(LocalAt(*sentTo), remote);
            remote_ = from;
            outcome_ = Outcome::Chosen;
        }
        return true;
    }
    if (!response) return false;
    // An answer counts only from where its check went, for a check we sent.
    const auto sameTransaction = [&](const Datagram& sent) {
        // sent.size != 0 leaves out requests never built. The comparison starts at byte 4, past
        // the message type and length, and covers the transaction id field.
        return sent.size != 0 && sent.to == from &&
               std::memcmp(data + 4, sent.bytes.data() + 4, STUN_MESSAGE_TRANS_ID_LEN) == 0;
    };
    const bool forNomination = nominating_ && sameTransaction(nomination_);
    Check* check = nullptr;
    for (Check& c : checks_)
        if (c.started && sameTransaction(c.request)) check = &c;
    // A response to no transaction of ours is left to other handlers.
    if (!forNomination && !check) return false;
    StunMessage msg;
    // Anything the agent rejects, or a class other than a success response, is refused.
    if (stun_agent_validate(&s.agent, &msg, data, size, nullptr, nullptr) != STUN_VALIDATION_SUCCESS ||
        stun_message_get_class(&msg) != STUN_RESPONSE)
        return false;
    sockaddr_storage seen{};
    socklen_t length = sizeof seen;
    // A response with no usable mapped address is consumed but records nothing.
    if (stun_message_find_xor_addr(&msg, STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS, &seen, &length) !=
        STUN_MESSAGE_RETURN_SUCCESS)
        return true;
    const auto sawUs = stun_wire::FromSockaddr(seen, length);
    if (!sawUs) return true;
    // The nomination's answer settles the outcome from the address the other side saw us at and
    // the nominated remote; a second answer changes nothing.
    if (forNomination) {
        if (outcome_ == Outcome::Going) {
            path_ = PairPath(LocalAt(*sawUs), nominated_);
            remote_ = from;
            outcome_ = Outcome::Chosen;
        }
        return true;
    }
    check->succeeded = true;
    check->sawUs = *sawUs;
    // Only the first success sets firstSuccess_, which starts the kSettle wait that Step uses.
    if (!anySuccess_) firstSuccess_ = now;
    anySuccess_ = true;
    return true;
}
