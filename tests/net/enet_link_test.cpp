// The online link: its messages byte for byte, and the handshake and input
// messages over a real UDP socket on this machine.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "net/enet_link.h"
#include "raw_peer.h"

namespace {

Message InputsMessage() {
    Message m;
    m.Kind = MessageKind::Inputs;
    m.Inputs.Ack = 41;
    m.Inputs.First = 40;
    m.Inputs.Count = 2;
    m.Inputs.Inputs[0] = SeatInput{0x7FF, 0, 0, 0, 0};
    m.Inputs.Inputs[1] = SeatInput{5, 1, 0x81, 65535, 32768};
    m.Inputs.ChecksumFrame = 120;
    m.Inputs.Checksum = 0x0123456789ABCDEFull;
    return m;
}

std::vector<std::uint8_t> Bytes(const Message& m) {
    MessageBytes out;
    const std::size_t size = EncodeMessage(m, out);
    return {out.begin(), out.begin() + std::ptrdiff_t(size)};
}

TEST(Packets, InputsKeepEveryFieldInAFixedLittleEndianLayout) {
    const std::vector<std::uint8_t> bytes = Bytes(InputsMessage());
    ASSERT_EQ(bytes.size(), 6u + 8 + 8 + 1 + 2 * 8 + 8 + 8 + 1);  // the last byte: the host's watchers
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<std::uint8_t>{'K', 'V', 'N', 'T', kNetProtocol, std::uint8_t(MessageKind::Inputs), 41}));
    Message back;
    ASSERT_TRUE(DecodeMessage(bytes.data(), bytes.size(), back));
    const InputPacket& p = back.Inputs;
    EXPECT_EQ(p.Ack, 41);
    EXPECT_EQ(p.First, 40);
    ASSERT_EQ(p.Count, 2);
    EXPECT_EQ(p.Inputs[0], InputsMessage().Inputs.Inputs[0]);
    EXPECT_EQ(p.Inputs[1], InputsMessage().Inputs.Inputs[1]);
    EXPECT_EQ(p.ChecksumFrame, 120);
    EXPECT_EQ(p.Checksum, 0x0123456789ABCDEFull);
}

TEST(Packets, WhatCannotBeTrueIsNotRead) {
    const std::vector<std::uint8_t> good = Bytes(InputsMessage());
    struct Case {
        const char* what;
        std::size_t at;  // the byte changed, or the size cut to
        int value;       // -1: cut the message to `at` bytes; -2: one byte more
    };
    // Offsets: 0 magic, 4 protocol, 5 kind, 6 ack, 14 first, 22 count, 23 the first seat
    // (keys 23, pad 25, buttons 26, x 27, y 29), 31 the second seat, 39 checksum frame.
    const Case cases[] = {
        {"foreign mark", 0, 'X'},
        {"other protocol", 4, kNetProtocol + 1},
        {"unknown kind", 5, 99},
        {"no kind", 5, 0},
        {"ack before -1", 13, 0x80},
        {"negative first frame", 21, 0x80},
        {"more inputs than a packet holds", 22, InputPacket::kMaxInputs + 1},
        {"count beyond the bytes", 22, 3},
        {"a key past the seat's eleven", 24, 0x08},
        {"pad presence neither 0 nor 1", 25, 2},
        {"an absent pad with buttons", 26, 1},
        {"checksum frame off the 60-frame beat", 39, 121},
        {"cut short", 30, -1},
        {"header only", 6, -1},
        {"empty", 0, -1},
        {"a byte too many", 0, -2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        if (c.value == -1)
            bad.resize(c.at);
        else if (c.value == -2)
            bad.push_back(0);
        else
            bad[c.at] = std::uint8_t(c.value);
        Message m;
        EXPECT_FALSE(DecodeMessage(bad.data(), bad.size(), m)) << c.what;
    }

    Message welcome;
    welcome.Kind = MessageKind::Welcome;
    welcome.Delay = kMaxDelay;
    std::vector<std::uint8_t> bytes = Bytes(welcome);
    Message m;
    EXPECT_TRUE(DecodeMessage(bytes.data(), bytes.size(), m));
    bytes.back() = kMaxDelay + 1;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), m)) << "a delay past the longest";

    Message bye;
    bye.Kind = MessageKind::Goodbye;
    bye.LastFrame = 130;
    bye.OutOfStepFrame = 120;
    bytes = Bytes(bye);
    EXPECT_TRUE(DecodeMessage(bytes.data(), bytes.size(), m));
    EXPECT_EQ(m.LastFrame, 130);
    bytes[14] = 121;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), m)) << "a goodbye's frame off the 60-frame beat";
    bytes[14] = 120;
    bytes[13] = 0x80;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), m)) << "a goodbye's negative frame count";
}

