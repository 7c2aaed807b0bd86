/*
 * Hands the command line to runRouteBack and returns its exit status.
 */
#include "routeback/run.h"

int main(int argc, char** argv) { return runRouteBack(argc, argv); }
