# Windows: every executable of the project carries packaging/windows/hiltmark.manifest.
# MSVC's linker makes a manifest of its own and merges the one listed among the
# sources into it; MinGW links the manifest as a resource.
set(HILTMARK_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/hiltmark.manifest)

function(hiltmark_windows_manifest target)
    if(NOT WIN32)
        return()
    endif()
    if(MSVC)
        target_sources(${target} PRIVATE ${HILTMARK_WINDOWS_MANIFEST})
    else()
        set(rc ${PROJECT_BINARY_DIR}/windows/manifest.rc)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/manifest.rc.in ${rc} @ONLY)
        target_sources(${target} PRIVATE ${rc})
        set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
            OBJECT_DEPENDS ${HILTMARK_WINDOWS_MANIFEST})
    endif()
endfunction()
