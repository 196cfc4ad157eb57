# hiltmark-cli as a shell runs it: a log named outside ASCII in a folder named
# so too, given by its full path (which starts with "/" on Linux and under
# Wine), is split into a folder of such a name. On Windows the names go
# through the command line's code page both ways.
# Usage: cmake -DPROGRAM=<hiltmark-cli> [-DEMULATOR=<command list>] -DWORK_DIR=<folder>
#              -P paths_outside_ascii.cmake
set(folder "${WORK_DIR}/Zoë")
set(output "${folder}/Бой")
set(log "${folder}/戦闘.txt")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${output}")
file(WRITE "${log}" "[Mon Dec 19 17:34:52 2022] You slash a rat for 20 points of damage.\n")

execute_process(
    COMMAND ${EMULATOR} "${PROGRAM}" split "${log}" --name Bob --output-dir "${output}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "hiltmark-cli split gave ${code}:\n${out}${err}")
endif()
foreach(name slash_data.txt slash_stats.txt)
    if(NOT EXISTS "${output}/${name}")
        message(FATAL_ERROR "no ${name} in ${output}; the program printed:\n${out}${err}")
    endif()
endforeach()
file(READ "${output}/slash_data.txt" hits)
if(NOT hits MATCHES "You slash a rat for 20 points of damage")
    message(FATAL_ERROR "slash_data.txt holds: ${hits}")
endif()
# The path printed above the statistics names the folder as given.
if(NOT out MATCHES "==> [^\n]*Zoë.Бой.slash_stats.txt <==")
    message(FATAL_ERROR "the statistics are printed under another path:\n${out}")
endif()
file(REMOVE_RECURSE "${folder}")
