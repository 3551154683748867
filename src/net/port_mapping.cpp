#include "net/port_mapping.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Each way of asking gets about this long before the next is tried.
constexpr auto kAskFor = 2s;
// Routers answer the search for either version of the gateway device; each waits this long.
constexpr const char* kGateways[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                     "urn:schemas-upnp-org:device:InternetGatewayDevice:2", nullptr};
constexpr int kDiscoverMs = 1000;
// At the end the router gets this long to hear that the port goes back.
constexpr auto kReturnFor = 1s;
constexpr std::uint32_t kLeaseSeconds = 3600;
// A renewal the router did not answer is tried again this much later.
constexpr auto kRetryAfter = 60s;
// UPnP's "OnlyPermanentLeasesSupported": such a router keeps the mapping until it is removed.
constexpr int kOnlyPermanentLeases = 725;

std::string Text(in_addr address) {
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

// An outside address no one on the internet can send to: the router is itself behind
// another NAT (a provider's carrier-grade one, or a second router), and a mapping on it
// opens nothing to the internet.
bool Unreachable(in_addr address) {
    const std::uint32_t a = ntohl(address.s_addr);
    return a == 0 || (a & 0xFF000000u) == 0x0A000000u || (a & 0xFFF00000u) == 0xAC100000u ||
           (a & 0xFFFF0000u) == 0xC0A80000u || (a & 0xFFC00000u) == 0x64400000u;
}

// The address this computer has on the router's network: the one a datagram to the router
// would leave from. Connecting a UDP socket sends nothing.
std::string LanAddress(in_addr_t gateway) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return "";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(NATPMP_PORT);
    to.sin_addr.s_addr = gateway;
    sockaddr_in from{};
    socklen_t size = sizeof from;
    std::string lan;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&from), &size) == 0)
        lan = Text(from.sin_addr);
    close(s);
    return lan;
}

// NAT-PMP with the default gateway. A router that speaks PCP answers it too.
class NatPmp {
public:
    NatPmp() : open_(initnatpmp(&pmp_, 0, 0) == 0) {}
    ~NatPmp() {
        if (open_) closenatpmp(&pmp_);
    }
    bool Open() const { return open_; }
    in_addr_t Gateway() const { return pmp_.gateway; }

    // The router's outside address; an empty optional and `why` when it gave none in time.
    std::optional<in_addr> PublicAddress(const std::atomic<bool>& stop, std::string& why) {
        natpmpresp_t answer{};
        if (!Answered(sendpublicaddressrequest(&pmp_), answer, NATPMP_RESPTYPE_PUBLICADDRESS, kAskFor, stop, why))
            return std::nullopt;
        return answer.pnu.publicaddress.addr;
    }
    // Asks for `port` outside (0: any) to reach `port` here for `lifetime` seconds (0:
    // remove); the port and lifetime granted, or false and `why`.
    bool Map(int port, int& outside, std::uint32_t& lifetime, Clock::duration limit, const std::atomic<bool>& stop,
             std::string& why) {
        natpmpresp_t answer{};
        const int sent = sendnewportmappingrequest(&pmp_, NATPMP_PROTOCOL_UDP, std::uint16_t(port),
                                                   std::uint16_t(outside), lifetime);
        if (!Answered(sent, answer, NATPMP_RESPTYPE_UDPPORTMAPPING, limit, stop, why)) return false;
        outside = answer.pnu.newportmapping.mappedpublicport;
        lifetime = answer.pnu.newportmapping.lifetime;
        return true;
    }

private:
    // Waits for the answer to the request just sent (libnatpmp sends it again on its own
    // schedule), up to `limit` or until the mapping is to go.
    bool Answered(int sent, natpmpresp_t& answer, std::uint16_t type, Clock::duration limit,
                  const std::atomic<bool>& stop, std::string& why) {
        if (sent < 0) {
            why = "cannot send to the router";
            return false;
        }
        const auto end = Clock::now() + limit;
        for (;;) {
            const int read = readnatpmpresponseorretry(&pmp_, &answer);
            if (read >= 0 && answer.type == type) return true;
            if (read == NATPMP_ERR_NOTAUTHORIZED || read == NATPMP_ERR_NETWORKFAILURE ||
                read == NATPMP_ERR_OUTOFRESOURCES) {
                why = read == NATPMP_ERR_NOTAUTHORIZED    ? "refused"
                      : read == NATPMP_ERR_NETWORKFAILURE ? "the router has no outside connection"
                                                          : "the router has no port left";
                return false;
            }
            if (read < 0 && read != NATPMP_TRYAGAIN) {
                why = "no answer";  // nothing listens: the router said so at once
                return false;
            }
            const auto now = Clock::now();
            if (now >= end || stop.load()) {
                why = "no answer";
                return false;
            }
            timeval retry{};
            getnatpmprequesttimeout(&pmp_, &retry);
            const auto slice =
                std::min({std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(retry.tv_sec) +
                                                                      std::chrono::microseconds(retry.tv_usec)),
                          Clock::duration(end - now), Clock::duration(100ms)});
            timeval wait{0, long(std::chrono::duration_cast<std::chrono::microseconds>(slice).count())};
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(pmp_.s, &readable);
            select(pmp_.s + 1, &readable, nullptr, nullptr, &wait);
        }
    }

    natpmp_t pmp_{};
    bool open_;
};

