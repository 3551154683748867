#pragma once
#include <chrono>

#include "online/online_session.h"
#include "window/frame_clock.h"

// The wait between frames goes to the link of the session in play: what the
// other side sends is read as it arrives, not once a frame, which keeps both
// the inputs and the ping prompt. Without a session it is the steady clock.
class LinkTime final : public TimeSource {
public:
    OnlineSession* session = nullptr;

    std::chrono::nanoseconds Now() override { return steady_.Now(); }
    void SleepUntil(std::chrono::nanoseconds when) override {
        for (auto now = Now(); now < when && session && session->Linked(); now = Now())
            session->Wait(int(std::chrono::ceil<std::chrono::milliseconds>(when - now).count()));
        steady_.SleepUntil(when);
    }

private:
    SteadyTime steady_;
};
