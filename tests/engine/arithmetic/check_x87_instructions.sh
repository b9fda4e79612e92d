#!/usr/bin/env bash
# Lists the x87 instructions in the engine library's disassembly (every x86
# mnemonic that starts with "f" is one) and checks the count against what
# the build's arithmetic implies:
#   check_x87_instructions.sh <library> none      the portable build: not one
#   check_x87_instructions.sh <library> present   the x87 build: the kernel's
#                                                  fmul and faddp, so that the
#                                                  check itself is seen to work
# Exits 77 (skipped) when objdump is missing.
set -euo pipefail
library=$1
expect=$2
command -v objdump >/dev/null || { echo "objdump not found: skipped"; exit 77; }
[[ -f $library ]] || { echo "no library at $library" >&2; exit 2; }

# "function: instruction" for every x87 instruction.
found=$(objdump -d --no-show-raw-insn "$library" | awk '
  /^[0-9a-f]+ <.*>:$/ { function_name = $2 }
  /^[[:space:]]*[0-9a-f]+:[[:space:]]+f[a-z0-9]*([[:space:]]|$)/ {
    sub(/^[[:space:]]*[0-9a-f]+:[[:space:]]+/, ""); print function_name " " $0 }')
count=$(grep -c . <<<"$found" || true)

case $expect in
  none)
    if [[ $count -ne 0 ]]; then
      echo "the engine library has $count x87 instructions:" >&2
      c++filt <<<"$found" | head -n 40 >&2
      exit 1
    fi
    echo "no x87 instruction in $library"
    ;;
  present)
    for mnemonic in fmul faddp fldt fstpt; do
      if ! grep -qE ">: $mnemonic([[:space:]]|$)" <<<"$found"; then
        echo "no $mnemonic found in $library: the disassembly is not read as expected" >&2
        exit 1
      fi
    done
    echo "$count x87 instructions in $library, as the x87 build has them"
    ;;
  *)
    echo "usage: $0 <library> none|present" >&2
    exit 2
    ;;
esac