// UPnP IGD: the router found by SSDP, then its control URL over HTTP.
class Upnp {
public:
    ~Upnp() {
        if (found_) FreeUPNPUrls(&urls_);
    }
    // True once a router is found; else false and `why`.
    bool Find(std::string& why) {
        int error = 0;
        UPNPDev* devices =
            upnpDiscoverDevices(kGateways, kDiscoverMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
        if (!devices) {
            why = "no answer";
            return false;
        }
        const int status = UPNP_GetValidIGD(devices, &urls_, &data_, lan_, sizeof lan_);
        freeUPNPDevlist(devices);
        found_ = status != 0;
        // 2 is a router that calls itself not connected. One whose outside address lies in a
        // reserved range says so and maps all the same; a router really cut off refuses below.
        if (status != 1 && status != 2) {
            why = "no router among the devices that answered";
            return false;
        }
        return true;
    }
    std::string Lan() const { return lan_; }
    std::optional<in_addr> PublicAddress() {
        char text[40] = {};
        in_addr address{};
        if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, text) != UPNPCOMMAND_SUCCESS ||
            inet_pton(AF_INET, text, &address) != 1)
            return std::nullopt;
        return address;
    }
    // The same port outside as here; the lease granted (0: until removed), or false and `why`.
    bool Map(int port, std::uint32_t& lease, std::string& why) {
        const std::string number = std::to_string(port);
        for (const std::uint32_t asked : {kLeaseSeconds, 0u}) {
            const int result =
                UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, number.c_str(), number.c_str(), lan_,
                                    "Kravolt", "UDP", nullptr, std::to_string(asked).c_str());
            if (result == UPNPCOMMAND_SUCCESS) {
                lease = asked;
                return true;
            }
            if (result != kOnlyPermanentLeases) {
                const char* error = strupnperror(result);
                why = "refused (" + (error ? std::string(error) : std::to_string(result)) + ")";
                return false;
            }
        }
        why = "refused";
        return false;
    }
    void Unmap(int port) {
        const std::string number = std::to_string(port);
        UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, number.c_str(), "UDP", nullptr);
    }

private:
    UPNPUrls urls_{};
    IGDdatas data_{};
    char lan_[64] = {};
    bool found_ = false;
};

}  // namespace

PortMapping::PortMapping(int port, bool ask) : port_(port), ask_(ask) {
    line_ = ask ? "asking the router to open UDP port " + std::to_string(port) : "";
    thread_ = std::thread([this] { Run(); });
}

PortMapping::~PortMapping() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::string PortMapping::Line() const {
    std::lock_guard lock(mutex_);
    return line_;
}

std::optional<PortMapping::Outside> PortMapping::Forwarded() const {
    std::lock_guard lock(mutex_);
    return forwarded_;
}

