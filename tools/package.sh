#!/usr/bin/env bash
# Installs what is missing, builds Quorix and makes its Debian package.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${QUORIX_BUILD_PACKAGES[@]}" dpkg-dev file
build_quorix
(cd "$QUORIX_BUILD" && cpack -G DEB)
echo "quorix: the package is $(ls "$QUORIX_BUILD"/quorix_*.deb)"
