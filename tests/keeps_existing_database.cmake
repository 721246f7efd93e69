# The program folder's database is copied from the sample only when there is
# none: a rebuild never replaces the user's records.
set(folder ${WORK_DIR}/keeps-existing-database)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
file(WRITE ${folder}/sample.mdb "sample")

file(WRITE ${folder}/Vialdex.mdb "the user's records")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${folder}/sample.mdb -DDESTINATION=${folder}/Vialdex.mdb
                        -P ${SCRIPT} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${folder}/Vialdex.mdb kept)
if(NOT kept STREQUAL "the user's records")
  message(FATAL_ERROR "an existing Vialdex.mdb was replaced")
endif()

file(REMOVE ${folder}/Vialdex.mdb)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${folder}/sample.mdb -DDESTINATION=${folder}/Vialdex.mdb
                        -P ${SCRIPT} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${folder}/Vialdex.mdb copied)
if(NOT copied STREQUAL "sample")
  message(FATAL_ERROR "a missing Vialdex.mdb was not copied")
endif()
file(REMOVE_RECURSE ${folder})
