#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --test, the test suite) needs.
# Each package is checked with dpkg first; apt-get runs only for what is missing.
set -euo pipefail

build_pkgs=(
  build-essential cmake ninja-build ccache pkg-config python3
  libglfw3-dev libepoxy-dev libfreetype-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev
  nlohmann-json3-dev libfmt-dev libssl-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
test_pkgs=(
  xvfb xauth libgl1-mesa-dri x11-utils procps bc
  imagemagick jq pngcheck xdotool assimp-utils admesh gifsicle giflib-tools ffmpeg librsvg2-bin libxml2-utils glslang-tools
  nodejs npm clang-14 libclang-rt-14-dev
  mypaint-data gimp-data
  fonts-wqy-microhei fonts-urw-base35 fontconfig python3-fonttools
  python3-brotli
  tesseract-ocr tesseract-ocr-eng
  desktop-file-utils appstream lintian shared-mime-info xdg-utils libglib2.0-bin man-db dpkg-dev
)

want=("${build_pkgs[@]}")
if [[ "${1:-}" == "--test" ]]; then
  want+=("${test_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
  # npm may already come with a Node.js installed outside Debian's packages.
  if [[ "$p" == npm ]] && command -v npm >/dev/null 2>&1; then continue; fi
  if [[ "$p" == nodejs ]] && command -v node >/dev/null 2>&1; then continue; fi
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The glTF validator runs under Node.js from a tools folder of its own.
if [[ "${1:-}" == "--test" ]]; then
  tools="$(cd "$(dirname "$0")/.." && pwd)/build/tools"
  if [[ ! -f "$tools/node_modules/gltf-validator/package.json" ]]; then
    mkdir -p "$tools"
    (cd "$tools" && npm install --silent --no-audit --no-fund gltf-validator@2.0.0-dev.3.10 >/dev/null 2>&1) \
      || echo "deps: gltf-validator could not be installed; glTF validation tests will be skipped"
  fi
fi
