#!/usr/bin/env bash
# The full-text search against Xapian on both volumes: the sample dictionary
# (built by samples/build-samples.sh when missing) and the synthetic volume of
# 100,000 pages and 30 million words (built into the build tree when missing).
# Prints one table per volume. Arguments go to xapian_peer (e.g. --runs 9).
# Xapian's databases and our word positions are built once and kept in
# ~/.cache/folianto-bench (FOLIANTO_BENCH_CACHE); the synthetic volume's
# database takes a few minutes the first time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FOLIANTO_BUILD:-$root/build}"
cmake --build "$build" -j2 --target xapian_peer folianto-build >&2
FOLIANTO_BIN="$build/bin" bash "$root/samples/build-samples.sh" "$build/samples" >&2
"$build/bin/xapian_peer" "$build/samples/DeutschEnglisch" "$build/synthetic-100k-30m" "$@"
