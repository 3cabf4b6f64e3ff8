#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, lowest first:
# platform, engine, models, rendering, game; a file may include its own layer and those below.
# Each include is followed to the file the compiler would take: a quoted one from the including
# file's folder first, then, like an angle-bracket one, from the top of the tree (where
# "engine/X.h" lives) and platform/include (platform's own files also from platform/), with "."
# and ".." steps resolved. An include found in none of those places is matched by its path's end
# against the layers' files: when only higher layers hold such a file, some include folder leads
# there. Prints file:line and the include for each one that runs back up.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(platform engine models rendering game)
sources=(--include='*.h' --include='*.hpp' --include='*.hh' --include='*.inl'
         --include='*.cpp' --include='*.cc' --include='*.cxx' --include='*.c')

declare -A rank_of
for i in "${!layers[@]}"; do rank_of[${layers[$i]}]=$i; done

# rank: the layer rank of a path from the top of the tree (-1 outside the layers).
path_rank() {
  local top=${1%%/*}
  rank=-1
  [ -n "$top" ] && rank=${rank_of[$top]:--1}
  return 0
}

# resolved: the path with its "." and ".." steps taken; steps above the top stay as "..".
resolve() {
  local IFS=/ part
  local -a parts out=()
  read -ra parts <<< "$1"
  for part in "${parts[@]}"; do
    case "$part" in
      '' | .) ;;
      ..) if [ "${#out[@]}" -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  resolved="${out[*]}"
}

# Every file of the layers by its name, for includes that no known folder answers.
declare -A files_named
while IFS= read -r -d '' file; do
  file=${file#./}
  name=${file##*/}
  files_named[$name]+="$file"$'\n'
done < <(find "${layers[@]}" -type f -print0 2>/dev/null)

# found: where the include named `target` leads from a file of rank `own` in folder `dir`
# (quoted: 1 for "...", 0 for <...>); empty when it leads outside the tree.
find_include() {
  local target=$1 dir=$2 quoted=$3 own=$4 candidate
  local -a folders=()
  [ "$quoted" = 1 ] && folders+=("$dir")
  folders+=(. platform/include)
  [ "$own" = 0 ] && folders+=(platform)
  for candidate in "${folders[@]}"; do
    resolve "$candidate/$target"
    if [ -e "$resolved" ]; then
      found=$resolved
      return
    fi
  done
  # Not in a known folder: a layer path as written ("game/X.h") names that layer even when the
  # file is missing; otherwise the lowest layer that holds a file of that path's end.
  resolve "$target"
  found=""
  [ -n "$resolved" ] || return 0
  path_rank "$resolved"
  if [ "$rank" -ge 0 ]; then
    found=$resolved
    return
  fi
  local lowest=-1 match
  while IFS= read -r match; do
    [ -n "$match" ] || continue
    [ "$match" = "$resolved" ] || [[ "$match" == */"$resolved" ]] || continue
    path_rank "$match"
    if [ "$lowest" -lt 0 ] || [ "$rank" -lt "$lowest" ]; then
      lowest=$rank
      found=$match
    fi
  done <<< "${files_named[${resolved##*/}]:-}"
}

status=0
for layer in "${layers[@]}"; do
  own=${rank_of[$layer]}
  while IFS=: read -r file line include; do
    if [[ "$include" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
      quoted=1
    elif [[ "$include" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
      quoted=0
    else
      continue
    fi
    find_include "${BASH_REMATCH[1]}" "${file%/*}" "$quoted" "$own"
    [ -n "$found" ] || continue
    path_rank "$found"
    if [ "$rank" -gt "$own" ]; then
      echo "$file:$line: $layer includes ${layers[$rank]}: $include"
      status=1
    fi
  done < <(grep -rn "${sources[@]}" -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$layer" || true)
done
[ "$status" = 0 ] || echo "Includes must run one way: game -> rendering -> models -> engine -> platform." >&2
exit "$status"
