#!/usr/bin/env bash
# Wine prefixes for the Windows tests. One template is booted once (about 11 s
# and 0.7 GB); every user of it gets a copy, which takes under a second.
#   wine-prefix.sh template DIR         boot DIR as a template, unless it is one of these settings
#   wine-prefix.sh copy TEMPLATE DIR    DIR becomes a fresh copy of TEMPLATE
#   wine-prefix.sh managed TEMPLATE DIR the same, its windows left to a window manager
set -euo pipefail

export WINEDEBUG=-all
# No Mono or Gecko: nothing here uses them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=;mshtml="

font="WenQuanYi Micro Hei"
font_file="wqy-microhei.ttc"

# The settings every prefix starts from, as a .reg file in UTF-8.
settings() {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    # Without a window manager, hiding or destroying a window otherwise stalls 2 s.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n\r\n'
    # Wine 8's caption height, which Wine 10 raised to 25 pixels. Under a window manager,
    # which draws its own title bar (about 20 pixels) where Wine's caption would be, a
    # box that Wine centres by its 25-pixel caption stands 3 pixels low; and unmanaged,
    # where Wine draws the caption itself, the tests find a box's body below 18 pixels
    # of it (tests/desktop/wine.py). Both Wines are measured with the same frame.
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics]\r\n"CaptionHeight"="18"\r\n\r\n'
    # Chinese in menus, boxes and the form's face, which Wine does not ship.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "微软雅黑" "Microsoft YaHei" "宋体" "SimSun" "新宋体" "NSimSun"; do
        printf '"%s"="%s"\r\n' "$face" "$font"
    done
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for face in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI" "Arial"; do
        printf '"%s"=hex(7):%s\r\n' "$face" "$(multi_string "$font_file,$font")"
    done
}

boot_template() {
    local dir="$1"
    # A template made from other settings than these is made anew.
    local made
    made="$(settings | sha256sum)"
    [ -f "$dir/.qc-template" ] && [ "$(cat "$dir/.qc-template")" = "$made" ] && return 0
    rm -rf "$dir"
    mkdir -p "$dir"
    WINEPREFIX="$dir" wineboot -i >/dev/null 2>&1
    local reg="$dir/qc-settings.reg"
    settings | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$reg"
    WINEPREFIX="$dir" wine regedit /S "$(WINEPREFIX="$dir" winepath -w "$reg")" >/dev/null 2>&1
    WINEPREFIX="$dir" wineserver -w
    rm -f "$reg"
    printf '%s\n' "$made" >"$dir/.qc-template"
}

# A REG_MULTI_SZ of one string, as .reg hex: UTF-16LE, two terminators.
multi_string() {
    printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$/,00,00,00,00/'
}

case "${1:-}" in
template)
    boot_template "$2"
    ;;
copy | managed)
    rm -rf "$3"
    mkdir -p "$(dirname "$3")"
    cp -a --reflink=auto "$2" "$3"
    # A window manager takes the stall away and needs to see the windows it is to move and close.
    if [ "$1" = managed ]; then
        sed -i 's/^"Managed"="N"/"Managed"="Y"/' "$3/user.reg"
        grep -q '^"Managed"="Y"' "$3/user.reg"
    fi
    ;;
*)
    echo "usage: $0 template DIR | copy TEMPLATE DIR | managed TEMPLATE DIR" >&2
    exit 2
    ;;
esac
