# qx_lazy_link(<target> <group> <library files>...): the target calls into the shared libraries
# without the program being linked with them. Each function they export gets a stub here that
# opens its library on the first call (platform/foundation/LazyLibrary), so a process loads them
# only once it uses them: every start no longer pays for relocating a hundred libraries that only
# a movie needs, nor for the drawing stack before anything is drawn. x86-64 only; elsewhere (or
# with QX_LAZY_LIBRARIES off) the target links them as usual.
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
    string(REGEX MATCH "SONAME +([^\n ]+)" soname_line "${headers}")
    list(APPEND sonames "\"${CMAKE_MATCH_1}\"")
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
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT "// Made by qx_lazy_link (platform/LazyLink.cmake) for @group@.
#include \"platform/foundation/LazyLibrary.h\"

namespace {
const char* const @prefix@Libraries[] = {@sonames_text@};
const unsigned @prefix@Ends[] = {@ends_text@};
const char @prefix@Names[] =
    \"@names_text@\";
} // namespace

extern \"C\" __attribute__((visibility(\"hidden\"))) void* @prefix@_slots[];

extern \"C\" __attribute__((used, visibility(\"hidden\"))) void* @prefix@_resolve(unsigned index)
{
    // Never destroyed: destructors of other statics may still call in at exit.
    static auto* libraries = new platform::LazyLibrary(@prefix@Libraries, @prefix@Ends, @library_count@, @prefix@Names);
    void* function = libraries->resolve(index);
    __atomic_store_n(&@prefix@_slots[index], function, __ATOMIC_RELEASE);
    return function;
}

asm(R\"(
    .bss
    .balign 8
    .globl @prefix@_slots
    .hidden @prefix@_slots
@prefix@_slots:
    .zero @index@ * 8
    .text
    .balign 16
@prefix@_bind:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    pushq %r11
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movl %r11d, %edi
    call @prefix@_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp *%r11

    .macro @prefix@_stub name, index
    .globl \\name
    .hidden \\name
    .type \\name, @function
\\name:
    movq @prefix@_slots+8*\\index(%rip), %r11
    testq %r11, %r11
    jz 1f
    jmp *%r11
1:
    movl $\\index, %r11d
    jmp @prefix@_bind
    .endm

    @stubs_text@

    .section .note.GNU-stack,\"\",@progbits
)\");
")
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
