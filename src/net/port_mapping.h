#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Asks the home router to forward the host's UDP port to this computer, NAT-PMP
// first and then UPnP, keeps the lease alive, and gives the port back at the end.
// All of it runs on a thread of its own: a router that is slow or silent never
// holds up a frame, and the host is open for players while it is asked.
class PortMapping {
public:
    // With `ask` false the router is left alone, and only the way to open the port by hand is said.
    PortMapping(int port, bool ask);
    // Removes the mapping: a quit waits up to a few seconds for the router to hear it.
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    // Counts the answers so far: the game reads the line again only when this has moved.
    int Answers() const { return answers_.load(std::memory_order_acquire); }
    // Where players reach this computer, or what its player has to do, in a few words.
    std::string Line() const;
    // The router's outside address (host byte order) and the port it forwards, once it has.
    struct Outside {
        std::uint32_t ip = 0;
        int port = 0;
    };
    std::optional<Outside> Forwarded() const;

private:
    void Run();
    // `line` goes to standard output, `shortLine` to the window.
    void Publish(const std::string& line, const std::string& shortLine);
    // Waits until `until`; true once the mapping is to go.
    bool Stopping(std::chrono::steady_clock::time_point until);

    const int port_;
    const bool ask_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    std::string line_;
    std::optional<Outside> forwarded_;
    std::atomic<int> answers_{0};
    std::thread thread_;
};
