// What the lobby's room and server can make the game read, driven by libFuzzer:
// any text the XML parser takes as a stanza goes through every decoder. Each
// either refuses it or returns something within its bounds, and whatever it
// accepts as a meeting message or a presence reads back the same once encoded.
#include <strophe.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_script.h"
#include "lobby/lobby_stanzas.h"

namespace {

const std::string kRoom = "kravolt-3@conference.localhost";

xmpp_ctx_t* Ctx() {
    static xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
    return ctx;
}

// Our own stanza, through the text on the wire, as the other side reads it.
xmpp_stanza_t* Wire(xmpp_stanza_t* sent, const std::string& from) {
    xmpp_stanza_set_from(sent, from.c_str());
    char* text = nullptr;
    std::size_t len = 0;
    CHECK(xmpp_stanza_to_text(sent, &text, &len) == XMPP_EOK);
    xmpp_stanza_release(sent);
    xmpp_stanza_t* heard = xmpp_stanza_new_from_string(Ctx(), text);
    xmpp_free(Ctx(), text);
    CHECK(heard != nullptr);
    return heard;
}

void Decode(xmpp_stanza_t* s) {
    if (const auto o = lobby::DecodeOccupant(s, kRoom)) {
        CHECK(lobby::ValidName(o->nick) && o->listed.name == o->nick);
        CHECK(o->listed.version.size() <= lobby::kMaxVersion);
        CHECK(o->listed.watchers >= 0 && o->listed.watchers <= lobby::kMaxWatchers);
        CHECK(o->listed.hosting || (!o->listed.watchable && o->listed.watchers == 0));
        if (o->player && !o->gone) {
            xmpp_stanza_t* back =
                Wire(lobby::EncodePresence(Ctx(), kRoom + "/" + o->nick, o->listed), kRoom + "/" + o->nick);
            const auto again = lobby::DecodeOccupant(back, kRoom);
            CHECK(again && again->listed == o->listed);
            xmpp_stanza_release(back);
        }
    }
    if (const auto why = lobby::JoinRefusal(s, kRoom)) CHECK(!why->empty() && why->size() <= lobby::kMaxName);
    if (const auto meet = lobby::DecodeMeet(s, kRoom)) {
        CHECK(lobby::ValidName(meet->first) && lobby::ValidMeet(meet->second));
        xmpp_stanza_t* back = Wire(lobby::EncodeMeet(Ctx(), kRoom + "/bob", meet->second), kRoom + "/" + meet->first);
        const auto again = lobby::DecodeMeet(back, kRoom);
        CHECK(again && again->first == meet->first && again->second == meet->second);
        xmpp_stanza_release(back);
    }
    const auto items = lobby::DecodeDiscoItems(s);
    CHECK(items.size() <= lobby::kMaxServices);
    for (const auto& item : items) CHECK(!item.empty() && item.size() <= lobby::kMaxHost);
    lobby::HoldsChatRooms(s);
    const auto servers = lobby::DecodeIceServers(s);
    CHECK(servers.size() <= lobby::kMaxIceServers);
    for (const IceServer& server : servers) {
        CHECK(server.port >= 1 && server.port <= 65535);
        CHECK(server.transport == "udp" || server.transport == "tcp");
        CHECK(!server.host.empty() && server.host.size() <= lobby::kMaxHost);
        CHECK(server.username.empty() == server.password.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // the parser reads up to a NUL
    xmpp_stanza_t* s = xmpp_stanza_new_from_string(Ctx(), text.c_str());
    if (!s) return 0;
    Decode(s);
    xmpp_stanza_release(s);
    return 0;
}
