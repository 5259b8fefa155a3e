#!/usr/bin/env bash
# The Debian package as a file: lintian finds no error (its warnings are printed), the desktop
# entry and the AppStream metainfo in it pass their validators, it holds exactly the expected
# files with Debian's modes, its binary is stripped and its Depends name the package of every
# library the binary needs, every drawn icon size is in the theme at its size, the copyright
# covers every font the program carries, the changelog is the package's version, and apt
# resolves its installation on this machine.
# Skips (77) when a tool it needs is missing.
# Usage: contents.sh <folder with the .deb> <source dir>
set -euo pipefail
out=$1 source=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian desktop-file-validate appstreamcli dpkg-deb readelf file apt-get; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found: run scripts/install-deps test"; exit 77; }
done

debs=("$out"/seatrush_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "not one package in $out: ${debs[*]}"; fi
deb=${debs[0]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
[ "$(basename "$deb")" = "seatrush_${version}_amd64.deb" ] || fail "file name $(basename "$deb") for version $version"
[ "$(field Package)" = seatrush ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
case ", $(field Recommends)," in *", qt6-wayland,"*) ;; *) fail "Recommends: $(field Recommends)" ;; esac
project_version=$(sed -n 's/^project(Seatrush VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
case "$version" in "$project_version"-*) ;; *) fail "version $version is not the program's $project_version" ;; esac

echo "== lintian"
# --fail-on error: warnings are listed, only errors fail.
lintian --pedantic --display-info --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian" ||
  fail "lintian reports errors"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

echo "== file list"
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' >"$work/list"
grep -v '^d' "$work/list" | awk '{print $3}' | sed 's|^\./|/|' | sort >"$work/files"
{
  echo /usr/games/seatrush
  echo /usr/share/applications/seatrush.desktop
  echo /usr/share/doc/seatrush/changelog.Debian.gz
  echo /usr/share/doc/seatrush/copyright
  echo /usr/share/icons/hicolor/32x32/apps/seatrush.png
  for png in "$source"/assets/icons/*.png; do
    [ -e "$png" ] || continue
    n=$(basename "$png" .png)
    [[ $n =~ ^[0-9]+$ ]] && [ "$n" != 32 ] && echo "/usr/share/icons/hicolor/${n}x${n}/apps/seatrush.png"
  done
  [ -e "$source/assets/icons/scalable.svg" ] && echo /usr/share/icons/hicolor/scalable/apps/seatrush.svg
  echo /usr/share/man/man6/seatrush.6.gz
  echo /usr/share/metainfo/example.seatrush.Seatrush.metainfo.xml
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the expected list (- expected, + in the package)"
cat "$work/files"
# Owned by root, folders 0755, the program 0755, everything else 0644; nothing outside /usr.
awk '$2 != "root/root" { print "owner " $0 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "folder mode " $0 }
     $1 !~ /^d/ && $3 == "./usr/games/seatrush" && $1 != "-rwxr-xr-x" { print "program mode " $0 }
     $1 !~ /^d/ && $3 != "./usr/games/seatrush" && $1 != "-rw-r--r--" { print "file mode " $0 }
     $3 !~ /^\.\/(usr\/.*)?$/ { print "outside /usr " $0 }' "$work/list" >"$work/bad"
[ -s "$work/bad" ] && { cat "$work/bad" >&2; fail "wrong owners, modes or places"; }

dpkg-deb -x "$deb" "$work/root"
r=$work/root

echo "== desktop entry and metainfo"
desktop-file-validate "$r/usr/share/applications/seatrush.desktop"
appstreamcli validate --no-net --explain "$r/usr/share/metainfo/example.seatrush.Seatrush.metainfo.xml"

echo "== the program"
bin=$r/usr/games/seatrush
file -b "$bin" | grep -q ', stripped' || fail "not stripped: $(file -b "$bin")"
readelf -SW "$bin" | grep -Eq ' \.(symtab|debug_[a-z]+) ' && fail "symbols or debug information left in the program"
# Each library the program needs directly, by the Debian package that holds it, must be in
# Depends (dpkg-shlibdeps' work, not a hand-written list).
depends=" $(field Depends | sed 's/([^)]*)//g; s/,/ /g') "
echo "Depends: $(field Depends)"
while read -r lib; do
  path=$(ldd "$bin" | awk -v l="$lib" '$1 == l && $3 ~ /^\// { print $3 } $1 ~ "/" l "$" { print $1 }' | head -1)
  [ -n "$path" ] || fail "ldd does not find $lib"
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
    dpkg -S "/usr$path" 2>/dev/null) || fail "no package holds $path"
  pkg=${owner%%:*}
  case "$depends" in *" $pkg "*) ;; *) fail "$lib is in $pkg, which Depends does not name" ;; esac
done < <(readelf -dW "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

echo "== icons"
while read -r icon; do
  n=$(echo "$icon" | sed -n 's|.*/hicolor/\([0-9]*\)x[0-9]*/apps/.*|\1|p')
  [ -n "$n" ] || continue
  png=$r$icon
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  size=$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  [ "$size" = "$n $n" ] || fail "$icon is $size"
  [ "$n" = 32 ] || cmp -s "$png" "$source/assets/icons/$n.png" || fail "$icon is not assets/icons/$n.png"
  echo "$icon: ${n}x${n}"
done <"$work/files"

echo "== copyright and changelog"
copyright=$r/usr/share/doc/seatrush/copyright
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright is not in the machine-readable format"
# Every font that comes with a licence of its own has a paragraph of its own.
for licence in "$source"/assets/fonts/*.LICENSE; do
  [ -e "$licence" ] || continue
  font=$(basename "$licence" .LICENSE)
  grep -q "^Files: assets/fonts/$font\." "$copyright" || fail "the copyright has no paragraph for $font"
done
changes=$(zcat "$r/usr/share/doc/seatrush/changelog.Debian.gz" | head -1)
[[ $changes == "seatrush ($version) "* ]] || fail "the changelog's newest entry is '$changes', the package $version"

echo "== apt-get install --simulate"
echo "on $(sed -n 's/^PRETTY_NAME=//p' /etc/os-release | tr -d '"')"
# --reinstall: the same answer whether or not this version is installed already.
apt-get install --simulate --reinstall "$deb" >"$work/apt" 2>&1 || { cat "$work/apt" >&2; fail "apt cannot install it"; }
grep -E '^(Inst|Conf) ' "$work/apt"
grep -q "^Inst seatrush .*($version " "$work/apt" || { cat "$work/apt" >&2; fail "apt would not install seatrush $version"; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed size $(field Installed-Size) KiB: checked"
