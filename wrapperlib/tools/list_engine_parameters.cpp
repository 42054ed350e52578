// Prints the engine library's parameters: index, kind and name, one a line.
#include "wrapperlib/tools/EngineParameterList.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: list_engine_parameters <kestrolynProcessor.so>\n";
        return 2;
    }
    for (const auto& p : Vellmar::WrapperLib::Tools::ListEngineParameters(argv[1]))
        std::cout << p.index << (p.isData ? " data " : " float ") << p.name << "\n";
    return 0;
}
