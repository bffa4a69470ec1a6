#!/usr/bin/env bash
# Configures and builds one preset (release or asan), everything or only the named targets;
# prints the build directory.
#   scripts/build.sh [preset] [target...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"; shift || true
cd "$root"
# LUMO_WERROR=ON (as CI sets it) turns warnings into errors.
cmake --preset "$preset" -DLUMO_WERROR="${LUMO_WERROR:-OFF}" >&2
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@" >&2
else
  cmake --build --preset "$preset" >&2
fi
echo "$root/build/$preset"
