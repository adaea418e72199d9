# Makes the two Windows downloads from a built qingchuang.exe: a zip to unpack
# anywhere and the installer. Run by the windows_packages target:
#   cmake -DEXE=... -DSTRIP=... -DMAKENSIS=... -DSOURCE_DIR=... -DSITE=... -DWORK_DIR=... -DOUT_DIR=...
#         -DVERSION=... -DSERVER_URL=... -DPROBE_URL=... -P package.cmake
foreach(name EXE STRIP MAKENSIS SOURCE_DIR SITE WORK_DIR OUT_DIR VERSION SERVER_URL PROBE_URL)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "package.cmake needs -D${name}=...")
    endif()
endforeach()

set(base qingchuang-${VERSION}-windows-x64)
set(stage ${WORK_DIR}/${base})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${stage} ${OUT_DIR})

execute_process(COMMAND ${STRIP} -o ${stage}/qingchuang.exe ${EXE} COMMAND_ERROR_IS_FATAL ANY)
# The sample site beside the exe, where the built-in server URL finds it.
file(COPY ${SITE}/ DESTINATION ${stage}/www)

# Text files as Windows editors expect them. The licence is looked for at build
# time, so a tree that gains one packages it without a new configure.
set(licence ${SOURCE_DIR}/LICENSE)
if(EXISTS ${licence})
    file(READ ${licence} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${stage}/LICENSE.txt "${text}")
    set(LICENCE_SECTION "\nLicence\n  See LICENSE.txt.\n")
else()
    message(WARNING "No ${licence}: the packages go without a licence file")
    set(LICENCE_SECTION "")
endif()
if(SERVER_URL STREQUAL "file:///<program folder>/www/")
    set(QINGCHUANG_SERVER_URL "the sample site in the folder www beside qingchuang.exe")
else()
    set(QINGCHUANG_SERVER_URL ${SERVER_URL})
endif()
set(QINGCHUANG_PROBE_URL ${PROBE_URL})
# configure_file's NEWLINE_STYLE leaves the line breaks of substituted values alone.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${stage}/README.txt @ONLY)
file(READ ${stage}/README.txt text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${stage}/README.txt "${text}")

file(REMOVE ${OUT_DIR}/${base}.zip ${OUT_DIR}/${base}-setup.exe)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT_DIR}/${base}.zip --format=zip ${base}
                WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)

# Windows wants four numbers in a file's version.
string(REPLACE "." ";" numbers ${VERSION})
list(LENGTH numbers count)
while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
endwhile()
list(JOIN numbers "." file_version)
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8
                        -DVERSION=${VERSION} -DFILE_VERSION=${file_version} -DSTAGE=${stage} -DICON=${SOURCE_DIR}/app/assets/program_icon.ico
                        -DOUTFILE=${OUT_DIR}/${base}-setup.exe ${CMAKE_CURRENT_LIST_DIR}/qingchuang.nsi
                COMMAND_ERROR_IS_FATAL ANY)
