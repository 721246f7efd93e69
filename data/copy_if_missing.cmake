# Copies SOURCE to DESTINATION unless DESTINATION exists: the database in the
# program folder holds the user's records and no build may replace it.
if(NOT EXISTS "${DESTINATION}")
  file(COPY_FILE "${SOURCE}" "${DESTINATION}")
endif()
