#!/usr/bin/env bash
# Fetches and unpacks a Debian source package into a folder, without touching
# the machine's package configuration:
#
#   scripts/deb-source.sh PACKAGE DEST
#
# The deb-src entries are made from the machine's own configured Debian
# sources (the archives its binary packages come from), written into a
# private list under build/apt/, and apt is pointed at that list and at
# private state and cache folders with its -o options. Nothing under /etc/apt
# or /var/lib/apt is written. Exits non-zero when the source cannot be had
# (no archive reachable, no dpkg-source).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 PACKAGE DEST" >&2
  exit 2
fi
package=$1
dest=$2
command -v apt-get >/dev/null && command -v dpkg-source >/dev/null || {
  echo "deb-source: apt-get and dpkg-source are needed" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
apt_dir="$root/build/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$dest"
list="$apt_dir/sources.list"

# One "deb-src" line for every suite of every enabled "deb" entry: deb822
# paragraphs of *.sources files, then one-line *.list entries.
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   n, uris, suites, i, j, opt) {
        if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no" && uri != "") {
          opt = (signed != "") ? "[signed-by=" signed "] " : ""
          n = split(uri, uris, /[ \t]+/)
          split(suite, suites, /[ \t]+/)
          for (i = 1; i <= n; i++)
            for (j = 1; j in suites; j++)
              if (uris[i] != "" && suites[j] != "")
                print "deb-src " opt uris[i] " " suites[j] " " comps
        }
        types = uri = suite = comps = signed = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uri = value
        else if (key == "suites") suite = value
        else if (key == "components") comps = value
        else if (key == "signed-by") signed = value
        else if (key == "enabled") enabled = tolower(value)
      }
      END { flush() }
    ' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[ \t]*deb([ \t])/deb-src\1/p' "$f"
  done
} | sort -u >"$list"

if [ ! -s "$list" ]; then
  echo "deb-source: the machine has no Debian archive configured" >&2
  exit 1
fi

apt_options=(
  -o Dir::Etc::SourceList="$list"
  -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
)
# The private folders belong to whoever runs this; apt's download sandbox
# user could not write them.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)

apt-get "${apt_options[@]}" -qq update
(cd "$dest" && apt-get "${apt_options[@]}" -qq source "$package")
