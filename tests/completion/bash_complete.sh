#!/usr/bin/env bash
# Prints, one a line, what a bash completion function offers for a command
# line given as words (the last one is the word being completed, possibly
# empty):
#
#   bash bash_complete.sh <completion script> <function> <word>...
source "$1"
function=$2
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function"
((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
exit 0
