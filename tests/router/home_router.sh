#!/usr/bin/env bash
# A home network and a small internet in network namespaces, for the router test:
#
#   home 192.0.2.2 ---+                                    (the host)
#                     |-- lan 192.0.2.1  router  wan 198.51.100.4 --- 198.51.100.9 internet
#   neighbour 192.0.2.3                                    (joiners)
#
# The router masquerades the home network behind its outside address and forwards
# nothing inward but what its miniupnpd maps. Only documentation addresses are used,
# and nothing is routed out of the namespaces.
#
#   home_router.sh up PREFIX DIR NATPMP UPNP   (yes/no each: what miniupnpd answers)
#   home_router.sh down PREFIX
#   home_router.sh sweep STEM                  (namespaces STEM-PID-* of runs no longer alive)
set -euo pipefail

down() {
  local ns
  for ns in "$1"-router "$1"-home "$1"-neighbour "$1"-internet; do
    ip netns pids "$ns" 2> /dev/null | xargs -r kill -KILL 2> /dev/null || true
    ip netns del "$ns" 2> /dev/null || true
  done
}

case $1 in
down)
  down "$2"
  ;;
sweep)
  for ns in $(ip netns list | awk '{print $1}' | grep "^$2-[0-9]*-" || true); do
    pid=${ns#"$2"-}
    pid=${pid%%-*}
    kill -0 "$pid" 2> /dev/null || down "$2-$pid-${ns#"$2-$pid-"}"
  done
  ;;
up)
  prefix=$2 dir=$3 natpmp=$4 upnp=$5
  r=$prefix-router home=$prefix-home nb=$prefix-neighbour net=$prefix-internet
  down "$prefix"
  for ns in $r $home $nb $net; do
    ip netns add "$ns"
    ip -n "$ns" link set lo up
  done

  ip -n "$r" link add lan type bridge
  ip -n "$r" addr add 192.0.2.1/24 dev lan
  ip -n "$r" link set lan up
  for side in "$home:192.0.2.2" "$nb:192.0.2.3"; do
    ns=${side%%:*}
    ip -n "$r" link add "p${ns##*-}" type veth peer name eth0 netns "$ns"
    ip -n "$r" link set "p${ns##*-}" master lan up
    ip -n "$ns" addr add "${side#*:}/24" dev eth0
    ip -n "$ns" link set eth0 up
    ip -n "$ns" route add default via 192.0.2.1
  done
  ip -n "$r" link add wan type veth peer name eth0 netns "$net"
  ip -n "$r" addr add 198.51.100.4/24 dev wan
  ip -n "$r" link set wan up
  ip -n "$net" addr add 198.51.100.9/24 dev eth0
  ip -n "$net" link set eth0 up
  ip netns exec "$r" sysctl -qw net.ipv4.ip_forward=1
  # Where the machine has br_netfilter loaded, traffic within the home network would
  # meet the router's forward chain; a home switch does not filter it.
  [ -e /proc/sys/net/bridge ] && ip netns exec "$r" sysctl -qw net.bridge.bridge-nf-call-iptables=0

  ip netns exec "$r" nft -f "$(dirname "$0")/../support/home_router.nft"

  # The outside address is a documentation one, which miniupnpd takes for a private
  # address and refuses to map behind, unless a STUN server tells it that it is the
  # address the internet sees: the test answers STUN from the internet side.
  cat > "$dir/miniupnpd.conf" << EOF
ext_ifname=wan
listening_ip=lan
http_port=0
enable_natpmp=$natpmp
enable_upnp=$upnp
ext_perform_stun=yes
ext_stun_host=198.51.100.9
ext_stun_port=3478
upnp_table_name=kravolt
upnp_nat_table_name=kravolt
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
secure_mode=yes
system_uptime=no
notify_interval=60
uuid=3d6f1c52-7b1e-4c55-9d2a-6f0c4b8e2a11
allow 1024-65535 192.0.2.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
EOF
  ;;
*)
  echo "usage: $0 up PREFIX DIR NATPMP UPNP | down PREFIX | sweep STEM" >&2
  exit 2
  ;;
esac
