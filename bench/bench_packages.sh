# Sourced by the benchmarks that write the search corpus and run recoll: the project's packages, and those of the
# corpus writer (xlwt, olefile), recoll and GNU time.
scripts/setup
for p in python3-xlwt python3-olefile recollcmd time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$p"
done
