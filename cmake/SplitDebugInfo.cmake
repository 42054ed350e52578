# cmake -DOBJCOPY=<objcopy> -DMODULE=<module file> -DDEBUG_DIR=<folder> -P SplitDebugInfo.cmake
# Moves the module's debug information and symbol table into <folder>/<module file
# name>.debug, also reachable as <folder>/.build-id/<xx>/<rest>.debug, and leaves the
# module with its dynamic symbols only, naming that file by its debug link. With "set debug-file-directory <folder>" the
# debugger finds the symbols of the module by its build id wherever the module was
# copied to.
foreach(variable OBJCOPY MODULE DEBUG_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "SplitDebugInfo.cmake needs -D${variable}=...")
  endif()
endforeach()
get_filename_component(module_name "${MODULE}" NAME)
set(debug_file "${DEBUG_DIR}/${module_name}.debug")
file(MAKE_DIRECTORY "${DEBUG_DIR}")
execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${MODULE}" "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${OBJCOPY}" --strip-unneeded --remove-section=.gnu_debuglink
                        "--add-gnu-debuglink=${debug_file}" "${MODULE}"
                COMMAND_ERROR_IS_FATAL ANY)

# The build id: the payload of the NT_GNU_BUILD_ID note, as the debugger spells it.
set(note_file "${debug_file}.build-id")
execute_process(COMMAND "${OBJCOPY}" -O binary --only-section=.note.gnu.build-id "${MODULE}" "${note_file}"
                COMMAND_ERROR_IS_FATAL ANY)
file(READ "${note_file}" note HEX)
file(REMOVE "${note_file}")
# Name size, descriptor size and type (4 bytes each), then "GNU\0", then the id.
string(LENGTH "${note}" note_length)
if(note_length GREATER 32)
  string(SUBSTRING "${note}" 32 -1 build_id)
  string(SUBSTRING "${build_id}" 0 2 head)
  string(SUBSTRING "${build_id}" 2 -1 rest)
  # The links of earlier builds of this module point at a file that has moved on.
  file(GLOB old_links LIST_DIRECTORIES false "${DEBUG_DIR}/.build-id/*/*.debug")
  foreach(link IN LISTS old_links)
    file(READ_SYMLINK "${link}" target)
    if(target STREQUAL "../../${module_name}.debug")
      file(REMOVE "${link}")
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${DEBUG_DIR}/.build-id/${head}")
  file(CREATE_LINK "../../${module_name}.debug" "${DEBUG_DIR}/.build-id/${head}/${rest}.debug" SYMBOLIC)
endif()
