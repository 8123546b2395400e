#!/usr/bin/env bash
# Installs the packages of scripts/packages.txt that are not installed yet.
#
#   scripts/install-packages.sh            install only what is missing
#   scripts/install-packages.sh --update   always run apt-get update first
#   scripts/install-packages.sh [--update] LIST   the packages of another list
#                                          (e.g. bench/gui/packages.txt)
#
# apt-get update runs before any install. Runs apt-get as root, through sudo
# when the caller is not root. Prints nothing when everything is there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="$here/packages.txt"

always_update=0
if [[ "${1:-}" == "--update" ]]; then
    always_update=1
    shift
fi
if [[ -n "${1:-}" ]]; then
    list="$1"
fi

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')

missing=()
for pkg in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 && $always_update -eq 0 ]]; then
    exit 0
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-packages: missing packages (${missing[*]}) and no sudo to install them as root" >&2
        exit 1
    fi
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
echo "install-packages: apt-get update" >&2
if ! "${as_root[@]}" apt-get update -q; then
    if [[ ${#missing[@]} -eq 0 ]]; then
        # Everything is installed already: a failed refresh costs nothing.
        echo "install-packages: apt-get update failed; every package is installed, going on" >&2
        exit 0
    fi
    exit 1
fi
if [[ $always_update -eq 1 ]]; then
    # Installing an installed package is a no-op; passing the whole list keeps
    # a forced run simple and also picks up packages removed since.
    missing=("${wanted[@]}")
fi
echo "install-packages: apt-get install ${missing[*]}" >&2
"${as_root[@]}" apt-get install -y -q "${missing[@]}" </dev/null
