// The lobby client against a real ejabberd on loopback, configured from the
// configuration the game ships: started once for the suite in a temporary
// folder (its own certificates, spool and log), killed with its Erlang VM at
// the end. Erlang runs without a node name, so no epmd is started.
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
#include <sstream>
#include <string>
#include <thread>

#include "lobby/lobby_client.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kProtocol = 7;
const char* const kSecret = "test-secret-0123456789";

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Replace(std::string& text, const std::string& name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

// A port nothing listens on right now.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

fs::path EjabberdLibs() {
    const fs::path libs = "/usr/lib/x86_64-linux-gnu";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(libs, ec))
        if (entry.path().filename().string().starts_with("ejabberd-") && fs::exists(entry.path() / "ebin/ejabberd.app"))
            return libs;
    return {};
}

// Steps the clients until `done` holds, for at most `limit`.
bool Pump(std::initializer_list<LobbyClient*> clients, const std::function<bool()>& done,
          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        for (LobbyClient* c : clients) c->Step(10);
    }
    return true;
}

const ListedPlayer* Find(const LobbyClient& c, const std::string& name) {
    const auto& list = c.players();
    const auto at = std::find_if(list.begin(), list.end(), [&](const ListedPlayer& p) { return p.name == name; });
    return at == list.end() ? nullptr : &*at;
}

