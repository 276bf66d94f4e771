# qx_lazy_link(<target> <group> [NAMESPACE <name>] <library files>...): the target calls into
# the shared libraries without the program being linked with them. Each function they export gets
# a stub here that opens its library on the first call (platform/foundation/LazyLibrary), so a
# process loads them only once it uses them: every start no longer pays for relocating a hundred
# libraries that only a movie needs, nor for the drawing stack before anything is drawn. A C++
# library names its NAMESPACE: the functions in it get stubs (never the standard library's the
# library also carries), and so do the type descriptions of its classes without bases, made here
# as the compiler makes one for a class with no key function (the runtime compares them by name).
# The group's <prefix>_load opens them at once and says why it could not (LazyLibrary::load).
# x86-64 only; elsewhere (or with QX_LAZY_LIBRARIES off) the target links them as usual.
function(qx_lazy_link target group)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAMESPACE" "")
  set(libraries ${arg_UNPARSED_ARGUMENTS})
  set(prefix qx_lazy_${group})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" OR NOT QX_LAZY_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${libraries})
    # Linked as usual, the group is loaded with the program: its _load has nothing to do.
    set(source ${CMAKE_BINARY_DIR}/lazy/${prefix}.cpp)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/foundation/LazyLinked.cpp.in ${source} @ONLY)
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    target_sources(${target} PRIVATE ${source})
    return()
  endif()
  # Mangled names of the namespaces' functions and of their classes' type descriptions.
  set(cxx_names "")
  set(type_names "")
  foreach(space ${arg_NAMESPACE})
    string(LENGTH ${space} length)
    list(APPEND cxx_names "_ZN[KVRO]*${length}${space}[A-Za-z0-9_]*")
    list(APPEND type_names "_ZTIN${length}${space}[A-Za-z0-9_]*")
  endforeach()
  list(JOIN cxx_names "|" cxx_pattern)
  list(JOIN type_names "|" type_pattern)
  find_program(QX_NM NAMES nm llvm-nm-14 llvm-nm REQUIRED)
  find_program(QX_OBJDUMP NAMES objdump llvm-objdump-14 llvm-objdump REQUIRED)
  # Per library its soname and where its functions end; per function its name and a stub line.
  # Only short list items are added one by one: the long texts are joined once at the end.
  set(sonames "")
  set(ends "")
  set(names "")
  set(stubs "")
  set(types "")
  set(index 0)
  foreach(library ${libraries})
    execute_process(COMMAND ${QX_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    if(NOT headers MATCHES "SONAME +([^\n ]+)")
      message(FATAL_ERROR "qx_lazy_link: ${library} names no SONAME to open it by")
    endif()
    list(APPEND sonames "\"${CMAKE_MATCH_1}\"")
    # A library replaced by another version must make the stubs again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${library})
    execute_process(COMMAND ${QX_NM} -D -S --defined-only ${library} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
    if(cxx_pattern)
      string(REGEX MATCHALL " [TiW] (${cxx_pattern})" entries "${table}")
      # A type description of 16 bytes is a class's without bases: its name and nothing more.
      string(REGEX MATCHALL " 0000000000000010 [DVR] (${type_pattern})" descriptions "${table}")
      foreach(description ${descriptions})
        string(SUBSTRING "${description}" 20 -1 name)
        if(NOT DEFINED seen_${name})
          set(seen_${name} 1)
          string(SUBSTRING "${name}" 4 -1 typename)
          list(APPEND types "${prefix}_type ${name}, ${typename}")
        endif()
      endforeach()
    else()
      string(REGEX MATCHALL " [TiW] [A-Za-z][A-Za-z0-9_]*" entries "${table}")
    endif()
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
  list(JOIN types "\n    " types_text)

  # A function's stub jumps to the function once its slot holds it. Until then it goes to the
  # common stub, which saves the argument registers (integer, vector, and %al for variadic calls),
  # asks for the function, stores it in the slot for the next calls, restores them and jumps on.
  # The names are one block of text and the slots zero until bound: nothing here needs relocating
  # when the program starts.
  set(source ${CMAKE_BINARY_DIR}/lazy/${prefix}.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/foundation/LazyStubs.cpp.in ${source} @ONLY)
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
