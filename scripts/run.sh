#!/usr/bin/env bash
# Builds the plug-ins in Release, installs the VST3 and VST2 into the user's plug-in folders and
# starts the standalone editor.
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$ROOT/scripts/deps.sh" build
configure -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" --target TonquillVire_All -j "$JOBS"

ART="$BUILD_DIR/src/TonquillVire_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/Tonquill-Vire.vst3"
cp -r "$ART/VST3/Tonquill-Vire.vst3" "$HOME/.vst3/"
cp "$ART/VST/Tonquill-Vire.so" "$HOME/.vst/"
echo "Installed $HOME/.vst3/Tonquill-Vire.vst3 and $HOME/.vst/Tonquill-Vire.so"

if [ -z "${DISPLAY:-}" ]; then
    # A headless install is a success: the plug-ins are in place for any host.
    cat <<MSG
No display: the standalone editor needs one. To run it under a virtual X server:
    Xvfb :99 -screen 0 1600x1000x24 -nolisten tcp &
    DISPLAY=:99 "$ART/Standalone/Tonquill-Vire"
MSG
    exit 0
fi
exec "$ART/Standalone/Tonquill-Vire"
