# What an installed copy carries besides the program, and the Debian package of it
# (cpack -G DEB, or scripts/package.sh).

include(GNUInstallDirs)

# A server that is a folder is no web site: then the packager names one, or software
# centres show none.
if(QINGCHUANG_SERVER_URL MATCHES "^https?://")
    set(web_site ${QINGCHUANG_SERVER_URL})
else()
    set(web_site "")
endif()
set(QC_HOMEPAGE_URL "${web_site}" CACHE STRING "The product's web site, for software centres; empty: none")
if(QC_HOMEPAGE_URL STREQUAL "")
    set(screenshot "")
else()
    set(screenshot "${QC_HOMEPAGE_URL}screenshot.png")
endif()
set(QC_SCREENSHOT_URL "${screenshot}" CACHE STRING
    "Where packaging/screenshot.png is published, for software centres; empty: nowhere")
set(QC_PACKAGE_MAINTAINER "Qingchuang Developers <developers@qingchuang.invalid>" CACHE STRING
    "Maintainer named in the Debian package")

set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(generated ${PROJECT_BINARY_DIR}/packaging)
set(appId org.qingchuang.qingchuang)

set(QC_METAINFO_HOMEPAGE "")
if(NOT QC_HOMEPAGE_URL STREQUAL "")
    set(QC_METAINFO_HOMEPAGE "\n  <url type=\"homepage\">${QC_HOMEPAGE_URL}</url>")
endif()
set(QC_METAINFO_SCREENSHOTS "")
if(NOT QC_SCREENSHOT_URL STREQUAL "")
    string(JOIN "\n" QC_METAINFO_SCREENSHOTS ""
        "  <screenshots>"
        "    <screenshot type=\"default\">"
        "      <caption>The widget showing a quotation</caption>"
        "      <image type=\"source\">${QC_SCREENSHOT_URL}</image>"
        "    </screenshot>"
        "  </screenshots>")
endif()
configure_file(${packaging}/${appId}.metainfo.xml.in ${generated}/${appId}.metainfo.xml @ONLY)
# AppStream 1.0 (Debian 13; 0.16 on Debian 12 does not) warns of an entry that names no web
# site, as a build for a folder server must; lintian tells only that the validator found
# something, so the package tests run the validator themselves, with that one warning made
# a note. The lintian of Debian 12 has no such tag to override.
execute_process(COMMAND appstreamcli --version OUTPUT_VARIABLE appstream_version ERROR_QUIET)
string(REGEX MATCH "[0-9]+\\.[0-9]+" appstream_version "${appstream_version}")
set(QC_LINTIAN_NO_WEB_SITE "")
if(QC_HOMEPAGE_URL STREQUAL "" AND appstream_version VERSION_GREATER_EQUAL 1.0)
    string(JOIN "\n" QC_LINTIAN_NO_WEB_SITE
        "# No web site to name (url-homepage-missing); the package tests validate the rest."
        "qingchuang: appstream-metadata-validation-failed")
endif()
configure_file(${packaging}/lintian-overrides.in ${generated}/lintian-overrides @ONLY)
configure_file(${packaging}/qingchuang.1.in ${generated}/qingchuang.1 @ONLY)
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)

# Debian keeps manual pages and changelogs compressed, with no name or time stamp in the
# gzip header, so the package builds the same bytes every time.
foreach(page qingchuang.1 changelog)
    add_custom_command(OUTPUT ${generated}/${page}.gz
        COMMAND gzip -9n -c ${generated}/${page} > ${generated}/${page}.gz
        DEPENDS ${generated}/${page}
        VERBATIM)
endforeach()
add_custom_target(qc_packaging_pages ALL DEPENDS ${generated}/qingchuang.1.gz ${generated}/changelog.gz)

install(FILES ${generated}/${appId}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/qingchuang.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/qingchuang-autostart.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/qingchuang)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where the built-in server URL points: the program shows quotations with no server to reach.
include(${packaging}/sample_site.cmake)
install(DIRECTORY ${QC_SAMPLE_SITE} DESTINATION ${CMAKE_INSTALL_DATADIR}/qingchuang)
install(FILES ${generated}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME qingchuang)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qingchuang)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop widget showing Chinese quotations, one at a time")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "晴窗拾句 is a small window that shows one short classical Chinese quotation"
    "at a time, fetched from a quote web server. A click on the bar at its bottom"
    "draws another one, a double click copies it. It hides behind a screen edge"
    "when the cursor leaves it and waits in the notification area when minimised.")
set(CPACK_PACKAGE_CONTACT ${QC_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a CJK font every Han character is a box; dpkg-shlibdeps adds the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

if(BUILD_TESTING AND NOT QC_SANITIZE)
    add_subdirectory(${packaging}/tests ${generated}/tests)
endif()
