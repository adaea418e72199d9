# The sample site both packages install, built from site/quotes.txt with the packager's
# advertisement link (QC_ADVERT_LINK; without one the advertisement opens nothing), into
# QC_SAMPLE_SITE of the build tree by the qc_sample_site target.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(QC_SAMPLE_SITE ${PROJECT_BINARY_DIR}/packaging/site/www)
if(QC_ADVERT_LINK STREQUAL "")
    set(link_option --no-link)
else()
    set(link_option --link ${QC_ADVERT_LINK})
endif()
# The stamp keeps the link it was built with, so that a new link builds the site anew.
set(stamp ${PROJECT_BINARY_DIR}/packaging/site/built-with-link.txt)
file(CONFIGURE OUTPUT ${stamp}.in CONTENT "${QC_ADVERT_LINK}\n")
add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/site/build_site.py ${link_option}
            ${PROJECT_SOURCE_DIR}/site/quotes.txt ${QC_SAMPLE_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy ${stamp}.in ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/site/quotes.txt ${PROJECT_SOURCE_DIR}/site/build_site.py ${stamp}.in
    VERBATIM)
add_custom_target(qc_sample_site ALL DEPENDS ${stamp})
