# Fails unless the README holds an example program whole, as one code block,
# so that the program a reader copies is the one our tests build and run.
#   cmake -D README=<README.md> -D EXAMPLE=<source file> -P readme_holds_example.cmake
file(READ "${README}" readme)
file(READ "${EXAMPLE}" example)
string(FIND "${readme}" "```cpp\n${example}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not hold ${EXAMPLE} whole in a cpp code block; copy the file into it again")
endif()
