#!/usr/bin/env bash
# Makes the README's picture: the built program on the layout a fresh
# install opens, with the cloud drawing in it, shot by its own -screenshot at
# 1280 x 800 in a configuration of its own (nothing of yours is read or
# written), on an X server of its own (xvfb-run).
#   scripts/readme_screenshot.sh [BIN [OUT]]   (build/vorlie, docs/vorlie.png)
# The whole run is bounded (SHOT_LIMIT seconds, 120 unless set): timeout
# ends xvfb-run, its X server and the program together.
set -euo pipefail
bin=${1:-build/vorlie}
out=${2:-docs/vorlie.png}
limit=${SHOT_LIMIT:-120}
for tool in xvfb-run timeout; do
  command -v "$tool" >/dev/null || { echo "readme_screenshot: $tool is missing (make test installs it)" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "readme_screenshot: $bin is not built (make build)" >&2; exit 1; }
tmp=$(mktemp -d)
mkdir -p "$tmp/cache/mesa"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$(dirname "$out")"
# The shot lands in the temporary folder first, so a failed run leaves the
# picture there was.
if ! timeout -k 5 "$limit" env XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" \
  MESA_SHADER_CACHE_DIR="$tmp/cache/mesa" LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$bin" -demo cloud -lang en -width 1280 -height 800 -frames 30 -screenshot "$tmp/shot.png" >/dev/null; then
  echo "readme_screenshot: the program failed or ran past $limit s; $out is left as it was" >&2
  exit 1
fi
mv "$tmp/shot.png" "$out"
echo "wrote $out"
