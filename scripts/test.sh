#!/usr/bin/env bash
# Sets up, builds and runs every test: once in the release build (engine, widgets,
# programs) and once more, for the engine, under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the walks of the windows on the sample library
# under Xvfb with a window manager. Ends with the line
# "N passed, N failed, N skipped" (a skipped test counts apart, never as passed).
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || { echo "setup failed"; echo "0 passed, 1 failed, 0 skipped"; exit 1; }

jobs=$(nproc 2>/dev/null || echo 2)
passed=0
failed=0
skipped=0

# Runs one build's tests and adds its counts to the totals; further arguments
# go to ctest.
run_suite() {
  local dir=$1
  shift
  local log="$dir/ctest.log"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 "$@" </dev/null 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    if grep -q 'No tests were found' "$log"; then return; fi
    failed=$((failed + 1))
    return
  fi
  local f t s
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
  t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
  s=$(grep -cE '^[[:space:]]*[0-9]+ - .*\((Skipped|Disabled)\)' "$log")
  passed=$((passed + t - f - s))
  failed=$((failed + f))
  skipped=$((skipped + s))
}

# Configures and builds one tree; a failed build counts as one failure.
build_tree() {
  local dir=$1; shift
  if cmake -S . -B "$dir" -G Ninja "$@" </dev/null && cmake --build "$dir" -j "$jobs" </dev/null; then
    return 0
  fi
  echo "build of $dir failed"
  failed=$((failed + 1))
  return 1
}

if build_tree build -DCMAKE_BUILD_TYPE=Release; then
  # The sample library (built once, as the run command does) is laid out page by
  # page by one of the builder's tests, every page must fit, and the hit lists
  # of its volumes are checked hit by hit; in both builds, so nothing skips.
  if bash samples/build-samples.sh "$PWD/build/samples" </dev/null; then
    export FOLIANTO_FIT_VOLUMES="$PWD/build/samples/Zitatensammlung:$PWD/build/samples/DeutschEnglisch:$PWD/build/samples/Gedenktage"
  else
    echo "building the sample library failed"
    failed=$((failed + 1))
  fi
  # The walks on the sample library run below, under Xvfb with a window manager.
  run_suite build -E 'Walk\.'
  # The Debian package, unpacked into a temporary root: its programs, desktop files and manual pages.
  bash scripts/check-package.sh build "$PWD/build/samples/Zitatensammlung" </dev/null 2>&1 | tee build/package-check.log
  passed=$((passed + $(grep -c '^ok:' build/package-check.log)))
  failed=$((failed + $(grep -c '^FAILED:' build/package-check.log)))
  # The programs under faults: full disks, read-only targets, damaged and
  # special files, kills in the middle of saves and installs.
  bash tests/faults/run.sh build </dev/null 2>&1 | tee build/faults.log
  passed=$((passed + $(grep -c '^ok:' build/faults.log)))
  failed=$((failed + $(grep -c '^FAILED:' build/faults.log)))
  # Every walk of the windows on the sample library, as a user would meet them.
  bash scripts/run-walks.sh build </dev/null 2>&1 | tee build/walks.log
  # The program read as a screen reader reads it, through AT-SPI in a D-Bus session of its own.
  bash scripts/walk-accessibility.sh build </dev/null 2>&1 | tee -a build/walks.log
  passed=$((passed + $(grep -c '^ok:' build/walks.log)))
  failed=$((failed + $(grep -c '^FAILED:' build/walks.log)))
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DFOLIANTO_SANITIZE=ON \
     -DFOLIANTO_WITH_UI=OFF -DFOLIANTO_WITH_BENCH=OFF; then
  run_suite build-asan
fi

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
