#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only when some are missing.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config ccache juce-modules-source fst-dev libgtest-dev libgmock-dev
          libbenchmark-dev)
if [ "${1:-build}" = "test" ]; then
    packages+=(xvfb xauth x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
