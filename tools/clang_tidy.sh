#!/usr/bin/env bash
# Runs clang-tidy, as .clang-tidy configures it, over the project's own sources through a
# build's compile database (generated files such as moc output are left out); any finding fails.
#   tools/clang_tidy.sh [build folder, default build/ci]   (the build must have run: headers
#   that the build generates must exist)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first" >&2; exit 2; }

/usr/bin/python3 - "$build/compile_commands.json" "$PWD" <<'PY' >"$build/clang-tidy-files.txt"
import json, os, sys
root = os.path.realpath(sys.argv[2]) + "/"
build = os.path.realpath(os.path.dirname(sys.argv[1])) + "/"
for f in sorted({os.path.realpath(os.path.join(e["directory"], e["file"]))
                 for e in json.load(open(sys.argv[1]))}):
    if f.startswith(root) and not f.startswith(build) and "/build/" not in f[len(root) - 1:]:
        print(f)
PY
echo "clang-tidy: $(wc -l <"$build/clang-tidy-files.txt") files"
# Several files a process, as many processes as cores (or $JOBS); "N warnings generated" counts the
# warnings in system headers that the header filter hides.
tr '\n' '\0' <"$build/clang-tidy-files.txt" |
  xargs -0 -P "${JOBS:-$(nproc)}" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v ' warnings\? generated\.$' >&2)
