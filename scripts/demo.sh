#!/usr/bin/env bash
# Sets up and builds the tree, prepares the demo program folder demo/ (embedded main and
# document databases, formatador.ini) and starts the console on it. Idempotent: the demo
# databases are rebuilt only when missing or older than their scripts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${OSTRILO_BUILD_DIR:-$root/build}
fixtures=$root/tests/fixtures
demo=$root/demo
mkdir -p "$demo"

isql=isql-fb
command -v "$isql" >/dev/null || isql=isql

# stale <db> <sources...>: true when the database is missing or older than a source.
stale() {
  local db=$1; shift
  [ -f "$db" ] || return 0
  local s
  for s in "$@"; do [ "$s" -nt "$db" ] && return 0; done
  return 1
}

# make_demo_db <schema.sql> <out.fdb> [seed.sql]: builds under a temporary name, then renames.
make_demo_db() {
  local schema=$1 out=$2 seed=${3:-}
  local tmp="$out.new.fdb"
  rm -f "$tmp"
  "$fixtures/make-db.sh" "$schema" "$tmp"
  if [ -n "$seed" ]; then
    if ! log=$("$isql" -q -bail -ch UTF8 -user SYSDBA -i "$seed" "$tmp" </dev/null 2>&1); then
      printf '%s\n' "$log" >&2
      rm -f "$tmp"
      echo "demo: $seed failed" >&2
      exit 1
    fi
  fi
  mv -f "$tmp" "$out"
  echo "demo: built $out"
}

main_db=$demo/main.fdb
ged_db=$demo/ged.fdb
if stale "$main_db" "$fixtures/main.sql" "$fixtures/demo-seed.sql" "$fixtures/make-db.sh"; then
  make_demo_db "$fixtures/main.sql" "$main_db" "$fixtures/demo-seed.sql"
fi
if stale "$ged_db" "$fixtures/ged.sql" "$fixtures/make-db.sh"; then
  make_demo_db "$fixtures/ged.sql" "$ged_db"
fi

# Connection settings of the program folder: both databases embedded (no Server).
ini=$demo/formatador.ini
umask 077
cat >"$ini.new" <<INI
[Kelvar]
DriverID=FB
Protocol=Local
Server=
Database=$main_db
RoleName=PADRAO
CharacterSet=WIN1252
SQLDialect=1

[GED]
DriverID=FB
Protocol=Local
Server=
Database=$ged_db
CharacterSet=WIN1252
SQLDialect=1
INI
mv -f "$ini.new" "$ini"

# Without a display the window cannot show; keep Qt from aborting.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display found, starting with QT_QPA_PLATFORM=offscreen" >&2
  export QT_QPA_PLATFORM=offscreen
fi
echo "demo: starting $build/console/Ostrilo on $demo"
OSTRILO_PROGRAM_DIR=$demo exec "$build/console/Ostrilo" "$@"
