#include "app/App.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // One heap for every thread: the threads of start-up (font baking, opening the store) and the
    // driver's would each keep an arena of their own, with its freed memory, for the whole run.
    // Measured with tools/perf: about 1 MB less at the peak, frame times unchanged.
    mallopt(M_ARENA_MAX, 1);
    return app::App::Main(argc, argv);
}
