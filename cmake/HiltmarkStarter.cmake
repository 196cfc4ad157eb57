# The files a data folder starts with, all in HILTMARK_STARTER_SOURCE_DIR and
# named in HILTMARK_STARTER_FILES relative to it: the notes every new folder
# gets (the launcher, or the program itself on Windows, copies the top-level
# files in), and each server's weapon, sources and haste files in a folder of
# the server's name, from which the program puts the chosen server's into a
# new folder. An install keeps the same layout under share/hiltmark/starter.
set(HILTMARK_STARTER_SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/starter)
set(HILTMARK_SERVERS takp quarm)
set(HILTMARK_STARTER_FILES
    announcement.${PROJECT_VERSION}.txt
    revisions.${PROJECT_VERSION}.txt)
foreach(server IN LISTS HILTMARK_SERVERS)
    list(APPEND HILTMARK_STARTER_FILES
        ${server}/weapon.${PROJECT_VERSION}.txt
        ${server}/weapon.${PROJECT_VERSION}.sources.txt
        ${server}/haste.${PROJECT_VERSION}.txt)
endforeach()

# A program run from the build tree finds the starter files where an install
# puts them, share/hiltmark/starter beside the folder of its bin/: each
# program's build folder gets a copy of them there (made again whenever one
# changes), so a build reads its own tree's files and an installed program
# only ever its own. A multi-config generator puts the program a folder deeper,
# in <config>/, so the copy goes beside that.
function(hiltmark_starter_beside target)
    get_target_property(folder ${target} BINARY_DIR)
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(NOT multi_config)
        get_filename_component(folder ${folder} DIRECTORY)
    endif()
    set(destination ${folder}/share/hiltmark/starter)
    get_property(done GLOBAL PROPERTY HILTMARK_STARTER_COPIES)
    if(destination IN_LIST done)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY HILTMARK_STARTER_COPIES ${destination})
    foreach(file IN LISTS HILTMARK_STARTER_FILES)
        configure_file(${HILTMARK_STARTER_SOURCE_DIR}/${file} ${destination}/${file} COPYONLY)
    endforeach()
endfunction()
