#!/bin/sh
# A build directory in; tests/data/golden/*.events rewritten from the current converter out.
# Run it only on purpose, after a deliberate change of the conversion, and review the diff before committing.
# Usage: scripts/regen-golden.sh [build directory]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
ninja -C "$build" engine_tests
ZEZI_REGEN_GOLDEN=1 "$build/bin/engine_tests" --gtest_filter='Golden.*' --gtest_brief=1
git -C "$root" diff --stat -- tests/data/golden
