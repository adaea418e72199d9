#!/bin/sh
# Runs a command with a fake xdg-open first on PATH that appends each address
# it is given to QC_OPENED_LOG, instead of starting a browser.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "$QC_OPENED_LOG"\n' >"$work/xdg-open"
chmod +x "$work/xdg-open"
export QC_OPENED_LOG="$work/opened.log"
PATH="$work:$PATH" "$@"
