#!/usr/bin/env bash
# Runs every fuzzing harness (fuzz/fuzz_*.cpp) for SECONDS each (default 300),
# in parallel over the cores (FUZZ_JOBS, default nproc), with libFuzzer, ASan
# and UBSan. Builds them with clang in build-fuzz. Corpora, crash inputs and
# logs are kept outside the source tree, in FOLIANTO_FUZZ_DIR (default
# ~/.cache/folianto-fuzz): corpus/<harness>/ grows from run to run, and
# crashes/<harness>/ holds every input that crashed, hung (> 1 s) or ran out of
# memory (> 2 GB). A crash input, once the fault is mended, belongs into
# tests/fixtures/fuzz/<harness>/, where the test command replays it.
# FUZZ_FLAGS adds libFuzzer options to every harness (-runs=N, say).
# FUZZ_INSTANCE names a second run of the same harness at the same time (its
# log then is logs/<harness>.<instance>.log); both share the corpus.
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]
set -uo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

seconds=${1:-300}
shift || true
work=${FOLIANTO_FUZZ_DIR:-$HOME/.cache/folianto-fuzz}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$work"

FOLIANTO_SETUP_FUZZ=1 bash scripts/setup.sh || exit 1

# Several runs may start at once (one harness each); they share the build
# folder and the seeds, so only one of them builds at a time.
exec 9>"$work/build.lock"
flock 9

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIANTO_FUZZ=ON \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null || exit 1
harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for source in fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    harnesses+=("${name#fuzz_}")
  done
fi
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build build-fuzz --target "${targets[@]}" -j "$jobs" || exit 1

# Seeds from a small volume built by our own builder (when the normal build has it).
seeds=$work/seeds
if [ ! -d "$seeds/search_package" ] && [ -x build/bin/folianto-build ]; then
  tmp=$(mktemp -d)
  cp -r fuzz/seed-volume "$tmp/source"
  python3 fuzz/make-seeds.py png "$tmp/source/bild.png"
  if build/bin/folianto-build "$tmp/source/volume.src" "$tmp/volume" 2>"$tmp/build.log"; then
    # A search-information package is made only of volumes the catalogue knows.
    sed 's/^volume: .*/volume: 101/' "$tmp/source/volume.src" >"$tmp/source/known.src"
    build/bin/folianto-build "$tmp/source/known.src" "$tmp/known" 2>>"$tmp/build.log" \
      && build/bin/folianto-build --paket "$tmp/volume/Suchdaten.tqz" "$tmp/known" 2>>"$tmp/build.log"
    python3 fuzz/make-seeds.py volume "$tmp/volume" "$seeds"
  else
    echo "fuzz: the seed volume was not built (see $tmp/build.log)" >&2
  fi
  rm -rf "$tmp"
fi
exec 9>&-

# The longest input per harness: typed expressions and dates stay short, so
# long mutations of them only slow the search down; files may be large.
max_len_of() {
  case $1 in
    date) echo 256 ;;
    query | word_pattern | record_filter) echo 1024 ;;
    print_set | render) echo 4096 ;;
    # Long chains of macros take a pass each over the whole text; 4 KB hold
    # chains of hundreds and meanings that double up to the length bound.
    macros) echo 4096 ;;
    instance_channel | settings | user_files) echo 8192 ;;
    passages | record_file | register | news) echo 16384 ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local h=$1
  mkdir -p "$work/corpus/$h" "$work/crashes/$h" "$work/logs"
  local dict=()
  [ -f "$source_dir/fuzz/dict/$h.dict" ] && dict=(-dict="$source_dir/fuzz/dict/$h.dict")
  local inputs=("$work/corpus/$h")
  [ -d "$source_dir/tests/fixtures/fuzz/$h" ] && inputs+=("$source_dir/tests/fixtures/fuzz/$h")
  [ -d "$work/seeds/$h" ] && inputs+=("$work/seeds/$h")
  local log="$work/logs/$h${FUZZ_INSTANCE:+.$FUZZ_INSTANCE}.log"
  # Allocation stacks are not recorded while fuzzing: storing them took up to
  # half the time of harnesses that allocate much. Running the harness on a
  # crash input alone (without this option) shows them. A small quarantine of
  # freed memory (16 MB instead of 256) lets the allocator hand out pages it
  # has already touched: with the large one every input faulted in fresh
  # pages, between a quarter and half the time of the harnesses that load
  # whole files. A use after free is still caught unless more than 16 MB
  # were freed in between.
  ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1:malloc_context_size=0:quarantine_size_mb=16:$([ -n "${ASAN_OPTIONS:-}" ] && echo "$ASAN_OPTIONS")" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" QT_QPA_PLATFORM=offscreen \
    "$source_dir/build-fuzz/bin/fuzz_$h" "${inputs[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=1 \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len="$(max_len_of "$h")" -print_final_stats=1 \
    -artifact_prefix="$work/crashes/$h/" ${FUZZ_FLAGS:-} >"$log" 2>&1
  local code=$?
  # The scratch folders in memory are named by the harness's process id; those
  # of harnesses that ended go.
  local d pid
  for d in /dev/shm/folianto-fuzz-*; do
    [ -d "$d" ] || continue
    pid=${d#/dev/shm/folianto-fuzz-}
    pid=${pid%%-*}
    kill -0 "$pid" 2>/dev/null || rm -rf "$d"
  done
  local execs cov
  execs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
  printf '%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$h" "${execs:-0}" "${cov:-?}" "$code" >>"$work/runs.tsv"
  printf '%-16s exit %-3s execs %-10s %s\n' "$h" "$code" "${execs:-0}" "${cov:-}"
}
export -f run_one max_len_of
export work seconds source_dir

printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

echo "Executions per harness over every run so far ($work/runs.tsv):"
awk -F'\t' '{ sum[$2] += $3 } END { for (h in sum) printf "  %-16s %d\n", h, sum[h] }' "$work/runs.tsv" | sort
crashes=$(find "$work/crashes" -type f | wc -l)
echo "Crash inputs kept: $crashes (in $work/crashes)"
[ "$crashes" -eq 0 ]
