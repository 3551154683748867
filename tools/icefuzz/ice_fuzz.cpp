// What a stranger can make the meeting read, driven by libFuzzer: a lobby's
// line of a candidate, a STUN server's answer, and datagrams on the game's
// socket between an honest host and joiner, some forged, some bent on the way,
// and a relay's answers and channel data.
// The first byte picks which; the rest is a script of events for it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_script.h"
#include "ice/candidate.h"
#include "ice/check_list.h"
#include "ice/stun_probe.h"
#include "ice/turn_client.h"

namespace {

using ms = std::chrono::milliseconds;

void CheckSent(const std::vector<Datagram>& out, std::size_t most) {
    CHECK(out.size() <= most);
    for (const Datagram& d : out)
        CHECK(d.size > 0 && d.size <= d.bytes.size() && LooksLikeStun(d.bytes.data(), d.size));
}

// A line that is read at all reads back as written, and no longer than the lobby carries.
void FuzzLine(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto c = ParseCandidateLine(line);
    if (!c) return;
    CHECK(line.size() <= 64);
    CHECK(CandidateLine(*c) == line);
    CHECK(c->address.port != 0 && c->prefixLength >= 1 && c->prefixLength <= 32);
}

// Forged answers to a probe of two servers: nothing but an answer from a server to its request is taken.
void FuzzProbe(FuzzScript& s) {
    const Endpoint servers[] = {{0x7f000001, 3478}, {0x7f000002, 3478}};
    StunProbe probe(servers, ms(0));
    std::vector<Datagram> sent;
    probe.Step(ms(0), sent);
    CheckSent(sent, 2);
    while (s.More()) {
        const std::uint8_t what = s.Byte();
        const Endpoint from = servers[what & 1];
        std::vector<std::uint8_t> bytes;
        if (what & 2) {
            // A genuine request with a bent byte: the server's answer is the request's transaction.
            const Datagram& d = sent[what & 1];
            bytes.assign(d.bytes.begin(), d.bytes.begin() + d.size);
            bytes[s.Byte() % bytes.size()] ^= s.Byte();
            bytes[0] |= 0x01;  // a success answer's class
        } else {
            bytes = s.Chunk();
        }
        // Taken only as the answer to the request that went to that server.
        if (probe.Receive(from, bytes.data(), bytes.size()))
            CHECK(bytes.size() >= 20 && std::memcmp(bytes.data() + 4, sent[what & 1].bytes.data() + 4, 16) == 0);
    }
}

// An honest pairing with a liar on the wire: forged datagrams from anyone, the
// honest ones delivered, dropped or bent. Whatever happens, both stay bounded.
void FuzzPairing(FuzzScript& s) {
    const Credentials host{"hOsT", "host-password-0123456789"}, joiner{"j01n", "joiner-password-012345678"};
    const Endpoint hostAt{0xcb007105, 7000}, joinerAt{0xc6336414, 7001};
    const std::vector<Candidate> hosts{{CandidateKind::Host, hostAt, 24, 100},
                                       {CandidateKind::Mapped, {0xc6336409, 7000}, 32, 90}};
    const std::vector<Candidate> joiners{{CandidateKind::Host, joinerAt, 24, 100},
                                         {CandidateKind::ServerReflexive, {0xc6336407, 7001}, 32, 80}};
    CheckList lists[2] = {CheckList(false, host, joiner, hosts, joiners, ms(0)),
                          CheckList(true, joiner, host, joiners, hosts, ms(0))};
    const Endpoint at[2] = {hostAt, joinerAt};
    std::vector<Datagram> wire[2];  // what each side sent, not delivered yet
    ms now{0};
    int events = 0;
    while (s.More() && ++events < 2000) {
        const std::uint8_t what = s.Byte();
        const int side = what & 1;
        std::vector<Datagram> out;
        switch ((what >> 1) % 5) {
        case 0: {  // a forged datagram from anyone
            const std::vector<std::uint8_t> bytes = s.Chunk();
            const Endpoint from{s.Value<std::uint32_t>(), s.Value<std::uint16_t>()};
            lists[side].Receive(from, bytes.data(), bytes.size(), now, out);
            break;
        }
        case 1: {  // time passes
            now += ms(s.Byte() * 10);
            lists[side].Step(now, out);
            break;
        }
        case 2:    // the oldest honest datagram arrives
        case 3: {  // ... bent on the way
            std::vector<Datagram>& queue = wire[1 - side];
            if (queue.empty()) break;
            Datagram d = queue.front();
            queue.erase(queue.begin());
            if ((what >> 1) % 5 == 3) d.bytes[s.Byte() % d.size] ^= std::uint8_t(s.Byte() | 1);
            lists[side].Receive(at[1 - side], d.bytes.data(), d.size, now, out);
            break;
        }
        case 4:  // the oldest is lost
            if (!wire[side].empty()) wire[side].erase(wire[side].begin());
            break;
        }
        CheckSent(out, 2 * (kMaxCandidates + CheckList::kMaxLearned) + 2);
        for (const Datagram& d : out)
            if (wire[side].size() < 64) wire[side].push_back(d);
    }
    // Both sides that chose, chose alike.
    if (lists[0].State() == CheckList::Outcome::Chosen && lists[1].State() == CheckList::Outcome::Chosen)
        CHECK(lists[0].ChosenPath() == lists[1].ChosenPath());
}

// A relay's forged answers, channel data and indications, from it or from anyone:
// the client sends to the relay alone, hands over only bytes that arrived, and
// frames within the buffer it is given.
void FuzzRelay(FuzzScript& s) {
    const Endpoint relay{0x7f000001, 3478}, peer{0x7f000001, 5000};
    const std::uint32_t other = 0xcb00710c;
    TurnClient client(relay, "user", "password", ms(0));
    ms now(0);
    std::vector<Datagram> out;
    while (s.More()) {
        out.clear();
        switch (s.Byte() % 4) {
        case 0:
            now += ms(s.Byte() * 20);
            client.Step(now, out);
            break;
        case 1: {
            const std::vector<std::uint8_t> bytes = s.Chunk();
            const Endpoint from = s.Byte() & 1 ? relay : Endpoint{s.Value<std::uint32_t>(), s.Value<std::uint16_t>()};
            std::span<const std::uint8_t> payload;
            Endpoint sender;
            client.Receive(from, bytes.data(), bytes.size(), now, payload, sender);
            CHECK(payload.empty() ||
                  (payload.data() >= bytes.data() && payload.data() + payload.size() <= bytes.data() + bytes.size()));
            // Only the paired player's addresses get through.
            CHECK(payload.empty() || sender.ip == peer.ip || sender.ip == other);
            break;
        }
        case 2:
            if (s.Byte() & 1) {
                client.Bind(peer, now);
            } else {
                const std::uint32_t ips[] = {peer.ip, other};
                client.Permit(ips, now);
            }
            break;
        case 3: {
            const std::vector<std::uint8_t> bytes = s.Chunk();
            std::uint8_t framed[128];
            const Endpoint to = s.Byte() & 1 ? peer : Endpoint{s.Value<std::uint32_t>(), s.Value<std::uint16_t>()};
            const std::size_t n = client.Wrap(to, bytes.data(), bytes.size(), framed);
            CHECK(n == 0 || (n >= bytes.size() + 4 && n <= sizeof framed));
            break;
        }
        }
        CHECK(out.size() <= 4);
        for (const Datagram& d : out)
            CHECK(d.to == relay && d.size > 0 && d.size <= d.bytes.size() && LooksLikeStun(d.bytes.data(), d.size));
    }
    out.clear();
    client.Release(now, out);
    CHECK(out.size() <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzScript s(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        FuzzLine(data + 1, size - 1);
        break;
    case 1:
        FuzzProbe(s);
        break;
    case 2:
        FuzzPairing(s);
        break;
    case 3:
        FuzzRelay(s);
        break;
    }
    return 0;
}
