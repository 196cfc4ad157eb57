# Core's folders depend one way: engine at the bottom, data on engine, import
# on both, tools on engine and data; none of them includes Qt, and neither
# does the command line or the page's module. Fails with the offending lines otherwise.
# Usage: cmake -DSOURCE_DIR=<src> -P check_includes.cmake
set(rules
    "engine|data/|import/|tools/|ui/|<Q"
    "data|import/|tools/|ui/|<Q"
    "import|tools/|ui/|<Q"
    "tools|ui/|<Q"
    "cli|ui/|<Q"
    "web|ui/|<Q")
set(failures "")
foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(POP_FRONT parts folder)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            foreach(forbidden IN LISTS parts)
                string(FIND "${line}" "#include \"${forbidden}" quoted)
                string(FIND "${line}" "#include ${forbidden}" angled)
                if(NOT quoted EQUAL -1 OR NOT angled EQUAL -1)
                    string(APPEND failures "${file}: ${line}\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "Includes against the direction of core's folders:\n${failures}")
endif()
