# Builds the translator component's resource file at configure time: texts
# and language records from engine/resources, flag pictures from
# famfamfam-flag-png and menu pictures from famfamfam-silk, both installed
# Debian packages, so nothing is downloaded. Sets ZELMAR_RESOURCE_SOURCES.
set(ZELMAR_RES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/engine/resources)
set(ZELMAR_FLAG_DIR /usr/share/flags/countries/16x11)
set(ZELMAR_SILK_DIR /usr/share/icons/silk/16x16)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${ZELMAR_RES_DIR}/flags.txt ${ZELMAR_RES_DIR}/icons.txt)

set(qrc "<RCC>\n<qresource prefix=\"/zelmar\">\n")
foreach(text IN ITEMS texts.txt languages.txt)
  string(APPEND qrc "<file alias=\"${text}\">${ZELMAR_RES_DIR}/${text}</file>\n")
endforeach()
foreach(name IN ITEMS SKIN SEPARATOR MENUBG)
  string(TOLOWER ${name} file)
  string(APPEND qrc "<file alias=\"pictures/${name}.png\">${ZELMAR_RES_DIR}/pictures/${file}.png</file>\n")
endforeach()

# One "id<TAB>file" list per picture source; every listed file must exist.
function(zelmar_add_pictures list_file folder)
  file(STRINGS ${list_file} lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^\t]+)\t(.+)$" matched "${line}")
    set(source ${folder}/${CMAKE_MATCH_2}.png)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "Picture ${CMAKE_MATCH_1}: ${source} is missing (install famfamfam-flag-png and famfamfam-silk)")
    endif()
    string(APPEND qrc "<file alias=\"pictures/${CMAKE_MATCH_1}.png\">${source}</file>\n")
  endforeach()
  set(qrc ${qrc} PARENT_SCOPE)
endfunction()
zelmar_add_pictures(${ZELMAR_RES_DIR}/flags.txt ${ZELMAR_FLAG_DIR})
zelmar_add_pictures(${ZELMAR_RES_DIR}/icons.txt ${ZELMAR_SILK_DIR})

string(APPEND qrc "</qresource>\n</RCC>\n")
set(ZELMAR_QRC ${CMAKE_CURRENT_BINARY_DIR}/zelmar_resources.qrc)
file(CONFIGURE OUTPUT ${ZELMAR_QRC} CONTENT "${qrc}")
qt_add_resources(ZELMAR_RESOURCE_SOURCES ${ZELMAR_QRC})
