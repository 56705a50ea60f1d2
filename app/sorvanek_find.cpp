/*
 * Prints one usage line: on stdout with status 0 for a leading --help or -h, otherwise on stderr
 * with status 2.
 */
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts("usage: sorvanek-find --cells FILE...");
        return 0;
    }
    std::fputs("usage: sorvanek-find --cells FILE...\n", stderr);
    return 2;
}
