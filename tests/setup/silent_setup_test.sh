#!/usr/bin/env bash
# The setup program as an administrator deploys it, under wine in a wine
# prefix of its own: a silent install for every user (wine runs programs
# elevated) puts the programs, the Start menu entry and the uninstaller's
# record in place, the installed sorvanek-find runs, a second install over
# the first works, and the silent uninstall the record names leaves the
# prefix as it was. Then the same for the current user only, with
# sorvanek-find added to a PATH that already holds a folder, which the
# uninstall gives back as it was.
#   silent_setup_test.sh SETUP_EXE VERSION
set -euo pipefail
setup=$1
version=$2

work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No Mono or Gecko prompt, and no menu entries written into the real home.
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
fixed=()
if setarch -R true 2>/dev/null; then fixed=(setarch -R); fi
run() { "${fixed[@]}" wine "$@"; }

fail() { echo "FAIL: $*" >&2; exit 1; }

run wineboot -i >/dev/null 2>&1
wineserver -w
drive=$WINEPREFIX/drive_c
user_dir=$(ls -d "$drive"/users/* | grep -v '/Public$' | head -n1)

# The prefix's files, without those wine itself rewrites as it runs.
snapshot() {
  (cd "$drive" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print) | LC_ALL=C sort
}
registry() { run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvanek'

check_installed() {  # ROOT(HKLM|HKCU) FOLDER START_MENU
  local root=$1 folder=$2 menu=$3
  for f in sorvanek.exe sorvanek-find.exe uninstall.exe; do
    [ -f "$folder/$f" ] || fail "$folder/$f was not installed"
  done
  [ -f "$menu/Sorvanek.lnk" ] || fail "no Start menu entry in $menu"
  [ "$(registry "$root\\$uninstall_key" DisplayName)" = Sorvanek ] || fail "no uninstall record in $root"
  [ "$(registry "$root\\$uninstall_key" DisplayVersion)" = "$version" ] || fail "the record's version is not $version"
  [ "$(registry "$root\\$uninstall_key" Publisher)" = Quenmora ] || fail "the record names no publisher"
  registry "$root\\$uninstall_key" DisplayIcon | grep -q 'sorvanek.exe,0$' || fail "the record has no icon"
  local size
  size=$(registry "$root\\$uninstall_key" EstimatedSize)
  [ -n "$size" ] && [ $((size)) -gt 0 ] || fail "the record has no size"
  local answer
  answer=$(run "$folder/sorvanek-find.exe" --version | tr -d '\r')
  [ "$answer" = "sorvanek-find $version" ] || fail "the installed sorvanek-find says '$answer'"
}

uninstall_quietly() {  # ROOT
  local command
  command=$(registry "$1\\$uninstall_key" QuietUninstallString)
  [ -n "$command" ] || fail "no quiet uninstall command in $1"
  # The command is a quoted program followed by its options.
  local program=${command#\"}
  local options=${program#*\" }
  program=${program%%\"*}
  # shellcheck disable=SC2086
  run "$program" $options
  # The uninstaller goes on in a copy of itself: wait for it.
  wineserver -w
}

before=$(snapshot)

# For every user.
run "$setup" /S || fail "the silent install failed"
wineserver -w
machine_folder="$drive/Program Files/Sorvanek"
machine_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
check_installed HKLM "$machine_folder" "$machine_menu"
run "$setup" /S || fail "a second install over the first failed"
wineserver -w
check_installed HKLM "$machine_folder" "$machine_menu"
uninstall_quietly HKLM
[ -z "$(registry "HKLM\\$uninstall_key" DisplayName)" ] || fail "the uninstall record is still there"
diff <(echo "$before") <(snapshot) || fail "the uninstall left files behind (above)"

# For the current user, with the PATH.
run reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\tools' /f >/dev/null
run "$setup" /S /CurrentUser /AddToPath || fail "the silent install for the current user failed"
wineserver -w
user_folder="$user_dir/AppData/Local/Programs/Sorvanek"
user_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
check_installed HKCU "$user_folder" "$user_menu"
[ -z "$(registry "HKLM\\$uninstall_key" DisplayName)" ] || fail "an install for one user wrote the machine's record"
path=$(registry 'HKCU\Environment' Path)
[ "$path" = 'C:\tools;C:\users\'"$(basename "$user_dir")"'\AppData\Local\Programs\Sorvanek' ] ||
  fail "the user's PATH is '$path'"
run "$setup" /S /CurrentUser /AddToPath || fail "a second install for the current user failed"
wineserver -w
[ "$(registry 'HKCU\Environment' Path)" = "$path" ] || fail "a second install added the folder to the PATH again"
uninstall_quietly HKCU
[ "$(registry 'HKCU\Environment' Path)" = 'C:\tools' ] || fail "the uninstall did not give the PATH back"
[ -z "$(registry "HKCU\\$uninstall_key" DisplayName)" ] || fail "the user's uninstall record is still there"
diff <(echo "$before") <(snapshot) || fail "the user's uninstall left files behind (above)"
echo "installed, run, installed again and uninstalled, for every user and for one"
