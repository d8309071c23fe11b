#!/usr/bin/env bash
# Soak check of the picture path: a bounded number of steps, each a CLI shot,
# a short time-lapse, two shooters into one folder at once, a shot killed
# with SIGKILL at a random moment, or a shot and a change of a stored setting
# while a second process (the sqlite3 shell) holds the settings file for up
# to three seconds, with random camera faults in force. After every step it
# checks that
#   - every picture reported saved is there, decodes, and its Exif holds the
#     settings asked for (unless a fault that spoils pictures was in force),
#   - no file under a picture name ever changes or disappears (sha256 of
#     every file after every step), and no name is reported saved twice,
#   - nothing partial stands under a picture name: every .jpg and .thm ends
#     its JPEG, every .crw holds a whole heap, no .thm is without its .crw,
#     and no picture name has a .partial twin,
#   - a held settings file loses no stored value: a run either shoots or says
#     it could not read the settings, a change is stored or says it was not,
#     and the stored settings and camera configuration are as they were.
# Prints one summary line; exits 1 when anything was lost or spoiled.
#
# Usage: scripts/soak.sh [STEPS] [SECONDS]   (defaults 200 steps, 600 s)
# SOAK_SEED fixes the random choices; SHOTLINKER_CLI names the program
# (default build/default/bin/shotlinker-cli).
set -uo pipefail
cd "$(dirname "$0")/.."

max_steps=${1:-200}
max_seconds=${2:-600}
cli=${SHOTLINKER_CLI:-$PWD/build/default/bin/shotlinker-cli}
[ -x "$cli" ] || { echo "soak: $cli not built" >&2; exit 2; }
RANDOM=${SOAK_SEED:-$$}

world=$(mktemp -d)
[ -n "${SOAK_KEEP:-}" ] && echo "soak: files in $world" >&2 || trap 'rm -rf "$world"' EXIT
export HOME=$world/home XDG_CONFIG_HOME=$world/config XDG_DATA_HOME=$world/data
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
pictures=$HOME/V1Azudar

declare -A hash_of=()      # every file seen under the picture tree -> sha256
declare -A reported=()     # picture path reported saved -> step
declare -A expect=()       # picture path -> "tv|av|iso|wb|spoiled"
asked=0 saved=0 faults=0 kills=0 lost=0 changed=0 spoiled=0 reused=0 failed_by_fault=0
holds=0 held_refused=0
hive=$XDG_CONFIG_HOME/ShotLinker/user.hive

problem() {
  echo "soak: step $step (fault $fault): $1" >&2
}

# Random shooting settings, as option words and as what the Exif must say.
tvs=(1/60 1/125 1/250 1/500)
avs=(2.8 4.0 5.6 8.0)
isos=(50 100 200 400)
wbs=(Daylight Cloudy Tungsten Fluorescent)
sizes=("Large/Fine" "Medium/Superfine" "Small/Normal" "CCD Raw")
pick() { local -n list=$1; echo "${list[RANDOM % ${#list[@]}]}"; }

camera() { "$cli" camera "$@" >/dev/null 2>&1; }

# A fault for this step, or none; spoiling faults are remembered.
choose_fault() {
  fault=none
  case $((RANDOM % 10)) in
    0) fault=cut-transfer ;;
    1) fault=usb-lost ;;
    2) fault=corrupt-jpeg ;;
    3) fault=corrupt-exif ;;
    4) fault=fail-release ;;
  esac
  if [ "$fault" != none ]; then
    faults=$((faults + 1))
    camera fault "$fault"
  fi
}

host_path() {  # ~/V1Azudar/2026/12/IMG_0001.jpg -> $HOME/V1Azudar/2026/12/IMG_0001.jpg
  case $1 in
    "~/"*) echo "$HOME/${1#\~/}" ;;
    *) echo "$1" ;;
  esac
}

# Records every "Saved image" line of one run's output.
collect_saved() {
  local out=$1 settings=$2 line name path
  while IFS= read -r line; do
    name=${line#Saved image }
    name=${name%, *}
    path=$(host_path "$name")
    saved=$((saved + 1))
    if [ -n "${reported[$path]:-}" ]; then
      reused=$((reused + 1))
      problem "$path reported saved again (first at step ${reported[$path]})"
    fi
    reported[$path]=$step
    expect[$path]=$settings
  done < <(grep -a '^Saved image ' "$out")
}

# One shooting run in the background: sets $run_pid, its output in $1.
start_shot() {
  local out=$1 kind=$2
  local tv av iso wb size
  tv=$(pick tvs) av=$(pick avs) iso=$(pick isos) wb=$(pick wbs) size=$(pick sizes)
  local args=(--mode Manual --tv "$tv" --av "$av" --iso "$iso" --white-balance "$wb"
              --size-quality "$size")
  local spoil=0
  case $fault in corrupt-jpeg | corrupt-exif) spoil=1 ;; esac
  # The attribute text writes whole apertures without ".0".
  echo "$tv|${av%.0}|$iso|$wb|$spoil" >"$out.settings"
  if [ "$kind" = timelapse ]; then
    asked=$((asked + 2))
    "$cli" timelapse --shots 2 --interval 0 "${args[@]}" >"$out" 2>&1 &
  else
    asked=$((asked + 1))
    "$cli" capture "${args[@]}" >"$out" 2>&1 &
  fi
  run_pid=$!
}

