#!/usr/bin/env bash
# Builds the Debian packages (ncrdesk, ncrdesk-server) from an existing build
# folder with CPack, unpacks them into a throw-away root and checks them:
# files only in the usual places, no path of this machine inside the
# programs, the installed programs run (server --help, client --version), the
# installed server starts with the shipped configuration (its state folder
# moved to a temporary one) and answers, SIGHUP reads the file again; the
# desktop entry, the AppStream data, the systemd unit and lintian (no errors).
#   scripts/test-packages.sh [BUILD_DIR]     (default: $NCR_BUILD_DIR or build)
# The packages are left in BUILD_DIR/packages.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(realpath "${1:-${NCR_BUILD_DIR:-build}}")
out=$build/packages

fail() { echo "test-packages: FAIL: $*" >&2; exit 1; }
step() { echo "test-packages: $*"; }

cmake --build "$build" --target ncrdesk ncrdesk-server ncrdesk-users ncr_package_files >/dev/null
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
rm -rf "$out/_CPack_Packages"
client_deb=$(ls "$out"/ncrdesk_*.deb)
server_deb=$(ls "$out"/ncrdesk-server_*.deb)
step "built $(basename "$client_deb") $(basename "$server_deb")"

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root

# 1. Only the usual places.
allowed='^\./(usr/bin/[^/]+|usr/share/(ncrdesk|ncrdesk-server|applications|metainfo|icons/hicolor|man/man1|doc/ncrdesk|doc/ncrdesk-server)(/.*)?|etc/ncrdesk(/.*)?|lib/systemd/system(/[^/]+)?)$'
parents='^\./((usr|usr/share|usr/share/doc|usr/share/man|usr/share/icons|etc|lib|lib/systemd|usr/bin)/?)?$'
for deb in "$client_deb" "$server_deb"; do
  stray=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#/$##' | grep -Ev "$allowed" | grep -Ev "$parents" || true)
  [ -z "$stray" ] || fail "$(basename "$deb") has files outside the usual places: $stray"
  dpkg-deb -x "$deb" "$root"
done
for f in usr/bin/ncrdesk usr/bin/ncrdesk-users usr/bin/ncrdesk-server \
  usr/share/applications/az.ncrdesk.NcrDesk.desktop usr/share/metainfo/az.ncrdesk.NcrDesk.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/ncrdesk.png usr/share/icons/hicolor/scalable/apps/ncrdesk.svg \
  usr/share/man/man1/ncrdesk.1.gz usr/share/man/man1/ncrdesk-server.1.gz usr/share/man/man1/ncrdesk-users.1.gz \
  usr/share/doc/ncrdesk-server/install.md etc/ncrdesk/server.conf lib/systemd/system/ncrdesk-server.service; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
dpkg-deb -f "$server_deb" Depends | grep -q 'libsqlite3' || fail "ncrdesk-server does not depend on libsqlite3"
dpkg-deb -f "$client_deb" Depends | grep -q 'libqt6widgets6' || fail "ncrdesk does not depend on libqt6widgets6"
step "contents: only /usr/bin, /usr/share/{ncrdesk,applications,metainfo,icons/hicolor,man,doc}, /etc/ncrdesk, /lib/systemd/system"

# 2. No path of this machine (source or build folder) in programs or pages.
for f in "$root"/usr/bin/*; do
  if strings -a "$f" | grep -F -e "$src" -e "$build"; then fail "$f holds a build path"; fi
done
for f in "$root"/usr/share/man/man1/*.gz; do
  if zcat "$f" | grep -F -e "$src" -e "$build" -e "$HOME"; then fail "$f holds a build path"; fi
done
step "no build path in the programs or man pages"

# 3. The installed programs run from the throw-away root (Qt from the system).
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
xdg=$work/xdg; mkdir -m 0700 "$xdg"; export XDG_RUNTIME_DIR=$xdg
"$root/usr/bin/ncrdesk-server" --help | grep -q -- '--config' || fail "ncrdesk-server --help"
version=$("$root/usr/bin/ncrdesk" --version)
[[ $version == "ncrdesk "* ]] || fail "ncrdesk --version said: $version"
"$root/usr/bin/ncrdesk-users" --help >/dev/null || fail "ncrdesk-users --help"
# The client's files come from the unpacked /usr/share/ncrdesk: the workbook
# export reads the logo there, the window its fonts and pictures.
export HOME=$work/home; mkdir "$HOME"
"$root/usr/bin/ncrdesk" --export-form "$work/form.xlsx" || fail "ncrdesk --export-form"
/usr/bin/python3 -c 'import sys, zipfile
sys.exit(not any(n.startswith("xl/media/") for n in zipfile.ZipFile(sys.argv[1]).namelist()))' "$work/form.xlsx" \
  || fail "the exported workbook has no logo"
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf MaterialIcons-Regular.ttf; do
  link=$(readlink "$root/usr/share/ncrdesk/fonts/$f") || fail "/usr/share/ncrdesk/fonts/$f is not a link"
  [[ $link == ../../fonts/truetype/* ]] || fail "/usr/share/ncrdesk/fonts/$f points to $link"
done
frame=$(NCRDESK_QUIT_AFTER_FIRST_FRAME=1 timeout 60 "$root/usr/bin/ncrdesk") || fail "the client's window"
[[ $frame == "first frame after "* ]] || fail "the client's window: $frame"
step "installed programs run: server --help, client --version ($version), --export-form with the installed logo, window ($frame)"

# 4. The installed server with the shipped configuration answers.
state=$work/state; mkdir "$state"
sed -e "s#/var/lib/ncrdesk#$state#" -e 's/^port = .*/port = 0/' "$root/etc/ncrdesk/server.conf" >"$work/server.conf"
grep -q "^database = sqlite:$state/catalogue.sqlite" "$work/server.conf" || fail "server.conf has no SQLite database line"
"$root/usr/bin/ncrdesk-server" --config "$work/server.conf" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/server.out" && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err"; fail "the server stopped"; }
  sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$work/server.out")
