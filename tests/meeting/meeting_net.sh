#!/usr/bin/env bash
# A small internet in network namespaces for the meeting tests: a lobby and a STUN
# server on the internet, and two homes behind routers of their own.
#
#   a1 10.1.0.2 --+                                        +-- 203.0.113.1, .2  internet
#                 |-- 10.1.0.1 router a  wan 203.0.113.11 --|   (ejabberd, coturn)
#   a2 10.1.0.3 --+                                        |
#   b1 10.2.0.2 ----- 10.2.0.1 router b  wan 203.0.113.12 --+
#
# Each router masquerades its home behind its outside address (keeping a socket's
# port where it can) and forwards nothing inward but what its miniupnpd maps, when
# one runs. Nothing is routed out of the namespaces. Every namespace resolves
# lobby.test from a hosts file of its own.
#
#   meeting_net.sh up PREFIX     meeting_net.sh down PREFIX     meeting_net.sh sweep STEM
set -euo pipefail

namespaces() { echo "$1-internet $1-ra $1-rb $1-a1 $1-a2 $1-b1"; }

down() {
  local ns
  for ns in $(namespaces "$1"); do
    ip netns pids "$ns" 2> /dev/null | xargs -r kill -KILL 2> /dev/null || true
    ip netns del "$ns" 2> /dev/null || true
    rm -rf "/etc/netns/$ns"
  done
}

# A router: LAN bridge with its homes, a WAN leg on the internet's bridge, NAT and a firewall.
router() {
  local p=$1 r=$2 lan=$3 wan=$4
  shift 4
  ip -n "$p-$r" link add lan type bridge
  ip -n "$p-$r" addr add "$lan.1/24" dev lan
  ip -n "$p-$r" link set lan up
  local home n=2
  for home in "$@"; do
    ip -n "$p-$r" link add "p$home" type veth peer name eth0 netns "$p-$home"
    ip -n "$p-$r" link set "p$home" master lan up
    ip -n "$p-$home" addr add "$lan.$n/24" dev eth0
    ip -n "$p-$home" link set eth0 up
    ip -n "$p-$home" route add default via "$lan.1"
    n=$((n + 1))
  done
  ip -n "$p-$r" link add wan type veth peer name "w$r" netns "$p-internet"
  ip -n "$p-internet" link set "w$r" master net up
  ip -n "$p-$r" addr add "$wan/24" dev wan
  ip -n "$p-$r" link set wan up
  ip netns exec "$p-$r" sysctl -qw net.ipv4.ip_forward=1
  [ -e /proc/sys/net/bridge ] && ip netns exec "$p-$r" sysctl -qw net.bridge.bridge-nf-call-iptables=0
  ip netns exec "$p-$r" nft -f "$(dirname "$0")/../support/home_router.nft"
  # As every home router: nothing from outside reaches the router itself unless it
  # asked. A datagram dropped here leaves no connection behind in the router,
  # whereas one the router took in would hold the outside port a player inside
  # is about to punch through, and the router would pick another. The STUN
  # server's answers are let in from every address it answers from: its change
  # requests tell the router's miniupnpd that nothing stands between it and the
  # internet.
  ip netns exec "$p-$r" nft -f - << 'RULES'
table inet kravolt {
  chain input {
    type filter hook input priority 0; policy accept;
    iifname "wan" udp sport { 3478, 3479 } accept
    iifname "wan" ct state new drop
  }
}
RULES
}

case $1 in
down)
  down "$2"
  ;;
sweep)
  for ns in $(ip netns list | awk '{print $1}' | grep "^$2-[0-9]*-" || true); do
    pid=${ns#"$2"-}
    pid=${pid%%-*}
    rest=${ns#"$2-$pid-"}
    kill -0 "$pid" 2> /dev/null || down "$2-$pid-${rest%%-*}"
  done
  ;;
up)
  p=$2
  down "$p"
  for ns in $(namespaces "$p"); do
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    mkdir -p "/etc/netns/$ns"
    printf '127.0.0.1 localhost\n203.0.113.1 lobby.test\n' > "/etc/netns/$ns/hosts"
    # No name server: a question for DNS is answered at once, by nobody.
    printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' > "/etc/netns/$ns/resolv.conf"
  done
  ip -n "$p-internet" link add net type bridge
  ip -n "$p-internet" addr add 203.0.113.1/24 dev net
  ip -n "$p-internet" addr add 203.0.113.2/24 dev net
  ip -n "$p-internet" link set net up
  router "$p" ra 10.1.0 203.0.113.11 a1 a2
  router "$p" rb 10.2.0 203.0.113.12 b1
  ;;
*)
  echo "usage: $0 up PREFIX | down PREFIX | sweep STEM" >&2
  exit 2
  ;;
esac
