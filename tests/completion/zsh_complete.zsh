#!/usr/bin/env zsh
# Prints the matches that zsh's completion system offers for command lines,
# using the completion functions in a folder:
#
#   zsh -f zsh_complete.zsh <folder of completion functions> <command line>...
#
# For each command line: its matches, one a line, sorted, then a line "--".
# An interactive zsh runs in a pseudo-terminal (zpty); a widget bound to a key
# runs the real completion system, and a wrapper of compadd writes every match
# it is given, so _main_complete and the function under test decide alone.
emulate -L zsh
local work=$(mktemp -d)
local setup=$work/setup.zsh
# The interactive shell's setup, read from a file to spare a second level of
# quoting. Only the completion system's own folders go on fpath: scanning
# every function zsh ships makes compinit far slower and adds nothing here.
cat > $setup <<'SETUP'
local core=/usr/share/zsh/functions/Completion
fpath=($ZARN_COMPLETIONS $core $core/Base $core/Unix $core/Zsh)
autoload -U compinit
compinit -u -D
compadd() {
  local -a found
  builtin compadd -O found "$@"
  print -rl -- "${found[@]}" >> $ZARN_WORK/matches
  builtin compadd "$@"
}
_record_matches() {
  _main_complete
  print done >> $ZARN_WORK/ready
}
zle -C record-matches complete-word _record_matches
bindkey '^X' record-matches
SETUP
: > $work/ready
zmodload zsh/zpty
export ZARN_COMPLETIONS=$1 ZARN_WORK=$work
shift
zpty -b complete zsh -f -i
zpty -w complete "source ${(q)setup}"
local line tries count=0
for line in "$@"; do
  : > $work/matches
  zpty -w -n complete "${line}"$'\C-x'
  (( count++ ))
  tries=0
  while (( $(wc -l < $work/ready) < count )) && (( tries++ < 600 )); do sleep 0.05; done
  if (( $(wc -l < $work/ready) < count )); then
    print -u2 "zsh completion did not finish for: $line"
    zpty -d complete
    exit 1
  fi
  sort -u $work/matches
  print -- --
  zpty -w -n complete $'\C-e\C-u'
done
zpty -d complete
rm -rf $work
