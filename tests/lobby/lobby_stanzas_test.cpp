// What the lobby makes of stanzas from the room and the server: good ones read
// whole, anything malformed, oversize or from the wrong sender dropped whole.
#include <gtest/gtest.h>
#include <strophe.h>

#include <memory>
#include <optional>
#include <string>

#include "lobby/lobby_stanzas.h"

namespace {

// The room address every decoder call trusts. Rejected cases change one part of it: the room name,
// a suffix, or a bare player address.
const std::string kRoom = "kravolt-3@conference.localhost";

// One context, made on first use and kept for the whole run, serves every parse and encode. The
// null arguments leave libstrophe's default memory and logging.
xmpp_ctx_t* Ctx() {
    static xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
    return ctx;
}

// Lets Stanza drop its reference through xmpp_stanza_release when it goes out of scope.
struct Release {
    void operator()(xmpp_stanza_t* s) const { xmpp_stanza_release(s); }
};
using Stanza = std::unique_ptr<xmpp_stanza_t, Release>;

// On a parse failure, EXPECT records the text and the test goes on, returning the null Stanza.
Stanza Parse(const std::string& text) {
    Stanza s(xmpp_stanza_new_from_string(Ctx(), text.c_str()));
    EXPECT_NE(s, nullptr) << text;
    return s;
}

// Serialises the stanza as it would go on the wire, escaping included. The buffer comes from
// libstrophe and is freed through the same context.
std::string Text(xmpp_stanza_t* s) {
    char* buf = nullptr;
    std::size_t len = 0;
    EXPECT_EQ(xmpp_stanza_to_text(s, &buf, &len), XMPP_EOK);
    std::string out(buf, len);
    xmpp_free(Ctx(), buf);
    return out;
}

// Gives an empty string when n is zero or less.
std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Builds the lobby's own child element in the namespace the decoder reads. Each case supplies only
// the attributes it tests.
std::string Player(const std::string& attributes) { return "<player xmlns='urn:kravolt:lobby:1' " + attributes + "/>"; }

// read says whether DecodeOccupant must return a value; expected is compared only then.
struct PresenceCase {
    const char* name;
    std::string xml;
    bool read;
    lobby::Occupant expected;
};

// A player occupant whose listed name equals the nick, for example Listed("ann", true, Waiting,
// "1.4"). Watch fields keep their defaults, which the watch cases replace through Watched.
lobby::Occupant Listed(const std::string& nick, bool hosting, GameState game, const std::string& version) {
    lobby::Occupant o;
    o.nick = nick;
    o.player = true;
    o.listed = {nick, hosting, game, version};
    return o;
}

lobby::Occupant Watched(lobby::Occupant o, int watchers) {
    o.listed.watchable = true;
    o.listed.watchers = watchers;
    return o;
}

// gone goes with an unavailable presence. self and created are expected only for the echo that
// carries status codes 110 and 201.
lobby::Occupant Flags(lobby::Occupant o, bool gone, bool self, bool created) {
    o.gone = gone;
    o.self = self;
    o.created = created;
    return o;
}

// An occupant that is not a player. Only its nick and listed name are set, which is what a leaving
// presence decodes to even when it carries a player element.
lobby::Occupant Bare(const std::string& nick) {
    lobby::Occupant o;
    o.nick = nick;
    o.listed.name = nick;
    return o;
}

// Left open so that each case can add attributes or close the tag with ">".
const std::string kFrom = "<presence from='" + kRoom + "/ann'";

// Limits these cases pin down: watch counts 0 to 8 as plain digits, so '9', '008', '-1' and '' are
// all refused, and a count without game is refused too. Nicks up to 64 bytes with no tab, so "Zoë"
// passes while 65 bytes fail. Versions up to 32 bytes, no tab, spaces allowed. The sender must be
// an occupant of exactly kRoom. A presence without the player element is still read, as a
// non-player.
const PresenceCase kPresences[] = {
    {"a host waiting", kFrom + ">" + Player("version='1.4' game='waiting'") + "</presence>", true,
     Listed("ann", true, GameState::Waiting, "1.4")},
    {"a host playing", kFrom + ">" + Player("version='1.4' game='playing'") + "</presence>", true,
     Listed("ann", true, GameState::Playing, "1.4")},
    {"a game nobody watches yet", kFrom + ">" + Player("version='1.4' game='playing' watch='0'") + "</presence>", true,
     Watched(Listed("ann", true, GameState::Playing, "1.4"), 0)},
    {"a game eight watch", kFrom + ">" + Player("version='1.4' game='playing' watch='8'") + "</presence>", true,
     Watched(Listed("ann", true, GameState::Playing, "1.4"), 8)},
    {"a waiting game that will let anyone watch",
     kFrom + ">" + Player("version='1.4' game='waiting' watch='0'") + "</presence>", true,
     Watched(Listed("ann", true, GameState::Waiting, "1.4"), 0)},
    {"more watchers than a host serves",
     kFrom + ">" + Player("version='1' game='playing' watch='9'") + "</presence>",
     false,
     {}},
    {"a count of three digits",
     kFrom + ">" + Player("version='1' game='playing' watch='008'") + "</presence>",
     false,
     {}},
    {"a count that is no number",
     kFrom + ">" + Player("version='1' game='playing' watch='-1'") + "</presence>",
     false,
     {}},
    {"an empty count", kFrom + ">" + Player("version='1' game='playing' watch=''") + "</presence>", false, {}},
    {"watchers of no game", kFrom + ">" + Player("version='1' watch='2'") + "</presence>", false, {}},
    {"a player hosting nothing", kFrom + ">" + Player("version='1.4'") + "</presence>", true,
     Listed("ann", false, GameState::Waiting, "1.4")},
    {"the room's echo of our own join, which opened the room",
     kFrom +
         "><x xmlns='http://jabber.org/protocol/muc#user'><item role='moderator'/><status code='110'/>"
         "<status code='201'/></x>" +
         Player("version='1.4'") + "</presence>",
     true, Flags(Listed("ann", false, GameState::Waiting, "1.4"), false, true, true)},
    {"a player leaving", kFrom + " type='unavailable'/>", true, Flags(Bare("ann"), true, false, false)},
    {"a leaving player's bad game element does not keep it listed",
     kFrom + " type='unavailable'>" + Player("game='cheating'") + "</presence>", true,
     Flags(Bare("ann"), true, false, false)},
    {"another client in the room is no player", kFrom + "><show>away</show></presence>", true, Bare("ann")},
    {"a name of 64 bytes",
     "<presence from='" + kRoom + "/" + Repeat("n", 64) + "'>" + Player("version='1'") + "</presence>", true,
     Listed(Repeat("n", 64), false, GameState::Waiting, "1")},
    {"a name in UTF-8", "<presence from='" + kRoom + "/Zoë'>" + Player("version='1'") + "</presence>", true,
     Listed("Zoë", false, GameState::Waiting, "1")},
    {"a name of 65 bytes", "<presence from='" + kRoom + "/" + Repeat("n", 65) + "'/>", false, {}},
    {"a name with a tab", "<presence from='" + kRoom + "/a&#9;b'/>", false, {}},
    {"the room itself", "<presence from='" + kRoom + "'/>", false, {}},
    {"an empty nick", "<presence from='" + kRoom + "/'/>", false, {}},
    {"another room of the same service", "<presence from='kravolt-4@conference.localhost/ann'/>", false, {}},
    {"a room whose name starts like ours", "<presence from='" + kRoom + ".evil/ann'/>", false, {}},
    {"a player's own address",
     "<presence from='ann@localhost/game'>" + Player("version='1'") + "</presence>",
     false,
     {}},
    {"no sender", "<presence>" + Player("version='1'") + "</presence>", false, {}},
    {"an unknown game state", kFrom + ">" + Player("version='1' game='cheating'") + "</presence>", false, {}},
    {"no version", kFrom + ">" + Player("game='waiting'") + "</presence>", false, {}},
    {"a version of 33 bytes", kFrom + ">" + Player("version='" + Repeat("9", 33) + "'") + "</presence>", false, {}},
    {"the program's own version, with its name", kFrom + ">" + Player("version='Kravolt 1.1'") + "</presence>", true,
     Listed("ann", false, GameState::Waiting, "Kravolt 1.1")},
    {"a version with a tab", kFrom + ">" + Player("version='1&#9;2'") + "</presence>", false, {}},
    {"an error", kFrom + " type='error'/>", false, {}},
    {"a subscription request", kFrom + " type='subscribe'/>", false, {}},
    {"a message, not a presence", "<message from='" + kRoom + "/ann'/>", false, {}},
};

// Used as an explicit == inside EXPECT_TRUE, because EXPECT_EQ compares inside the testing
// library, where argument-dependent lookup searches namespace lobby and not this unnamed
// namespace.
bool operator==(const lobby::Occupant& a, const lobby::Occupant& b) {
    return a.nick == b.nick && a.gone == b.gone && a.self == b.self && a.created == b.created && a.player == b.player &&
           a.listed == b.listed;
}

// ASSERT inside the loop ends the whole test at the first case whose read flag is wrong, so later
// cases are then not run.
TEST(LobbyStanzas, PresencesFromTheRoom) {
    for (const PresenceCase& c : kPresences) {
        SCOPED_TRACE(c.name);
        const Stanza s = Parse(c.xml);
        const std::optional<lobby::Occupant> o = lobby::DecodeOccupant(s.get(), kRoom);
        ASSERT_EQ(o.has_value(), c.read);
        if (c.read) {
            EXPECT_TRUE(*o == c.expected);
        }
    }
}

// JoinRefusal accepts an error from the room itself or from one of its occupants. It gives the
// name of the condition element, even when that element follows the text, and
// "undefined-condition" when there is none. It gives nullopt for errors from elsewhere and for
// non-errors.
TEST(LobbyStanzas, JoinRefusals) {
    const struct {
        const char* name;
        std::string xml;
        std::optional<std::string> condition;
    } cases[] = {
        {"the nick is taken",
         "<presence from='" + kRoom +
             "/ann' type='error'><error type='cancel'><conflict "
             "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/><text>taken</text></error></presence>",
         "conflict"},
        {"the room will not have us",
         "<presence from='" + kRoom +
             "' type='error'><error type='auth'><text>no</text><forbidden "
             "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></presence>",
         "forbidden"},
        {"an error without a condition", "<presence from='" + kRoom + "/ann' type='error'/>", "undefined-condition"},
        {"an error from elsewhere", "<presence from='kravolt-33@conference.localhost/ann' type='error'/>",
         std::nullopt},
        {"an ordinary presence", "<presence from='" + kRoom + "/ann'/>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Stanza s = Parse(c.xml);
        EXPECT_EQ(lobby::JoinRefusal(s.get(), kRoom), c.condition);
    }
}

// The default envelope is a private chat from bob inside the room. The envelope cases swap it out
// to test the checks on message type and sender.
std::string Meet(const std::string& attributes, const std::string& children = "",
                 const std::string& envelope = "from='" + kRoom + "/bob' type='chat'") {
    return "<message " + envelope + "><meet xmlns='urn:kravolt:lobby:1' " + attributes + ">" + children +
           "</meet></message>";
}

std::string Candidates(int n, const std::string& line = "1 1 udp 2130706431 192.0.2.1 50000 typ host") {
    return Repeat("<candidate>" + line + "</candidate>", n);
}

// These values match the user fragment and password of the join message built in MeetMessages, so
// the decoded result can be compared whole.
const std::string kCredentials = "ufrag='u1x9' pwd='p4ssw0rdp4ssw0rdp4ssw0'";

TEST(LobbyStanzas, MeetMessages) {
    const std::string line = "1 1 udp 2130706431 192.0.2.1 50000 typ host";
    MeetMessage join{MeetMessage::Kind::Join, "u1x9", "p4ssw0rdp4ssw0rdp4ssw0", {line, line}, ""};
    MeetMessage full = join;
    // Eight candidates, the most accepted; the nine-candidate cases are refused.
    full.candidates.assign(8, line);
    MeetMessage answer = join;
    answer.kind = MeetMessage::Kind::Answer;
    answer.candidates.clear();
    // Refuse carries only an optional reason, and Cancel carries nothing.
    const MeetMessage refuse{MeetMessage::Kind::Refuse, "", "", {}, "already playing, sorry"};
    const MeetMessage refuseQuietly{MeetMessage::Kind::Refuse, "", "", {}, ""};
    const MeetMessage cancel{MeetMessage::Kind::Cancel, "", "", {}, ""};
    MeetMessage watch = join;
    watch.kind = MeetMessage::Kind::Watch;
    const struct {
        const char* name;
        std::string xml;
        std::optional<MeetMessage> expected;
    } cases[] = {
        {"a join with two candidates", Meet("kind='join' " + kCredentials, Candidates(2)), join},
        {"white space between candidates",
         Meet("kind='join' " + kCredentials, "\n " + Candidates(1) + "\n " + Candidates(1) + "\n"), join},
        {"eight candidates", Meet("kind='join' " + kCredentials, Candidates(8)), full},
        {"an answer", Meet("kind='answer' " + kCredentials), answer},
        {"a request to watch", Meet("kind='watch' " + kCredentials, Candidates(2)), watch},
        {"a request to watch without credentials", Meet("kind='watch'", Candidates(2)), std::nullopt},
        {"a request to watch with a reason", Meet("kind='watch' " + kCredentials, "<reason>hi</reason>"), std::nullopt},
        {"a request to watch with nine candidates", Meet("kind='watch' " + kCredentials, Candidates(9)), std::nullopt},
        {"a refusal with its reason", Meet("kind='refuse'", "<reason>already playing, sorry</reason>"), refuse},
        {"a refusal without one", Meet("kind='refuse'"), refuseQuietly},
        {"a cancel", Meet("kind='cancel'"), cancel},
        {"nine candidates", Meet("kind='join' " + kCredentials, Candidates(9)), std::nullopt},
        {"a candidate of 513 bytes", Meet("kind='join' " + kCredentials, Candidates(1, Repeat("c", 513))),
         std::nullopt},
        {"a candidate of two lines", Meet("kind='join' " + kCredentials, Candidates(1, "a&#10;b")), std::nullopt},
        {"a candidate holding an element", Meet("kind='join' " + kCredentials, "<candidate>a<b/>c</candidate>"),
         std::nullopt},
        {"an empty candidate", Meet("kind='join' " + kCredentials, "<candidate/>"), std::nullopt},
        {"an unknown child", Meet("kind='join' " + kCredentials, "<script>x</script>"), std::nullopt},
        {"two reasons", Meet("kind='refuse'", "<reason>a</reason><reason>b</reason>"), std::nullopt},
        {"a reason of 201 bytes", Meet("kind='refuse'", "<reason>" + Repeat("r", 201) + "</reason>"), std::nullopt},
        {"a reason on a join", Meet("kind='join' " + kCredentials, "<reason>hi</reason>"), std::nullopt},
        {"candidates on a cancel", Meet("kind='cancel'", Candidates(1)), std::nullopt},
        {"credentials on a refusal", Meet("kind='refuse' " + kCredentials), std::nullopt},
        {"a join without a password", Meet("kind='join' ufrag='u1x9'"), std::nullopt},
        {"a user fragment of 257 bytes", Meet("kind='join' pwd='p' ufrag='" + Repeat("u", 257) + "'"), std::nullopt},
        {"a password with a space", Meet("kind='join' ufrag='u' pwd='p w'"), std::nullopt},
        {"an unknown kind", Meet("kind='invite' " + kCredentials), std::nullopt},
        {"no kind", Meet(kCredentials), std::nullopt},
        {"a flood of children", Meet("kind='join' " + kCredentials, Repeat("<x/>", 10000)), std::nullopt},
        {"sent to the whole room", Meet("kind='cancel'", "", "from='" + kRoom + "/bob' type='groupchat'"),
         std::nullopt},
        {"a plain message", Meet("kind='cancel'", "", "from='" + kRoom + "/bob'"), std::nullopt},
        {"from the room itself", Meet("kind='cancel'", "", "from='" + kRoom + "' type='chat'"), std::nullopt},
        {"from a player's own address, around the room",
         Meet("kind='cancel'", "", "from='bob@localhost/game' type='chat'"), std::nullopt},
        {"from another room", Meet("kind='cancel'", "", "from='kravolt-2@conference.localhost/bob' type='chat'"),
         std::nullopt},
        {"a chat message without a meeting",
         "<message from='" + kRoom + "/bob' type='chat'><body>hello</body></message>", std::nullopt},
        {"in a foreign namespace",
         "<message from='" + kRoom + "/bob' type='chat'><meet xmlns='urn:other' kind='cancel'/></message>",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Stanza s = Parse(c.xml);
        // On success, DecodeMeet gives the sender's nick in the room and the message.
        const auto got = lobby::DecodeMeet(s.get(), kRoom);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->first, "bob");
        EXPECT_EQ(got->second, *c.expected);
    }
}

// What we send is what the other side reads, through the text on the wire;
// what would not be read is never sent.
TEST(LobbyStanzas, WhatWeSendReadsBack) {
    const std::string line = "candidate:1 1 udp 2130706431 192.0.2.1 50000 typ host";
    // One message of each kind. The password holds + and /, and the reason holds every XML special
    // character, so escaping is checked through Text and Parse.
    const MeetMessage good[] = {
        {MeetMessage::Kind::Join, "u1x9", "p4ss+/w0rd", std::vector<std::string>(8, line), ""},
        {MeetMessage::Kind::Watch, "u1x9", "p4ss", {line}, ""},
        {MeetMessage::Kind::Answer, "u1x9", "p4ss", {}, ""},
        {MeetMessage::Kind::Refuse, "", "", {}, "<not> 'now' & \"later\""},
        {MeetMessage::Kind::Cancel, "", "", {}, ""},
    };
    for (const MeetMessage& m : good) {
        ASSERT_TRUE(lobby::ValidMeet(m));
        // EncodeMeet addresses bob. Setting from to ann's room address lets DecodeMeet, which
        // accepts only senders inside kRoom, read the message back with ann as the sender.
        const Stanza sent(lobby::EncodeMeet(Ctx(), kRoom + "/bob", m));
        xmpp_stanza_set_from(sent.get(), (kRoom + "/ann").c_str());
        const Stanza heard = Parse(Text(sent.get()));
        const auto got = lobby::DecodeMeet(heard.get(), kRoom);
        ASSERT_TRUE(got.has_value()) << Text(sent.get());
        EXPECT_EQ(got->first, "ann");
        EXPECT_EQ(got->second, m);
    }
    // ValidMeet is the check before sending. A ninth candidate, a join without credentials and a
    // reason with a line break all fail it, matching what DecodeMeet refuses.
    MeetMessage tooMany = good[0];
    tooMany.candidates.push_back(line);
    EXPECT_FALSE(lobby::ValidMeet(tooMany));
    EXPECT_FALSE(lobby::ValidMeet({MeetMessage::Kind::Join, "", "", {}, ""}));
    EXPECT_FALSE(lobby::ValidMeet({MeetMessage::Kind::Refuse, "", "", {}, "two\nlines"}));

    // Covers not hosting, hosting while waiting or playing, and watchable games with 0, 3 and the
    // highest count, 8.
    const ListedPlayer presences[] = {
        {"ann", false, GameState::Waiting, "2.0.1"},         {"ann", true, GameState::Waiting, "2.0.1"},
        {"ann", true, GameState::Playing, "2.0.1"},          {"ann", true, GameState::Waiting, "2.0.1", 0, true},
        {"ann", true, GameState::Playing, "2.0.1", 3, true}, {"ann", true, GameState::Playing, "2.0.1", 8, true},
    };
    for (const ListedPlayer& me : presences) {
        const Stanza sent(lobby::EncodePresence(Ctx(), kRoom + "/ann", me));
        xmpp_stanza_set_from(sent.get(), (kRoom + "/ann").c_str());
        const Stanza heard = Parse(Text(sent.get()));
        const auto o = lobby::DecodeOccupant(heard.get(), kRoom);
        ASSERT_TRUE(o.has_value());
        EXPECT_TRUE(o->player);
        EXPECT_EQ(o->listed, me);
    }
}

// Items are kept in order. The item without jid and the jid with a space are dropped, while a node
// attribute does not exclude an item. 100 items are cut down to kMaxServices, and an error reply
// gives nothing even when it holds items.
TEST(LobbyStanzas, ServerAnswers) {
    const Stanza items = Parse(
        "<iq type='result' id='items'><query xmlns='http://jabber.org/protocol/disco#items'>"
        "<item jid='conference.localhost'/><item jid='pubsub.localhost' node='x'/><item/>"
        "<item jid='bad host'/></query></iq>");
    EXPECT_EQ(lobby::DecodeDiscoItems(items.get()),
              (std::vector<std::string>{"conference.localhost", "pubsub.localhost"}));
    const Stanza many = Parse("<iq type='result'><query xmlns='http://jabber.org/protocol/disco#items'>" +
                              Repeat("<item jid='a.localhost'/>", 100) + "</query></iq>");
    EXPECT_EQ(lobby::DecodeDiscoItems(many.get()).size(), lobby::kMaxServices);
    const Stanza refused = Parse(
        "<iq type='error'><query xmlns='http://jabber.org/protocol/disco#items'>"
        "<item jid='conference.localhost'/></query></iq>");
    EXPECT_TRUE(lobby::DecodeDiscoItems(refused.get()).empty());

    const Stanza rooms = Parse(
        "<iq type='result'><query xmlns='http://jabber.org/protocol/disco#info'><identity category='conference' "
        "type='text'/><feature var='http://jabber.org/protocol/muc'/></query></iq>");
    const Stanza pubsub = Parse(
        "<iq type='result'><query xmlns='http://jabber.org/protocol/disco#info'><identity category='pubsub' "
        "type='service'/></query></iq>");
    // A conference identity with the multi-user chat feature counts; a pubsub service does not.
    EXPECT_TRUE(lobby::HoldsChatRooms(rooms.get()));
    EXPECT_FALSE(lobby::HoldsChatRooms(pubsub.get()));
}

TEST(LobbyStanzas, IceServers) {
    const Stanza answer = Parse(
        "<iq type='result' id='services'><services xmlns='urn:xmpp:extdisco:2'>"
        "<service host='192.0.2.7' port='3478' type='stun' transport='udp'/>"
        "<service host='turn.example.org' port='3479' type='turn' transport='udp' username='1700000000' "
        "password='c2VjcmV0' expires='2030-01-01T00:00:00Z' restricted='1'/>"
        "<service host='turn.example.org' type='turn' transport='tcp' username='u' password='p'/>"
        "<service host='turn.example.org' port='5349' type='turns' transport='tcp'/>"
        "<service host='192.0.2.7' port='70000' type='stun'/>"
        "<service host='192.0.2.7' port='-1' type='stun'/>"
        "<service host='192.0.2.7' port='' type='stun'/>"
        "<service host='192.0.2.7' type='stun' transport='sctp'/>"
        "<service host='192.0.2.7' type='turn' username='u'/>"
        "<service type='stun'/>"
        "</services></iq>");
    // Kept: STUN with port and udp; TURN with credentials; TURN without a port, which becomes
    // 3478. Dropped: turns, ports 70000, -1 and empty, sctp transport, TURN without a password,
    // and a service without a host. expires and restricted are not kept.
    const std::vector<IceServer> expected = {
        {false, "192.0.2.7", 3478, "udp", "", ""},
        {true, "turn.example.org", 3479, "udp", "1700000000", "c2VjcmV0"},
        {true, "turn.example.org", 3478, "tcp", "u", "p"},
    };
    EXPECT_EQ(lobby::DecodeIceServers(answer.get()), expected);

    // A STUN service with neither port nor transport is kept, so 50 of them show the cap of
    // kMaxIceServers.
    const Stanza many = Parse("<iq type='result'><services xmlns='urn:xmpp:extdisco:2'>" +
                              Repeat("<service host='192.0.2.7' type='stun'/>", 50) + "</services></iq>");
    EXPECT_EQ(lobby::DecodeIceServers(many.get()).size(), lobby::kMaxIceServers);
    const Stanza missing = Parse(
        "<iq type='error'><services xmlns='urn:xmpp:extdisco:2'/><error type='cancel'><service-unavailable "
        "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>");
    // An error reply gives no servers, even with an empty services element present.
    EXPECT_TRUE(lobby::DecodeIceServers(missing.get()).empty());
}

}  // namespace
