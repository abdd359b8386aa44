#include "rtf/RtfStateStack.h"

void RtfStateStack::push()
{
    if (stack_.size() > kMaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(stack_.back());
}

bool RtfStateStack::pop()
{
    if (overflow_ > 0) {
        --overflow_;
        return true;
    }
    if (stack_.size() <= 1)
        return false;
    stack_.pop_back();
    return true;
}
