#!/usr/bin/env bash
# fetch-glew.sh DIR: GLEW's source from Debian's source package, checked
# against the version and checksum below, unpacked into DIR (src/glew.c,
# include/, LICENSE.txt) unless DIR holds it already. The cross builds compile
# it in (scripts/build-windows.sh, scripts/build-macos.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh xz-utils

glew_version=2.2.0-4
glew_tarball=glew_2.2.0.orig.tar.xz
glew_sha256=971e9bd3e3561e2c33cd1722129a1a44186790e93f4a79e843a0dc8bd1fb1db1
glew_dir=$1

fail() {
  echo "fetch-glew: $*" >&2
  exit 1
}

# apt's source mechanism through a private deb-src list for the configured
# Debian mirror: the machine's own apt setup is left untouched.
fetch_glew() {
  local work=$glew_dir/download
  rm -rf "$glew_dir" && mkdir -p "$work/lists/partial"
  local mirror
  mirror=$(apt-get indextargets --no-release-info --format '$(SITE) $(RELEASE)' 'Identifier: Packages' |
           awk '$2 !~ /-/ { print; exit }')
  [ -n "$mirror" ] || fail "no Debian mirror in the apt configuration"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror main" > "$work/sources.list"
  local apt=(apt-get -q -o "Dir::Etc::SourceList=$PWD/$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$PWD/$work/lists" -o APT::Sandbox::User=root)
  "${apt[@]}" update >/dev/null || fail "cannot read the source index of $mirror"
  (cd "$work" && "${apt[@]}" source --download-only "glew=$glew_version" >/dev/null) ||
    fail "cannot fetch glew $glew_version from $mirror"

  # apt checked the files against the signed index; check that they are the ones pinned here.
  local dsc=$work/glew_$glew_version.dsc
  grep -qx "Version: $glew_version" "$dsc" || fail "$dsc is not version $glew_version"
  grep -q "^ $glew_sha256 [0-9]* $glew_tarball\$" "$dsc" || fail "$dsc lists another checksum for $glew_tarball"
  echo "$glew_sha256  $work/$glew_tarball" | sha256sum --check --quiet || fail "$glew_tarball checksum mismatch"

  # Debian's one applied patch touches a kFreeBSD makefile only, so the
  # upstream tarball is the source Debian builds.
  tar -xJf "$work/$glew_tarball" -C "$glew_dir" --strip-components=1 \
    glew-2.2.0/src/glew.c glew-2.2.0/include glew-2.2.0/LICENSE.txt
  rm -rf "$work"
}

[ -f "$glew_dir/src/glew.c" ] || fetch_glew
