/*
 * Hands the command line to runTranslator and returns its exit status.
 */
#include "driver/run.h"

int main(int argc, char** argv) { return runTranslator(argc, argv); }
