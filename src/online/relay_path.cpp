/*
 * Carries a host's game traffic through a TURN relay, all from the link's own socket. The
 * constructor opens a loopback adapter and hooks Carry onto the link's after-sending callback.
 * Step sends the TURN client's due requests, Expect permits the joiner's public addresses, and
 * Choose binds a channel to the chosen joiner. Receive unwraps what the relay delivers: checks go
 * back to the caller and their senders are remembered so Send answers through the relay, the
 * chosen joiner's game goes to ENet through the adapter, and anything else is counted.
 */
#include "online/relay_path.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kLoopback = 0x7f000001;

}  // namespace

RelayPath::RelayPath(EnetLink& link, Endpoint server, std::string username, std::string password, ms now)
    : link_(link), turn_(server, std::move(username), std::move(password), now) {
    // out_ is refilled by Step and Release and cleared after each flush, so its capacity is
    // reused.
    out_.reserve(8);
    adapter_ = RelayAdapter::Open(link_.Port(), error_);
    // Carry dereferences the adapter, so it is hooked only when the adapter opened.
    if (adapter_) link_.SetAfterSending([this] { Carry(); });
}

RelayPath::~RelayPath() = default;

void RelayPath::Step(ms now) {
    if (!adapter_) return;
    turn_.Step(now, out_);
    for (const Datagram& d : out_) link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
    out_.clear();
    // A channel frames in 4 bytes where a Send indication takes 36.
    if (chosen_) turn_.Bind(*chosen_, now);
}

std::optional<Endpoint> RelayPath::Relayed() const {
    // Without the adapter there is no way to hand relayed game to ENet, so no address is offered
    // even if the relay allocated one.
    if (!adapter_ || turn_.state() != TurnClient::State::Allocated) return std::nullopt;
    return turn_.Relayed();
}

// The adapter's failure is reported ahead of the relay's.
const std::string& RelayPath::Error() const { return !error_.empty() ? error_ : turn_.Error(); }

void RelayPath::Expect(std::span<const Candidate> remotes, ms now) {
    // A new joiner drops the old choice and the addresses heard through the relay, so Send no
    // longer routes the previous joiner's answers through it.
    chosen_.reset();
    heardCount_ = 0;
    // The relay refuses a permission for a private address, and would pass nothing from one.
    std::array<std::uint32_t, kMaxCandidates> ips{};
    std::size_t count = 0;
    for (const Candidate& c : remotes)
        if (count < ips.size() && !PrivateAddress(c.address.ip)) ips[count++] = c.address.ip;
    turn_.Permit(std::span(ips.data(), count), now);
}

void RelayPath::Choose(Endpoint joiner, ms now) {
    chosen_ = joiner;
    turn_.Bind(joiner, now);
}

Endpoint RelayPath::EnetSees() const { return {kLoopback, adapter_ ? adapter_->Port() : std::uint16_t(0)}; }

bool RelayPath::Receive(Endpoint from, const std::uint8_t* data, std::size_t size, ms now,
                        std::span<const std::uint8_t>& check, Endpoint& sender) {
    check = {};
    std::span<const std::uint8_t> payload;
    if (!adapter_ || !turn_.Receive(from, data, size, now, payload, sender)) return false;
    // An empty payload is the relay's own message, consumed here but still from the relay.
    if (payload.empty()) return true;
    if (LooksLikeStun(payload.data(), payload.size())) {
        // Its answers go back the way it came: the joiner's router lets in only the relay.
        if (!HeardThrough(sender) && heardCount_ < heard_.size()) heard_[heardCount_++] = sender;
        // The view points into `data`, so it is valid only as long as the caller's buffer is.
        check = payload;
    } else if (chosen_ && sender == *chosen_) {
        adapter_->Deliver(payload.data(), payload.size());
    } else {
        ++strangers_;
    }
    return true;
}

bool RelayPath::HeardThrough(Endpoint e) const {
    return std::find(heard_.begin(), heard_.begin() + heardCount_, e) != heard_.begin() + heardCount_;
}

void RelayPath::Send(const Datagram& d) {
    if (!HeardThrough(d.to)) {
        link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
        return;
    }
    // Wrap returns 0 when it cannot frame the datagram, and then nothing is sent.
    const std::size_t n = turn_.Wrap(d.to, d.bytes.data(), d.size, framed_);
    if (n > 0) link_.SendDatagram(turn_.Server().ip, turn_.Server().port, framed_.data(), n);
}

void RelayPath::Carry() {
    // Runs after each send by the link; until a joiner is chosen, what ENet wrote to the adapter
    // is dropped.
    adapter_->Collect([this](const std::uint8_t* data, std::size_t size) {
        if (!chosen_) return;
        const std::size_t n = turn_.Wrap(*chosen_, data, size, framed_);
        if (n > 0) link_.SendDatagram(turn_.Server().ip, turn_.Server().port, framed_.data(), n);
    });
}

void RelayPath::Release(ms now) {
    turn_.Release(now, out_);
    for (const Datagram& d : out_) link_.SendDatagram(d.to.ip, d.to.port, d.bytes.data(), d.size);
    out_.clear();
}
