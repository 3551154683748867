#include "online/session_turn.h"

namespace {

// Silence is judged on what the session needs: a side that waits for the other
// side's inputs and hears no new one for 3 s stops waiting, whatever else comes.
bool SilentTooLong(const SessionNews& news) { return news.Waiting && news.Quiet > kSilenceLimit; }

}  // namespace

SessionTurn TurnWhilePlaying(const SessionNews& news) {
    using Event = EnetLink::Event;
    if (news.Event == Event::OutOfStep || (news.Event == Event::None && news.Desynced)) return SessionTurn::OutOfStep;
    if (news.Event == Event::Left && news.PeerLastFrame < news.End) return SessionTurn::PeerLeft;
    if (news.Event == Event::Lost) return SessionTurn::HungUp;
    if (SilentTooLong(news)) return SessionTurn::Silent;
    return SessionTurn::PlayOn;
}

SessionTurn TurnWhileLeaving(const SessionNews& news) {
    using Event = EnetLink::Event;
    if (news.Event == Event::Left) return SessionTurn::PeerLeft;
    if (news.Event != Event::None) return SessionTurn::HungUp;
    if (SilentTooLong(news)) return SessionTurn::Silent;
    return SessionTurn::PlayOn;
}
