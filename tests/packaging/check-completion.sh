#!/bin/bash
# The completion's answers for command lines as a user types them, through
# the installed bash-completion library itself (its _init_completion,
# _filedir and dequote), in a folder of a few files.
set -u
library=/usr/share/bash-completion/bash_completion
[[ -r $library ]] || { echo "bash-completion is not installed ($library)"; exit 1; }
# shellcheck source=/dev/null
source "$library"
# shellcheck source=/dev/null
source "$1"

here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
cd "$here" || exit 1
mkdir pictures
touch IMG_0001.jpg IMG_0002.crw notes.txt night.csv station.toml

failures=0
# expect WANT WORD... : completing the last word of the line gives WANT, the
# answers sorted and joined by single spaces.
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _shotlinker_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    if [[ $got != "$want" ]]; then
        echo "completing '$*': got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

# Commands and options.
expect "camera cameras capture card" shotlinker-cli ca
expect "--verbose --version" shotlinker-cli --ver
expect "--macro --mode" shotlinker-cli capture --m
expect "--debug-logfile --disconnect-between" shotlinker-cli timelapse --d
expect "--help fault set show" shotlinker-cli camera ""
expect "--json" shotlinker-cli settings show --j
expect "Saturation Sharpness ShutterSpeed" shotlinker-cli settings set S
expect "model" shotlinker-cli camera set mo
expect "set show" shotlinker-cli settings s
expect "--debug-logfile" shotlinker-cli capture --deb
expect "--keep --keep-going --keep-going-minutes" shotlinker-cli timelapse --kee
expect "--json" shotlinker-cli camera show --j
expect "--json" shotlinker-cli capture --j
expect "--quiet" shotlinker-cli --q
expect "-q" shotlinker-cli -q
expect "--folder" shotlinker-cli capture --fo
expect "--hook --hook-timeout" shotlinker-cli timelapse --ho
expect "--json" shotlinker-cli cameras --j
expect "--help --port get list" shotlinker-cli card ""
expect "--all" shotlinker-cli card get --a
expect "check" shotlinker-cli station ch

# Values.
expect "100 200 400 50" shotlinker-cli settings set ISO ""
expect "100 200 400 50" shotlinker-cli settings set iso 200 ISO ""
expect "off on" shotlinker-cli settings set Flash ""
expect "High Low Normal" shotlinker-cli settings set Contrast ""
expect "auto gphoto2 simulated" shotlinker-cli settings set Backend ""
expect "100 200 400 50" shotlinker-cli capture --iso ""
expect "Auto Av" shotlinker-cli capture --mode A
expect "off on" shotlinker-cli timelapse --shots 3 --flash ""
expect "corrupt-exif corrupt-jpeg corrupt-makernote cut-transfer" shotlinker-cli camera fault c
expect "fail-release" shotlinker-cli camera fault f
expect "" shotlinker-cli camera fault none ""
expect "Cloudy" shotlinker-cli capture --white-balance C
expect "CCD\\ Raw" shotlinker-cli capture --size-quality CC
expect "Small/Fine Small/Normal Small/Superfine" shotlinker-cli capture --size-quality Sm
expect "1/20 1/200 1/25 1/250" shotlinker-cli capture --tv 1/2
expect "8\\\"" shotlinker-cli capture --tv 8
expect "5.0 5.6" shotlinker-cli capture --av 5
expect "+1 +1/3 +1\\ 1/3 +1\\ 2/3" shotlinker-cli capture --ev +1
expect "-1\\ 1/3 -1\\ 2/3" shotlinker-cli capture --flash-ev "-1\\ "
expect "PowerShot\\ G1 PowerShot\\ G2 PowerShot\\ Pro90\\ IS" shotlinker-cli camera set model P
expect "serial usb" shotlinker-cli camera set model G2 port ""
expect "false true" shotlinker-cli camera set attached ""
expect "" shotlinker-cli capture --zoom ""

# Files, through bash-completion's own _filedir.
expect "IMG_0001.jpg pictures" shotlinker-cli info ""
expect "IMG_0001.jpg IMG_0002.crw pictures" shotlinker-cli extract ""
expect "night.csv" shotlinker-cli timelapse --resume ni
expect "pictures" shotlinker-cli capture --folder p
expect "pictures station.toml" shotlinker-cli station check ""
exit $((failures > 0))
