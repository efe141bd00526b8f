#!/usr/bin/env bash
# check-fresh-machine.sh [REPOSITORY [COMMIT]]
# Runs ./test.sh as a new user would on a brand-new minimal Debian 12: as root, with no standard
# input, in a fresh clone of the committed COMMIT (default: HEAD) of REPOSITORY (default: the
# repository this script lives in), inside a clean copy of a minimal base system. Prints the
# verdict and the end of the log; exits with test.sh's status. Needs root. JOBS=N is passed on
# to test.sh.
#
# The base system is made once by debootstrap, with the mirror of this machine's own apt
# sources, and kept as a tarball in /var/cache/velmora; each run unpacks it anew and removes
# it afterwards. Uncommitted changes are not part of the check.
set -euo pipefail

cache=/var/cache/velmora
base=$cache/bookworm-minbase.tar.gz

if [[ $(id -u) -ne 0 ]]; then
    echo "Run as root: debootstrap, chroot and mount need it." >&2
    exit 1
fi
repository=$(realpath -e "${1:-$(dirname "$0")/..}")
commit=$(git -C "$repository" rev-parse --verify "${2:-HEAD}^{commit}")

# The first mirror of this machine's apt sources that serves bookworm, from one-line
# (deb [options] URI SUITE ...) or deb822 files (stanzas with Types:, URIs:, Suites:).
mirror() {
    local found
    found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed 's/\[[^]]*\]//' | awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }')
    [[ -n $found ]] || found=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
        function check() {
            if (types ~ / deb / && suites ~ / bookworm /) { print uri; found = 1; exit }
            types = ""; suites = ""; uri = ""
        }
        /^[ \t]*$/ { check() }
        /^Types:/ { types = " " substr($0, 7) " " }
        /^Suites:/ { suites = " " substr($0, 8) " " }
        /^URIs:/ { uri = $2 }
        END { if (!found) check() }')
    echo "${found:-http://deb.debian.org/debian}"
}

# 1. The base system, made once.
if [[ ! -s $base ]]; then
    command -v debootstrap > /dev/null ||
        { apt-get update -q && apt-get install -y -q --no-install-recommends debootstrap; } \
            < /dev/null
    made=$(mktemp -d /var/tmp/velmora-base.XXXXXX)
    echo "Making the base system with $(mirror) (once)..."
    debootstrap --variant=minbase bookworm "$made" "$(mirror)" > "$made.log" 2>&1 ||
        { tail -n 20 "$made.log"; rm -rf --one-file-system "$made"; exit 1; }
    mkdir -p "$cache"
    tar -C "$made" -czf "$base.part" . && mv "$base.part" "$base"
    rm -rf --one-file-system "$made" "$made.log"
fi

# 2. A clean copy, the machine's name lookup, and no services started by package installs
# (as in any chroot). Everything goes again on exit, mounts and leftover processes first.
root=$(mktemp -d /var/tmp/velmora-fresh.XXXXXX)
log=/var/tmp/velmora-fresh-machine.log
cleanup() {
    local pid
    for pid in /proc/[0-9]*; do
        [[ $(readlink "$pid/root" 2>/dev/null) == "$root" ]] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    umount -R "$root/dev" 2>/dev/null || true
    umount "$root/proc" 2>/dev/null || true
    if mountpoint -q "$root/dev" || mountpoint -q "$root/proc"; then
        echo "Left $root in place: still mounted." >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
tar -C "$root" -xzpf "$base"
chmod 755 "$root"  # the system's root folder, not the private temporary folder it came from
cp /etc/resolv.conf "$root/etc/resolv.conf"
[[ -f /etc/hosts ]] && cp /etc/hosts "$root/etc/hosts"
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"

# 3. The clone and the run.
git clone -q --no-checkout "$repository" "$root/root/velmora"
git -C "$root/root/velmora" checkout -q "$commit"
echo "Running ./test.sh on $(git -C "$repository" log -1 --format='%h %s' "$commit")"
echo "in a fresh Debian 12 at $root; log in $log"
start=$(date +%s)
status=0
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 ${JOBS:+JOBS="$JOBS"} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/velmora && ./test.sh' < /dev/null > "$log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))

# 4. Verdict.
echo "--- last lines of the log"
tail -n 25 "$log"
if [[ $status -eq 0 ]]; then
    echo "PASS: ./test.sh passed on a fresh Debian 12 in ${seconds} s"
else
    echo "FAIL: ./test.sh exited with status $status on a fresh Debian 12 after ${seconds} s"
fi
exit "$status"