class LobbyServer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (EjabberdLibs().empty() || std::system("command -v erl >/dev/null && command -v openssl >/dev/null") != 0) {
            skip_ = "ejabberd is not installed (package ejabberd)";
            return;
        }
        char folder[] = "/tmp/kravolt-lobby-XXXXXX";
        dir_ = mkdtemp(folder);
        fs::create_directories(dir_ / "spool");
        fs::create_directories(dir_ / "home");
        // The lobby's authority and certificate, and an authority that signed nothing of it.
        const std::string d = dir_.string();
        const std::string make =
            "cd " + d +
            " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Lobby test CA'"
            " && openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj '/CN=Other "
            "CA'"
            " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost'"
            " && printf 'subjectAltName=DNS:localhost\\n' > san"
            " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile san"
            "    -out server.crt && cat server.key server.crt > server.pem";
        ASSERT_EQ(std::system(("(" + make + ") >" + d + "/openssl.log 2>&1").c_str()), 0) << Read(dir_ / "openssl.log");

        port_ = FreePort();
        std::string config = Read(fs::path(KRAVOLT_SOURCE_DIR) / "packaging/lobby/ejabberd.yml");
        ASSERT_FALSE(config.empty());
        Replace(config, "@DOMAIN@", "localhost");
        Replace(config, "@PORT@", std::to_string(port_));
        Replace(config, "@CERTFILE@", d + "/server.pem");
        Replace(config, "@CAFILE@", d + "/ca.pem");
        Replace(config, "@TURN_HOST@", "127.0.0.1");
        Replace(config, "@STUN_HOST_2@", "127.0.0.2");
        Replace(config, "@TURN_PORT@", "3478");
        Replace(config, "@SECRET@", kSecret);
        std::ofstream(dir_ / "ejabberd.yml") << config;
        std::ofstream(dir_ / "hosts") << "127.0.0.1 localhost\n";
        std::ofstream(dir_ / "inetrc") << "{lookup,[\"file\"]}.\n{file, hosts, \"" << d << "/hosts\"}.\n";

        pid_ = fork();
        if (pid_ == 0) {
            setsid();  // its own group: the VM and whatever it starts go together
            setenv("EJABBERD_CONFIG_PATH", (d + "/ejabberd.yml").c_str(), 1);
            setenv("EJABBERD_LOG_PATH", (d + "/ejabberd.log").c_str(), 1);
            setenv("EJABBERD_PID_PATH", (d + "/ejabberd.pid").c_str(), 1);
            setenv("CONTRIB_MODULES_PATH", (d + "/contrib").c_str(), 1);
            setenv("HOME", (d + "/home").c_str(), 1);
            setenv("ERL_LIBS", EjabberdLibs().c_str(), 1);
            setenv("ERL_INETRC", (d + "/inetrc").c_str(), 1);
            setenv("ERL_CRASH_DUMP_BYTES", "0", 1);
            if (chdir(d.c_str()) != 0) _exit(127);
            const std::string out = d + "/erl.out";
            if (!freopen(out.c_str(), "w", stdout) || !freopen(out.c_str(), "a", stderr)) _exit(127);
            const std::string mnesia = "\"" + d + "/spool\"";
            execlp("erl", "erl", "-noinput", "-noshell", "+K", "true", "-mnesia", "dir", mnesia.c_str(), "-s",
                   "ejabberd", static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string ready = "Start accepting TCP connections at [::]:" + std::to_string(port_);
        for (int i = 0; i < 300 && Read(dir_ / "ejabberd.log").find(ready) == std::string::npos; ++i) {
            ASSERT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "ejabberd ended:\n" << Read(dir_ / "erl.out");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_NE(Read(dir_ / "ejabberd.log").find(ready), std::string::npos) << "ejabberd did not start in 30 s:\n"
                                                                              << Read(dir_ / "ejabberd.log");
    }

    static void TearDownTestSuite() {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_GT(pid_, 0);
    }

    static LobbyLogin Login(const std::string& name) {
        LobbyLogin l;
        l.server = "localhost";
        l.port = port_;
        l.name = name;
        l.caFile = (dir_ / "ca.pem").string();
        return l;
    }

    static bool InRoom(std::initializer_list<LobbyClient*> clients) {
        return Pump(clients,
                    [&] {
                        return std::all_of(clients.begin(), clients.end(),
                                           [](LobbyClient* c) { return c->state() != LobbyClient::State::Connecting; });
                    }) &&
               std::all_of(clients.begin(), clients.end(),
                           [](LobbyClient* c) { return c->state() == LobbyClient::State::InRoom; });
    }

    static inline std::string skip_;
    static inline fs::path dir_;
    static inline int port_ = 0;
    static inline pid_t pid_ = 0;
};

TEST_F(LobbyServer, TwoPlayersListEachOtherMeetAndPart) {
    LobbyClient ann(Login("ann"), kProtocol, "1.2.0");
    LobbyClient bob(Login("bob"), kProtocol, "1.2.1");
    ASSERT_TRUE(InRoom({&ann, &bob})) << ann.error() << " / " << bob.error();

    ann.Host(GameState::Waiting);
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return Find(bob, "ann") && Find(bob, "ann")->hosting; }));
    EXPECT_EQ(*Find(bob, "ann"), (ListedPlayer{"ann", true, GameState::Waiting, "1.2.0"}));
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return Find(ann, "bob") != nullptr; }));
    EXPECT_EQ(*Find(ann, "bob"), (ListedPlayer{"bob", false, GameState::Waiting, "1.2.1"}));
    EXPECT_EQ(Find(ann, "ann"), nullptr) << "the list holds the others only";

    // A player of another network protocol sits in another room.
    LobbyClient old(Login("cid"), kProtocol - 1, "1.1.0");
    ASSERT_TRUE(InRoom({&old}));
    Pump(
        {&ann, &bob, &old}, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(old.players().empty());
    EXPECT_EQ(Find(ann, "cid"), nullptr);

    const MeetMessage join{
        MeetMessage::Kind::Join,
        "bobU",
        "bobPassword0123456789x",
        {"1 1 udp 2130706431 127.0.0.1 40000 typ host", "1 1 udp 1694498815 192.0.2.5 41000 typ srflx"},
        ""};
    ASSERT_TRUE(bob.Send("ann", join));
    std::string from;
    MeetMessage got;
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
    ann.Withdraw();
    ASSERT_TRUE(Pump({&ann, &bob}, [&] { return !Find(bob, "ann")->hosting; }));

    ann.Leave();
    EXPECT_EQ(ann.state(), LobbyClient::State::Closed);
    EXPECT_TRUE(Pump(
        {&ann, &bob}, [&] { return Find(bob, "ann") == nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(bob.state(), LobbyClient::State::InRoom);
    EXPECT_FALSE(ann.Send("bob", answer)) << "nothing goes out once gone";
}

// A game that ends without its player leaving the lobby (the client simply
// destroyed) is gone from the others' lists all the same.
TEST_F(LobbyServer, AGameThatEndsWithoutLeavingIsUnlisted) {
    LobbyClient bob(Login("bob2"), kProtocol, "1.2.1");
    ASSERT_TRUE(InRoom({&bob}));
    {
        auto dan = std::make_unique<LobbyClient>(Login("dan"), kProtocol, "1.2.1");
        ASSERT_TRUE(InRoom({dan.get()}));
        dan->Host(GameState::Waiting);
        ASSERT_TRUE(Pump({&bob, dan.get()}, [&] { return Find(bob, "dan") && Find(bob, "dan")->hosting; }));
    }
    EXPECT_TRUE(Pump(
        {&bob}, [&] { return Find(bob, "dan") == nullptr; }, std::chrono::seconds(5)));
}

TEST_F(LobbyServer, StunAndTurnServersWithTurnCredentials) {
    LobbyClient ann(Login("eve"), kProtocol, "1.2.0");
    ASSERT_TRUE(InRoom({&ann}));
    ASSERT_TRUE(Pump({&ann}, [&] { return ann.iceServers().size() >= 3; }));
    const auto& servers = ann.iceServers();
    ASSERT_EQ(servers.size(), 3u);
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
    wrongCa.caFile = (dir_ / "other.pem").string();
    LobbyLogin systemCa = Login("gus");
    systemCa.caFile.clear();
    LobbyLogin nobody = Login("gus");
    nobody.port = FreePort();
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyClient client(c.login, kProtocol, "1.2.0");
        Pump({&client, &first}, [&] { return client.state() != LobbyClient::State::Connecting; });
        EXPECT_EQ(client.state(), LobbyClient::State::Failed);
        EXPECT_EQ(client.failure(), c.failure);
        EXPECT_EQ(client.error().rfind(c.error, 0), 0u) << client.error();
        EXPECT_EQ(client.error().find('\n'), std::string::npos);
    }
    // The one who had the name keeps it.
    EXPECT_EQ(first.state(), LobbyClient::State::InRoom);
}

}  // namespace
