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

# Settings of the demo program folder. Demo data only: the scrambler key, the demo user's
# password ("demo") and the database-key value below serve this embedded demo and nothing else.
demo_key=DEMOCHAVEOSTRILOX
settings=$demo/ostrilo.settings
cat >"$settings.new" <<SETTINGS
[ostrilo]
privileged_user=SYSDBA
privileged_password=demo
crypt_key=$demo_key
db_key_name=DEMO
db_key_value=DEMO0123456789ABCDEFDEMO01234567
SETTINGS
chmod 600 "$settings.new"
mv -f "$settings.new" "$settings"

# The demo user's password, scrambled with the demo key (start pair fixed, so reruns agree).
senha=$(python3 - "$demo_key" demo <<'PY'
import sys
key, text = sys.argv[1], sys.argv[2]
v = 0x5A
out = "%02X" % v
for i, ch in enumerate(text):
    t = ((ord(ch) + v) % 255) ^ ord(key[i % len(key)])
    out += "%02X" % t
    v = t
print(out)
PY
)
sql=$(mktemp)
printf "UPDATE USUARIOS SET SENHA = '%s' WHERE USERNAME = 'DEMO';\nCOMMIT;\n" "$senha" >"$sql"
if ! log=$("$isql" -q -bail -ch UTF8 -user SYSDBA -i "$sql" "$main_db" </dev/null 2>&1); then
  printf '%s\n' "$log" >&2
  rm -f "$sql"
  echo "demo: setting the demo user's password failed" >&2
  exit 1
fi
rm -f "$sql"
echo "demo: log in as DEMO with the password \"demo\""

# Without a display the window cannot show; keep Qt from aborting.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display found, starting with QT_QPA_PLATFORM=offscreen" >&2
  export QT_QPA_PLATFORM=offscreen
fi
echo "demo: starting $build/console/Ostrilo on $demo"
OSTRILO_PROGRAM_DIR=$demo exec "$build/console/Ostrilo" "$@"