Offer OfferOf(std::uint64_t catalogue, int delay) { return {TextHash("v", 1), catalogue, delay, 1000.0 / 60}; }

struct Outcome {
    bool played = false;
    int delay = -1;
    std::string message;
};

// Both sides' handshakes, side by side as two computers run them.
void Handshake(const Offer& host, const Offer& joiner, const LinkSimulation& sim, Outcome& hosted, Outcome& joined) {
    std::string error;
    // Port 0: the system picks a free one.
    auto listening = EnetLink::Listen(0, sim, error);
    ASSERT_TRUE(listening) << error;
    const int port = listening->Port();
    std::atomic<bool> joinerDone = false;
    std::thread hostSide([&] {
        // A host lets a joiner it cannot play with go and waits on, here until the joiner is done.
        hosted.played = listening->Handshake(
            host, [&] { return !joinerDone; }, hosted.delay, hosted.message,
            [&](const std::string& refused) { hosted.message = refused; });
        // A host plays on: what it said last goes out while it does.
        while (hosted.played && !joinerDone) listening->Service(5, [](const InputPacket&) {});
    });
    auto joining = EnetLink::Connect("127.0.0.1", port, sim, error);
    if (joining)
        joined.played = joining->Handshake(
            joiner, [] { return true; }, joined.delay, joined.message);
    joinerDone = true;
    hostSide.join();
    ASSERT_TRUE(joining) << error;
}

TEST(Link, TheHandshakeSettlesTheDelayOrEndsWithTheSameWordsOnBothSides) {
    struct Case {
        const char* what;
        Offer host, joiner;
        LinkSimulation sim;
        bool plays;
        int delay;
        const char* message;
    };
    const Case cases[] = {
        {"asked by the host", OfferOf(1, 2), OfferOf(1, -1), {}, true, 2, ""},
        {"asked by the joiner", OfferOf(1, -1), OfferOf(1, 4), {}, true, 4, ""},
        {"from a quick round trip", OfferOf(1, -1), OfferOf(1, -1), {}, true, 0, ""},
        {"from 50 ms each way", OfferOf(1, -1), OfferOf(1, -1), {50, 0}, true, 3, ""},
        {"other catalogue",
         OfferOf(1, -1),
         OfferOf(2, -1),
         {},
         false,
         -1,
         "the two computers have different machine and weapon catalogues"},
        {"other version",
         {TextHash("w", 1), 1, -1, 1000.0 / 60},
         OfferOf(1, -1),
         {},
         false,
         -1,
         "the two computers run different versions of Kravolt"},
        {"other delays",
         OfferOf(1, 1),
         OfferOf(1, 3),
         {},
         false,
         -1,
         "the two computers asked for different input delays (--delay)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome hosted, joined;
        Handshake(c.host, c.joiner, c.sim, hosted, joined);
        EXPECT_EQ(hosted.played, c.plays);
        EXPECT_EQ(joined.played, c.plays);
        // The host names who it refused, with the joiner's words.
        EXPECT_TRUE(hosted.message.starts_with(c.plays ? "" : "127.0.0.1:")) << hosted.message;
        EXPECT_TRUE(hosted.message.ends_with(c.message)) << hosted.message;
        EXPECT_EQ(joined.message, c.message);
        if (c.plays) {
            EXPECT_EQ(hosted.delay, c.delay);
            EXPECT_EQ(joined.delay, c.delay);
        }
    }
}

TEST(Link, BadAndForeignMessagesAreDroppedAndCounted) {
    std::string error;
    auto link = EnetLink::Listen(0, {}, error);
    ASSERT_TRUE(link) << error;
    RawPeer peer(link->Port());

    std::vector<std::uint8_t> foreign = {'G', 'E', 'T', ' ', '/'};
    std::vector<std::uint8_t> tooMany = Bytes(InputsMessage());
    tooMany[22] = 40;
    Message hello;
    hello.Kind = MessageKind::Hello;
    hello.ProgramHash = TextHash("v", 1);
    hello.CatalogueHash = 1;
    std::vector<Message> greeting;
    // Before its hello the peer sends inputs, which no joiner does; the host waits on for the hello.
    greeting.push_back(InputsMessage());
    greeting.push_back(hello);
    int delay = -1;
    std::string message;
    ASSERT_TRUE(link->Handshake(
        OfferOf(1, 1), [&] { return peer.PumpNow(greeting), true; }, delay, message))
        << message;
    EXPECT_EQ(link->Dropped(), 1);
    EXPECT_EQ(delay, 1);
    for (int i = 0; i < 100 && peer.Heard(MessageKind::Welcome) == 0; ++i) {
        peer.PumpNow({});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(peer.Heard(MessageKind::Welcome), 1u);

    // In the game: a foreign datagram, a message past its limits and a handshake
    // message are dropped; the sound input message between them arrives alone.
    peer.Send(foreign);
    peer.Send(tooMany, 1);
    peer.Send(Bytes(InputsMessage()), 1);
    peer.Send(Bytes(hello));
    std::vector<InputPacket> received;
    for (int i = 0; i < 50 && link->Dropped() < 4; ++i) {
        EXPECT_EQ(link->Service(10, [&](const InputPacket& p) { received.push_back(p); }), EnetLink::Event::None);
        peer.PumpNow({});
    }
    EXPECT_EQ(link->Dropped(), 4);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].First, 40);
}

