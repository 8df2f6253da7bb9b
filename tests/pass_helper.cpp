// A helper program the pass tests start in a process of their own: to be killed in the middle
// of a copy, or to copy with a known process id.
#include <windows.h>

#include <cstring>

#include "copy_over.h"

int main(int argc, char** argv) {
    // Replaces the target by one source, then the other, until killed.
    if (argc == 5 && std::strcmp(argv[1], "--copy-forever") == 0) {
        for (int i = 0;; ++i) copyOver(argv[2 + i % 2], argv[4]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--copy-once") == 0) return copyOver(argv[2], argv[3]) ? 0 : 1;
    return 2;
}
