#!/usr/bin/env bash
# Runs one fuzz program in a fresh scratch directory: run_fuzzer.sh <program> <scratch> <args...>.
# Crash inputs land in the scratch directory (named in the output).
set -euo pipefail
program="$1" scratch="$2"
shift 2
if [ ! -x "$program" ]; then
  echo "fuzz program $program was not built (see the lumo_fuzz build output)" >&2
  exit 1
fi
rm -rf "$scratch"
mkdir -p "$scratch/corpus"
cd "$scratch"
exec "$program" -artifact_prefix="$scratch/" "$@" < /dev/null
