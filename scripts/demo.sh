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
service_manager=folder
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

# Services of the demo, kept by the folder stand-in of the service layer: each one is a copy
# of sleep named like the suite's service executable, so the services tab can start and
# stop real processes. Registered once; the update tabs stop and start the first three.
svc_folder=$demo/ServiceManager
mkdir -p "$svc_folder"
register_service() {
  local name=$1 display=$2 exe=$demo/$3
  [ -x "$exe" ] || cp /bin/sleep "$exe"
  local file
  file=$svc_folder/$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]').json
  [ -f "$file" ] && return 0
  cat >"$file" <<JSON
{"name":"$name","display_name":"$display","executable":"$exe","arguments":["infinity"],"start_type":3,"pid":0,"start_time":0,"image":"","stop_requested":false}
JSON
}
register_service SERVICESKELLAN "Telvaro - Quarnel" ServiceSkellan.exe
register_service SERVICEDROVAK "Brenvik - Quarnel" Brenvik.exe
register_service SERVICEMAIN "Pelundras - Quarnel" Pelundras.exe

# A local update package for the "Atualização Local" tab: version 1 is installed, package 2
# adds a table to each database. The recorded version is written only once, so an applied
# update stays applied across reruns.
mkdir -p "$demo/SKELLAN"
[ -f "$demo/SKELLAN/VersaoLocal.ini" ] || printf '[VersaoLocal]\r\nNumero=1\r\n' >"$demo/SKELLAN/VersaoLocal.ini"
/usr/bin/python3 - "$demo/Atualizacao_Versao_00002.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Script_00001_Kelvar.sql", "CREATE TABLE DEMO_ATUALIZACAO (ID INTEGER);\n")
    z.writestr("Script_00002_Ged.sql", "CREATE TABLE DEMO_ATUALIZACAO_GED (ID INTEGER);\n")
PY

# Without a display the window cannot show; keep Qt from aborting.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display found, starting with QT_QPA_PLATFORM=offscreen" >&2
  export QT_QPA_PLATFORM=offscreen
fi
echo "demo: starting $build/console/Ostrilo on $demo"
OSTRILO_PROGRAM_DIR=$demo exec "$build/console/Ostrilo" "$@"
