// The lobby client against a real ejabberd on loopback, started once for the suite.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "lobby/lobby_client.h"
#include "support/private_lobby.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kProtocol = 7;

// Steps the clients until `done` holds, for at most `limit`.
bool Pump(std::initializer_list<LobbyClient*> clients, const std::function<bool()>& done,
          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // The condition is checked before every round, so one that already holds returns true without
    // stepping anyone. The deadline is checked only after a false condition, so the last round's
    // result still counts. Passing a condition that is always false turns Pump into a plain wait
    // of the whole limit, in which every listed client keeps stepping.
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        for (LobbyClient* c : clients) c->Step(10);
    }
    return true;
}

// Returns the first entry with that name, or nullptr. The pointer leads into the container
// players() returns, so it holds only while that container is unchanged, and callers look it up
// again after each Pump.
const ListedPlayer* Find(const LobbyClient& c, const std::string& name) {
    const auto& list = c.players();
    const auto at = std::find_if(list.begin(), list.end(), [&](const ListedPlayer& p) { return p.name == name; });
    return at == list.end() ? nullptr : &*at;
}

class LobbyServer : public testing::Test {
protected:
    // One server serves every test in the suite. When Missing gives a reason, nothing is started
    // and each test skips with that reason. Start reports success as an empty string and failure
    // as text, which the assertion prints. The folder and port are copied into statics so that
    // Login can build logins without the PrivateLobby.
    static void SetUpTestSuite() {
        skip_ = PrivateLobby::Missing();
        if (!skip_.empty()) return;
        lobby_.emplace();
        const std::string failed = lobby_->Start();
        ASSERT_EQ(failed, "");
        dir_ = lobby_->dir();
        port_ = lobby_->port();
    }

    // When the suite was skipped, lobby_ was never engaged and reset does nothing.
    static void TearDownTestSuite() { lobby_.reset(); }

    // A failed Start still leaves lobby_ engaged, so it is the Running check that fails each test
    // instead of letting it talk to no server.
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(lobby_ && lobby_->Running());
    }

    // The certificate file is the one in the server's own folder, so TLS is checked against that
    // authority. The failure cases change copies of this login one field at a time.
    static LobbyLogin Login(const std::string& name) {
        LobbyLogin l;
        l.server = "localhost";
        l.port = port_;
        l.name = name;
        l.caFile = (dir_ / "ca.pem").string();
        return l;
    }

    // Two stages. First pump until no client is still Connecting, whichever way it ended. Then
    // require that every client is InRoom. For example, one Failed client and one InRoom client
    // give false, and so does a timeout, through the &&.
    static bool InRoom(std::initializer_list<LobbyClient*> clients) {
        return Pump(clients,
                    [&] {
                        return std::all_of(clients.begin(), clients.end(),
                                           [](LobbyClient* c) { return c->state() != LobbyClient::State::Connecting; });
                    }) &&
               std::all_of(clients.begin(), clients.end(),
                           [](LobbyClient* c) { return c->state() == LobbyClient::State::InRoom; });
    }

    // Set once by SetUpTestSuite and only read by the tests. A non-empty skip_ means the server
    // could not be run here.
    static inline std::string skip_;
    static inline std::optional<PrivateLobby> lobby_;
    static inline fs::path dir_;
    static inline int port_ = 0;
};

