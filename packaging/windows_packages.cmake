# Makes the Windows downloads from a build: installs it (stripped) into a
# folder of its own, then makes Hiltmark-<version>-setup.exe of it with
# makensis and Hiltmark-<version>-portable.zip of the same files.
#
# cmake -DBUILD_DIR=<build> -DOUT_DIR=<folder> -DVERSION=<x.y> -DICON=<ico>
#       -DNSIS_SCRIPT=<hiltmark.nsi> -DMAKENSIS=<makensis> -P windows_packages.cmake
set(name Hiltmark-${VERSION})
set(stage ${OUT_DIR}/${name})
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# The uninstaller's list: each installed file, then each folder, the deepest
# first, removed only when empty.
file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(lines "")
set(folders "")
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" windows_path "${file}")
    string(APPEND lines "Delete \"$INSTDIR\\${windows_path}\"\n")
    get_filename_component(folder ${file} DIRECTORY)
    while(folder)
        list(APPEND folders ${folder})
        get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_path "${folder}")
    string(APPEND lines "RMDir \"$INSTDIR\\${windows_path}\"\n")
endforeach()
set(files_nsh ${OUT_DIR}/${name}-files.nsh)
file(WRITE ${files_nsh} "${lines}")

set(setup ${OUT_DIR}/${name}-setup.exe)
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD
                        -DVERSION=${VERSION} -DSTAGE=${stage} -DICON=${ICON}
                        -DFILES=${files_nsh} -DOUTFILE=${setup} ${NSIS_SCRIPT}
                COMMAND_ERROR_IS_FATAL ANY)

set(zip ${OUT_DIR}/${name}-portable.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
                WORKING_DIRECTORY ${OUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Made ${setup} and ${zip}")
