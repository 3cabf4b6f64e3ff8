#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, lowest first:
# platform, engine, models, rendering, game; a file may include its own layer and those below.
# Prints file:line and the include for each one that runs back up.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(platform engine models rendering game)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

status=0
for layer in "${layers[@]}"; do
  own=$(rank "$layer")
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    theirs=$(rank "$target")
    if [ "$theirs" -gt "$own" ]; then
      echo "$file:$line: $layer includes $target: $include"
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
             -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" || true)
done
[ "$status" = 0 ] || echo "Includes must run one way: game -> rendering -> models -> engine -> platform." >&2
exit "$status"
