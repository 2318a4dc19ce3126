#!/usr/bin/env bash
# Makes the README's pictures of what an owner sees (docs/owner-view.png, docs/owner-view-360.png)
# from the real element: the example firmware's page, published as version 1.2, in Debian's
# Chromium with a stand-in MIDI interface. Run it again whenever the owner's view changes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-prerequisites.sh chromium
bash scripts/web.sh --build-only --firmware examples/blink.hex --version 1.2 --into build/web-picture >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node picture.mjs ../../build/web-picture ../../docs)
