#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own build tree:
#   wine-run.sh WINE_DIR PROGRAM.exe [ARGS...]
# WINE_DIR/template is booted on first use and WINE_DIR/run copied from it
# (WINE_DIR/$QC_WINE_PREFIX_NAME when that is set); WINEPREFIX, when set, is
# used instead. With no program it only prepares the prefix.
set -euo pipefail
scripts="$(cd "$(dirname "$0")" && pwd)"
wine_dir="$1"
shift

# Wine takes the encoding of file names from the locale: without a UTF-8 one
# (a fresh machine or container sets none) no Han name can be made or opened.
case "$(locale charmap 2>/dev/null)" in
UTF-8) ;;
*) export LC_ALL=C.UTF-8 ;;
esac
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
name="${QC_WINE_PREFIX_NAME:-run}"
if [ -z "${WINEPREFIX:-}" ]; then
    mkdir -p "$wine_dir"
    wine_dir="$(cd "$wine_dir" && pwd)"  # Wine takes absolute prefixes only
    # ctest starts many of these at once; one of them prepares the prefix.
    (
        flock 9
        "$scripts/wine-prefix.sh" template "$wine_dir/template"
        # A copy of an older template is made anew.
        cmp -s "$wine_dir/$name/.qc-template" "$wine_dir/template/.qc-template" ||
            "$scripts/wine-prefix.sh" copy "$wine_dir/template" "$wine_dir/$name"
        # A program that comes while its wineserver is still starting cannot
        # connect to it: the server is started here, one program at a time.
        # It ends as usual, three seconds after its last program.
        WINEPREFIX="$wine_dir/$name" wineserver -p3 </dev/null &>/dev/null 9>&- || true
    ) 9>"$wine_dir/.lock"
    export WINEPREFIX="$wine_dir/$name"
fi
[ $# -gt 0 ] || exit 0
# A program that comes just as its wineserver ends (three seconds after the
# last one) cannot connect and never starts: it is started once more.
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
for attempt in 1 2; do
    status=0
    wine "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -q -e "^wine client error" -e "cannot connect to it" "$errors"; then
        exit "$status"
    fi
done
exit "$status"
