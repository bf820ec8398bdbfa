#include "app/host/HostLoop.h"

namespace tiptoe {

int DriveFrames(std::unique_ptr<HostLoop> loop) {
    while (loop->Step()) {
    }
    return loop->Finish();
}

}  // namespace tiptoe
