# qx_lazy_link(<target> <group> <library files>...): the target calls into the shared libraries
# without the program being linked with them. Each function they export gets a stub here that
# opens its library on the first call (platform/foundation/LazyLibrary), so a process loads them
# only once it uses them: every start no longer pays for relocating a hundred libraries that only
# a movie needs, nor for the drawing stack before anything is drawn. x86-64 only; elsewhere (or
# with QX_LAZY_LIBRARIES off) the target links them as usual.
set(QX_LAZY_STUBS_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/foundation/LazyStubs.cpp.in)

function(qx_lazy_link target group)
  set(libraries ${ARGN})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" OR NOT QX_LAZY_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${libraries})
    return()
  endif()
  find_program(QX_NM NAMES nm llvm-nm-14 llvm-nm REQUIRED)
  find_program(QX_OBJDUMP NAMES objdump llvm-objdump-14 llvm-objdump REQUIRED)
  set(prefix qx_lazy_${group})
  # Per library its soname and where its functions end; per function its name and a stub line.
  # Only short list items are added one by one: the long texts are joined once at the end.
  set(sonames "")
  set(ends "")
  set(names "")
  set(stubs "")
  set(index 0)
  foreach(library ${libraries})
    execute_process(COMMAND ${QX_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    if(NOT headers MATCHES "SONAME +([^\n ]+)")
      message(FATAL_ERROR "qx_lazy_link: ${library} names no SONAME to open it by")
    endif()
    list(APPEND sonames "\"${CMAKE_MATCH_1}\"")
    # A library replaced by another version must make the stubs again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${library})
    execute_process(COMMAND ${QX_NM} -D --defined-only ${library} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " [TiW] [A-Za-z][A-Za-z0-9_]*" entries "${table}")
    foreach(entry ${entries})
      string(SUBSTRING "${entry}" 3 -1 name)
      if(NOT DEFINED seen_${name})
        set(seen_${name} 1)
        list(APPEND names ${name})
        list(APPEND stubs "${prefix}_stub ${name}, ${index}")
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    list(APPEND ends ${index})
  endforeach()
  list(LENGTH sonames library_count)
  list(JOIN sonames ", " sonames_text)
  list(JOIN ends ", " ends_text)
  list(JOIN names "\\0\"\n    \"" names_text)
  list(JOIN stubs "\n    " stubs_text)

  # A function's stub jumps to the function once its slot holds it. Until then it goes to the
  # common stub, which saves the argument registers (integer, vector, and %al for variadic calls),
  # asks for the function, stores it in the slot for the next calls, restores them and jumps on.
  # The names are one block of text and the slots zero until bound: nothing here needs relocating
  # when the program starts.
  set(source ${CMAKE_BINARY_DIR}/lazy/${prefix}.cpp)
  configure_file(${QX_LAZY_STUBS_TEMPLATE} ${source} @ONLY)
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
