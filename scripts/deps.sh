#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only when some are missing.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config ccache patch juce-modules-source fst-dev libgtest-dev libgmock-dev
          libbenchmark-dev)
if [ "${1:-build}" = "test" ]; then
    # Ardour brings ardour-vst3-scanner and ardour-vst-scanner (a third-party host for the host
    # tests) and its headless session tool ardour7-lua (the DAW sessions, label "daw").
    # The product walk runs the programs under a window manager (openbox) and sends a user's input
    # through XTest (libxtst-dev). The journeys (label "journeys") generate and cut down their
    # random step sequences with RapidCheck (librapidcheck-dev).
    packages+=(xvfb xauth x11-utils ardour openbox libxtst-dev librapidcheck-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # As root the packages are installed directly; otherwise through sudo.
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages (${missing[*]}): run this script as root, or install sudo." >&2
            exit 1
        fi
        SUDO="sudo"
    fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
