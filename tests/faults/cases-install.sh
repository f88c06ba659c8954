# Fault cases of installing: hostile and half-valid search-information
# packages, damaged discs, a full disk, a read-only library, and a kill at each
# rename of an install followed by the recovery the next start runs.
#
# Every case starts from a library with volume 101 (Zitatensammlung) installed
# from a disc and volume 102 (DeutschEnglisch) not installed, so packages for
# 102 apply and packages for 101 do not.

# The built volumes, discs and package, made once per run beside the cases' folders.
inst_fixtures() {
  FIX=${W%/*}/install-fixtures
  export FIX
  [ -f "$FIX/ready" ] && return 0
  rm -rf "$FIX"
  mkdir -p "$FIX"
  (
    cd "$FIX" || exit 1
    printf 'volume: 101\nedition: 1\ntitle: Zitate alt\n---\n= Erstes\n\nEin Text mit Worten.\n\n= Zweites\n\nNoch mehr Worte.\n' >old.fvs
    printf 'volume: 101\nedition: 2\ntitle: Zitate neu\n---\n= Erstes\n\nEin neuer Text mit anderen Worten.\n\n= Zweites\n\nViel mehr.\n\n= Drittes\n\nEnde.\n' >new.fvs
    printf 'volume: 102\nedition: 1\ntitle: Woerter\n---\n= A\n\nHaus house.\n\n= B\n\nBaum tree.\n' >w.fvs
    "$BUILDER" old.fvs vol-old && "$BUILDER" new.fvs vol-new && "$BUILDER" w.fvs vol-102 \
      && "$BUILDER" --cd vol-old disc-old && "$BUILDER" --cd vol-new disc-new \
      && "$BUILDER" --paket paket-102.tqz vol-102
  ) >"$FIX/build.log" 2>&1 || fail "cannot build the install fixtures"
  touch "$FIX/ready"
}

# inst_library DIR: a library in DIR (made when missing) with the old volume 101 installed.
inst_library() {
  mkdir -p "$1"
  "$CLI" install "$FIX/disc-old" "$1" >/dev/null 2>&1 || fail "cannot install the old volume"
}

# inst_fs KB: small_fs that also unmounts when the case ends, however it ends
# (small_fs runs in a command substitution, so the suite's own list of mounts
# never learns of it).
inst_fs() {
  local fs
  fs=$(small_fs "$1") || exit 1
  inst_mounts+=("$fs")
  trap inst_unmount EXIT
  echo "$fs" >"$W.fs"
}
inst_unmount() {
  local d
  for d in "${inst_mounts[@]}"; do umount -l "$d" 2>/dev/null; rmdir "$d" 2>/dev/null; done
  inst_mounts=()
}
declare -a inst_mounts=()

# no_work_folders DIR: nothing of an unfinished install is left.
no_work_folders() {
  local left
  left=$(find "$1" -maxdepth 1 -name '.folianto-*' | head -n 1)
  [ -z "$left" ] || fail "work folder left behind: $left"
}

# inst_zip FILE NAME=DATA...: a package with the given entries, written by
# Python's zip module (unencrypted entries open with any password). A NAME
# ending in "/" is a folder entry; DATA "@bad" gives an entry whose stored
# data does not match its checksum, DATA "@file:PATH" the bytes of a file.
inst_zip() {
  python3 - "$@" <<'EOF'
import sys, zipfile
path, entries = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
    for e in entries:
        name, data = e.split("=", 1)
        info = zipfile.ZipInfo(name, (2030, 1, 1, 0, 0, 0))
        info.external_attr = (0o40755 if name.endswith("/") else 0o100644) << 16
        if data.startswith("@file:"):
            data = open(data[6:], "rb").read()
        else:
            data = data.encode()
        z.writestr(info, b"" if name.endswith("/") else data)
if any(e.endswith("=@bad") for e in entries):
    raw = bytearray(open(path, "rb").read())
    at = raw.find(b"@bad")
    raw[at] ^= 0x20
    open(path, "wb").write(raw)
EOF
}

# expect_package_refused PACKAGE: unpacking fails, the library and the place
# outside it stay exactly as they were, and no work folder stays.
expect_package_refused() {
  local outside_before
  outside_before=$(tree_sum "$W/draussen")
  expect_unchanged_on_failure "$W/lib" "$CLI" unpack "$1" "$W/lib"
  [ "$(tree_sum "$W/draussen")" = "$outside_before" ] || fail "wrote outside the library"
  no_work_folders "$W/lib"
}

inst_setup() {
  inst_fixtures
  inst_library "$W/lib"
  mkdir -p "$W/draussen"
}

case_pkg_target_is_folder() {
  inst_setup
  mkdir -p "$W/lib/DeutschEnglisch/Data/Index.htx"
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Tree.dki=baum' 'DeutschEnglisch/Data/Index.htx=index'
  expect_package_refused "$W/p.tqz"
}
fault_case pkg-entry-target-is-folder case_pkg_target_is_folder

case_pkg_long_name() {
  inst_setup
  local long
  long=$(printf 'x%.0s' $(seq 300))
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Tree.dki=baum' "DeutschEnglisch/Data/$long=lang"
  expect_package_refused "$W/p.tqz"
}
fault_case pkg-entry-300-character-name case_pkg_long_name

case_pkg_file_where_folder() {
  inst_setup
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Tree.dki=baum' 'DeutschEnglisch/Data/Index.htx=index' \
    'DeutschEnglisch/Data/Index.htx/x=darunter'
  expect_package_refused "$W/p.tqz"
  inst_zip "$W/q.tqz" 'DeutschEnglisch/Data/Tree.dki=baum' 'DeutschEnglisch/Data/sub/=' 'DeutschEnglisch/Data/sub=datei'
  expect_package_refused "$W/q.tqz"
}
fault_case pkg-file-where-package-made-folder case_pkg_file_where_folder

case_pkg_library_file_where_folder() {
  inst_setup
  mkdir -p "$W/lib/DeutschEnglisch"
  echo kein-ordner >"$W/lib/DeutschEnglisch/Data"
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Tree.dki=baum'
  expect_package_refused "$W/p.tqz"
}
fault_case pkg-library-has-file-where-folder-needed case_pkg_library_file_where_folder

case_pkg_volume_link_out() {
  inst_setup
  ln -s "$W/draussen" "$W/lib/DeutschEnglisch"
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Index.htx=index'
  expect_package_refused "$W/p.tqz"
}
fault_case pkg-path-through-link-out-of-library case_pkg_volume_link_out

case_pkg_data_link_out_new_folder() {
  # The link lies in the library already; the entry needs a folder below it.
  inst_setup
  mkdir -p "$W/lib/DeutschEnglisch"
  ln -s "$W/draussen" "$W/lib/DeutschEnglisch/Data"
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/neu/Index.htx=index'
  expect_package_refused "$W/p.tqz"
  [ -z "$(ls -A "$W/draussen")" ] || fail "made something outside the library"
}
fault_case pkg-link-in-library-creates-nothing-outside case_pkg_data_link_out_new_folder

case_pkg_dangling_link() {
  inst_setup
  mkdir -p "$W/lib/DeutschEnglisch/Data"
  ln -s "$W/nirgends/x" "$W/lib/DeutschEnglisch/Data/Index.htx"
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Tree.dki=baum' 'DeutschEnglisch/Data/Index.htx=index'
  expect_package_refused "$W/p.tqz"
  [ ! -e "$W/nirgends" ] || fail "made something outside the library"
}
fault_case pkg-dangling-link-as-target case_pkg_dangling_link

case_pkg_damaged_late_entry() {
  inst_setup
  inst_zip "$W/p.tqz" 'DeutschEnglisch/Data/Tree.dki=baum' 'DeutschEnglisch/Data/Index.htx=@bad'
  expect_package_refused "$W/p.tqz"
}
fault_case pkg-damaged-last-entry case_pkg_damaged_late_entry

case_pkg_applies_to_nothing() {
  inst_setup
  inst_zip "$W/p.tqz" 'Zitatensammlung/Data/Index.htx=fremd' 'Unbekannt/Data/Index.htx=x'
  local out before
  before=$(tree_sum "$W/lib")
  if out=$("$CLI" unpack "$W/p.tqz" "$W/lib" 2>&1); then fail "a package for nothing reported success: $out"; fi
  [[ $out != *erfolgreich* ]] || fail "a package for nothing said: $out"
  [ "$(tree_sum "$W/lib")" = "$before" ] || fail "a package for nothing changed the library"
}
fault_case pkg-applies-to-nothing case_pkg_applies_to_nothing

case_pkg_full_disk() {
  # Sixty small entries: the package's bytes fit where its files do not, so
  # the disk fills while they are written, not only at the check before.
  inst_fixtures
  local fs kb i entries=()
  for i in $(seq 1 60); do entries+=("DeutschEnglisch/Data/f$i.tab=$(printf 'x%.0s' $(seq 100))"); done
  inst_zip "$W/p.tqz" "${entries[@]}"
  for kb in 40 120 300; do
    inst_fs 2048
    fs=$(cat "$W.fs")
    inst_library "$fs/lib"
    fill_until_free "$fs" "$kb"
    local before
    before=$(tree_sum "$fs/lib")
    if "$CLI" unpack "$W/p.tqz" "$fs/lib" >/dev/null 2>&1; then
      [ "$(find "$fs/lib/DeutschEnglisch/Data" -name 'f*.tab' -size 100c | wc -l)" = 60 ] \
        || fail "reported success, files missing at $kb KB"
    else
      [ "$(tree_sum "$fs/lib")" = "$before" ] || fail "changed although it failed at $kb KB free"
    fi
    no_work_folders "$fs/lib"
    inst_unmount
  done
}
fault_case pkg-full-disk case_pkg_full_disk root

case_pkg_read_only_library() {
  inst_fixtures
  local fs
  inst_fs 4096
  fs=$(cat "$W.fs")
  inst_library "$fs/lib"
  mount -o remount,ro "$fs" || fail "cannot remount read-only"
  expect_unchanged_on_failure "$fs/lib" "$CLI" unpack "$FIX/paket-102.tqz" "$fs/lib"
}
fault_case pkg-read-only-library case_pkg_read_only_library root

# kill_each_rename SETUP CMD...: runs CMD once undisturbed to learn the result
# and the number of renames, then once per rename in a fresh library made by
# SETUP DIR, killed at that rename; after `folianto-cli recover` the library
# must be exactly as before or exactly as after, with no work folder left.
kill_each_rename() {
  local setup=$1
  shift
  local calls=rename,renameat,renameat2
  "$setup" "$W/ref"
  local before after count n sum
  before=$(tree_sum "$W/ref")
  count=$(count_calls "$calls" "${@//@LIB@/$W/ref}")
  after=$(tree_sum "$W/ref")
  [ "$before" != "$after" ] || fail "the undisturbed run changed nothing"
  [ "$count" -gt 0 ] || fail "no rename seen"
  echo "renames: $count"
  for n in $(seq 1 "$count"); do
    rm -rf "$W/k"
    "$setup" "$W/k"
    if kill_at "$n" "$calls" "${@//@LIB@/$W/k}" >/dev/null 2>&1; then fail "not killed at rename $n"; fi
    "$CLI" recover "$W/k" >/dev/null 2>&1 || fail "recovery failed after a kill at rename $n"
    sum=$(tree_sum "$W/k")
    [ "$sum" = "$before" ] || [ "$sum" = "$after" ] || fail "neither old nor new after a kill at rename $n"
    no_work_folders "$W/k"
  done
}

inst_old_library() { rm -rf "$1"; inst_library "$1"; }

case_kill_install() {
  inst_fixtures
  kill_each_rename inst_old_library "$CLI" install "$FIX/disc-new" @LIB@
}
fault_case install-kill-at-each-rename case_kill_install root

case_kill_unpack() {
  inst_fixtures
  kill_each_rename inst_old_library "$CLI" unpack "$FIX/paket-102.tqz" @LIB@
}
fault_case pkg-kill-at-each-rename case_kill_unpack root

inst_library_with_102() {
  inst_old_library "$1"
  "$CLI" unpack "$FIX/paket-102.tqz" "$1" >/dev/null 2>&1 || fail "cannot apply the first package"
}

case_kill_unpack_replacing() {
  # Newer files for places the first package filled: each old file is parked, then replaced.
  inst_fixtures
  inst_zip "$W/neuer.tqz" 'DeutschEnglisch/Data/Index.htx=neuer Index' 'DeutschEnglisch/Data/Tree.dki=neuer Baum' \
    'DeutschEnglisch/Data/Lemmata.txt=neu'
  kill_each_rename inst_library_with_102 "$CLI" unpack "$W/neuer.tqz" @LIB@
}
fault_case pkg-replacing-kill-at-each-rename case_kill_unpack_replacing root

case_kill_mid_copy() {
  # Killed while the files are written: the next install starts clean.
  inst_fixtures
  inst_library "$W/lib"
  local before
  before=$(tree_sum "$W/lib")
  if kill_at 6 write "$CLI" install "$FIX/disc-new" "$W/lib" >/dev/null 2>&1; then fail "not killed"; fi
  ls -d "$W"/lib/.folianto-kopie-* >/dev/null 2>&1 || fail "killed before the copy began"
  "$CLI" recover "$W/lib" >/dev/null 2>&1 || fail "recovery failed"
  [ "$(tree_sum "$W/lib")" = "$before" ] || fail "the installed volume changed"
  no_work_folders "$W/lib"
  "$CLI" install "$FIX/disc-new" "$W/lib" >/dev/null 2>&1 || fail "the next install failed"
  no_work_folders "$W/lib"
}
fault_case install-kill-while-copying case_kill_mid_copy root

# damaged_disc NAME HOW: a copy of the new disc with one file damaged by HOW
# (a function given the disc folder); installing it over the old volume must
# fail and leave the library byte for byte as it was.
damaged_disc() {
  inst_fixtures
  inst_library "$W/lib"
  rm -rf "$W/cd"
  cp -a "$FIX/disc-new" "$W/cd"
  "$1" "$W/cd"
  expect_unchanged_on_failure "$W/lib" timeout 60 "$CLI" install "$W/cd" "$W/lib"
  no_work_folders "$W/lib"
}

dmg_missing() { rm "$1/Data/Index.plx"; }
dmg_folder() { rm "$1/Data/Index.ttx" && mkdir "$1/Data/Index.ttx"; }
dmg_fifo() { rm "$1/Data/Text.dki" && mkfifo "$1/Data/Text.dki"; }
dmg_dangling() { rm "$1/Data/Tree.dki" && ln -s "$1/nirgends" "$1/Data/Tree.dki"; }
dmg_link_out() { rm "$1/Data/Tree.dka" && ln -s /etc/hostname "$1/Data/Tree.dka"; }
dmg_truncated_text() { truncate -s 60 "$1/Data/Text.dki"; }
dmg_random_text() { head -c "$(stat -c %s "$1/Data/Text.dki")" /dev/urandom >"$1/Data/Text.dki"; }
dmg_truncated_index() { truncate -s 10 "$1/Data/Index.wlx"; }

case_disc_missing() { damaged_disc dmg_missing; }
case_disc_folder() { damaged_disc dmg_folder; }
case_disc_fifo() { damaged_disc dmg_fifo; }
case_disc_dangling() { damaged_disc dmg_dangling; }
case_disc_link_out() { damaged_disc dmg_link_out; }
case_disc_truncated_text() { damaged_disc dmg_truncated_text; }
case_disc_random_text() { damaged_disc dmg_random_text; }
case_disc_truncated_index() { damaged_disc dmg_truncated_index; }
fault_case disc-missing-index-file case_disc_missing
fault_case disc-folder-in-place-of-file case_disc_folder
fault_case disc-fifo-in-place-of-text case_disc_fifo
fault_case disc-dangling-link case_disc_dangling
fault_case disc-link-out-of-disc case_disc_link_out
fault_case disc-truncated-text case_disc_truncated_text
fault_case disc-random-text case_disc_random_text
fault_case disc-truncated-index case_disc_truncated_index

case_disc_full_disk() {
  inst_fixtures
  # 40 KB: refused before copying; 80 KB: the disk fills during the copy;
  # then room enough.
  local fs kb need
  need=$(du -sk "$FIX/disc-new" | cut -f1)
  for kb in 40 80 $((need + 24)); do
    inst_fs 1024
    fs=$(cat "$W.fs")
    inst_library "$fs/lib"
    fill_until_free "$fs" "$kb"
    local before
    before=$(tree_sum "$fs/lib")
    if "$CLI" install "$FIX/disc-new" "$fs/lib" >/dev/null 2>&1; then
      diff -r "$FIX/vol-new" "$fs/lib/Zitatensammlung" >/dev/null || fail "reported success, volume incomplete at $kb KB"
    else
      [ "$(tree_sum "$fs/lib")" = "$before" ] || fail "changed although it failed at $kb KB free"
    fi
    no_work_folders "$fs/lib"
    inst_unmount
  done
}
fault_case disc-full-disk case_disc_full_disk root

case_disc_read_only_library() {
  inst_fixtures
  local fs
  inst_fs 4096
  fs=$(cat "$W.fs")
  inst_library "$fs/lib"
  mount -o remount,ro "$fs" || fail "cannot remount read-only"
  expect_unchanged_on_failure "$fs/lib" "$CLI" install "$FIX/disc-new" "$fs/lib"
}
fault_case disc-read-only-library case_disc_read_only_library root

case_install_folder_modes() {
  inst_fixtures
  (umask 022 && inst_library "$W/lib")
  local mode
  mode=$(stat -c %a "$W/lib/Zitatensammlung")
  [ "$mode" = 755 ] || fail "installed folder has mode $mode, not 755"
  diff -r "$FIX/vol-old" "$W/lib/Zitatensammlung" >/dev/null || fail "installed volume differs from the disc"
}
fault_case install-folder-follows-umask case_install_folder_modes
