# Brings every catalog beside TEMPLATE up to date with it (cmake -P).
get_filename_component(directory ${TEMPLATE} DIRECTORY)
file(GLOB catalogs ${directory}/*.po)
foreach(catalog ${catalogs})
  execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --no-location --sort-output ${catalog} ${TEMPLATE}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
