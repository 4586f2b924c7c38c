# Installs the build into a scratch prefix and checks what a desktop expects to find there:
# the files every packaging rule names, and a tree appstreamcli validates, warnings included.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -DAPPSTREAMCLI=<path or empty> -P InstallTree.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f
    bin/bonbon
    share/applications/bonbon.desktop
    share/metainfo/io.github.bonbon.Bonbon.metainfo.xml
    share/icons/hicolor/256x256/apps/bonbon.png
    share/icons/hicolor/scalable/apps/bonbon.svg
    share/man/man6/bonbon.6
    share/bonbon/privacy.html
    share/bonbon/assets/res/fonts/OFL.txt
    "share/bonbon/assets/res/fonts/Marker Felt.ttf"
    share/doc/bonbon/LICENSE)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict --explain ${PREFIX} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree failed on the installed tree")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "install tree: ok")
