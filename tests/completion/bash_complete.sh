#!/usr/bin/env bash
# Prints, one a line, what a bash completion function offers for a command
# line given as words (the last one is the word being completed, possibly
# empty):
#
#   bash bash_complete.sh <completion script> <function> <word>...
#
# The words reach the function as bash would hand them over: a "=" breaks a
# word (it is in COMP_WORDBREAKS), so "--file=no" arrives as "--file" "=" "no"
# and "--file=" as "--file" "=".
source "$1"
function=$2
shift 2
COMP_WORDS=()
for word in "$@"; do
  rest=$word
  while [[ $rest == *=* ]]; do
    [[ -n ${rest%%=*} ]] && COMP_WORDS+=("${rest%%=*}")
    COMP_WORDS+=("=")
    rest=${rest#*=}
  done
  [[ -n $rest || $word != *=* ]] && COMP_WORDS+=("$rest")
done
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function"
((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
exit 0
