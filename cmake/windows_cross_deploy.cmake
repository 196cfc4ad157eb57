# Run at install time of a cross build for Windows, where no deploy tool of
# Qt's exists: copies beside the programs every DLL they and the installed Qt
# plugins load (Qt's own and the compiler's runtime), following the import
# tables objdump shows, DLL by DLL, through the folders named. Windows matches
# DLL names without regard to case, so the search here does too. What is
# found nowhere there is Windows' own.
#
# Set by the caller: HILTMARK_DEPLOY_DIR (the installed bin folder, in which
# the programs and the plugin folders lie), HILTMARK_DEPLOY_PROGRAMS (file
# names in it), HILTMARK_DEPLOY_PLUGINS (paths relative to it),
# HILTMARK_DEPLOY_SEARCH (folders holding the DLLs), HILTMARK_DEPLOY_OBJDUMP,
# HILTMARK_DEPLOY_STRIP (the strip program: an install with --strip strips
# the copies too).

# Every DLL the folders hold, by its name in lower case; the first folder
# named wins.
set(known "")
foreach(folder IN LISTS HILTMARK_DEPLOY_SEARCH)
    file(GLOB dlls LIST_DIRECTORIES false "${folder}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name ${dll} NAME)
        string(TOLOWER ${name} key)
        if(NOT DEFINED path_of_${key})
            set(path_of_${key} ${dll})
        endif()
    endforeach()
endforeach()

function(strip_copy file)
    if(CMAKE_INSTALL_DO_STRIP AND HILTMARK_DEPLOY_STRIP)
        execute_process(COMMAND ${HILTMARK_DEPLOY_STRIP} --strip-unneeded ${file}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endfunction()

set(queue "")
foreach(file IN LISTS HILTMARK_DEPLOY_PROGRAMS)
    list(APPEND queue ${HILTMARK_DEPLOY_DIR}/${file})
endforeach()
foreach(file IN LISTS HILTMARK_DEPLOY_PLUGINS)
    list(APPEND queue ${HILTMARK_DEPLOY_DIR}/${file})
    strip_copy(${HILTMARK_DEPLOY_DIR}/${file})
endforeach()
set(seen "")
set(left "")
while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND ${HILTMARK_DEPLOY_OBJDUMP} -p ${file}
                    OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(line IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" name "${line}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        list(FIND seen ${key} at)
        if(at GREATER -1)
            continue()
        endif()
        list(APPEND seen ${key})
        if(DEFINED path_of_${key})
            file(INSTALL ${path_of_${key}} DESTINATION ${HILTMARK_DEPLOY_DIR})
            get_filename_component(copied ${path_of_${key}} NAME)
            strip_copy(${HILTMARK_DEPLOY_DIR}/${copied})
            list(APPEND queue ${HILTMARK_DEPLOY_DIR}/${copied})
        else()
            list(APPEND left ${name})
        endif()
    endforeach()
endwhile()
list(SORT left CASE INSENSITIVE)
list(JOIN left " " left)
message(STATUS "Left to Windows: ${left}")
