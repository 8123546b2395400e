# Shared by run-viewer.sh and run-tests.sh (sourced, not run).
#
# GLIMMET_BUILD_DIR overrides the build folder (default: build/ in the
# checkout); GLIMMET_BUILD_TYPE the build type (default: RelWithDebInfo);
# GLIMMET_WERROR=ON turns compiler warnings into errors (default: OFF).

glimmet_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
glimmet_build="${GLIMMET_BUILD_DIR:-$glimmet_root/build}"
glimmet_jobs="$(nproc 2>/dev/null || echo 2)"

# Configures the build folder with Ninja. A folder configured earlier with
# another generator is configured afresh (its cache cannot be reused).
glimmet_configure() {
    local cache="$glimmet_build/CMakeCache.txt"
    if [[ -f "$cache" ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
        echo "== $glimmet_build was set up for another generator; configuring it afresh"
        rm -rf "$cache" "$glimmet_build/CMakeFiles"
    fi
    cmake -S "$glimmet_root" -B "$glimmet_build" -G Ninja \
        -DCMAKE_BUILD_TYPE="${GLIMMET_BUILD_TYPE:-RelWithDebInfo}" \
        -DGLIMMET_WERROR="${GLIMMET_WERROR:-OFF}" "$@"
}

# Builds the named targets (all when none is named).
glimmet_build_targets() {
    local targets=()
    local t
    for t in "$@"; do
        targets+=(--target "$t")
    done
    cmake --build "$glimmet_build" -j "$glimmet_jobs" "${targets[@]}"
}
