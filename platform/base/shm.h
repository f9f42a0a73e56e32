// Named shared memory: a block of bytes that every program of the user opens by the same name.
//
// A block lives while at least one process has it open: the first process to open a name makes
// the block afresh (zero-filled, then given to the caller's `init` before any other process can
// open it) and is told so by created(); a later opener finds what is there. When the last process
// closes it (or ends), the block goes, so a crashed run leaves nothing behind for the next. Blocks
// are POSIX shared memory of mode 0600, under names that carry the user's id and a part chosen by
// the maker at random (see named_internal.h), which the others read in the user's private runtime
// folder: another user can neither take the name first nor have a block of theirs used. Needs the
// runtime folder.
#pragma once

#include "platform/base/named_internal.h"

#include <cstddef>
#include <functional>
#include <string>

namespace plat {

class SharedBlock {
public:
    using Init = std::function<void(void* data, std::size_t size)>;

    SharedBlock() = default;
    ~SharedBlock() { close(); }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // Opens the block `name` of `size` bytes (any bytes in the name). Returns 0, or an errno value:
    // EINVAL for a size of 0 or an existing block smaller than `size`; EACCES without a safe
    // runtime folder or for a block that is not this user's alone; EBUSY when already open.
    int open(const std::string& name, std::size_t size, const Init& init = {});
    void close();

    bool isOpen() const { return data_ != nullptr; }
    // Whether this open made the block (no other process had it open).
    bool created() const { return use_.created(); }
    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    // The POSIX name of the block while it is open (its maker chose it for this start).
    const std::string& posixName() const { return posixName_; }

private:
    friend class NamedMutex;
    int openKind(const char* kind, const std::string& name, std::size_t size, const Init& init);

    detail::NamedUse use_;
    std::string posixName_;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace plat
