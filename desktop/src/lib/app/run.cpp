#include "app/run.h"

#include <cstdio>
#include <cstdlib>

namespace stallwise {

void run() {
    std::fputs("error while running Stallwise: the shell is not built yet\n", stderr);
    std::abort();
}

}  // namespace stallwise
