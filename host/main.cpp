/*
 * Passes the command line to kavro_app_main and returns its exit code.
 */
#include "main.h"

int main(int argc, char **argv)
{
    return kavro_app_main(argc, argv);
}
