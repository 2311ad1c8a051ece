#!/usr/bin/env bash
# Builds the Debian package zudora_<version>_<arch>.deb in the project folder
# from the build in BUILD_DIR (build/ when not given; built first when needed),
# then checks it with lintian, desktop-file-validate and appstreamcli.
#   tools/package.sh [BUILD_DIR]
# Prints the path of the package on its last line.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$here" && mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)"

# What packing and checking need, installed when missing (as root).
need=(dpkg-dev lintian desktop-file-utils appstream fakeroot)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" >/dev/null
fi

bash "$here/tools/deps.sh"
[ -x "$build/bin/zudora" ] || bash "$here/tools/build.sh" "$build"
cmake --build "$build" -j"$(nproc)" --target zudora zudora-gui zudora_data zudora_manual >/dev/null

# Who signs the package: Debian's usual variables, else the project's name with
# a reserved example address (the project publishes no mail address).
maintainer="${DEBFULLNAME:-zudora developers} <${DEBEMAIL:-zudora@example.org}>"
version="$("$build/bin/zudora" --version | awk '{print $2}')"
arch="$(dpkg --print-architecture)"
deb="$here/zudora_${version}_${arch}.deb"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"

# The files, as installed under /usr (programs stripped).
DESTDIR="$root" cmake --install "$build" --prefix /usr --strip >/dev/null

# Screenshots of the workbench, taken by the program itself: they go with the
# package for the metadata's screenshot addresses (see cmake/install.cmake).
shots="$root/usr/share/zudora/screenshots"
mkdir -p "$shots"
home="$work/home"
mkdir -p "$home"
for p in "0 workbench" "4 tools"; do
  set -- $p
  ZUDORA_HOME="$home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/zudora-gui" --page "$1" --screenshot "$shots/$2.png" >/dev/null 2>&1
done

# Debian's documentation files: copyright and a changelog, compressed as policy asks.
doc="$root/usr/share/doc/zudora"
mkdir -p "$doc"
install -m 0644 "$here/dist/copyright" "$doc/copyright"
{
  echo "zudora ($version) stable; urgency=medium"
  echo
  echo "  * Release $version of the Chinese baby-name workbench, packaged with a menu"
  echo "    entry, an icon, AppStream metadata, manual pages and bash completion."
  echo
  echo " -- $maintainer  $(date -R -d "$(sed -n 's/^set(ZUDORA_RELEASE_DATE "\(.*\)")/\1/p' "$here/CMakeLists.txt") 12:00 UTC")"
} > "$doc/changelog"
gzip -9n "$doc/changelog"
gzip -9n "$root/usr/share/man/man1/"*.1
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/"*

# Dependencies: the shared-library scan of the programs, plus the libraries
# they open at run time (libcurl for the web queries, libxlsxwriter for .xlsx).
mkdir -p "$work/debian"
printf 'Source: zudora\n\nPackage: zudora\nArchitecture: any\n' > "$work/debian/control"
shlibs="$(cd "$work" && dpkg-shlibdeps -O "$root/usr/bin/zudora" "$root/usr/bin/zudora-gui" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
depends="$shlibs, libcurl4, libxlsxwriter4"
size="$(du -sk --apparent-size "$root/usr" | cut -f1)"

mkdir -p "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<EOF
Package: zudora
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Recommends: fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n, adwaita-icon-theme
Section: misc
Priority: optional
Description: workbench for choosing a Chinese given name for a baby
 Composes candidate Chinese given names in several modes (classic, high
 score, star characters, own characters, poetry, nicknames, English names),
 grades each by stroke-count numerology (five grids, the 81-number table,
 the three talents) and the five elements, and keeps them in lists to
 screen, score, collect and export.
 .
 Around it stand a birth chart, a purple-star chart, a lunar calendar and
 clock, a character dictionary and fortune tables, and a command line,
 zudora, for every tool.
EOF
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null

# The distribution's own checks.
desktop-file-validate "$root/usr/share/applications/"*.desktop
appstreamcli validate --no-net "$root/usr/share/metainfo/"*.metainfo.xml >/dev/null
# lintian: errors fail the package; warnings are shown.
lintian --fail-on error --suppress-tags "$(paste -sd, "$here/dist/lintian-accepted")" "$deb"
echo "$deb"
