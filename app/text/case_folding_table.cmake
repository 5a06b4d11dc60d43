# Writes the simple case folding of Unicode's CaseFolding.txt (statuses C and S) as C++
# initialisers, one `{from, to},` a line in the file's order, which is by code point.
#   cmake -DINPUT=CaseFolding.txt -DOUTPUT=case_folding_table.inc -P case_folding_table.cmake
file(STRINGS "${INPUT}" version LIMIT_COUNT 1 REGEX "^# CaseFolding-")
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-F]+; [CS]; [0-9A-F]+;")
set(table "// Generated from ${INPUT} (${version}) by case_folding_table.cmake.\n")
foreach(line IN LISTS lines)
    string(REGEX MATCH "^([0-9A-F]+); [CS]; ([0-9A-F]+);" match "${line}")
    string(APPEND table "{0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
endforeach()
list(LENGTH lines count)
if(count EQUAL 0)
    message(FATAL_ERROR "No simple case foldings in ${INPUT}")
endif()
# Written only when it changes, so that a new run rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${table}" @ONLY)
