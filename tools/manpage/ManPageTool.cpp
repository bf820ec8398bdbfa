// tiptoe-manpage VERSION FILE: writes the manual page tiptoe(6) from the command-line table, so
// that the page, --help and the parser cannot drift apart. The build runs it.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/host/CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tiptoe-manpage VERSION FILE\n");
        return 2;
    }
    const std::string page = tiptoe::ManPage(argv[1]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "tiptoe-manpage: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
