# shellcheck shell=bash
# Saving the user's files: the marked passages through `folianto-cli mark`,
# which loads a passage file, adds one passage and saves it, as the volume
# window's automatic save does. A case passes when the save either fails with
# the file as it was, or succeeds with every passage there (old ones and new).

# The small volume every case marks in (built once per run).
save_volume() {
  local volume="${scratch_root:?}/volume"
  if [ ! -d "$volume" ]; then
    "$BUILDER" "$FAULT_FIXTURES/band.fvs" "$volume" >/dev/null 2>&1 || fail "cannot build the test volume"
  fi
  echo "$volume"
}

# passage_file PATH N: a passage file of N passages on page 2, as a window
# would have written it (one passage marked, its line repeated per atom).
passage_file() {
  local path=$1 n=$2 volume line
  volume=$(save_volume)
  local seed="$scratch_root/seed.tq05"
  if [ ! -f "$seed" ]; then
    "$CLI" mark "$volume" 2 1 1 gelb "$seed" >/dev/null 2>&1 || fail "cannot mark in the test volume"
  fi
  {
    head -n 1 "$seed"
    line=$(sed -n 2p "$seed" | tr -d '\r')
    local i
    for ((i = 1; i <= n; i++)); do
      # atomvon and atombis are the last two fields; seite the first.
      awk -F'\t' -v OFS='\t' -v a="$i" '{ $(NF-1) = a; $NF = a; print }' <<<"$line" | sed 's/$/\r/'
    done
  } >"$path"
}

# passage_count PATH: how many passages `passages` lists (empty on failure).
passage_count() {
  local out
  out=$(timeout 20 "$CLI" passages "$(save_volume)" "$1" 2>/dev/null) || return 1
  printf '%s' "$out" | grep -c .
}

# mark_outcome DIR FILE OLD_COUNT: runs one mark into FILE and checks the
# outcome: a failure leaves DIR unchanged, a success leaves OLD_COUNT + 1.
mark_outcome() {
  local dir=$1 file=$2 old=$3 before after count
  before=$(tree_sum "$dir")
  if timeout 20 "$CLI" mark "$(save_volume)" 3 2 2 rot "$file" >"$W/mark.out" 2>"$W/mark.err"; then
    count=$(passage_count "$file") || fail "saved file cannot be listed"
    [ "$count" -eq $((old + 1)) ] || fail "reported success but the file holds $count of $((old + 1)) passages"
  else
    [ -s "$W/mark.err" ] || fail "failed without a message"
    after=$(tree_sum "$dir")
    [ "$before" = "$after" ] || fail "failed and changed the folder (now $(passage_count "$file" || echo '?') passages)"
  fi
}

# A full disk at several sizes of free space around the size of the new file
# (~16 KB, 95 passages): up to 12 KB free only its last part fails to fit,
# which a buffered save file notices nowhere.
full_disk_case() {
  local free_kb=$1 fs
  fs=$(small_fs 64)
  mkdir -p "$fs/Stellen"
  passage_file "$fs/Stellen/Stellen.tq05" 94
  fill_until_free "$fs" "$free_kb"
  mark_outcome "$fs/Stellen" "$fs/Stellen/Stellen.tq05" 94
}
case_full_disk_0k() { full_disk_case 0; }
case_full_disk_4k() { full_disk_case 4; }
case_full_disk_8k() { full_disk_case 8; }
case_full_disk_12k() { full_disk_case 12; }
case_full_disk_16k() { full_disk_case 16; }
case_full_disk_24k() { full_disk_case 24; }
fault_case "save: passages on a full disk, 0 KB free" case_full_disk_0k root
fault_case "save: passages on a full disk, 4 KB free" case_full_disk_4k root
fault_case "save: passages on a full disk, 8 KB free" case_full_disk_8k root
fault_case "save: passages on a full disk, 12 KB free" case_full_disk_12k root
fault_case "save: passages on a full disk, 16 KB free" case_full_disk_16k root
fault_case "save: passages on a full disk, 24 KB free" case_full_disk_24k root

case_read_only_folder() {
  local fs
  fs=$(small_fs 256)
  passage_file "$fs/Stellen.tq05" 94
  mount -o remount,ro "$fs" || fail "cannot make the file system read-only"
  mark_outcome "$fs" "$fs/Stellen.tq05" 94
  # Nothing was written, so the mark must have failed.
  [ "$(passage_count "$fs/Stellen.tq05")" -eq 94 ] || fail "read-only file system changed"
}
fault_case "save: passages in a read-only file system" case_read_only_folder root

case_read_only_file() {
  mkdir -p "$W/d"
  passage_file "$W/d/Stellen.tq05" 94
  chmod 0444 "$W/d/Stellen.tq05"
  mark_outcome "$W/d" "$W/d/Stellen.tq05" 94
}
fault_case "save: a read-only passage file" case_read_only_file

