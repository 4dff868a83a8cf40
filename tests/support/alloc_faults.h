// Memory that runs out on purpose: the global operator new of a test program that links
// this counts the allocations of every thread while armed and makes the n-th one fail
// with std::bad_alloc (a nothrow new returns null), once. Only test programs link this.
#pragma once

namespace wv::allocfaults {

// From now on the `nth` allocation (1 = the next) fails; 0 fails none, only counts.
void Arm(long nth);
// Stops counting; returns how many allocations were asked for since Arm.
long Disarm();
// Whether the armed allocation has failed since Arm.
bool Fired();

}  // namespace wv::allocfaults
