#!/usr/bin/env bash
# `make run` from a fresh clone with the test-only packages out of sight.
# Usage: make_run.sh SOURCE_DIR SHOTS_DIR
# The clone is of SOURCE_DIR's HEAD with its uncommitted changes and new files. The packages
# that scripts/install-deps lists for the tests but not for the build, and what they alone pull
# in, are hidden in a private mount namespace (an overlay on /usr with their files removed);
# the X server and xdotool run outside it, as the user's desktop would.
set -euo pipefail

src=$1
shots=$2
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "skipped: hiding packages needs root and unshare"
  exit 77
fi

desk_init fresh
work=$WORK
run_pid=""
# make run and all it started, in a process group of its own.
desk_on_exit '[ -n "$run_pid" ] && kill -- "-$run_pid" 2>/dev/null'

# ---- the fresh clone -------------------------------------------------------------------------
git clone -q "$src" "$work/clone"
git -C "$src" diff --binary HEAD >"$work/changes.diff"
if [ -s "$work/changes.diff" ]; then
  git -C "$work/clone" apply --whitespace=nowarn "$work/changes.diff"
fi
# New files not committed yet come along too, as a developer's tree has them.
git -C "$src" ls-files -z --others --exclude-standard | (cd "$src" && xargs -0 -r cp --parents -t "$work/clone")

# ---- what to hide: the test-only packages and what only they pull in --------------------------
deps="$work/clone/scripts/install-deps"
"$deps" --print build | sort -u >"$work/build.txt"
"$deps" --print test | sort -u | comm -23 - "$work/build.txt" >"$work/test-only.txt"
installed() { dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '/ installed$/ {print $1}'; }
closure() {
  # shellcheck disable=SC2046
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "$@" 2>/dev/null | grep -v '^ ' | grep -v '^<' |
    sed 's/:any$//' | sort -u
}
# What the system itself stands on stays: essential and required packages, and the build's.
dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' |
  awk '$2 == "yes" || $3 == "required" || $3 == "important" {print $1}' >"$work/base.txt"
closure $(installed $(cat "$work/build.txt" "$work/base.txt")) >"$work/keep.txt"
closure $(installed $(cat "$work/test-only.txt")) | comm -23 - "$work/keep.txt" >"$work/hide.txt"
grep -qx googletest "$work/hide.txt" || fail "googletest is not among the hidden packages"
for p in $(cat "$work/hide.txt"); do
  for list in /var/lib/dpkg/info/"$p".list /var/lib/dpkg/info/"$p":*.list; do
    if [ -f "$list" ]; then grep '^/usr/' "$list" || true; fi
  done
done | sort -u >"$work/hide-files.txt"
echo "hiding $(wc -l <"$work/hide.txt") packages ($(wc -l <"$work/hide-files.txt") paths)"

# ---- the user's desktop: an X server ---------------------------------------------------------
mkdir -p "$shots" "$work/runtime"
chmod 700 "$work/runtime"
desk_xvfb 1280x1024

# ---- make run, with the test packages out of sight --------------------------------------------
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
work=$1
mount -t tmpfs tmpfs "$work/overlay"
mkdir "$work/overlay/upper" "$work/overlay/work"
mount -t overlay overlay \
  -o "lowerdir=/usr,upperdir=$work/overlay/upper,workdir=$work/overlay/work" /usr
# The lists name folders too, which stay (rm leaves them alone).
xargs -d '\n' rm -f <"$work/hide-files.txt" 2>/dev/null || true
# Seen from here, the test packages are gone.
for gone in /usr/src/googletest/CMakeLists.txt /usr/bin/wine /usr/bin/x86_64-w64-mingw32-g++-posix \
  /usr/bin/audacious /usr/bin/clang++; do
  if [ -e "$gone" ]; then echo "FAIL: $gone is still visible" >&2; exit 1; fi
done
cd "$work/clone"
rc=0
env XDG_RUNTIME_DIR="$work/runtime" make run || rc=$?
echo "$rc" >"$work/make_run.rc"
# Then the whole project with its tests, in the same view: missing test packages are named,
# never a configure error.
if cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" 2>&1; then
  echo 0 >"$work/configure.rc"
else
  echo 1 >"$work/configure.rc"
fi
INSIDE
mkdir "$work/overlay"
began=$(date +%s)
setsid unshare -m --propagation private bash "$work/inside.sh" "$work" >"$work/run.log" 2>&1 &
run_pid=$!

# The window, as soon as the program is built and shows it.
window=""
while kill -0 "$run_pid" 2>/dev/null; do
  window=$(xdotool search --onlyvisible --name '^Seatrush' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.5
done
if [ -z "$window" ]; then
  tail -n 40 "$work/run.log" >&2
  fail "make run ended before a window showed"
fi
shown=$(($(date +%s) - began))
echo "the window showed $shown s after make run began"
sleep 1
geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
w=$(awk '/Width:/ {print $2}' <<<"$geometry")
h=$(awk '/Height:/ {print $2}' <<<"$geometry")
import -window root -crop "${w}x${h}+${x}+${y}" "$shots/make_run.png" 2>/dev/null || true
[ "$w" = 550 ] && [ "$h" = 307 ] || fail "the window is ${w}x${h}, not 550x307"
# Only the program: no tests, no tools.
[ -x "$work/clone/build-run/app/seatrush" ] || fail "make run did not build build-run/app/seatrush"
[ ! -e "$work/clone/build-run/tests" ] || fail "make run configured the tests"
[ ! -e "$work/clone/build-run/tools/skingen/skingen" ] || fail "make run built the tools"

# The close button (504, 269; 42 x 37), clicked as a hand would.
xdotool mousemove $((x + 525)) $((y + 287))
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
for _ in $(seq 100); do
  [ -s "$work/make_run.rc" ] && break
  sleep 0.1
done
[ -s "$work/make_run.rc" ] || fail "the close button did not end make run"
rc=$(cat "$work/make_run.rc")
[ "$rc" -eq 0 ] || { tail -n 20 "$work/run.log" >&2; fail "make run ended with $rc"; }

# The tests configured without their packages.
for _ in $(seq 1200); do
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$run_pid" 2>/dev/null && fail "configuring the tests took over two minutes"
wait "$run_pid" || true
run_pid=""
if [ "$(cat "$work/configure.rc" 2>/dev/null)" != 0 ]; then
  tail -n 30 "$work/configure.log" >&2
  fail "configuring with the tests failed while their packages were missing"
fi
for pkg in googletest g++-mingw-w64-x86-64 wine64 clang audacious; do
  grep -q "Tests skipped: the Debian package $pkg is missing" "$work/configure.log" ||
    fail "configuring the tests did not name the missing package $pkg"
done
echo "configured with the tests: $(grep -c 'Tests skipped:' "$work/configure.log") missing packages named"
echo "make run: window in $shown s, closed with 0"
echo "1 passed, 0 failed"
