# hiltmark-cli run from the build tree, with no HILTMARK_STARTER_DIR, finds
# the servers' files of its own tree, from any working directory.
# Usage: cmake -DPROGRAM=<hiltmark-cli> [-DEMULATOR=<command list>] -DWORK_DIR=<folder>
#              -P servers_from_build_tree.cmake
unset(ENV{HILTMARK_STARTER_DIR})
set(folder "${WORK_DIR}/servers-from-build-tree")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}")

execute_process(
    COMMAND ${EMULATOR} "${PROGRAM}" servers
    WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "hiltmark-cli servers gave ${code}:\n${out}${err}")
endif()
foreach(line "takp\t[^\n]*\t1467 weapons\t52 haste items\t" "quarm\t[^\n]*\t1472 weapons\t55 haste items\t")
    if(NOT out MATCHES "${line}")
        message(FATAL_ERROR "no line matching \"${line}\" in:\n${out}")
    endif()
endforeach()

# A verb given --server reads that server's files, and the folder is left empty.
execute_process(
    COMMAND ${EMULATOR} "${PROGRAM}" rate --server quarm --class Paladin --primary "Ghoulbane"
    WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "hiltmark-cli rate --server quarm gave ${code}:\n${out}${err}")
endif()
if(NOT out MATCHES "Ghoulbane")
    message(FATAL_ERROR "the rating does not name Ghoulbane:\n${out}")
endif()
file(GLOB left "${folder}/*")
if(left)
    message(FATAL_ERROR "the run wrote into its working directory: ${left}")
endif()
file(REMOVE_RECURSE "${folder}")
