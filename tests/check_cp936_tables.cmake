# Runs the tables' generator on a copy of the committed tables: it fails when
# what it makes from ICU differs from them, or when the conversion does not
# agree with ICU.
file(COPY_FILE "${COMMITTED}" "${COPY}")
execute_process(COMMAND "${GENERATOR}" "${COPY}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "src/common/CodePage936Tables.cpp is not what ICU gives: regenerate it with gen_cp936_tables")
endif()
