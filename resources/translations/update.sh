#!/usr/bin/env bash
# Refreshes quarn_en.ts from the sources: new texts are added unfinished,
# existing translations are kept. -I lets lupdate resolve "app/X.h" includes,
# without which it loses the namespace of the translation contexts.
set -euo pipefail
cd "$(dirname "$0")/../.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
dirs=()
for d in app grid workbench schema transfer dba monitor; do
  [ -d "$d" ] && dirs+=("$d")
done
"$LUPDATE" -I "$PWD" "${dirs[@]}" -ts resources/translations/quarn_en.ts \
  -source-language ko_KR -target-language en_US -no-obsolete -locations none
