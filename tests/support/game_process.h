#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_helpers.h"

// Opening a window loads the system's D-Bus library, which keeps a block until the
// process ends; a sanitized game run in a window leaves the leak check to the headless runs.
inline std::string WithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return (options && *options ? std::string(options) + ":" : "") + "detect_leaks=0";
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, STDIN_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Exit code of a child, waiting at most `limit`; nullopt when it still runs. A
// child killed by a signal reads -signal.
inline std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// A virtual display of our own, so window tests run side by side without sharing one.
class VirtualDisplay {
public:
    // `size`: the screen's width x height in pixels.
    explicit VirtualDisplay(const std::string& size = "1024x768") {
        // Xvfb picks a free display number itself and reports it on a pipe. By
        // default it resets whenever its last client leaves, and refuses new ones
        // meanwhile: a test that polls the display with xwininfo while the game
        // starts would then see the game find no display.
        int report[2];
        if (pipe(report) != 0) return;
        pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(report[1]), "-screen", "0", size + "x24", "-nolisten", "tcp",
                      "-noreset"},
                     {}, {});
        close(report[1]);
        std::string number;
        char c;
        while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
        close(report[0]);
        if (number.empty())
            Stop();
        else
            name_ = ":" + number;
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& name() const { return name_; }
    static bool Available() { return std::system("command -v Xvfb > /dev/null") == 0; }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    std::string name_;
    pid_t pid_ = 0;
};

// A UDP port nobody uses at the moment.
inline int FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// Waits until a program on this machine listens on the UDP port, as the host does
// once its window is open; read from the kernel's table, so the port is never touched.
inline bool WaitForListener(int port, std::chrono::seconds limit) {
    char local[8];
    std::snprintf(local, sizeof local, ":%04X ", port);
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
            std::ifstream in(table);
            for (std::string line; std::getline(in, line);) {
                std::istringstream fields(line);
                std::string slot, address;
                if (fields >> slot >> address && (address + " ").find(local) != std::string::npos) return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Settings for a game window on `display` with a silent audio device that works.
inline std::string WindowEnv(const std::string& display) {
    return "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS='" + WithoutLeakCheck() + "' ";
}

// A test of the real game in windows: a folder and a virtual display of its own,
// skipped where Xvfb is not installed.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
        dir_ = TestDir();
        display_.emplace();
        ASSERT_FALSE(display_->name().empty()) << "no virtual display could be started";
    }
    void TearDown() override {
        display_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::optional<VirtualDisplay> display_;
};
