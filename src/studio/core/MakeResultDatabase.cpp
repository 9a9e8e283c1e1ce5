// Writes the empty result database of the installation: mivo_make_resultdb <file>.
#include <exception>
#include <iostream>

#include "studio/core/ResultDatabase.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mivo_make_resultdb <result database file>\n";
        return 2;
    }
    try {
        mivo::studio::CreateResultDatabase(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