TEST(Link, WorkPerStepAndEchoesPerSecondHaveLimitsAndWhatIsBeyondIsCounted) {
    std::string error;
    auto link = EnetLink::Listen(0, {}, error);
    ASSERT_TRUE(link) << error;
    RawPeer peer(link->Port());
    Message hello;
    hello.Kind = MessageKind::Hello;
    hello.ProgramHash = TextHash("v", 1);
    hello.CatalogueHash = 1;
    int delay = -1;
    std::string message;
    ASSERT_TRUE(link->Handshake(
        OfferOf(1, 1), [&] { return peer.PumpNow({hello}), true; }, delay, message))
        << message;
    ASSERT_EQ(link->OverLimits(), 0);

    // A hundred input messages wait when the link is next served: one step takes 64 of them.
    for (int i = 0; i < 100; ++i) peer.Send(Bytes(InputsMessage()), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int received = 0;
    EXPECT_EQ(link->Service(0, [&](const InputPacket&) { ++received; }), EnetLink::Event::None);
    EXPECT_EQ(received, 64);
    EXPECT_EQ(link->OverLimits(), 36);

    // Of two hundred probes, eight a second are answered and the rest counted.
    Message probe;
    probe.Kind = MessageKind::Probe;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) peer.Send(Bytes(probe));
    for (int i = 0; i < 500 && int(peer.Heard(MessageKind::Echo)) + link->OverLimits() - 36 < 200; ++i) {
        link->Service(10, [](const InputPacket&) {});
        peer.PumpNow({});
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(int(peer.Heard(MessageKind::Echo)), 8);
    EXPECT_LE(int(peer.Heard(MessageKind::Echo)), 8 * (seconds.count() + 1));
    EXPECT_EQ(int(peer.Heard(MessageKind::Echo)) + link->OverLimits(), 36 + 200);
    EXPECT_EQ(link->Dropped(), link->OverLimits());
}

// Host and joiner past a sound handshake.
struct Pair {
    std::unique_ptr<EnetLink> host, joiner;
};

Pair Connected(const LinkSimulation& joinerSim) {
    Pair pair;
    std::string error, message;
    pair.host = EnetLink::Listen(0, {}, error);
    if (!pair.host) return pair;
    bool hosted = false;
    std::thread hostSide([&] {
        int delay = -1;
        std::string said;
        hosted = pair.host->Handshake(
            OfferOf(1, 0), [] { return true; }, delay, said);
    });
    pair.joiner = EnetLink::Connect("127.0.0.1", pair.host->Port(), joinerSim, error);
    int delay = -1;
    const bool joined = pair.joiner && pair.joiner->Handshake(
                                           OfferOf(1, -1), [] { return true; }, delay, message);
    hostSide.join();
    if (!hosted || !joined) pair = {};
    return pair;
}

TEST(Link, AGoodbyeComesAfterTheLastInputsAndNamesTheLastFrame) {
    // Every input message the joiner sends the ordinary way is lost; the last ones are not.
    for (const std::int64_t outOfStep : {0, 120}) {
        Pair pair = Connected({0, 100});
        ASSERT_TRUE(pair.host && pair.joiner);
        InputPacket p = InputsMessage().Inputs;
        p.Ack = -1;
        for (p.First = 0; p.First < 96; p.First += InputPacket::kMaxInputs) {
            p.Count = InputPacket::kMaxInputs;
            pair.joiner->Send(p);
            pair.joiner->SendFinal(p);
        }
        pair.joiner->Goodbye(96, outOfStep);
        pair.joiner->Hangup();
        std::vector<std::int64_t> firsts;
        EnetLink::Event event = EnetLink::Event::None;
        for (int i = 0; i < 100 && event == EnetLink::Event::None; ++i)
            event = pair.host->Service(10, [&](const InputPacket& in) { firsts.push_back(in.First); });
        EXPECT_EQ(event, outOfStep ? EnetLink::Event::OutOfStep : EnetLink::Event::Left);
        EXPECT_EQ(firsts, (std::vector<std::int64_t>{0, 32, 64}));
        EXPECT_EQ(pair.host->PeerLastFrame(), 96);
        EXPECT_EQ(pair.host->OutOfStepFrame(), outOfStep);
    }
    // A side that hangs up without a goodbye has named no frame.
    Pair pair = Connected({});
    ASSERT_TRUE(pair.host && pair.joiner);
    pair.joiner->Hangup();
    EnetLink::Event event = EnetLink::Event::None;
    for (int i = 0; i < 100 && event == EnetLink::Event::None; ++i)
        event = pair.host->Service(10, [](const InputPacket&) {});
    EXPECT_EQ(event, EnetLink::Event::Lost);
}

}  // namespace

