// Outbreak on a desktop: the command line straight to the program.
#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
    return ob::app::runProgram(std::vector<std::string>(argv + 1, argv + argc));
}
