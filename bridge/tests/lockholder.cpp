// A program that holds a file lock for the bridge's lock tests:
//   lockholder <path> <kind: 0 none, 1 read, 2 write> <modify: 0 or 1>
// takes the lock without waiting (exit code 10 + the status when it cannot), takes the modify
// mark when asked (20 + the status), tells its starter it is ready and holds both until it is
// killed, or 30 seconds have passed.
#include "bridge/filelock.h"
#include "platform/base/xproc.h"

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    fileLock lock(argv[1]);
    const int kind = std::atoi(argv[2]);
    if (kind != 0) {
        if (const int rc = lock.lock(nullptr, 0, kind); rc != FL_DONE) return 10 + rc;
    }
    if (std::atoi(argv[3]) != 0) {
        if (const int rc = lock.setModify(1); rc != FL_DONE) return 20 + rc;
    }
    plat::announceReady();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}
