/*
 * Missing is checked first, then Start brings the server up and Stop takes it down; the destructor
 * also calls Stop. Start makes a fresh folder under /tmp and creates certificates there with
 * openssl. It then fills the placeholders of the shipped ejabberd.yml, forks a child into its own
 * session that execs erl, and polls the server's log until the listener line for the chosen port
 * appears. dir_, port_ and pid_ carry that run's state to the accessors and to Stop.
 */
#pragma once
// A real ejabberd on loopback, configured from the configuration the game ships:
// started in a temporary folder (its own certificates, spool and log), killed
// with its Erlang VM at the end. Erlang runs without a node name, so no epmd is
// started.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

class PrivateLobby {
public:
    PrivateLobby() = default;
    ~PrivateLobby() { Stop(); }
    PrivateLobby(const PrivateLobby&) = delete;
    PrivateLobby& operator=(const PrivateLobby&) = delete;

    // Written into the configuration for @SECRET@, and public so tests can use the same value the
    // server was given.
    static constexpr const char* kSecret = "test-secret-0123456789";

    // Whether this machine has ejabberd and openssl; empty when it does, else why not.
    static std::string Missing() {
        // Libs() is empty when no ejabberd application is found where it looks; std::system
        // returns non-zero when either erl or openssl is not on PATH.
        if (Libs().empty() || std::system("command -v erl >/dev/null && command -v openssl >/dev/null") != 0)
            return "ejabberd is not installed (package ejabberd)";
        return "";
    }

    // Starts the server for the domain localhost, its certificate signed by
    // ca.pem in dir(); an authority that signed nothing of it is other.pem.
    // Empty once it accepts connections, else what went wrong.
    std::string Start() {
        // mkdtemp replaces the six X's in place, so the array must be writable; each call gets its
        // own folder.
        char folder[] = "/tmp/kravolt-lobby-XXXXXX";
        if (!mkdtemp(folder)) return "no temporary folder";
        dir_ = folder;
        std::filesystem::create_directories(dir_ / "spool");
        std::filesystem::create_directories(dir_ / "home");
        const std::string d = dir_.string();
        // Two self-signed authorities, each valid for two days; only ca signs the server
        // certificate, whose subjectAltName is DNS:localhost. server.pem is the key followed by
        // the certificate, the one file @CERTFILE@ points at.
        const std::string make =
            "cd " + d +
            " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Lobby test CA'"
            " && openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj '/CN=Other "
            "CA'"
            " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost'"
            " && printf 'subjectAltName=DNS:localhost\\n' > san"
            " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile san"
            "    -out server.crt && cat server.key server.crt > server.pem";
        // All openssl output goes to openssl.log, and on failure that log's text is the reason
        // returned.
        if (std::system(("(" + make + ") >" + d + "/openssl.log 2>&1").c_str()) != 0) return Read(dir_ / "openssl.log");

        // Chosen before the configuration is written, since both @PORT@ and the ready line below
        // use it.
        port_ = FreeTcpPort();
        std::string config = Read(std::filesystem::path(KRAVOLT_SOURCE_DIR) / "packaging/lobby/ejabberd.yml");
        if (config.empty()) return "packaging/lobby/ejabberd.yml cannot be read";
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
        // Makes the Erlang VM resolve names only from the hosts file just written, which maps
        // localhost to 127.0.0.1.
        std::ofstream(dir_ / "inetrc") << "{lookup,[\"file\"]}.\n{file, hosts, \"" << d << "/hosts\"}.\n";

        // The parent keeps the child's pid; after setsid it is also the id of the child's process
        // group, which is what lets Stop kill -pid_.
        pid_ = fork();
        if (pid_ == 0) {
            setsid();  // its own group: the VM and whatever it starts go together
            // Configuration, log, pid file, contrib modules and HOME all point into the temporary
            // folder.
            setenv("EJABBERD_CONFIG_PATH", (d + "/ejabberd.yml").c_str(), 1);
            setenv("EJABBERD_LOG_PATH", (d + "/ejabberd.log").c_str(), 1);
            setenv("EJABBERD_PID_PATH", (d + "/ejabberd.pid").c_str(), 1);
            setenv("CONTRIB_MODULES_PATH", (d + "/contrib").c_str(), 1);
            setenv("HOME", (d + "/home").c_str(), 1);
            setenv("ERL_LIBS", Libs().c_str(), 1);
            setenv("ERL_INETRC", (d + "/inetrc").c_str(), 1);
            setenv("ERL_CRASH_DUMP_BYTES", "0", 1);
            if (chdir(d.c_str()) != 0) _exit(127);
            const std::string out = d + "/erl.out";
            // stdout truncates erl.out and stderr then appends to it; this file is what Start
            // reports if the VM ends before it is ready.
            if (!freopen(out.c_str(), "w", stdout) || !freopen(out.c_str(), "a", stderr)) _exit(127);
            // The Mnesia directory is passed as an Erlang string, hence the quotes around the
            // path.
            const std::string mnesia = "\"" + d + "/spool\"";
            execlp("erl", "erl", "-noinput", "-noshell", "+K", "true", "-mnesia", "dir", mnesia.c_str(), "-s",
                   "ejabberd", static_cast<char*>(nullptr));
            _exit(127);
        }
        // This line in ejabberd's log for port_ is taken as the sign that the server accepts
        // connections.
        const std::string ready = "Start accepting TCP connections at [::]:" + std::to_string(port_);
        // Up to 300 polls 100 ms apart, 30 s in all; a non-zero waitpid with WNOHANG means the
        // child is already gone, so waiting on is pointless.
        for (int i = 0; i < 300 && Read(dir_ / "ejabberd.log").find(ready) == std::string::npos; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0) return "ejabberd ended:\n" + Read(dir_ / "erl.out");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Checked again after the loop, because the line may have appeared during the last sleep.
        if (Read(dir_ / "ejabberd.log").find(ready) == std::string::npos)
            return "ejabberd did not start in 30 s:\n" + Read(dir_ / "ejabberd.log");
        return "";
    }

    void Stop() {
        if (pid_ > 0) {
            // A negative pid sends SIGKILL to the whole group made by setsid, then waitpid reaps
            // the direct child; setting pid_ to 0 makes a second Stop skip this.
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        // Removes certificates, spool and logs together; dir() is empty afterwards.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        dir_.clear();
    }

    const std::filesystem::path& dir() const { return dir_; }
    int port() const { return port_; }
    bool Running() const { return pid_ > 0; }

    // A file that cannot be opened yields an empty string, so the log poll simply keeps waiting.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A TCP port nothing listens on right now.
    static int FreeTcpPort() {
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

private:
    // Searching again from the end of the inserted value keeps a value that contains the name from
    // being rewritten: replacing "@P@" by "x@P@" in "@P@@P@" gives "x@P@x@P@".
    static void Replace(std::string& text, const std::string& name, const std::string& value) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    }

    // Returns the library directory itself, not the ejabberd-* folder, because ERL_LIBS names
    // folders in which erl looks for application directories; the error_code turns a missing
    // directory into an empty result instead of an exception.
    static std::filesystem::path Libs() {
        const std::filesystem::path libs = "/usr/lib/x86_64-linux-gnu";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(libs, ec))
            if (entry.path().filename().string().starts_with("ejabberd-") &&
                std::filesystem::exists(entry.path() / "ebin/ejabberd.app"))
                return libs;
        return {};
    }

    // dir_ empty means there is no folder to remove; pid_ 0 means no server was forked or it was
    // already stopped.
    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = 0;
};
