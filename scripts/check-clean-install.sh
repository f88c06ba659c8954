#!/usr/bin/env bash
# Installs the Debian package on a fresh minimal Debian 12 and takes it off
# again, as a user with nothing else installed would: debootstrap builds the
# root (--variant=minbase), apt-get installs the package with everything it
# depends on, folianto-cli reads the sample dictionary, the desktop program
# runs offscreen for five seconds, and after a purge nothing of the package
# is left under /usr and /etc.
# Not part of the test command: it downloads about 120 MB from the Debian
# mirror and takes a few minutes. Needs root (or sudo) for debootstrap and chroot.
# Usage: check-clean-install.sh [PACKAGE.deb [DICTIONARYVOLUME]]
#   defaults: build/package/folianto_*.deb and build/samples/DeutschEnglisch
# Environment: FOLIANTO_DEBIAN_MIRROR (default http://deb.debian.org/debian).
# Prints "ok: ..." or "FAILED: ..." per step; the exit code is the number of failures.
set -uo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls build/package/folianto_*.deb 2>/dev/null | head -n 1)}
volume=${2:-build/samples/DeutschEnglisch}
mirror=${FOLIANTO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "FAILED: no package (build it with: cd build && cpack -G DEB -B package)"; exit 1
fi
if [ ! -f "$volume/Data/Tessaro.txt" ]; then
  echo "FAILED: no sample dictionary at $volume (bash samples/build-samples.sh)"; exit 1
fi
deb=$(realpath "$deb")
volume=$(realpath "$volume")

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if ! command -v debootstrap >/dev/null; then
  echo "installing debootstrap"
  "${as_root[@]}" apt-get update -qq </dev/null >/dev/null
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends debootstrap </dev/null >/dev/null
fi
if ! command -v debootstrap >/dev/null; then
  echo "FAILED: debootstrap could not be installed"; exit 1
fi

work=$(mktemp -d /var/tmp/folianto-clean-install.XXXXXX)
root="$work/root"
failures=0
cleanup() {
  "${as_root[@]}" umount "$root/dev/pts" 2>/dev/null
  "${as_root[@]}" umount "$root/proc" 2>/dev/null
  "${as_root[@]}" rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# Runs one step, showing its output indented; a failed step counts.
step() { # description, command...
  local what=$1; shift
  if "$@" >"$work/out" 2>&1; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
  sed 's/^/    /' "$work/out" | tail -n 40
}
in_root() { "${as_root[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive chroot "$root" "$@"; }

bootstrap() {
  "${as_root[@]}" debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1
  local status=$?
  tail -n 5 "$work/debootstrap.log"
  if [ "$status" -ne 0 ]; then
    grep -E '^(E|W):' "$work/debootstrap.log" | tail -n 10
    [ -f "$root/debootstrap/debootstrap.log" ] && "${as_root[@]}" tail -n 20 "$root/debootstrap/debootstrap.log"
  fi
  return "$status"
}
step "debootstrap --variant=minbase bookworm from $mirror" bootstrap || true
if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "clean install: no root to install into"; exit 1
fi
"${as_root[@]}" mount -t proc proc "$root/proc"
# apt and dpkg log through a terminal of their own.
"${as_root[@]}" mkdir -p "$root/dev/pts"
"${as_root[@]}" mount --bind /dev/pts "$root/dev/pts"
# The updates and security suites too, as on an installed system.
sources() {
  printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb http://deb.debian.org/debian-security bookworm-security main\n' \
    "$mirror" "$mirror" | "${as_root[@]}" tee "$root/etc/apt/sources.list" >/dev/null
}
sources
"${as_root[@]}" mkdir -p "$root/tmp/check"
"${as_root[@]}" cp "$deb" "$root/tmp/check/"
"${as_root[@]}" cp -r "$volume" "$root/tmp/check/DeutschEnglisch"
package=./$(basename "$deb") # in /tmp/check, where apt-get runs

# What the bare system has under /usr and /etc, to compare with after the purge.
snapshot() { in_root find /usr /etc -xdev | sort; }
# apt's own output, cut to what tells the story: the summary lines and any error or warning.
apt_get() {
  in_root env -C /tmp/check apt-get -q -o Dpkg::Use-Pty=0 "$@" >"$work/apt.log" 2>&1
  local status=$?
  grep -E 'upgraded, .* newly installed|^Need to get|^After this operation|^Fetched|^(E|W): |^Removing|^Purging' \
    "$work/apt.log"
  [ "$status" -eq 0 ] || tail -n 20 "$work/apt.log"
  return "$status"
}
step "apt-get update" apt_get update
snapshot >"$work/before-install"
step "apt-get install $package with its dependencies" \
  apt_get install -y --no-install-recommends "$package"
in_root dpkg-query -W -f='${Status}\n' folianto 2>/dev/null | grep -q 'install ok installed' \
  || { echo "FAILED: the package is not installed"; failures=$((failures + 1)); }
in_root dpkg -L folianto >"$work/files" 2>/dev/null

info() { in_root folianto-cli info /tmp/check/DeutschEnglisch && in_root folianto-cli --version; }
step "folianto-cli info on the sample dictionary" info
# The first start asks for the installation folder and waits for an answer:
# running on until timeout ends it is what a sound start looks like.
offscreen() {
  "${as_root[@]}" install -d -m 700 "$root/tmp/check/run"
  in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/check/run FOLIANTO_CONFIG=/tmp/check/Tessaro4.conf \
    timeout --preserve-status -s TERM 5 folianto
  local status=$?
  echo "folianto ran for five seconds and ended by SIGTERM (status $status)"
  [ "$status" -eq 143 ]
}
step "folianto starts offscreen and runs for five seconds" offscreen

step "apt-get purge folianto" apt_get purge -y folianto
snapshot >"$work/after-purge"
# The package's own files and folders (a folder may stay when it was there
# before or another package has it too), its names anywhere under /usr and
# /etc, and what its triggers wrote (MIME database, menu and icon caches,
# doc-base) must be gone.
nothing_left() {
  local left=0 path
  while read -r path; do
    case $path in /usr*|/etc*) ;; *) continue ;; esac
    in_root test -e "$path" || continue
    grep -qxF "$path" "$work/before-install" && continue
    in_root test -d "$path" && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
    echo "left: $path"; left=1
  done <"$work/files"
  in_root find /usr /etc -xdev \( -iname '*folianto*' -o -iname '*quillon*' \) | sed 's/^/left: /' | grep . && left=1
  in_root grep -rlsF -e folianto -e de.quillon /usr/share/mime /usr/share/applications /usr/share/icons \
    /usr/share/doc-base /etc | sed 's/^/mentions the package: /' | grep . && left=1
  echo "$(grep -c '^/usr\|^/etc' "$work/files") paths of the package checked;" \
    "$(comm -13 "$work/before-install" "$work/after-purge" | wc -l) paths under /usr and /etc are new since before" \
    "the install (the dependencies, which stay)"
  [ "$left" -eq 0 ]
}
step "nothing of folianto left under /usr and /etc after the purge" nothing_left

if [ "$failures" -eq 0 ]; then echo "clean install: all steps passed"; else echo "clean install: $failures failed"; fi
exit "$failures"
