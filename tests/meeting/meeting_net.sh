#!/usr/bin/env bash
# A small internet in network namespaces for the meeting tests: a lobby and a STUN
# server on the internet, and two homes behind routers of their own.
#
#   a1 10.1.0.2 --+                                        +-- 203.0.113.1, .2  internet
#                 |-- 10.1.0.1 router a  wan 203.0.113.11 --|   (ejabberd, coturn)
#   a2 10.1.0.3 --+                                        |
#   b1 10.2.0.2 ----- 10.2.0.1 router b  wan 203.0.113.12 --+
#
# Each router masquerades its home behind its outside address and forwards nothing
# inward but what its miniupnpd maps, when one runs. A router is of one kind:
#   keeps    (the default) keeps a socket's port where it can, so every destination
#            sees the same outside port
#   random   picks a new outside port for every destination
#   carrier  a keeps router whose wan is 100.64.1.11/24 (b: 100.64.2.12/24) behind a
#            carrier's NAT, namespace ca (cb), which holds 203.0.113.11 (.12) and
#            masquerades and drops what comes unasked as a keeps router does
#   noudp    a keeps router that forwards no UDP outward: TCP only
# Nothing is routed out of the namespaces. Every namespace resolves lobby.test from
# a hosts file of its own.
#
#   meeting_net.sh up PREFIX [KIND_A [KIND_B]]   meeting_net.sh down PREFIX
#   meeting_net.sh sweep STEM
set -euo pipefail

namespaces() { echo "$1-internet $1-ra $1-rb $1-ca $1-cb $1-a1 $1-a2 $1-b1"; }

down() {
  local ns
  for ns in $(namespaces "$1"); do
    ip netns pids "$ns" 2> /dev/null | xargs -r kill -KILL 2> /dev/null || true
    ip netns del "$ns" 2> /dev/null || true
    rm -rf "/etc/netns/$ns"
  done
}

# A namespace that names lobby.test itself and asks the machine's resolver nothing.
namespace() {
  ip netns add "$1"
  ip -n "$1" link set lo up
  mkdir -p "/etc/netns/$1"
  printf '127.0.0.1 localhost\n203.0.113.1 lobby.test\n' > "/etc/netns/$1/hosts"
  # No name server: a question for DNS is answered at once, by nobody.
  printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' > "/etc/netns/$1/resolv.conf"
}

# A leg "wan" of namespace $1 on the internet's bridge, at address $2.
outside() {
  ip -n "$1" link add wan type veth peer name "w${1##*-}" netns "$p-internet"
  ip -n "$p-internet" link set "w${1##*-}" master net up
  ip -n "$1" addr add "$2/24" dev wan
  ip -n "$1" link set wan up
}

# NAT and firewall from "lan" to "wan" in namespace $1, masquerading with flags $2.
nat() {
  ip netns exec "$1" sysctl -qw net.ipv4.ip_forward=1
  [ -e /proc/sys/net/bridge ] && ip netns exec "$1" sysctl -qw net.bridge.bridge-nf-call-iptables=0
  sed "s/ masquerade\$/ masquerade $2/" "$(dirname "$0")/../support/home_router.nft" | ip netns exec "$1" nft -f -
  # As every router: nothing from outside reaches the router itself unless it
  # asked. A datagram dropped here leaves no connection behind in the router,
  # whereas one the router took in would hold the outside port a player inside
  # is about to punch through, and the router would pick another. The STUN
  # server's answers are let in from every address it answers from: its change
  # requests tell the router's miniupnpd that nothing stands between it and the
  # internet.
  ip netns exec "$1" nft -f - << 'RULES'
table inet kravolt {
  chain input {
    type filter hook input priority 0; policy accept;
    iifname "wan" udp sport { 3478, 3479 } accept
    iifname "wan" ct state new drop
  }
}
RULES
}

# Router $1 (a or b) of kind $3: LAN 10.$2.0.0/24 with homes $4..., outside 203.0.113.1$2.
router() {
  local r=$p-r$1 c=$p-c$1 n=$2 kind=$3 home h=2
  shift 3
  ip -n "$r" link add lan type bridge
  ip -n "$r" addr add "10.$n.0.1/24" dev lan
  ip -n "$r" link set lan up
  for home in "$@"; do
    ip -n "$r" link add "p$home" type veth peer name eth0 netns "$p-$home"
    ip -n "$r" link set "p$home" master lan up
    ip -n "$p-$home" addr add "10.$n.0.$h/24" dev eth0
    ip -n "$p-$home" link set eth0 up
    ip -n "$p-$home" route add default via "10.$n.0.1"
    h=$((h + 1))
  done
  if [ "$kind" = carrier ]; then
    ip -n "$r" link add wan type veth peer name lan netns "$c"
    ip -n "$r" addr add "100.64.$n.1$n/24" dev wan
    ip -n "$r" link set wan up
    ip -n "$r" route add default via "100.64.$n.1"
    ip -n "$c" addr add "100.64.$n.1/24" dev lan
    ip -n "$c" link set lan up
    outside "$c" "203.0.113.1$n"
    nat "$c" ""
  else
    outside "$r" "203.0.113.1$n"
  fi
  if [ "$kind" = random ]; then nat "$r" random,fully-random; else nat "$r" ""; fi
  # The lobby still answers over TCP; the game's datagrams never leave the home.
  if [ "$kind" = noudp ]; then
    ip netns exec "$r" nft insert rule inet kravolt forward iifname lan oifname wan meta l4proto udp drop
  fi
}

usage() {
  echo "usage: $0 up PREFIX [KIND_A [KIND_B]] | down PREFIX | sweep STEM" >&2
  echo "  KIND: keeps (default), random, carrier or noudp" >&2
  exit 2
}

case ${1-} in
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
  p=$2 kind_a=${3:-keeps} kind_b=${4:-keeps}
  for kind in "$kind_a" "$kind_b"; do
    case $kind in keeps | random | carrier | noudp) ;; *) usage ;; esac
  done
  down "$p"
  for ns in internet ra rb a1 a2 b1; do namespace "$p-$ns"; done
  if [ "$kind_a" = carrier ]; then namespace "$p-ca"; fi
  if [ "$kind_b" = carrier ]; then namespace "$p-cb"; fi
  ip -n "$p-internet" link add net type bridge
  ip -n "$p-internet" addr add 203.0.113.1/24 dev net
  ip -n "$p-internet" addr add 203.0.113.2/24 dev net
  ip -n "$p-internet" link set net up
  router a 1 "$kind_a" a1 a2
  router b 2 "$kind_b" b1
  ;;
*)
  usage
  ;;
esac
