// Loaded with LD_PRELOAD into a sanitized desktop run, never linked into the program: at its
// start it makes the fault that TOVIK_SANITIZER_FAULT names, so that a run can show it fails on
// that kind of report ("leak": a block nobody keeps; "overflow": a write one byte past a
// block's end). Every process of the run loads it; only the program itself acts on it.
// Built plain (no sanitizer of its own): the program's runtime catches the fault through its
// malloc and memset.

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void* volatile tovik_fault_block;

static int in_the_program(void)
{
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return 0;
    exe[length] = '\0';
    const char* name = strrchr(exe, '/');
    return strcmp(name ? name + 1 : exe, "tovik") == 0;
}

// Named in the leak's stack, where the test looks for it.
__attribute__((noinline)) void tovik_fault_leak(void)
{
    tovik_fault_block = malloc(4099);
    memset(tovik_fault_block, 0x5a, 4099);
    tovik_fault_block = NULL;
}

__attribute__((noinline)) void tovik_fault_overflow(void)
{
    volatile size_t past = 17;
    tovik_fault_block = malloc(16);
    memset(tovik_fault_block, 0, past);
}

__attribute__((constructor)) static void make_fault(void)
{
    const char* fault = getenv("TOVIK_SANITIZER_FAULT");
    if (!fault || !in_the_program())
        return;
    if (strcmp(fault, "leak") == 0)
        tovik_fault_leak();
    else if (strcmp(fault, "overflow") == 0)
        tovik_fault_overflow();
}
