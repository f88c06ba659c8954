#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack, unpacks it into a
# temporary root and checks what a user gets: the installed programs run
# (folianto-cli reads a sample volume), the desktop entry and the AppStream
# file validate, the manual pages render, and the package names its libraries.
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
for page in folianto folianto-cli folianto-build; do
  render() { test -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$1.1" 2>&1 >/dev/null)"; }
  check "manual page $page.1 renders without warnings" render "$page"
done
for size in 16 32 48 256; do
  check "icon ${size}x$size" test -s "$root/usr/share/icons/hicolor/${size}x$size/apps/de.quillon.folianto.png"
done
check "scalable icon" test -s "$root/usr/share/icons/hicolor/scalable/apps/de.quillon.folianto.svg"
check "user manual" test -s "$root/usr/share/doc/folianto/manual/index.html"

exit "$failures"
