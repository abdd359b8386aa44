#pragma once
#include "rtf/RtfState.h"

#include <vector>

// The explicit group stack of the reader. Groups nested deeper than
// kMaxDepth are counted but share the innermost state, so hostile nesting
// costs neither memory nor stack.
class RtfStateStack {
public:
    static constexpr int kMaxDepth = 1000;

    RtfStateStack() { stack_.reserve(64); stack_.emplace_back(); }

    RtfGroupState &top() { return stack_.back(); }
    const RtfGroupState &top() const { return stack_.back(); }
    const RtfGroupState *parent() const { return stack_.size() > 1 ? &stack_[stack_.size() - 2] : nullptr; }

    void push();
    // Returns false for a closing brace that matches no open group.
    bool pop();
    // True while groups beyond kMaxDepth are open: their state is shared.
    bool flattened() const { return overflow_ > 0; }
    long long depth() const { return static_cast<long long>(stack_.size()) - 1 + overflow_; }

private:
    std::vector<RtfGroupState> stack_;
    long long overflow_ = 0;
};
