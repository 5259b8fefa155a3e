# Sourced: the party's Wi-Fi on one machine. Two network namespaces, the computer and the phone,
# joined by a veth pair with private addresses of the test's own, and a default route for the
# computer, so that "the interface of the default route" exists there. Nothing leaves the machine.
#   lan_up TAG    sets LAN_PC, LAN_PHONE (namespace names), LAN_PC_ADDRESS
#   lan_down      removes both, and ends whatever still runs in them
LAN_PC_ADDRESS=10.231.0.1
lan_up() {
  LAN_PC=$1pc
  LAN_PHONE=$1ph
  ip netns add "$LAN_PC"
  ip netns add "$LAN_PHONE"
  ip -n "$LAN_PC" link set lo up
  ip -n "$LAN_PHONE" link set lo up
  ip link add "$1a" type veth peer name "$1b"
  ip link set "$1a" netns "$LAN_PC"
  ip link set "$1b" netns "$LAN_PHONE"
  ip -n "$LAN_PC" addr add "$LAN_PC_ADDRESS/24" dev "$1a"
  ip -n "$LAN_PHONE" addr add 10.231.0.2/24 dev "$1b"
  ip -n "$LAN_PC" link set "$1a" up
  ip -n "$LAN_PHONE" link set "$1b" up
  ip -n "$LAN_PC" route add default via 10.231.0.2
}
lan_down() {
  local ns
  for ns in "${LAN_PC:-}" "${LAN_PHONE:-}"; do
    [ -n "$ns" ] || continue
    ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null || true
    ip netns del "$ns" 2>/dev/null || true
  done
}
# Listening TCP sockets in the computer's namespace, one a line.
lan_listening() { ip netns exec "$LAN_PC" ss -ltnpH; }
