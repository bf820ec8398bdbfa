#include "app/host/Host.h"

namespace tiptoe {

void RegisterAllTypes() {
    // One call per module; each lists its own component classes.
}

}  // namespace tiptoe
