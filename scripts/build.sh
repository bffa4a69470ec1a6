#!/usr/bin/env bash
# Configures and builds one preset (release or asan); prints the build directory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
cd "$root"
cmake --preset "$preset" >&2
cmake --build --preset "$preset" >&2
echo "$root/build/$preset"
