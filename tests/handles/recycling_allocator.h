// A test allocator that hands freed blocks straight back: while a RecyclingScope lives, a block
// freed by delete is kept and the next new of the same size returns it, so an engine object made
// after a free takes the freed object's address (even under the sanitizers, which otherwise hold
// freed memory back).
#pragma once

namespace lumo::test {

class RecyclingScope {
  public:
    RecyclingScope();
    ~RecyclingScope(); // returns the blocks still kept to the system
    RecyclingScope(const RecyclingScope&) = delete;
    RecyclingScope& operator=(const RecyclingScope&) = delete;
};

} // namespace lumo::test
