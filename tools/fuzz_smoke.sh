#!/usr/bin/env bash
# Builds the fuzz targets with clang (the fuzz preset) and runs each for a few seconds from its
# seed folders, so that a parser change that crashes, hangs or breaks an invariant on inputs
# near the known ones fails CI. tools/fuzz_smoke.sh [seconds per target, default 5]
# A failing input is kept in build/fuzz/artifacts/<target>/; replay it with
# build/fuzz/.../<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
while read -r exe seeds; do
  [ -n "$exe" ] || continue
  name=$(basename "$exe")
  artifacts="build/fuzz/artifacts/$name/"
  rm -rf "$artifacts" && mkdir -p "$artifacts" "$work/$name"
  # The first folder takes what the run finds, so the seed folders stay as they are.
  # shellcheck disable=SC2086 # seeds is a list of folders
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" "$work/$name" $seeds >"$work/$name.log" 2>&1; then
    echo "$name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$work/$name.log" | tail -1)s"
  else
    echo "$name FAILED:"
    tail -40 "$work/$name.log"
    failed+=("$name")
  fi
done <build/fuzz/fuzz-targets.txt
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in build/fuzz/artifacts/)"
  exit 1
fi
