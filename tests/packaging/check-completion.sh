#!/bin/bash
# The completion's answers for a few command lines, with the two helpers of
# bash-completion it uses reduced to what they do here.
set -u
_init_completion() {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
}
_filedir() { COMPREPLY=("<files>"); }
source "$1"

failures=0
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _shotlinker_cli
    local got="${COMPREPLY[*]}"
    if [[ $got != "$want" ]]; then
        echo "completing '$*': got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

expect "capture camera" shotlinker-cli ca
expect "--verbose --version" shotlinker-cli --ver
expect "--mode --macro" shotlinker-cli capture --m
expect "Auto Av" shotlinker-cli capture --mode A
expect "on off" shotlinker-cli timelapse --shots 3 --flash ""
expect "--disconnect-between --debug-logfile" shotlinker-cli timelapse --d
expect "show set fault --help" shotlinker-cli camera ""
expect "--json" shotlinker-cli settings show --j
expect "ShutterSpeed Sharpness Saturation" shotlinker-cli settings set S
expect "model" shotlinker-cli camera set mo
expect "show set" shotlinker-cli settings s
expect "<files>" shotlinker-cli info ""
expect "" shotlinker-cli capture --tv ""
expect "--debug-logfile" shotlinker-cli capture --deb
expect "<files>" shotlinker-cli timelapse --debug-logfile ""
expect "--keep-going --keep-going-minutes --keep" shotlinker-cli timelapse --kee
expect "<files>" shotlinker-cli timelapse --resume ""
expect "--json" shotlinker-cli camera show --j
expect "--json" shotlinker-cli capture --j
expect "--quiet" shotlinker-cli --q
expect "-q" shotlinker-cli -q
exit $((failures > 0))
