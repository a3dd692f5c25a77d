#!/usr/bin/env bash
# Installs a build as into /usr, in a staging folder, and checks the installed tree: the program,
# its data files, the icons, the menu entry (desktop-file-validate) and the measured-data file type
# (update-mime-database accepts it; a file is recognised by its name and, named otherwise, by its
# leading bytes).
# Usage: check-installed-tree.sh <build folder> <sample .kxr writer> <work folder>
set -uo pipefail
build=$1 sample=$2 work=$3
type=application/x-kx234-measured-data
failed=0
bad() { echo "FAIL: $*" >&2; failed=1; }

for tool in desktop-file-validate update-mime-database gio; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" || exit 1
stage=$work/stage
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
share=$stage/usr/share

[ -x "$stage/usr/bin/kx234" ] || bad "no program usr/bin/kx234"
for f in PrintCZ.pmk PrintEN.pmk kx234-livesheet.py kx234.EN; do
  [ -s "$share/kx234/$f" ] || bad "no usr/share/kx234/$f"
done

# Icons: the SVG, and a PNG of each size whose header says that size.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
grep -q '<svg' "$share/icons/hicolor/scalable/apps/kx234.svg" 2>/dev/null || bad "no scalable icon"
for s in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${s}x${s}/apps/kx234.png
  [ -f "$png" ] || { bad "no ${s}x${s} icon"; continue; }
  got=$(png_size "$png")
  [ "$got" = "${s}x${s}" ] || bad "the ${s}x${s} icon is '${got:-not a PNG}'"
done

# The menu entry: valid, its icon installed, a double-clicked file handed to the program, the type named.
desktop=$share/applications/kx234.desktop
if [ -f "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || bad "desktop-file-validate: $out"
  [ -z "$out" ] || echo "desktop-file-validate: $out" >&2
  grep -qx 'Exec=kx234 %[fF]' "$desktop" || bad "Exec does not take a file: $(grep ^Exec= "$desktop")"
  grep -qx 'Icon=kx234' "$desktop" || bad "Icon is not kx234"
  grep -q "^MimeType=.*$type;" "$desktop" || bad "MimeType does not name $type"
else
  bad "no usr/share/applications/kx234.desktop"
fi

# The file type: a copy of the staged mime folder, compiled as the system would.
mime=$work/data/mime
mkdir -p "$work/data" "$work/home-data"
if [ -f "$share/mime/packages/kx234.xml" ]; then
  cp -r "$share/mime" "$mime"
  if ! out=$(XDG_DATA_DIRS=$work/data XDG_DATA_HOME=$work/home-data update-mime-database "$mime" 2>&1) || [ -n "$out" ]; then
    bad "update-mime-database: $out"
  fi
  grep -qx "$type" "$mime/types" 2>/dev/null || bad "update-mime-database did not take $type"
else
  bad "no usr/share/mime/packages/kx234.xml"
fi

# How the desktop sees files: by name first, by their leading bytes when the name says nothing.
files=$work/files
mkdir -p "$files"
"$sample" "$files/sample.kxr" || bad "the sample file could not be written"
cp "$files/sample.kxr" "$files/download-from-unit"
cp "$files/sample.kxr" "$files/unit-memory.dat"
printf 'not measured data\n' > "$files/renamed.kxr"
head -c 2048 /dev/zero > "$files/zeros"
# The value 1 at 49 without the zeros at 8 to 23.
{ head -c 8 /dev/zero; printf 'ABCDEFGHIJKLMNOP'; head -c 25 /dev/zero; printf '\001'; head -c 1998 /dev/zero; } \
  > "$files/almost"
expect() {   # file, yes|no
  local got
  got=$(XDG_DATA_DIRS=$work/data:/usr/share XDG_DATA_HOME=$work/home-data \
        gio info -a standard::content-type "$files/$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p')
  if [ "$2" = yes ] && [ "$got" != "$type" ]; then
    bad "$1 is '$got', not $type"
  elif [ "$2" = no ] && [ "$got" = "$type" ]; then
    bad "$1 is taken for $type"
  fi
}
expect sample.kxr yes
expect download-from-unit yes
expect unit-memory.dat yes
expect renamed.kxr yes
expect zeros no
expect almost no

[ "$failed" = 0 ] && echo "installed tree OK"
exit "$failed"
