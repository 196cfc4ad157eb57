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
