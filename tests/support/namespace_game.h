#pragma once
// The real program run inside a network namespace a test made, with what such
// tests wait on and count.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/game_process.h"

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(50ms))
        if (done()) return true;
    return done();
}

inline std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The program in one of the namespaces, its output in NAME.out and NAME.err of the test's folder.
class Game {
public:
    Game(const std::filesystem::path& dir, const std::string& name, const std::string& ns, const std::string& display,
         const std::vector<std::string>& args)
        : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) _exit(127);
            dup2(in, STDIN_FILENO);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            // `ip netns exec` enters the namespace and becomes the program, so signals reach the game itself.
            std::vector<std::string> all = {"ip",
                                            "netns",
                                            "exec",
                                            ns,
                                            "env",
                                            "DISPLAY=" + display,
                                            "SDL_AUDIODRIVER=dummy",
                                            "ASAN_OPTIONS=" + WithoutLeakCheck(),
                                            KRAVOLT_BIN};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("ip", argv.data());
            _exit(127);
        }
    }
    // One owner of the running program: the one that kills it when the test is done with it.
    Game(Game&& other) noexcept
        : out_(std::move(other.out_)),
          err_(std::move(other.err_)),
          pid_(std::exchange(other.pid_, -1)),
          code_(other.code_) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game() {
        if (pid_ > 0 && !code_) {
            kill(pid_, SIGKILL);
            WaitExit(pid_, std::chrono::seconds(10));
        }
    }
    std::string Out() const { return ReadFile(out_); }
    std::string Err() const { return ReadFile(err_); }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit code once the program has ended, within `limit`.
    std::optional<int> Exit(std::chrono::milliseconds limit) {
        if (!code_) code_ = WaitExit(pid_, limit);
        return code_;
    }

private:
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    std::optional<int> code_;
};
