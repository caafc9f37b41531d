#!/usr/bin/env bash
# Runs scripts/deps.sh against stand-ins for dpkg-query, apt-get, sudo and id
# that behave as on a machine with none, some or all of the packages, so that
# a machine which already has everything still exercises the install road.
# Usage: deps_test.sh path/to/deps.sh
set -uo pipefail
deps=$(realpath "$1")
bash_bin=$(command -v bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tools=$work/tools
sudo_dir=$work/sudo
mkdir -p "$tools" "$sudo_dir"
for t in bash awk sed grep cat; do ln -s "$(command -v "$t")" "$tools/$t"; done

# dpkg-query as the real one answers -W -f='${Package} ${Status}\n': a line for
# each package it knows, "no packages found matching" on stderr and exit 1 for
# each it does not. $FAKE_DB holds "name status" lines.
cat >"$tools/dpkg-query" <<'STUB'
#!/usr/bin/env bash
rc=0
for a in "$@"; do
  case $a in -*) continue ;; esac
  printf '%s\n' "$a" >>"$FAKE_LOG/asked"
  line=$(grep -m1 "^$a " "$FAKE_DB" 2>/dev/null)
  if [ -n "$line" ]; then
    printf '%s\n' "$line"
  else
    echo "dpkg-query: no packages found matching $a" >&2
    rc=1
  fi
done
exit $rc
STUB
cat >"$tools/apt-get" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$FAKE_LOG/apt"
if [ "${FAKE_APT_FAIL:-}" = "$1" ]; then
  echo "E: Unable to locate package nosuchpackage" >&2
  exit 100
fi
exit 0
STUB
cat >"$tools/id" <<'STUB'
#!/usr/bin/env bash
echo "$FAKE_UID"
STUB
cat >"$sudo_dir/sudo" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$FAKE_LOG/sudo"
exec "$@"
STUB
chmod +x "$tools"/* "$sudo_dir/sudo"

failures=0
fail() {
  echo "FAIL [$case_name]: $*"
  failures=$((failures + 1))
}

# run_case NAME UID PATH_DIRS [package[@status] ...]; sets rc, out, err. A
# package without a status is installed.
run_case() {
  case_name=$1 uid=$2 path=$3
  shift 3
  export FAKE_LOG=$work/log-$case_name FAKE_DB=$work/db-$case_name FAKE_UID=$uid
  mkdir -p "$FAKE_LOG"
  : >"$FAKE_DB"
  for p in "$@"; do
    status="install ok installed"
    [ "${p#*@}" = "$p" ] || status=${p#*@}
    echo "${p%%@*} $status" >>"$FAKE_DB"
  done
  PATH=$path "$bash_bin" "$deps" >"$FAKE_LOG/out" 2>"$FAKE_LOG/err"
  rc=$?
  out=$(cat "$FAKE_LOG/out")
  err=$(cat "$FAKE_LOG/err")
}
apt_calls() { cat "$FAKE_LOG/apt" 2>/dev/null; }

# A fresh machine: nothing installed; everything asked about is installed.
unset FAKE_APT_FAIL
run_case none 0 "$tools:$sudo_dir"
all=$(tr '\n' ' ' <"$FAKE_LOG/asked" | sed 's/ $//')
count=$(wc -l <"$FAKE_LOG/asked")
[ "$count" -gt 10 ] || fail "asked about only $count packages"
[ $rc -eq 0 ] || fail "exit $rc, stderr: $err"
[ "$(apt_calls)" = "update -q
install -y -q --no-install-recommends $all" ] || fail "apt-get was asked: $(apt_calls)"
grep -q "^Installing $count Debian packages" <<<"$out" || fail "no install line in: $out"
[ ! -e "$FAKE_LOG/sudo" ] || fail "root went through sudo"

# Some installed, one more removed with its configuration kept: only the rest.
run_case some 0 "$tools:$sudo_dir" cmake qt6-base-dev "libexif-dev@deinstall ok config-files"
expected=$(tr ' ' '\n' <<<"$all" | grep -vxE 'cmake|qt6-base-dev' | tr '\n' ' ' | sed 's/ $//')
[ $rc -eq 0 ] || fail "exit $rc"
[ "$(apt_calls | tail -n 1)" = "install -y -q --no-install-recommends $expected" ] ||
  fail "apt-get was asked: $(apt_calls | tail -n 1)"
grep -qw libexif-dev <<<"$(apt_calls | tail -n 1)" || fail "a removed package counted as installed"

# Everything installed: one query, no apt-get, nothing said.
# shellcheck disable=SC2086
run_case all 0 "$tools:$sudo_dir" $all
[ $rc -eq 0 ] || fail "exit $rc"
[ -z "$(apt_calls)" ] || fail "apt-get was called: $(apt_calls)"
[ -z "$out$err" ] || fail "printed: $out$err"

# apt-get cannot install: non-zero, and the message names the command and the packages.
export FAKE_APT_FAIL=install
run_case aptfails 0 "$tools:$sudo_dir" cmake
unset FAKE_APT_FAIL
[ $rc -ne 0 ] || fail "exit 0 after apt-get failed"
grep -q "'apt-get install -y -q --no-install-recommends .*' failed" <<<"$err" || fail "stderr: $err"
grep -q "asked for: .*qt6-base-dev" <<<"$err" || fail "packages not named: $err"

# A user with sudo: apt-get goes through it.
run_case sudo 1000 "$tools:$sudo_dir" cmake
[ $rc -eq 0 ] || fail "exit $rc"
[ "$(cat "$FAKE_LOG/sudo" 2>/dev/null | wc -l)" -eq 2 ] || fail "sudo saw: $(cat "$FAKE_LOG/sudo" 2>/dev/null)"

# apt-get cannot update its lists: the update is named, and no install is tried.
export FAKE_APT_FAIL=update
run_case updatefails 0 "$tools:$sudo_dir" cmake
unset FAKE_APT_FAIL
[ $rc -ne 0 ] || fail "exit 0 after apt-get update failed"
grep -q "'apt-get update -q' failed" <<<"$err" || fail "stderr: $err"
[ "$(apt_calls)" = "update -q" ] || fail "install ran after a failed update: $(apt_calls)"

# A user without sudo: told what to run as root, nothing attempted.
run_case nosudo 1000 "$tools"
[ $rc -ne 0 ] || fail "exit 0 without sudo"
[ -z "$(apt_calls)" ] || fail "apt-get was called: $(apt_calls)"
grep -q "apt-get install -y --no-install-recommends .*qt6-base-dev" <<<"$err" || fail "stderr: $err"

[ $failures -eq 0 ] && echo "deps.sh: all cases pass"
exit $((failures > 0))
