/*
 * Starts the program by handing control to stallwise::run.
 */
#include "app/run.h"

int main() { stallwise::run(); }