# Waits for a run; a run with no fault that saved nothing lost its picture,
# unless the settings file was held ($4 = 1) and it said it could not read
# the settings.
finish_shot() {
  local out=$1 pid=$2 killed=$3 held=${4:-0} status
  wait "$pid"
  status=$?
  collect_saved "$out" "$(cat "$out.settings")"
  if [ "$held" = 1 ] && [ "$status" = 1 ] && grep -q 'could not be read' "$out"; then
    held_refused=$((held_refused + 1))
  elif [ "$killed" = 0 ] && [ "$fault" = none ] && [ "$status" != 0 ]; then
    lost=$((lost + 1))
    problem "a run without faults failed ($status): $(tail -n 2 "$out" | tr '\n' ' ')"
  elif [ "$status" != 0 ] && [ "$killed" = 0 ]; then
    failed_by_fault=$((failed_by_fault + 1))
  fi
}

step_one() {
  start_shot "$world/run" "$1"
  finish_shot "$world/run" "$run_pid" 0
}

step_two_shooters() {
  start_shot "$world/run" capture
  local first=$run_pid
  start_shot "$world/run2" capture
  local second=$run_pid
  finish_shot "$world/run" "$first" 0
  finish_shot "$world/run2" "$second" 0
}

step_kill() {
  local kind=capture longest=1
  if [ $((RANDOM % 3)) = 0 ]; then kind=timelapse longest=4; fi
  start_shot "$world/run" "$kind"
  # Somewhere between connecting and the end of the last transfer.
  sleep "$((RANDOM % longest)).$((RANDOM % 90 + 5))"
  kill -9 "$run_pid" 2>/dev/null && kills=$((kills + 1))
  finish_shot "$world/run" "$run_pid" 1
}

# The stored values every held step must find again.
stored_settings() {
  { "$cli" settings show; "$cli" camera show | grep -v '^faults:'; } 2>&1
}

# A shot and a change of a stored setting (to the value it has) while the
# sqlite3 shell holds the settings file in an exclusive transaction.
step_held() {
  local hold="$((RANDOM % 3)).$((RANDOM % 90 + 10))" holder set_status
  (echo 'BEGIN EXCLUSIVE;'; sleep "$hold"; echo 'ROLLBACK;') | sqlite3 "$hive" >/dev/null 2>&1 &
  holder=$!
  holds=$((holds + 1))
  start_shot "$world/run" capture
  local shot=$run_pid
  "$cli" settings set Sharpness Low >"$world/set" 2>&1
  set_status=$?
  if [ "$set_status" != 0 ] && ! { [ "$set_status" = 1 ] && grep -q 'could not be stored' "$world/set"; }; then
    lost=$((lost + 1))
    problem "settings set on a held file ended $set_status: $(tr '\n' ' ' <"$world/set")"
  fi
  finish_shot "$world/run" "$shot" 0 1
  wait "$holder"
  if [ "$(stored_settings)" != "$stored_before" ]; then
    changed=$((changed + 1))
    problem "the stored settings changed while the file was held: $(diff <(echo "$stored_before") <(stored_settings) | tr '\n' ' ')"
  fi
}

is_picture_name() { [[ $1 =~ /IMG_[0-9]{4,}\.(jpg|crw|thm)$ ]]; }

ends_jpeg() { [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = ffd9 ]; }

# Everything under the picture tree, after a step.
check_tree() {
  declare -A now=()
  local file sum
  while IFS= read -r -d '' file; do
    sum=$(sha256sum "$file" | cut -d' ' -f1)
    now[$file]=$sum
    if [ -n "${hash_of[$file]:-}" ] && [ "${hash_of[$file]}" != "$sum" ]; then
      changed=$((changed + 1))
      problem "$file changed after it was written"
    fi
    if is_picture_name "$file" && [ -z "${hash_of[$file]:-}" ]; then
      check_new_picture "$file"
    fi
  done < <(find "$pictures" -type f -print0 2>/dev/null)
  for file in "${!hash_of[@]}"; do
    # Temporaries of killed runs become .partial files; nothing else goes.
    if [ -z "${now[$file]:-}" ] && [[ ! $file =~ \.tmp-[0-9]+-[0-9]+$ ]]; then
      changed=$((changed + 1))
      problem "$file disappeared"
    fi
  done
  hash_of=()
  for file in "${!now[@]}"; do hash_of[$file]=${now[$file]}; done
}

