#!/usr/bin/env bash
# The manual page lists every subcommand and option the executable's --help shows, so the two
# cannot drift apart.  usage: manual_test.sh TESSEL MANPAGE
set -euo pipefail
tessel=$1 page=$2
text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page")
missing=()
for sub in "" play drive validate sim replay; do
  # shellcheck disable=SC2086
  help=$("$tessel" $sub --help)
  [ -z "$sub" ] || grep -q "^\.SS $sub" "$page" || missing+=("subcommand $sub")
  for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$opt\b" <<<"$text" || missing+=("${sub:-tessel} $opt")
  done
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "not in $page: ${missing[*]}" >&2
  exit 1
fi
echo "manual test: ok"
