#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root as dpkg would install it, checks what it
# holds, has lintian judge it and starts the installed windows; ctest runs it with
# QT_QPA_PLATFORM=offscreen. Everything it makes is in SCRATCH_DIR, which it removes at the end.
# Usage: deb_package_test.sh CPACK CPACK_CONFIG SCRATCH_DIR VERSION DEBIAN_REVISION
set -euo pipefail

cpack=$1
config=$2
scratch=$3
version=$4
package_version=$4-$5
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
    echo "FAIL: $*"
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/tmp"
trap 'rm -rf "$scratch"' EXIT
# lintian's and Qt's temporary files too.
export TMPDIR=$scratch/tmp

# Run as the README has it, cpack writes into the build tree, not where it is run from.
build_dir=$(dirname "$config")
echo 'include(${config})
message(${CPACK_PACKAGE_DIRECTORY})' >"$scratch/package-directory.cmake"
package_directory=$("$(dirname "$cpack")/cmake" -D "config=$config" -P "$scratch/package-directory.cmake" 2>&1)
[ "$package_directory" = "$build_dir" ] ||
    fail "cpack writes to '$package_directory', not into the build tree $build_dir"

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
expect_field Version "$package_version"
expect_field Section electronics
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends comes from dpkg-shlibdeps; without it the package installs where it cannot run.
depends=$(field Depends)
echo "Depends: $depends"
depend_names=$(sed -e 's/([^)]*)//g' -e 's/[[:space:]]//g' -e 's/[,|]/\n/g' <<<"$depends")
# Qt's platform plugins are loaded, not linked: dpkg-shlibdeps cannot find them.
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins qt6-wayland; do
    grep -qx "$lib" <<<"$depend_names" || fail "Depends does not name $lib"
done

# Debian's policy as lintian reads it: no errors or warnings, and none of the informational tags
# that say a binary misses the hardening flags or carries sections nothing uses.
if ! lintian --allow-root --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log"
    fail "lintian finds errors or warnings"
fi
if grep -E 'hardening-|binary-has-unneeded-section' "$scratch/lintian.log"; then
    fail "lintian finds binaries without hardening or with unneeded sections"
fi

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
[ -f "$doc_dir/changelog.Debian.gz" ] || fail "usr/share/doc/vantrel-serial-tool has no changelog.Debian.gz"
zcat "$doc_dir/changelog.Debian.gz" >"$scratch/changelog"
changelog_value() { dpkg-parsechangelog -l "$scratch/changelog" -S "$1"; }
[ "$(changelog_value Version)" = "$package_version" ] ||
    fail "the changelog's latest entry is $(changelog_value Version), the package $package_version"
[ "$(changelog_value Maintainer)" = "$(field Maintainer)" ] ||
    fail "the changelog's latest entry is by $(changelog_value Maintainer), not the Maintainer"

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

# Pages are read as man reads them in a UTF-8 locale: once at the terminal's width, for the warnings,
# and once in lines as long as their paragraphs, so that a text is found wherever it would wrap.
export LC_ALL=C.UTF-8
format_page() { zcat "$1" | groff -k -man -Tutf8 -P-bcou -ww "${@:2}"; }
for program in vantrel-serial-tool vantrel-plot-demo vantrel-device-sim; do
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "usr/share/man/man1/$program.1.gz is missing"
    format_page "$page" >/dev/null 2>"$scratch/$program.warnings" || fail "$program.1 does not format"
    [ ! -s "$scratch/$program.warnings" ] ||
        fail "$program.1 formats with warnings: $(cat "$scratch/$program.warnings")"
    format_page "$page" -rLL=2000n >"$scratch/$program.txt"
    # Made from the program's own --help and --version, its letters as they stand (°C).
    grep -q -- '--version' "$scratch/$program.txt" || fail "$program.1 does not show --version"
    grep -q "$program $version" "$scratch/$program.txt" || fail "$program.1 does not name $version"
    "$root/usr/bin/$program" --help >"$scratch/$program.help"
    # Words with a byte beyond ASCII, cut by the C locale's idea of a printable byte.
    words=$(LC_ALL=C grep -o '[^[:space:]]*[^[:space:][:print:]][^[:space:]]*' "$scratch/$program.help" || true)
    for word in $words; do
        grep -qF -- "$word" "$scratch/$program.txt" || fail "$program.1 does not show '$word' as --help does"
    done
done
grep -q -- '--port' "$scratch/vantrel-serial-tool.txt" || fail "vantrel-serial-tool.1 does not show --port"
grep -q -- '--replay' "$scratch/vantrel-device-sim.txt" || fail "vantrel-device-sim.1 does not show --replay"
grep -q '°C' "$scratch/vantrel-device-sim.txt" || fail "vantrel-device-sim.1 does not show its °C"

# The tool's page: the history file, and every key of the README's table with what it does.
section() { sed -n "/^$1\$/,/^[A-Z]/p" "$scratch/vantrel-serial-tool.txt" | tr -s '[:space:]' ' '; }
files=$(section FILES)
for path in '$XDG_STATE_HOME/vantrel-serial-tool/history' '~/.local/state/vantrel-serial-tool/history'; do
    grep -qF -- "$path" <<<"$files" || fail "vantrel-serial-tool.1 has no FILES entry for $path"
done
keys=$(section KEYS)
key_rows=$(sed -n '/^## Keys$/,/^## /p' "$source_dir/README.md" | grep '^| ' | tail -n +2)
[ -n "$key_rows" ] || fail "the README has no Keys table"
plain() { sed -e 's/[`*]//g' -e 's/^ *//' -e 's/ *$//' <<<"$1"; }
# Each key is followed by what it does, and the first key of a place comes after its name.
last_where=
while IFS='|' read -r _ where key what _; do
    entry="$(plain "$key") $(plain "$what")"
    [ "$where" = "$last_where" ] || entry="$(plain "$where") $entry"
    last_where=$where
    grep -qF -- " $entry " <<<" $keys " || fail "vantrel-serial-tool.1's KEYS do not say '$entry'"
done <<<"$key_rows"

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
