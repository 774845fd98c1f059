#!/bin/sh
# Installs the Debian packages named as arguments that are not installed yet.
# One dpkg-query answers for all of them, so that a goal whose packages are all
# there costs next to nothing and says nothing. The package lists are
# refreshed only when a package cannot be found.
set -eu

installed=" $(dpkg-query -W -f='${db:Status-Abbrev}${Package} ' "$@" 2>/dev/null || true) "
missing=""
for package in "$@"; do
  case "$installed" in
    *"i $package "*) ;;
    *) missing="$missing $package" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
if ! $sudo apt-get install -y --no-install-recommends $missing; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends $missing
fi