// The checks that find the way between two routers share the game's socket: what
// the caller sends goes from the port ENet uses, what the caller takes back ENet
// never sees, and the way found reaches the host with the connection.
TEST(Link, DatagramsOfTheCallersOwnShareTheSocketAndNeverReachENet) {
    std::string error;
    auto host = EnetLink::Listen(0, {}, error);
    ASSERT_TRUE(host) << error;
    auto joiner = EnetLink::Open({}, error);
    ASSERT_TRUE(joiner) << error;
    ASSERT_GT(joiner->Port(), 0);

    const std::uint8_t check[] = {0xAA, 0xBB, 0xCC, 0xDD};
    std::vector<std::pair<std::uint32_t, std::uint16_t>> taken;
    host->SetDivert([&](std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
        if (size != sizeof check || !std::equal(data, data + size, check)) return false;
        taken.emplace_back(ip, port);
        return true;
    });
    joiner->SendDatagram(0x7F000001, std::uint16_t(host->Port()), check, sizeof check);
    ASSERT_TRUE(joiner->ConnectTo(0x7F000001, std::uint16_t(host->Port()), 4));

    const Offer offer{1, 2, -1, 1000.0 / 60};
    std::atomic<bool> joinerDone = false;
    bool hosted = false;
    std::thread hostSide([&] {
        int delay = 0;
        std::string message;
        hosted = host->Handshake(
            offer, [&] { return !joinerDone; }, delay, message);
        while (hosted && !joinerDone) host->Service(5, [](const InputPacket&) {});
    });
    int delay = 0;
    std::string message;
    const bool joined = joiner->Handshake(
        offer, [] { return true; }, delay, message);
    joinerDone = true;
    hostSide.join();

    ASSERT_TRUE(joined) << message;
    ASSERT_TRUE(hosted);
    EXPECT_EQ(taken, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{0x7F000001, joiner->Port()}}));
    EXPECT_EQ(host->PeerConnectData(), 4u);
    EXPECT_EQ(host->Dropped(), 0);
}
