#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12: makes a throw-away
# minimal bookworm root (debootstrap --variant=minbase), copies a clean clone of
# the current commit into it and, as root inside it,
#   1. runs the test command (./scripts/test.sh), and
#   2. runs the run command (./scripts/run.sh): the server starts on its SQLite
#      default and answers, the client starts under Xvfb and is still up after
#      a while, and neither prints an error.
# Prints each step's result and time; exits non-zero when either fails.
#   scripts/test-fresh.sh            (as root; needs network access to a Debian mirror)
# Settings: NCR_DEBIAN_MIRROR (default http://deb.debian.org/debian),
#           NCR_FRESH_STEPS="test run" (default; "run" alone tries only the run command),
#           NCR_FRESH_KEEP=1 keeps the root for a look afterwards (its path is printed).
# Inside the root only /proc, /sys and /dev are mounted (removed afterwards), and
# services are kept from starting (policy-rc.d), as is usual for a chroot: the
# postgresql package would otherwise start a cluster that outlives the run.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

say() { echo "test-fresh: $*"; }
[ "$(id -u)" -eq 0 ] || { say "run as root (debootstrap and chroot need it)" >&2; exit 2; }
[ -z "$(git status --porcelain --untracked-files=no)" ] \
  || say "note: uncommitted changes are not tested, only commit $(git rev-parse --short HEAD)"

if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

MIRROR=${NCR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$(mktemp -d /var/tmp/ncrdesk-fresh.XXXXXX)
chmod 755 "$root"

stop_processes() {
  # Whatever still runs with its root inside ours (a server, Xvfb, postgres).
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  done
}
cleanup() {
  stop_processes
  sleep 1
  for m in dev/pts dev sys proc; do
    if mountpoint -q "$root/$m"; then umount -R "$root/$m" || umount -lR "$root/$m" || true; fi
  done
  if [ "${NCR_FRESH_KEEP:-0}" = 1 ]; then
    say "root kept at $root"
  elif ! grep -q " $root/" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    say "something is still mounted under $root; not removed" >&2
  fi
}
trap cleanup EXIT

t0=$(date +%s)
say "debootstrap --variant=minbase bookworm $root ($MIRROR)"
debootstrap --variant=minbase bookworm "$root" "$MIRROR" >"$root.debootstrap.log" 2>&1 \
  || { tail -20 "$root.debootstrap.log"; say "debootstrap failed" >&2; exit 1; }
rm -f "$root.debootstrap.log"
# The sources a Debian 12 installation has: the release, its updates and security.
cat >"$root/etc/apt/sources.list" <<EOF
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
t1=$(date +%s)
say "root ready in $((t1 - t0)) s"

# A clean clone of this commit: what a new user gets from the repository.
git clone -q --no-hardlinks "$src" "$root/root/ncrdesk"
git -C "$root/root/ncrdesk" checkout -q "$(git rev-parse HEAD)"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "cd /root/ncrdesk && $1"
}

steps=${NCR_FRESH_STEPS:-test run}
test_rc=0
if [[ " $steps " == *" test "* ]]; then
  say "running ./scripts/test.sh in the fresh root"
  in_root './scripts/test.sh' >"$root/test.log" 2>&1 || test_rc=$?
  tail -n 25 "$root/test.log"
  say "test command: exit $test_rc after $(($(date +%s) - t1)) s ($(grep -Eo '[0-9]+% tests passed.*' "$root/test.log" | tail -1))"
  cp "$root/test.log" "${TMPDIR:-/tmp}/ncrdesk-fresh-test.log" && say "log: ${TMPDIR:-/tmp}/ncrdesk-fresh-test.log"
fi
t2=$(date +%s)

say "running ./scripts/run.sh in the fresh root (no display: the client starts under Xvfb)"
run_rc=0
port=18$((RANDOM % 900 + 100))
in_root "NCR_PORT=$port ./scripts/run.sh" >"$root/run.log" 2>&1 &
runner=$!
up=0
for _ in $(seq 600); do
  code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/brenmor/auth/login" || true)
  if [ "$code" != 000 ]; then
    up=1; break
  fi
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.5
done
if [ "$up" = 1 ]; then
  sleep 10   # the client's start, its sign-in screen drawn
  client=$(pgrep -f "src/app/ncrdesk --base-url" | head -1 || true)
  if [ -z "$client" ]; then say "the client is not running 10 s after the server answered" >&2; run_rc=1; fi
else
  say "the server did not answer on port $port" >&2; run_rc=1
fi
# Close the client as a user would (SIGTERM); run.sh then stops the server and
# xvfb-run its X server. Only what is still left afterwards is killed.
[ -n "${client:-}" ] && kill -TERM "$client" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$runner" 2>/dev/null || break; sleep 0.2; done
stop_processes
wait "$runner" 2>/dev/null || true
# What the server and the client printed (after the setup's installing and building).
if awk '/^listening on /{on=1} on' "$root/run.log" | grep -Ein 'error|fail|not loaded|cannot|could not|segmentation'; then
  say "the run printed the errors above" >&2; run_rc=1
fi
t3=$(date +%s)
say "run command: $([ $run_rc = 0 ] && echo ok || echo FAILED) after $((t3 - t2)) s"
cp "$root/run.log" "${TMPDIR:-/tmp}/ncrdesk-fresh-run.log"

say "total $((t3 - t0)) s"
[ "$test_rc" = 0 ] && [ "$run_rc" = 0 ]