# A NUL byte inside the file: listing reports it, marking never cuts it down.
case_nul_byte() {
  mkdir -p "$W/d"
  passage_file "$W/d/Stellen.tq05" 94
  # A NUL in the middle of line 12.
  python3 - "$W/d/Stellen.tq05" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
at = [i for i, c in enumerate(b) if c == 10][11] + 3
b[at] = 0
open(p, 'wb').write(b)
PY
  local before
  before=$(tree_sum "$W/d")
  if timeout 20 "$CLI" passages "$(save_volume)" "$W/d/Stellen.tq05" >"$W/list.out" 2>"$W/list.err"; then
    fail "a damaged file was listed as complete"
  fi
  grep -q "beschädigt" "$W/list.err" || fail "no message about the damage"
  expect_unchanged_on_failure "$W/d" timeout 20 "$CLI" mark "$(save_volume)" 3 2 2 rot "$W/d/Stellen.tq05"
  [ "$before" = "$(tree_sum "$W/d")" ] || fail "the damaged file changed"
}
fault_case "read: a NUL byte inside a passage file" case_nul_byte

# A line far longer than the format's customary 20,479 bytes is read whole
# and survives the next save.
case_long_line() {
  mkdir -p "$W/d"
  passage_file "$W/d/Stellen.tq05" 10
  python3 - "$W/d/Stellen.tq05" <<'PY'
import sys
p = sys.argv[1]
lines = open(p, 'rb').read().split(b'\r\n')
fields = lines[3].split(b'\t')
fields[6] = b'K' * 40000  # the comment
lines[3] = b'\t'.join(fields)
open(p, 'wb').write(b'\r\n'.join(lines))
PY
  mark_outcome "$W/d" "$W/d/Stellen.tq05" 10
  grep -q "$(printf 'K%.0s' $(seq 1 1000))" "$W/d/Stellen.tq05" || fail "the long line was cut"
  [ "$(grep -o 'K' "$W/d/Stellen.tq05" | wc -l)" -eq 40000 ] || fail "the long comment lost bytes"
}
fault_case "read: a 40,000-byte line in a passage file" case_long_line

# Special files in place of the passage file are refused at once.
special_file_case() {
  local kind=$1
  mkdir -p "$W/d"
  case $kind in
    fifo) mkfifo "$W/d/Stellen.tq05" ;;
    link-to-fifo) mkfifo "$W/fifo"; ln -s "$W/fifo" "$W/d/Stellen.tq05" ;;
    folder) mkdir "$W/d/Stellen.tq05" ;;
    device) ln -s /dev/zero "$W/d/Stellen.tq05" ;;
  esac
  local rc=0
  timeout 10 "$CLI" passages "$(save_volume)" "$W/d/Stellen.tq05" >/dev/null 2>"$W/err" || rc=$?
  [ "$rc" -ne 124 ] || fail "reading hung"
  [ "$rc" -ne 0 ] || fail "a $kind was read as a passage file"
  expect_unchanged_on_failure "$W/d" timeout 10 "$CLI" mark "$(save_volume)" 3 2 2 rot "$W/d/Stellen.tq05"
}
case_fifo() { special_file_case fifo; }
case_link_to_fifo() { special_file_case link-to-fifo; }
case_folder() { special_file_case folder; }
case_device() { special_file_case device; }
fault_case "read: a FIFO as passage file" case_fifo
fault_case "read: a link to a FIFO as passage file" case_link_to_fifo
fault_case "read: a folder as passage file" case_folder
fault_case "read: a device as passage file" case_device

# Only the backup of an interrupted save is there: reading changes nothing.
case_backup_only() {
  mkdir -p "$W/d"
  passage_file "$W/d/Stellen.tq05.Temp" 20
  local before
  before=$(tree_sum "$W/d")
  [ "$(passage_count "$W/d/Stellen.tq05")" -eq 20 ] || fail "the backup was not read"
  [ "$before" = "$(tree_sum "$W/d")" ] || fail "reading changed the folder"
  mark_outcome "$W/d" "$W/d/Stellen.tq05" 20
  [ ! -e "$W/d/Stellen.tq05.Temp" ] || fail "the backup stayed after a complete save"
}
fault_case "read: only the backup of an interrupted save" case_backup_only

# A kill at each rename of the save: afterwards the file is the old one or
# the new one, complete either way.
case_kill_at_rename() {
  mkdir -p "$W/d"
  passage_file "$W/d/Stellen.tq05" 94
  cp "$W/d/Stellen.tq05" "$W/original"
  local call nth count made=0
  while read -r call nth; do
    made=$((made + 1))
    cp "$W/original" "$W/d/Stellen.tq05"
    kill_at "$nth" "$call" "$CLI" mark "$(save_volume)" 3 2 2 rot "$W/d/Stellen.tq05" >/dev/null 2>&1
    count=$(passage_count "$W/d/Stellen.tq05") || fail "after a kill at $call #$nth the file cannot be read"
    [ "$count" -eq 94 ] || [ "$count" -eq 95 ] || fail "after a kill at $call #$nth the file holds $count passages"
  done < <(calls_made rename,renameat,renameat2,linkat "$CLI" mark "$(save_volume)" 3 2 2 rot "$W/d/Stellen.tq05")
  [ "$made" -ge 1 ] || fail "the save made no rename"
}
fault_case "kill: at each rename of a passage save" case_kill_at_rename root