[ -n "$url" ] || fail "the server did not start: $(cat "$work/server.err")"
body=$(curl -fsS "$url/section/all") || fail "GET $url/section/all"
[ "$body" = "[]" ] || fail "GET $url/section/all answered $body"
curl -fsS -o /dev/null "${url%/brenmor}/static/sample-1.jpg" || fail "sample picture"
# The shop-floor page from the installed data folder, with its security headers.
curl -fsS -D "$work/m.head" -o "$work/m.html" "$url/m/" || fail "GET $url/m/"
grep -q 'Daxil Ol' "$work/m.html" || fail "the shop-floor page is not the installed one"
grep -qi "^content-security-policy: default-src 'self'" "$work/m.head" || fail "the shop-floor page has no Content-Security-Policy"
curl -fsS -o /dev/null "$url/m/sw.js" || fail "GET $url/m/sw.js"
[ -f "$state/catalogue.sqlite" ] || fail "no database in the state folder"
kill -HUP "$server_pid"
for _ in $(seq 50); do grep -q 'SIGHUP: .* read again' "$work/server.err" && break; sleep 0.1; done
grep -q 'SIGHUP: .* read again: nothing changed' "$work/server.err" || fail "SIGHUP: $(cat "$work/server.err")"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly"
server_pid=
step "installed server with the shipped configuration: $url answers, SIGHUP re-reads, SIGTERM stops (exit 0)"

# 4b. The maintainer script on a machine without systemd: the state folder is
# made and the way to start the server by hand is said. It runs against a
# throw-away root (DPKG_ROOT) with stand-ins for the commands that need root.
if [ ! -d /run/systemd/system ]; then
  pi=$work/postinst; mkdir -p "$pi/root/etc/ncrdesk" "$pi/bin"
  cp "$root/etc/ncrdesk/server.conf" "$pi/root/etc/ncrdesk/"
  for c in getent adduser chown deb-systemd-helper deb-systemd-invoke systemctl; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$c" "$pi/calls" >"$pi/bin/$c"; chmod +x "$pi/bin/$c"
  done
  dpkg-deb -e "$server_deb" "$pi/control"
  DPKG_ROOT=$pi/root PATH=$pi/bin:$PATH sh "$pi/control/postinst" configure "" 2>"$pi/said" \
    || fail "postinst configure: $(cat "$pi/said")"
  [ -d "$pi/root/var/lib/ncrdesk" ] || fail "postinst without systemd made no /var/lib/ncrdesk"
  [ "$(stat -c %a "$pi/root/var/lib/ncrdesk")" = 750 ] || fail "/var/lib/ncrdesk is not mode 0750"
  grep -q 'chown ncrdesk:ncrdesk .*/var/lib/ncrdesk' "$pi/calls" || fail "/var/lib/ncrdesk not given to ncrdesk"
  grep -q 'systemd is not running here' "$pi/said" || fail "postinst without systemd said: $(cat "$pi/said")"
  grep -q 'runuser -u ncrdesk -- /usr/bin/ncrdesk-server --config /etc/ncrdesk/server.conf' "$pi/said" \
    || fail "postinst without systemd does not say how to start the server"
  ! grep -q 'deb-systemd-invoke' "$pi/calls" || fail "postinst without systemd tried to start the unit"
  step "postinst without systemd: /var/lib/ncrdesk made (0750, ncrdesk), how to start by hand said"
fi

# 5. Validators (scripts/setup.sh installs them; a missing one fails, none is left out).
for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream systemd-analyze:systemd; do
  command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} not found (scripts/setup.sh installs ${tool#*:})"
done
desktop-file-validate "$root/usr/share/applications/az.ncrdesk.NcrDesk.desktop" || fail "desktop-file-validate"
step "desktop-file-validate: ok"
appstreamcli validate --no-net "$root/usr/share/metainfo/az.ncrdesk.NcrDesk.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "appstreamcli validate"; }
step "appstreamcli validate: ok"
# The unit's directives and its programs; the unpacked server stands in for
# /usr/bin/ncrdesk-server (systemd does not run here, nothing is started).
mkdir "$work/unit"
sed "s#/usr/bin/ncrdesk-server#$root/usr/bin/ncrdesk-server#" "$root/lib/systemd/system/ncrdesk-server.service" \
  >"$work/unit/ncrdesk-server.service"
if ! systemd-analyze verify --man=no "$work/unit/ncrdesk-server.service" >"$work/verify.log" 2>&1 \
  || [ -s "$work/verify.log" ]; then
  cat "$work/verify.log"
  fail "systemd-analyze verify"
fi
step "systemd-analyze verify: ok"
# NCR_LINTIAN=0 leaves lintian out (it takes a minute); the test command runs it.
if [ "${NCR_LINTIAN:-1}" != 0 ]; then
  command -v lintian >/dev/null || fail "lintian not found (scripts/setup.sh installs it)"
  lintian --no-tag-display-limit "$client_deb" "$server_deb" >"$out/lintian.log" 2>&1 || true
  if grep -q '^E: ' "$out/lintian.log"; then
    cat "$out/lintian.log"
    fail "lintian reported errors"
  fi
  step "lintian: no errors ($(grep -c '^W: ' "$out/lintian.log" || true) warnings; $out/lintian.log)"
fi
step "ok"
