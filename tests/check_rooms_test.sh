#!/usr/bin/env bash
# scripts/check-rooms on small made-up trees: a tree that only looks down passes, and each kind of
# wrong include fails naming the file, the line and the include. Then the real tree must pass.
# usage: check_rooms_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
checker=$source_dir/scripts/check-rooms

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-rooms test: $*" >&2; exit 1; }

# A fresh fixture tree: engine < board < play, and render that may use the engine only.
fixture() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src/engine" "$work/tree/src/board" "$work/tree/src/play" "$work/tree/src/render"
  cat >"$work/tree/src/rooms.txt" <<'EOF'
# lowest first
engine
board
play
render: engine
EOF
  echo '#pragma once' >"$work/tree/src/engine/clock.h"
  printf '#include "engine/clock.h"\n' >"$work/tree/src/board/rules.h"
  printf '#include "board/rules.h"\n#include "engine/clock.h"\n#include <vector>\n' >"$work/tree/src/play/screen.cpp"
  printf '#include "engine/clock.h"\n' >"$work/tree/src/render/draw.cpp"
}

# Runs the checker on the fixture; $1 is the exit status expected, the rest are texts its report
# must hold.
expect() {
  local want=$1 status=0
  shift
  "$checker" --root "$work/tree" >"$work/out" 2>&1 || status=$?
  [ "$status" = "$want" ] || { cat "$work/out" >&2; fail "exit $status, expected $want"; }
  for text in "$@"; do
    grep -qF -- "$text" "$work/out" || { cat "$work/out" >&2; fail "report lacks: $text"; }
  done
}

fixture
expect 0

# The board reaching up into the screen.
fixture
printf '#pragma once\n\n#include "play/screen.h"\n' >"$work/tree/src/board/tile.h"
expect 1 "src/board/tile.h:3: board includes play/screen.h (play is above board)" \
  "cycle between rooms board -> play -> board"

# A room with a list of its own may not use a room outside it, even one below it.
fixture
printf '#include "board/rules.h"\n' >>"$work/tree/src/render/draw.cpp"
expect 1 "src/render/draw.cpp:2: render includes board/rules.h"

# A test beside the code may use the shared test support; the code itself may not.
fixture
printf '#include "support/driven_game.h"\n' >"$work/tree/src/board/rules_test.cpp"
expect 0
printf '#include "support/driven_game.h"\n' >"$work/tree/src/board/rules.cpp"
expect 1 "src/board/rules.cpp:1"

# A tested file is held to the same order as the code.
fixture
printf '#include "play/screen.h"\n' >"$work/tree/src/board/rules_test.cpp"
expect 1 "src/board/rules_test.cpp:1: board includes play/screen.h"

# A folder the order does not name.
fixture
mkdir -p "$work/tree/src/extra"
echo '#pragma once' >"$work/tree/src/extra/thing.h"
expect 1 "src/extra/thing.h: in no room of src/rooms.txt"

# The order itself may only point down.
fixture
printf 'tools: play audio\n' >>"$work/tree/src/rooms.txt"
expect 1 "tools may include audio, which is not listed above it"

# The real tree.
"$checker" --root "$source_dir" || fail "the source tree includes against the order of src/rooms.txt"
echo "check-rooms test: ok"
