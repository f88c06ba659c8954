#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack, unpacks it into a
# temporary root and checks what a user gets: the installed programs run
# (folianto-cli reads a sample volume) and print nothing but their results,
# the desktop entry and the AppStream file validate, the manual pages render,
# the package names its libraries, and lintian (installed here when missing)
# finds no error and no warning in it.
# Usage: check-package.sh BUILDDIR SAMPLEVOLUME
# Prints "ok: ..." or "FAILED: ..." per check; the exit code is the number of failures.
set -uo pipefail
build=$(realpath "$1")
volume=$(realpath "$2")
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null 2>"$tmp/err"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"; sed 's/^/    /' "$tmp/err" | head -n 20
    failures=$((failures + 1))
  fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"

rm -f "$build"/package/folianto_*.deb
if ! (cd "$build" && cpack -G DEB -B "$build/package" </dev/null >"$tmp/cpack.log" 2>&1); then
  echo "FAILED: cpack"; tail -n 20 "$tmp/cpack.log"
  exit 1
fi
deb=$(ls "$build"/package/folianto_*.deb)
echo "ok: cpack built $(basename "$deb")"
check "package unpacks into a temporary root" dpkg-deb -x "$deb" "$root"
same_files() {
  DESTDIR="$tmp/destdir" cmake --install "$build" --prefix /usr >/dev/null \
    && diff <(cd "$tmp/destdir" && find . -type f | sort) <(cd "$root" && find . -type f | sort)
}
check "cmake --install into a DESTDIR gives the package's files" same_files
check "package depends on the Qt libraries it links" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"

# Nothing installed may point back into the source or build folder.
repo=$(cd "$(dirname "$0")/.." && pwd)
check "installed programs name no build-folder path" bash -c "! grep -rlaF '$repo' '$root/usr/bin'"

export QT_QPA_PLATFORM=offscreen
info_ok() { "$root/usr/bin/folianto-cli" info "$volume" | grep -q .; }
check "installed folianto-cli info on $(basename "$volume")" info_ok
# A command-line tool prints its results and its own errors, nothing about the
# session it runs in (here: no runtime folder, as under cron or ssh).
nothing_on_stderr() {
  local err
  err=$(env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$@" 2>&1 >/dev/null) || return 1
  [ -z "$err" ] || { printf '%s\n' "$err" >&2; return 1; }
}
check "installed folianto-cli info prints nothing on stderr without XDG_RUNTIME_DIR" \
  nothing_on_stderr "$root/usr/bin/folianto-cli" info "$volume"
check "installed folianto-cli render prints nothing on stderr without XDG_RUNTIME_DIR" \
  nothing_on_stderr "$root/usr/bin/folianto-cli" render "$volume" 1 "$tmp/page.png"
check "installed folianto-build --help prints nothing on stderr without XDG_RUNTIME_DIR" \
  nothing_on_stderr "$root/usr/bin/folianto-build" --help
source_description="$root/usr/share/doc/folianto/volume-source.md"
names_source_description() {
  test -s "$source_description" \
    && "$root/usr/bin/folianto-build" --help | grep -qF "beschreibt $(realpath "$source_description")."
}
check "folianto-build --help names the installed volume-source.md" names_source_description
for program in folianto folianto-cli folianto-build; do
  check "installed $program --version" "$root/usr/bin/$program" --version
  check "installed $program --help" "$root/usr/bin/$program" --help
done

check "desktop entry validates" desktop-file-validate "$root/usr/share/applications/de.quillon.folianto.desktop"
check "AppStream file validates" appstreamcli validate --no-net "$root/usr/share/metainfo/de.quillon.folianto.metainfo.xml"
mime_db() {
  mkdir -p "$tmp/mime/packages" && cp "$root/usr/share/mime/packages/de.quillon.folianto.xml" "$tmp/mime/packages/" \
    && update-mime-database "$tmp/mime" && grep -q 'application/x-folianto-passages:\*.tq\[0-9\]\[0-9\]$' "$tmp/mime/globs2"
}
check "file types are well-formed" xmllint --noout "$root/usr/share/mime/packages/de.quillon.folianto.xml"
check "file types enter the MIME database" mime_db
render() { test -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)"; }
for page in folianto folianto-cli folianto-build; do
  check "manual page $page.1 renders without warnings" render "$root/usr/share/man/man1/$page.1.gz"
  check "German manual page de/$page.1 renders without warnings" render "$root/usr/share/man/de/man1/$page.1.gz"
done
for size in 16 32 48 256; do
  check "icon ${size}x$size" test -s "$root/usr/share/icons/hicolor/${size}x$size/apps/de.quillon.folianto.png"
done
check "scalable icon" test -s "$root/usr/share/icons/hicolor/scalable/apps/de.quillon.folianto.svg"
check "user manual" test -s "$root/usr/share/doc/folianto/manual/index.html"

# lintian as a distribution would run it. Errors and warnings fail; the
# pedantic, informational and experimental tags below are accepted, each for
# the reason given, and any other such tag fails too, so that this list stays
# the whole story.
declare -A accepted_tags=(
  [spelling-error-in-binary]="the programs speak German: lintian's English word list takes German words of their texts (Autor, Programm, Tage) for misspelt English ones"
)
if ! command -v lintian >/dev/null; then
  echo "installing lintian"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq </dev/null >/dev/null
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends lintian </dev/null >/dev/null
fi
if ! command -v lintian >/dev/null; then
  echo "FAILED: lintian could not be installed"
  failures=$((failures + 1))
else
  lintian -EvIL +pedantic "$deb" >"$tmp/lintian.log" 2>&1
  lintian_status=$?
  echo "lintian $(lintian --print-version) -EvIL +pedantic $(basename "$deb") (exit status $lintian_status):"
  sed 's/^/    /' "$tmp/lintian.log"
  tags=$(sed -nE 's/^([A-Z]): folianto[^:]*: ([^ ]+).*/\1 \2/p' "$tmp/lintian.log" | sort -u)
  lintian_ok=1
  while read -r level tag; do
    [ -n "$tag" ] || continue
    case $level in
      E|W) echo "FAILED: lintian $level: $tag"; failures=$((failures + 1)); lintian_ok=0 ;;
      *) if [ -n "${accepted_tags[$tag]:-}" ]; then
           echo "accepted: lintian $level: $tag (${accepted_tags[$tag]})"
         else
           echo "FAILED: lintian $level: $tag is not among the accepted tags"; failures=$((failures + 1)); lintian_ok=0
         fi ;;
    esac
  done <<<"$tags"
  # Status 1 is a run-time error (a file it cannot read as a package ends so),
  # 2 comes with errors found, and also with a file that is missing.
  if [ "$lintian_status" -eq 1 ] || [ "$lintian_status" -gt 2 ] || grep -q '^No packages selected' "$tmp/lintian.log" \
     || { [ "$lintian_status" -eq 2 ] && ! grep -q '^E: ' "$tmp/lintian.log"; }; then
    echo "FAILED: lintian did not check the package"; failures=$((failures + 1)); lintian_ok=0
  fi
  if [ "$lintian_ok" = 1 ]; then echo "ok: lintian finds no error, no warning and no unaccepted tag"; fi
fi

exit "$failures"
