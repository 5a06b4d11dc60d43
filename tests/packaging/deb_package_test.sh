#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root as dpkg would install it, checks what it
# holds and starts the installed windows; ctest runs it with QT_QPA_PLATFORM=offscreen.
# Usage: deb_package_test.sh CPACK CPACK_CONFIG SCRATCH_DIR VERSION
set -euo pipefail

cpack=$1
config=$2
scratch=$3
version=$4
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack did not build the package"
fi

shopt -s nullglob
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, cpack made ${#debs[@]}"
deb=${debs[0]}
echo "package: $deb"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
    local value
    value=$(field "$1")
    [ "$value" = "$2" ] || fail "$1 is '$value', expected '$2'"
}
expect_field Package vantrel-serial-tool
expect_field Version "$version"
expect_field Section electronics
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends comes from dpkg-shlibdeps; without it the package installs where it cannot run.
depends=$(field Depends)
echo "Depends: $depends"
depend_names=$(sed -e 's/([^)]*)//g' -e 's/[[:space:]]//g' -e 's/[,|]/\n/g' <<<"$depends")
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
    grep -qx "$lib" <<<"$depend_names" || fail "Depends does not name $lib"
done

root=$scratch/root
dpkg -x "$deb" "$root"

for program in vantrel-serial-tool vantrel-plot-demo vantrel-device-sim; do
    [[ -f "$root/usr/bin/$program" && -x "$root/usr/bin/$program" ]] ||
        fail "usr/bin/$program is missing or not executable"
done

icon_dir=$root/usr/share/icons/hicolor/scalable/apps
xmllint --noout "$icon_dir/vantrel-serial-tool.svg" || fail "the icon is not well-formed SVG"

desktop_value() { sed -n "s/^$2=//p" "$1"; }
for entry in vantrel-serial-tool vantrel-plot-demo; do
    file=$root/usr/share/applications/$entry.desktop
    [ -f "$file" ] || fail "usr/share/applications/$entry.desktop is missing"
    desktop-file-validate "$file" || fail "$entry.desktop does not validate"
    # The menu shows an entry whose program or icon is missing, and then nothing happens.
    exec_name=$(desktop_value "$file" Exec)
    [ -x "$root/usr/bin/$exec_name" ] || fail "$entry.desktop runs '$exec_name', not installed"
    icon_name=$(desktop_value "$file" Icon)
    [ -f "$icon_dir/$icon_name.svg" ] || fail "$entry.desktop shows icon '$icon_name', not installed"
done

doc_dir=$root/usr/share/doc/vantrel-serial-tool
cmp -s "$doc_dir/copyright" "$source_dir/LICENSE" ||
    fail "usr/share/doc/vantrel-serial-tool/copyright is not the LICENSE file"

metainfo=$root/usr/share/metainfo/example.vantrel.serial_tool.metainfo.xml
[ -f "$metainfo" ] || fail "usr/share/metainfo holds no metainfo of the tool"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metainfo's releases do not name version $version"
# Software centres find the application through the desktop entry that the metainfo names.
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', which is not installed"
# The screenshots it names are the README's pictures.
for picture in $(sed -n 's|.*<image>.*/\([^/]*\)</image>.*|\1|p' "$metainfo"); do
    [ -f "$source_dir/docs/$picture" ] || fail "the metainfo names a screenshot $picture not in docs/"
done

for program in vantrel-serial-tool vantrel-plot-demo vantrel-device-sim; do
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "usr/share/man/man1/$program.1.gz is missing"
    zcat "$page" | groff -man -Tascii -P-bcou -ww >"$scratch/$program.txt" 2>"$scratch/$program.warnings" ||
        fail "$program.1 does not format"
    [ ! -s "$scratch/$program.warnings" ] ||
        fail "$program.1 formats with warnings: $(cat "$scratch/$program.warnings")"
    # Made from the program's own --help and --version.
    grep -q -- '--version' "$scratch/$program.txt" || fail "$program.1 does not show --version"
    grep -q "$program $version" "$scratch/$program.txt" || fail "$program.1 does not name $version"
done
grep -q -- '--port' "$scratch/vantrel-serial-tool.txt" || fail "vantrel-serial-tool.1 does not show --port"
grep -q -- '--replay' "$scratch/vantrel-device-sim.txt" || fail "vantrel-device-sim.1 does not show --replay"

# Each window must outlive two seconds and end by the time-out's signal (status 124): an early exit
# or a crash on the way to the main loop ends it sooner, with another status.
start_window() {
    timeout 2 "$root/usr/bin/$1" >"$scratch/$1.out" 2>"$scratch/$1.err" &
}
window_status() {
    local status=0
    wait "$2" || status=$?
    if [ "$status" -ne 124 ]; then
        cat "$scratch/$1.out" "$scratch/$1.err"
        fail "$1 ended with status $status before the time-out"
    fi
}
start_window vantrel-serial-tool
tool_pid=$!
start_window vantrel-plot-demo
demo_pid=$!
window_status vantrel-serial-tool "$tool_pid"
window_status vantrel-plot-demo "$demo_pid"

# The tool reports only failures on standard output, and nothing has failed at start.
if [ -s "$scratch/vantrel-serial-tool.out" ]; then
    cat "$scratch/vantrel-serial-tool.out"
    fail "vantrel-serial-tool reported a failure at start"
fi
# The demo's series appear from its plot ticks, which run only once its window is in the main loop.
grep -q '^added new series: ' "$scratch/vantrel-plot-demo.out" ||
    fail "vantrel-plot-demo plotted nothing in two seconds"

echo "package installs and runs"
