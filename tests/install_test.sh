#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks what a desktop needs is there, then starts the
# installed game from an unrelated folder: it must find its assets by itself, also after the
# prefix is moved, and refuse a broken assets folder with an error instead of an empty board.
# usage: install_test.sh BUILD_DIR APP_ID BINDIR DATADIR MANDIR DOCDIR [headless]
set -euo pipefail
build=$1 id=$2 bindir=$3 datadir=$4 mandir=$5 docdir=$6 headless=${7:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

for f in "$bindir/tessel" "$datadir/tessel/Levels/map_1.json" "$datadir/tessel/Levels/map_60.json" \
         "$datadir/tessel/Difficulty.json" "$datadir/applications/$id.desktop" \
         "$datadir/metainfo/$id.metainfo.xml" "$datadir/icons/hicolor/scalable/apps/$id.svg" \
         "$mandir/man6/tessel.6" "$docdir/LICENSE"; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/$bindir/tessel" ] || fail "the installed game is not executable"

# Each icon is a PNG of the size its folder names (IHDR width and height, big-endian).
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "$icon is ${w}x${h}"
done

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps)"
desktop-file-validate "$prefix/$datadir/applications/$id.desktop" || fail "the desktop entry is not valid"
grep -qx "Icon=$id" "$prefix/$datadir/applications/$id.desktop" || fail "the desktop entry names another icon"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/install-deps)"
appstreamcli validate --no-net "$prefix/$datadir/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the AppStream metainfo is not valid"; }

# From a folder that has nothing to do with the game, with no hint where the assets are.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"
run() { env -u TESSEL_ASSETS SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$@"; }

check_runs() {
  local game=$1
  run "$game" validate >"$work/validate.out" 2>"$work/validate.err" ||
    { cat "$work/validate.out" "$work/validate.err"; fail "validate of the installed assets failed"; }
  grep -q '^60 levels' "$work/validate.out" || fail "validate did not check the levels: $(cat "$work/validate.out")"
  if [ -z "$headless" ]; then
    rm -f "$work/shot.png"
    run "$game" --data-dir "$work/data" play --level 1 --frames 20 --screenshot "$work/shot.png" \
      >"$work/play.out" 2>"$work/play.err" || { cat "$work/play.err"; fail "play --screenshot failed"; }
    [ -s "$work/shot.png" ] || fail "play --screenshot saved nothing"
    # A build without a remote configuration address says so at every start; nothing else may fail.
    ! grep '^\[error\]' "$work/play.err" | grep -qv 'Remote configuration not available' ||
      { cat "$work/play.err"; fail "the installed game logged errors"; }
  fi
}
check_runs "$prefix/$bindir/tessel"

# A prefix moved elsewhere (an unpacked archive, a staged package) still finds its assets.
mv "$prefix" "$work/moved"
check_runs "$work/moved/$bindir/tessel"

# A broken install is an error that names the folder, never a game with nothing in it.
rm "$work/moved/$datadir/tessel/Levels/map_1.json"
for cmd in validate "play --frames 20 --screenshot $work/broken.png"; do
  # shellcheck disable=SC2086
  if run "$work/moved/$bindir/tessel" --data-dir "$work/data" $cmd >"$work/broken.out" 2>"$work/broken.err"; then
    fail "'$cmd' ran with a broken assets folder"
  fi
  grep -q 'Levels/map_1.json' "$work/broken.err" || fail "'$cmd' did not say what is missing: $(cat "$work/broken.err")"
done
[ ! -e "$work/broken.png" ] || fail "a screenshot was taken of a broken game"
echo "install test: ok"
