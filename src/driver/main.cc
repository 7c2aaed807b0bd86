#include "driver/options.h"

int main(int argc, char** argv) { return runTranslator(argc, argv); }