TEST_F(LobbyServer, TwoPlayersListEachOtherMeetAndPart) {
    LobbyClient ann(Login("ann"), kProtocol, "1.2.0");
    LobbyClient bob(Login("bob"), kProtocol, "1.2.1");
    // Both errors are printed, because either client alone may be the one that failed.
    ASSERT_TRUE(InRoom({&ann, &bob})) << ann.error() << " / " << bob.error();

    ann.Host(GameState::Waiting);
    // Bob may list ann before her Host presence reaches him, so the wait is for the hosting flag,
    // not just for her entry.
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return Find(bob, "ann") && Find(bob, "ann")->hosting; }));
    EXPECT_EQ(*Find(bob, "ann"), (ListedPlayer{"ann", true, GameState::Waiting, "1.2.0"}));
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return Find(ann, "bob") != nullptr; }));
    EXPECT_EQ(*Find(ann, "bob"), (ListedPlayer{"bob", false, GameState::Waiting, "1.2.1"}));
    EXPECT_EQ(Find(ann, "ann"), nullptr) << "the list holds the others only";

    // A player of another network protocol sits in another room.
    LobbyClient old(Login("cid"), kProtocol - 1, "1.1.0");
    ASSERT_TRUE(InRoom({&old}));
    // The result is ignored: this waits the full 300 ms, so that any cross-room listing has time
    // to arrive before the checks below.
    Pump(
        {&ann, &bob, &old}, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(old.players().empty());
    EXPECT_EQ(Find(ann, "cid"), nullptr);

    // Fields in order: kind, user fragment, password, candidate lines, and a reason that is empty
    // here, as in the stanza tests.
    const MeetMessage join{
        MeetMessage::Kind::Join,
        "bobU",
        "bobPassword0123456789x",
        {"1 1 udp 2130706431 127.0.0.1 40000 typ host", "1 1 udp 1694498815 192.0.2.5 41000 typ srflx"},
        ""};
    ASSERT_TRUE(bob.Send("ann", join));
    std::string from;
    MeetMessage got;
    // Receive fills from and got and returns true once a message is there, so it serves as the
    // condition Pump polls.
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return ann.Receive(from, got); }));
    EXPECT_EQ(from, "bob");
    EXPECT_EQ(got, join);

    const MeetMessage answer{MeetMessage::Kind::Answer, "annU", "annPassword0123456789x", {}, ""};
    ASSERT_TRUE(ann.Send("bob", answer));
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return bob.Receive(from, got); }));
    EXPECT_EQ(from, "ann");
    EXPECT_EQ(got, answer);
    EXPECT_FALSE(old.Receive(from, got));

    ann.Host(GameState::Playing);
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return Find(bob, "ann")->game == GameState::Playing; }));
    // The watchers of a game under way follow it; a host that closes its door lists none.
    ann.Watched(2, true);
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return Find(bob, "ann")->watchers == 2; }));
    // The two trailing fields are the watcher count and whether the game may be watched.
    EXPECT_EQ(*Find(bob, "ann"), (ListedPlayer{"ann", true, GameState::Playing, "1.2.0", 2, true}));
    ann.Watched(0, false);
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return !Find(bob, "ann")->watchable; }));
    EXPECT_EQ(Find(bob, "ann")->watchers, 0);
    // Withdraw clears hosting, but ann stays listed until she leaves.
    ann.Withdraw();
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return !Find(bob, "ann")->hosting; }));

    ann.Leave();
    // Leave closes the client at once, without any Step.
    EXPECT_EQ(ann.state(), LobbyClient::State::Closed);
    EXPECT_TRUE(Pump(
        {&ann, &bob}, [&] { return Find(bob, "ann") == nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(bob.state(), LobbyClient::State::InRoom);
    EXPECT_FALSE(ann.Send("bob", answer)) << "nothing goes out once gone";
}

// A game that ends without its player leaving the lobby (the client simply
// destroyed) is gone from the others' lists all the same.
TEST_F(LobbyServer, AGameThatEndsWithoutLeavingIsUnlisted) {
    // The server is shared across the suite, so each test uses names that no other test uses.
    LobbyClient bob(Login("bob2"), kProtocol, "1.2.1");
    ASSERT_TRUE(InRoom({&bob}));
    {
        // Held in a unique_ptr so that the end of the block destroys the client without a Leave
        // call.
        auto dan = std::make_unique<LobbyClient>(Login("dan"), kProtocol, "1.2.1");
        ASSERT_TRUE(InRoom({dan.get()}));
        dan->Host(GameState::Waiting);
        ASSERT_TRUE(Pump({&bob, dan.get()}, [&] { return Find(bob, "dan") && Find(bob, "dan")->hosting; }));
    }
    // Only bob is stepped from here on, since dan no longer exists.
    EXPECT_TRUE(Pump(
        {&bob}, [&] { return Find(bob, "dan") == nullptr; }, std::chrono::seconds(5)));
}

TEST_F(LobbyServer, StunAndTurnServersWithTurnCredentials) {
    LobbyClient ann(Login("eve"), kProtocol, "1.2.0");
    ASSERT_TRUE(InRoom({&ann}));
    // Waits for at least three servers, then asserts exactly three, so a fourth would fail the
    // test.
    ASSERT_TRUE(Pump({&ann}, [&] { return ann.iceServers().size() >= 3; }));
    const auto& servers = ann.iceServers();
    ASSERT_EQ(servers.size(), 3u);
    // Fields: the TURN flag, host, port, transport, user name and password. STUN entries carry no
    // credentials.
    EXPECT_EQ(servers[0], (IceServer{false, "127.0.0.1", 3478, "udp", "", ""}));
    EXPECT_EQ(servers[1], (IceServer{false, "127.0.0.2", 3478, "udp", "", ""}));
    const IceServer& turn = servers[2];
    EXPECT_TRUE(turn.turn);
    EXPECT_EQ(turn.host, "127.0.0.1");
    EXPECT_EQ(turn.port, 3478);
    EXPECT_EQ(turn.transport, "udp");
    // coturn's shared-secret scheme: the user name is the expiry time, the password an HMAC of it.
    EXPECT_GT(std::atoll(turn.username.c_str()), static_cast<long long>(std::time(nullptr)));
    EXPECT_FALSE(turn.password.empty());
}

TEST_F(LobbyServer, FailuresNameWhatWentWrong) {
    LobbyClient first(Login("fay"), kProtocol, "1.2.0");
    ASSERT_TRUE(InRoom({&first}));

    LobbyLogin taken = Login("fay");
    LobbyLogin wrongCa = Login("gus");
    // A CA file of another authority, which cannot vouch for the server's certificate.
    wrongCa.caFile = (dir_ / "other.pem").string();
    LobbyLogin systemCa = Login("gus");
    // With no CA file, the test server's certificate has to be trusted by the system store.
    systemCa.caFile.clear();
    LobbyLogin nobody = Login("gus");
    // A port from FreeTcpPort, where the expected failure is that nothing listens at all.
    nobody.port = PrivateLobby::FreeTcpPort();
    LobbyLogin account = Login("gus");
    account.account = "gus";
    account.password = "wrong";
    const struct {
        const char* name;
        LobbyLogin login;
        LobbyClient::Failure failure;
        std::string error;
    } cases[] = {
        {"a name in use", taken, LobbyClient::Failure::NameInUse, "the name fay is in use in the lobby localhost"},
        {"a certificate of another authority", wrongCa, LobbyClient::Failure::Tls, "the lobby localhost refused TLS: "},
        {"a certificate the system does not trust", systemCa, LobbyClient::Failure::Tls,
         "the lobby localhost refused TLS: "},
        {"nothing listening", nobody, LobbyClient::Failure::NoServer,
         "no lobby answers at localhost:" + std::to_string(nobody.port)},
        {"an account on an anonymous lobby", account, LobbyClient::Failure::Login, "the lobby localhost refused"},
    };
    // Each client is stepped together with first, so that the holder of the name stays served.
    // Pump's result is ignored: a client still Connecting at the deadline fails the Failed check
    // below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyClient client(c.login, kProtocol, "1.2.0");
        Pump({&client, &first}, [&] { return client.state() != LobbyClient::State::Connecting; });
        EXPECT_EQ(client.state(), LobbyClient::State::Failed);
        EXPECT_EQ(client.failure(), c.failure);
        // rfind(prefix, 0) == 0 is a starts-with test. The TLS cases expect text ending at the
        // colon, so only that opening is compared.
        EXPECT_EQ(client.error().rfind(c.error, 0), 0u) << client.error();
        // Every failure message must fit on one line.
        EXPECT_EQ(client.error().find('\n'), std::string::npos);
    }
    // The one who had the name keeps it.
    EXPECT_EQ(first.state(), LobbyClient::State::InRoom);
}

}  // namespace