# A file that appeared under a picture name is whole.
check_new_picture() {
  local file=$1
  if [ -e "$file.partial" ]; then
    reused=$((reused + 1))
    problem "$file stands beside its own .partial"
  fi
  case $file in
    *.jpg | *.thm)
      ends_jpeg "$file" || { spoiled=$((spoiled + 1)); problem "$file is cut short"; } ;;
    *.crw)
      "$cli" extract --force "$file" "$world/embedded.jpg" >/dev/null 2>&1 ||
        { spoiled=$((spoiled + 1)); problem "$file holds no whole heap"; }
      rm -f "$world/embedded.jpg" ;;
  esac
  if [[ $file == *.thm ]] && [ ! -e "${file%.thm}.crw" ]; then
    spoiled=$((spoiled + 1))
    problem "$file has no raw file beside it"
  fi
}

# Decodes without a warning from libjpeg.
decodes_cleanly() {
  local warnings
  warnings=$("$cli" histogram "$1" 2>&1 >/dev/null) && [ -z "$warnings" ]
}

# Every picture reported saved decodes and carries the settings asked for.
check_reported() {
  local path tv av iso wb spoil described
  for path in "${!reported[@]}"; do
    [ "${reported[$path]}" = "$step" ] || continue
    IFS='|' read -r tv av iso wb spoil <<<"${expect[$path]}"
    if [ ! -f "$path" ]; then
      lost=$((lost + 1))
      problem "$path was reported saved but is not there"
      continue
    fi
    [ "$spoil" = 1 ] && continue
    described=$path
    local shown=$path
    if [[ $path == *.crw ]]; then
      described=${path%.crw}.thm
      shown=$world/embedded.jpg
      "$cli" extract --force "$path" "$shown" >/dev/null 2>&1
    fi
    if ! decodes_cleanly "$shown"; then
      spoiled=$((spoiled + 1))
      problem "$path does not decode cleanly"
    fi
    local info
    info=$("$cli" info "$described" 2>&1)
    for want in "Shutter speed: $tv sec" "Aperture: $av" "ISO: $iso" "White balance: $wb" \
                "Exposure mode: Manual"; do
      if ! grep -qxF "$want" <<<"$info"; then
        spoiled=$((spoiled + 1))
        problem "$described lacks \"$want\""
        break
      fi
    done
  done
}

camera set shutter-lag-ms 0 processing-ms 200 transfer-kbps 20000 auto-power-off-ms 0 owner Soak
camera fault none
"$cli" settings set Contrast High Sharpness Low Saturation Low >/dev/null 2>&1
stored_before=$(stored_settings)
can_hold=0
command -v sqlite3 >/dev/null && [ -f "$hive" ] && can_hold=1
start=$SECONDS
step=0
while [ "$step" -lt "$max_steps" ] && [ $((SECONDS - start)) -lt "$max_seconds" ]; do
  step=$((step + 1))
  choose_fault
  case $((RANDOM % 10)) in
    0 | 1) step_two_shooters ;;
    2 | 3) step_kill ;;
    4) step_one timelapse ;;
    5) if [ "$can_hold" = 1 ]; then step_held; else step_one capture; fi ;;
    *) step_one capture ;;
  esac
  [ "$fault" != none ] && camera fault none
  check_tree
  check_reported
done

# A last clean shot deals with what killed runs left; then nothing may remain
# on its way to disk.
step=$((step + 1))
fault=none
step_one capture
check_tree
check_reported
leftover=$(find "$pictures" -name '*.tmp-*' 2>/dev/null | wc -l)
if [ "$leftover" != 0 ]; then
  spoiled=$((spoiled + leftover))
  problem "$leftover temporary files of ended runs remain"
fi
partials=$(find "$pictures" -name '*.partial' 2>/dev/null | wc -l)

echo "soak: $step steps in $((SECONDS - start)) s, shots asked $asked, saved $saved," \
  "faults $faults (runs failed by them $failed_by_fault), kills $kills (partial files kept" \
  "$partials), settings held $holds (runs that could not read them $held_refused), lost $lost," \
  "changed $changed, spoiled $spoiled, names reused $reused"
[ $((lost + changed + spoiled + reused)) = 0 ]
