#!/usr/bin/env bash
# Builds Glimmet with its tests and runs every test.
#
#   scripts/run-tests.sh [ctest arguments...]     e.g. -R e2e
#
# Installs the Debian packages that are missing (apt-get, as root or through
# sudo), configures build/ with CMake and Ninja, builds everything and runs
# ctest in parallel. Exits with ctest's status.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$glimmet_root/scripts/install-packages.sh"

echo "== configuring $glimmet_build"
glimmet_configure -DBUILD_TESTING=ON
echo "== building"
glimmet_build_targets

echo "== running the tests"
cd "$glimmet_build"
status=0
ctest --output-on-failure --no-tests=error -j "$glimmet_jobs" "$@" || status=$?
exit "$status"