void PortMapping::Publish(const std::string& line, const std::string& shortLine) {
    {
        std::lock_guard lock(mutex_);
        line_ = shortLine;
    }
    answers_.fetch_add(1, std::memory_order_release);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool PortMapping::Stopping(Clock::time_point until) {
    std::unique_lock lock(mutex_);
    return wake_.wait_until(lock, until, [this] { return stop_.load(); });
}

namespace {

// What the router answered: the first way it answered is kept, so that renewals
// and the return go the same way.
struct RouterAnswer {
    std::string via;  // "NAT-PMP", "UPnP", or empty when neither opened the port
    std::string natWhy, upnpWhy;
    std::string lan;  // this computer's address on the router's network
    std::optional<in_addr> outside;
    int outsidePort = 0;
    std::uint32_t lease = kLeaseSeconds;
    std::optional<Upnp> upnp;
};

void AskRouter(NatPmp& pmp, int port, const std::atomic<bool>& stop, RouterAnswer& answer) {
    answer.outsidePort = port;
    if (!pmp.Open()) {
        answer.natWhy = "no router";
    } else if ((answer.outside = pmp.PublicAddress(stop, answer.natWhy)) &&
               pmp.Map(port, answer.outsidePort, answer.lease, kAskFor, stop, answer.natWhy)) {
        answer.via = "NAT-PMP";
        return;
    }
    if (stop) return;
    Upnp& upnp = answer.upnp.emplace();
    if (upnp.Find(answer.upnpWhy) && !stop && upnp.Map(port, answer.lease, answer.upnpWhy)) {
        answer.via = "UPnP";
        answer.outsidePort = port;
        answer.outside = upnp.PublicAddress();
        if (!upnp.Lan().empty()) answer.lan = upnp.Lan();
    }
}

// Where players find this computer: the line for standard output, then the window's.
std::pair<std::string, std::string> ReachLines(const RouterAnswer& answer, const std::string& port) {
    std::string reach = "reachable at ";
    if (answer.outside)
        reach += Text(*answer.outside) + ":";
    else
        reach += "the router's outside address, port ";
    reach += std::to_string(answer.outsidePort) + " (router: " + answer.via + ")";
    const std::string here = answer.lan.empty() ? "" : answer.lan + ":" + port;
    if (answer.outside && Unreachable(*answer.outside))
        return {reach +
                    ", but that address is itself behind another network's NAT: players on the internet cannot "
                    "reach it" +
                    (here.empty() ? "" : "; on this network at " + here),
                "behind two NATs; on this network at " + (here.empty() ? "this computer's address" : here)};
    return {reach + (here.empty() ? "" : ", on this network at " + here),
            reach + (here.empty() ? "" : ", LAN " + here)};
}

// Renews the router's lease until `stopping` says the mapping is to go, then gives the port back.
template <typename Stopping>
void KeepLeased(NatPmp& pmp, RouterAnswer& answer, int port, const std::atomic<bool>& stop, Stopping stopping) {
    // A lease is renewed at half its life; one the router lost is asked for again.
    const auto renewal = [](std::uint32_t seconds) {
        return Clock::now() + (seconds == 0 ? std::chrono::seconds(24 * 3600) : std::chrono::seconds(seconds / 2 + 1));
    };
    for (auto renewAt = renewal(answer.lease); !stopping(renewAt);) {
        std::string why;
        bool renewed;
        if (answer.upnp) {
            renewed = answer.upnp->Map(port, answer.lease, why);
        } else {
            int again = answer.outsidePort;
            answer.lease = kLeaseSeconds;
            renewed = pmp.Map(port, again, answer.lease, kAskFor, stop, why);
        }
        if (!renewed) std::fprintf(stderr, "kravolt: the router did not renew UDP port %d: %s\n", port, why.c_str());
        renewAt = renewed ? renewal(answer.lease) : Clock::now() + kRetryAfter;
    }

    // The game ends: the port goes back, or expires with its lease if the router is gone.
    if (answer.upnp) {
        answer.upnp->Unmap(port);
    } else {
        const std::atomic<bool> ending{false};
        int any = 0;
        std::uint32_t none = 0;
        std::string why;
        pmp.Map(port, any, none, kReturnFor, ending, why);
    }
}

}  // namespace

void PortMapping::Run() {
    NatPmp pmp;
    RouterAnswer answer;
    answer.lan = pmp.Open() ? LanAddress(pmp.Gateway()) : "";
    const std::string port = std::to_string(port_);
    const std::string byHand =
        "forward UDP " + port + " to this computer" + (answer.lan.empty() ? "" : " (" + answer.lan + ")") + " by hand";
    if (!ask_) {
        Publish(byHand, byHand);
        return;
    }
    AskRouter(pmp, port_, stop_, answer);
    if (answer.via.empty()) {
        if (!stop_)
            Publish("the router did not open UDP port " + port + " (NAT-PMP: " + answer.natWhy +
                        "; UPnP: " + (answer.upnpWhy.empty() ? "not asked" : answer.upnpWhy) + "): " + byHand,
                    byHand);
        return;
    }
    if (answer.outside) {
        std::lock_guard lock(mutex_);
        forwarded_ = Outside{ntohl(answer.outside->s_addr), answer.outsidePort};
    }
    const auto [line, shortLine] = ReachLines(answer, port);
    Publish(line, shortLine);
    KeepLeased(pmp, answer, port_, stop_, [this](Clock::time_point until) { return Stopping(until); });
}
